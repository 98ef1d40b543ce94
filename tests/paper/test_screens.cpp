// Pictures of the designer with a text selected, the shape dialog and the processing
// menu for looking at them by eye:
// runs only when CARD_SCREENSHOT_DIR names a folder, on a real screen (xvfb-run with
// QT_QPA_PLATFORM=xcb).
#include "designerfixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "document/elementbuilders.h"
#include "document/textmeasure.h"
#include "shell/state.h"

namespace {

QString ShotPath(const QString& name)
{
    return QDir(qEnvironmentVariable("CARD_SCREENSHOT_DIR")).filePath(name + QStringLiteral(".png"));
}

// What the screen shows of widget.
void SaveScreenOf(const QWidget& widget, const QString& name)
{
    // The widget's rectangle in global screen coordinates. Grabbing window 0 at that place reads
    // the screen's own pixels, so popups lying over the widget appear in the picture, which
    // QWidget::grab would leave out.
    const QRect place(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    QGuiApplication::primaryScreen()
        ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
        .save(ShotPath(name));
}

} // namespace

TEST_F(DesignerTest, PaperScreensShapeDialogAndProcessingMenu)
{
    // Skipped rather than failed when no folder is named, so ordinary runs write no pictures and
    // ShotPath below is only reached with the variable set.
    if (qEnvironmentVariableIsEmpty("CARD_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set CARD_SCREENSHOT_DIR to write the pictures";
    Open({Box(100, 50, 300, 200, 0xCC6633)});
    ScriptedAnswers answers;
    // Runs while the shape dialog is modal. It saves the dialog as it opens, picks the triangle
    // (图形按钮3) and pad button 按钮6, saves it again, then rejects it so no shape is added to the
    // card.
    answers.HandleModal([](QDialog& dialog) {
        QTest::qWait(100);
        SaveScreenOf(dialog, QStringLiteral("paper_shapedialog"));
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("图形按钮3")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("按钮6")), Qt::LeftButton);
        QTest::qWait(100);
        SaveScreenOf(dialog, QStringLiteral("paper_shapedialog_triangle"));
        dialog.reject();
        return dialog.result();
    });
    // Opens the shape dialog; the handler registered above answers it before this click returns.
    QTest::mouseClick(Child<QAbstractButton>("超级按钮6"), Qt::LeftButton);

    // The menu with its picture submenu open, as the screen shows it.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    // The click just above, at (100, 60), lands inside the box whose corner is at (100, 50). The
    // system pointer is put on that same spot before 超级按钮12 opens the menu.
    QCursor::setPos(Canvas()->mapToGlobal(QPoint(100, 60)));
    QTest::mouseClick(Child<QAbstractButton>("超级按钮12"), Qt::LeftButton);
    // The menus are found by object name. A test click never hovers, so each submenu is popped up
    // by hand at the top-right corner of its parent's geometry.
    auto* menu = window->findChild<QMenu*>(QStringLiteral("处理菜单"));
    auto* effects = window->findChild<QMenu*>(QStringLiteral("图像处理"));
    auto* mirror = window->findChild<QMenu*>(QStringLiteral("镜像处理"));
    QTest::qWait(100);
    // Making the parent's entry active highlights the item the submenu hangs from, so the picture
    // shows the whole chain opened.
    menu->setActiveAction(effects->menuAction());
    effects->popup(menu->geometry().topRight());
    QTest::qWait(100);
    effects->setActiveAction(mirror->menuAction());
    mirror->popup(effects->geometry().topRight());
    // A longer wait lets the last popup paint before the screen is grabbed.
    QTest::qWait(200);
    SaveScreenOf(*window, QStringLiteral("paper_processingmenu"));
    // Closed innermost first, so no popup is left open when the test ends.
    mirror->hide();
    effects->hide();
    menu->hide();
}

TEST_F(DesignerTest, PaperScreensDesignerWithATextSelected)
{
    if (qEnvironmentVariableIsEmpty("CARD_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set CARD_SCREENSHOT_DIR to write the pictures";
    CardElement name = MakeTextElement({120, 90, 0, 0}, QStringLiteral("张三\r\n总经理"), TextAlignment::Left,
                                       QStringLiteral("宋体"), 28, QStringLiteral("粗体"), 0x202020);
    name.Category = QStringLiteral("姓名");
    // The rectangle is measured by MeasureTextBox from the two lines, the font and
    // gItalicExtraWidth, so the selection frame in the picture fits the text.
    name.Rect = MeasureTextBox(name, gItalicExtraWidth);
    Open({Box(0, 0, 900, 120, 0xCC6633), name});
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(70, 55));
    // Element 2 is the text, not the box under it, so the picture shows the text selected.
    ASSERT_EQ(gSelectedElement, 2);
    QTest::qWait(100);
    // No popup is open here, so QWidget::grab, which renders the window itself, is enough.
    window->grab().save(ShotPath(QStringLiteral("paper_designer_text")));
}
