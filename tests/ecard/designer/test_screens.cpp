// A picture of the designer with one component of each kind, for looking at it by
// eye: runs only when CARD_SCREENSHOT_DIR names a folder (for example under xvfb-run).
#include <QDir>
#include <QPainter>

#include "ecard/designer/propertiesdialog.h"
#include "ecardfixture.h"
#include "platform/imagebytes.h"
#include "shell/state.h"
#include "shell/windowlook.h"

// Grabs the window into an RGB32 image that starts grey; when the window has a mask, the grab is
// clipped to it so pixels outside the outline keep the grey, and an empty mask means no clip at
// all.
class ECardScreens : public ECardTest {
protected:
    // The window as the screen shows it (outside its outline grey), into the folder.
    static void Save(QWidget* window, const QString& name)
    {
        QImage shot(window->size(), QImage::Format_RGB32);
        shot.fill(QColor(90, 90, 90));
        QPainter p(&shot);
        if (!window->mask().isEmpty())
            p.setClipRegion(window->mask());
        p.drawPixmap(0, 0, window->grab());
        p.end();
        // The picture goes into CARD_SCREENSHOT_DIR under the given name, and a failed save fails
        // the test instead of passing unnoticed.
        EXPECT_TRUE(shot.save(QDir(qEnvironmentVariable("CARD_SCREENSHOT_DIR")).filePath(name)));
    }
};

TEST_F(ECardScreens, DesignerWithEveryKind)
{
    // Normal runs leave the variable unset, so they skip and write nothing.
    if (qEnvironmentVariableIsEmpty("CARD_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set CARD_SCREENSHOT_DIR to write the pictures";
    Open(3);
    // A small gradient sky with two green ellipses, stored as PNG bytes in the picture box so the
    // picture has visible content.
    QImage photo(120, 80, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient sky(0, 0, 0, 80);
        sky.setColorAt(0, QColor(120, 180, 240));
        sky.setColorAt(1, QColor(230, 240, 250));
        p.fillRect(photo.rect(), sky);
        p.setBrush(QColor(70, 150, 80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(-20, 50, 100, 60));
        p.drawEllipse(QRect(50, 56, 100, 60));
    }
    // Add returns a 1-based number, hence the index n - 1 into gComponents; each cast holds only
    // if the kind number passed to Add creates that control class.
    const int picture = Add(1, {6, 6, 120, 80});
    static_cast<PictureBoxControl*>(gComponents[picture - 1].Control())->SetPicture(ImageToBytes(photo, "PNG"));
    const int text = Add(2, {140, 8, 200, 40});
    auto* label = static_cast<TextLabelControl*>(gComponents[text - 1].Control());
    QFont font = SongFont(14, true);
    label->setFont(font);
    label->SetCaption(QStringLiteral("张三 总经理\r\nVeltrane 科技"));
    label->SetTextColour(0x803000);
    const int shape = Add(6, {140, 52, 90, 44});
    auto* ellipse = static_cast<ShapeBoxControl*>(gComponents[shape - 1].Control());
    ellipse->SetShape(1);
    ellipse->SetFillColour(0xA0E0FF);
    ellipse->SetLineColour(0x2060C0);
    ellipse->SetLineWidth(2);
    const int button = Add(4, {240, 56, 80, 28});
    static_cast<ButtonControl*>(gComponents[button - 1].Control())->SetCaption(QStringLiteral("联系我"));
    const int edit = Add(5, {6, 96, 150, 20});
    static_cast<EditBoxControl*>(gComponents[edit - 1].Control())->SetContent(QStringLiteral("请输入留言"));
    const int link = Add(7, {166, 96, 120, 20});
    static_cast<HyperlinkControl*>(gComponents[link - 1].Control())->SetTitle(QStringLiteral("访问公司网站"));
    const int graphic = Add(9, {290, 92, 80, 26});
    gComponents[graphic - 1].Control()->SetTag(QStringLiteral("下一页"));
    const int media = Add(3, {6, 124, 170, 92});
    Q_UNUSED(media);
    const int browser = Add(8, {186, 124, 180, 92});
    gComponents[browser - 1].Control()->SetTag(QStringLiteral("http://www.example.com/"));
    // Selecting the shape draws its grips into the picture.
    designer->SelectComponent(shape);

    // Lets queued events run so painting is finished before the grab.
    QTest::qWait(50);
    Save(designer.get(), QStringLiteral("ecard_designer.png"));
}

// The seven tabs of the component properties dialog and the card window's page.
TEST_F(ECardScreens, PropertiesDialogTabsAndCardWindowPage)
{
    if (qEnvironmentVariableIsEmpty("CARD_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set CARD_SCREENSHOT_DIR to write the pictures";
    // One fresh dialog for each of tabs 0 to 6; gEditExisting and gDialogText are set before
    // construction, with the tab number as the text.
    for (int tab = 0; tab < 7; ++tab) {
        gEditExisting = 0;
        gDialogText = QString::number(tab);
        ComponentPropertiesDialog dialog;
        // Only tab 1 gets a caption in 编辑框3, followed by a RenderButtonFaces call before the
        // dialog is shown.
        if (tab == 1) {
            auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框3"));
            title->setText(QStringLiteral("进入"));
            dialog.RenderButtonFaces();
        }
        dialog.show();
        // ASSERT stops the test if the dialog is never exposed, so no blank grab is saved.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(30);
        Save(&dialog, QStringLiteral("properties_tab%1.png").arg(tab));
    }
    Open(2);
    designer->SelectCardWindow();
    auto* kind = designer->findChild<QComboBox*>(QStringLiteral("组合框_层次1"));
    auto* shape = designer->findChild<QComboBox*>(QStringLiteral("组合框_可见3"));
    shape->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so after 组合框_层次1 is set the signal is emitted by
    // hand for the designer to act on it; 组合框_可见3 only has its index set.
    kind->setCurrentIndex(2);
    emit kind->activated(2);
    QTest::qWait(50);
    Save(designer.get(), QStringLiteral("card_window_page.png"));
}
