// Every window of the program with the fonts this machine has: no caption's text, as
// it is shown (after shrinking, eliding or wrapping), runs past its own rectangle.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <memory>

#include "answers.h"
#include "testsupport.h"

#include "batch/batchwindows.h"
#include "batch/dbbatchwindow.h"
#include "batch/dbdialogs.h"
#include "batch/dbfieldbinding.h"
#include "batch/dbsource.h"
#include "batch/manualbatchwindow.h"
#include "batch/printlayoutwindow.h"
#include "codes/barcodedialog.h"
#include "codes/qrcodedialog.h"
#include "document/state.h"
#include "ecard/designer/actioneditor.h"
#include "ecard/designer/actionpalette.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/pagepicker.h"
#include "ecard/designer/propertiesdialog.h"
#include "ecard/runtime/publishdialogs.h"
#include "ecard/runtime/publishdirwindow.h"
#include "ecard/runtime/runtime.h"
#include "ecard/runtime/testrunwindow.h"
#include "paper/designerwindow.h"
#include "paper/propertydialogs.h"
#include "platform/fonts.h"
#include "shell/cameracapture.h"
#include "shell/modechooser.h"
#include "shell/newproject.h"
#include "shell/pickers.h"
#include "shell/picturesources.h"
#include "shell/prompt.h"
#include "shell/smalldialogs.h"
#include "shell/splash.h"
#include "shell/textpropertiesdialog.h"

namespace {

// The least space between a caption's text and a control beside it.
constexpr int kGap = 3;

// Width the text takes in the widget's font, line by line.
int TextWidth(const QWidget* widget, const QString& text)
{
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Where the caption's shown text lies, in its parent's coordinates: its text area, or
// a line of the text's width aligned in it.
QRect TextArea(const QWidget* caption, QRect area, const QString& text, Qt::Alignment alignment)
{
    const QSize size(TextWidth(caption, text), std::min(area.height(), QFontMetrics(caption->font()).height()));
    return QStyle::alignedRect(caption->layoutDirection(), alignment, size, area).translated(caption->pos());
}

// The captions of window (labels, radio buttons, check boxes) whose shown text runs
// past their own rectangle, out of their parent or into a control beside them, as
// "name 'text' where".
QStringList OverflowingCaptions(const QWidget& window)
{
    QStringList overflowing;
    // drawn: where the text lies; the gap is kept on the side it runs toward.
    const auto check = [&overflowing](const QWidget* w, const QString& text, const QRect& drawn,
                                      Qt::Alignment alignment) {
        const QRect reach = alignment & Qt::AlignRight ? drawn.adjusted(-kGap, 0, 0, 0) : drawn.adjusted(0, 0, kGap, 0);
        QString where;
        const QWidget* parent = w->parentWidget();
        if (!w->geometry().contains(drawn))
            where = QStringLiteral("past its rectangle");
        else if (!parent->rect().contains(drawn))
            where = QStringLiteral("out of ") + parent->objectName();
        for (const QObject* object : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(object);
            // A frame or picture the caption lies on is no neighbour.
            if (!sibling || sibling == w || sibling->isHidden() || sibling->geometry().contains(w->geometry()))
                continue;
            if (sibling->geometry().intersects(reach) && where.isEmpty())
                where = QStringLiteral("into ") + sibling->objectName();
        }
        if (!where.isEmpty())
            overflowing << QStringLiteral("%1 '%2' %3").arg(w->objectName(), text, where);
    };
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        const QString text = label->text();
        // Wrapped text breaks within the width; a picture or rich text is no caption.
        if (text.isEmpty() || !label->isVisible() || label->wordWrap() || Qt::mightBeRichText(text) ||
            label->textFormat() == Qt::RichText)
            continue;
        const int indent = label->indent() > 0 ? label->indent() : 0;
        const QRect area = label->contentsRect().adjusted(label->margin() + indent, label->margin(), -label->margin(),
                                                          -label->margin());
        check(label, text, TextArea(label, area, text, label->alignment()), label->alignment());
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const bool radio = qobject_cast<const QRadioButton*>(button);
        if ((!radio && !qobject_cast<const QCheckBox*>(button)) || button->text().isEmpty() || !button->isVisible())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect area = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        const QString text = button->text().remove(QLatin1Char('&'));
        check(button, text, TextArea(button, area, text, Qt::AlignLeft | Qt::AlignVCenter), Qt::AlignLeft);
    }
    return overflowing;
}

class LabelTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        QApplication::setFont(SongFont(9));
        RegisterPaperDesigner();
        RegisterCodeDialogs();
        RegisterBatchWindows();
        RegisterECardDesigner();
        RegisterECardRuntime();
    }
    // Shows the window, each page of its tabs in turn, and records the overflowing
    // captions shown under the window's name.
    void Look(QWidget& window)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << window.objectName().toStdString();
        Record(window);
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                Record(window);
            }
        window.hide();
    }
    void Record(const QWidget& window)
    {
        for (const QString& overflow : OverflowingCaptions(window))
            if (!found.contains(window.objectName() + QStringLiteral(": ") + overflow))
                found << window.objectName() + QStringLiteral(": ") + overflow;
    }
    template <class Window> void LookAtNew()
    {
        Window window;
        Look(window);
    }
    QStringList found;
};

} // namespace

TEST_F(LabelTest, EveryCaptionOfEveryWindowFitsItsRectangle)
{
    // The start, the shell's dialogs and pickers.
    LookAtNew<ModeChooserWindow>();
    LookAtNew<SplashWindow>();
    LookAtNew<NewPaperCardDialog>();
    LookAtNew<NewECardDialog>();
    LookAtNew<CardSizeDialog>();
    LookAtNew<PromptDialog>();
    LookAtNew<TextInputDialog>();
    LookAtNew<SaveChoiceDialog>();
    LookAtNew<BatchSourceDialog>();
    LookAtNew<DatabaseSourceDialog>();
    LookAtNew<PictureSourceDialog>();
    LookAtNew<WindowPictureDialog>();
    LookAtNew<CameraCaptureWindow>();
    LookAtNew<FilePickerDialog>();
    LookAtNew<OpenProjectDialog>();
    LookAtNew<PictureLibraryWindow>();
    LookAtNew<FolderPictureBrowserWindow>();
    // The paper designer, its dialogs, the codes and the batches.
    {
        PaperDesignerWindow designer;
        designer.StartWithCurrentCard();
        Look(designer);
        LookAtNew<ShapePropertiesDialog>();
        LookAtNew<TextPropertiesDialog>();
        LookAtNew<QrCodeDialog>();
        LookAtNew<BarcodeDialog>();
        LookAtNew<ManualBatchWindow>();
        LookAtNew<PrintLayoutWindow>();
        LookAtNew<DatabaseLoginDialog>();
    }
    // The electronic designer, its dialogs and the run-time windows.
    {
        ScriptedAnswers answers;
        answers.HandleModal([](QDialog& dialog) { // 创建空白项目
            dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮4"))->click();
            return dialog.result();
        });
        ECardDesignerWindow designer;
        designer.InitDesignerWindow();
        Look(designer);
        LookAtNew<ComponentPropertiesDialog>();
        LookAtNew<ActionEditorDialog>();
        LookAtNew<PagePickerDialog>();
        ActionPaletteWindow palette(&designer);
        Look(palette);
        LookAtNew<NewFolderDialog>();
        LookAtNew<ImportProgressWindow>();
        LookAtNew<VirtualPublishDirectoryWindow>();
        LookAtNew<TestRunFrameWindow>();
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
