// The picture-button choosers and the windows they lead to, with stand-ins for the
// windows other parts of the program build.
#include <QAbstractButton>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "answers.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "shell/cardwindowsurface.h"
#include "shell/namedentries.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "startsupport.h"

namespace {

// Answers the file picker as if the user had chosen path (empty: cancelled).
ModalResponder ChooseFile(const QString& path)
{
    // The chosen path travels in gDialogText, which is how callers read the picker's answer; an
    // empty path rejects.
    return [path](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("FilePickerDialog"));
        gDialogText = path;
        return path.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
    };
}

// Records what the window-picture dialog does to the card window.
struct RecordingSurface : CardWindowSurface {
    // Starting values differ from anything a dialog writes, so each case can tell whether a member
    // was changed: background and outline 5 stay unless the dialog touches them, shapeKey stays -1
    // unless ShapeByPicture runs.
    QByteArray background = "old background";
    int32_t outline = 5;
    QByteArray shapedBy;
    int32_t shapeKey = -1;
    void SetBackgroundPicture(const QByteArray& picture) override { background = picture; }
    void SetOutlineShape(int32_t shape) override { outline = shape; }
    void ShapeByPicture(const QByteArray& picture, int32_t key) override
    {
        shapedBy = picture;
        shapeKey = key;
    }
};

// Inherits ShellTest's hooks, so a chooser that starts a process or ends the program shows up in
// the test.
class ChooserTest : public ShellTest {};

TEST_F(ChooserTest, SaveChoiceLeavesItsWord)
{
    // Cleared each pass so a word left by the earlier pass cannot satisfy the check.
    for (const auto& [button, word] : {std::pair{"图形按钮1", "项目"}, std::pair{"图形按钮2", "图片"}}) {
        gDialogText.clear();
        ScriptedAnswers answers;
        answers.HandleModal(ClickButton(QString::fromUtf8(button)));
        SaveChoiceDialog dialog;
        RunModal(dialog);
        EXPECT_EQ(gDialogText, QString::fromUtf8(word));
    }
}

TEST_F(ChooserTest, BatchSourceLeadsToTheManualBatchOrThroughTheDatabaseChooser)
{
    // Provided entries only record their names in opened, so these windows open nothing.
    Provide(QStringLiteral("ManualBatchWindow"));
    Provide(QStringLiteral("DatabaseLoginDialog"));
    {
        ScriptedAnswers answers;
        answers.HandleModal(ClickButton(QStringLiteral("图形按钮1")));
        BatchSourceDialog dialog;
        RunModal(dialog);
        // The chooser hides once its choice has led on to the next window.
        EXPECT_FALSE(dialog.isVisible());
    }
    // The second button leads into the database chooser; each of its two buttons is tried there,
    // and only 图形按钮1 goes on to a file picker, so a file answer is queued only for it.
    for (const char* button : {"图形按钮1", "图形按钮2"}) {
        ScriptedAnswers answers;
        QString inner;
        answers.HandleModal(ClickButton(QStringLiteral("图形按钮2")));
        answers.HandleModal([&](QDialog& dialog) {
            inner = dialog.objectName();
            // Notes which dialog came second, then answers it as ClickButton would.
            return ClickButton(QString::fromUtf8(button))(dialog);
        });
        if (QByteArray(button) == "图形按钮1")
            answers.HandleModal(ChooseFile(QStringLiteral("/data/名片.mdb")));
        BatchSourceDialog dialog;
        RunModal(dialog);
        EXPECT_EQ(inner, QStringLiteral("DatabaseSourceDialog"));
    }
    // Only two names were opened: the manual batch from the first block and the login from inner
    // 图形按钮2; inner 图形按钮1 led to the file picker instead.
    EXPECT_EQ(opened, (QStringList{"ManualBatchWindow", "DatabaseLoginDialog"}));
    // Set by ChooseFile inside the inner chooser and still there after both choosers return.
    EXPECT_EQ(gDialogText, QStringLiteral("/data/名片.mdb")) << "what the inner window leaves reaches the caller";
}

TEST_F(ChooserTest, AWindowNotBuiltYetOpensAStandIn)
{
    // Nothing is provided here, so opening ManualBatchWindow shows a dialog with that object name,
    // which the second responder records and closes through its 按钮1.
    ScriptedAnswers answers;
    QString standIn;
    answers.HandleModal(ClickButton(QStringLiteral("图形按钮1")));
    answers.HandleModal([&](QDialog& dialog) {
        standIn = dialog.objectName();
        return ClickButton(QStringLiteral("按钮1"))(dialog);
    });
    BatchSourceDialog dialog;
    RunModal(dialog);
    EXPECT_EQ(standIn, QStringLiteral("ManualBatchWindow"));
}

// The program itself, with no stand-ins installed: a name nobody registered opens
// nothing, and the chooser that ran it closes as it does after any window.
TEST_F(ChooserTest, AWindowWithNoEntryOpensNothingInTheProgram)
{
    ScopedHook<MissingEntry> none(MissingEntryHook(), {});
    ScriptedAnswers answers;
    QStringList shown;
    answers.HandleModal([&](QDialog& dialog) {
        shown << dialog.objectName();
        return ClickButton(QStringLiteral("图形按钮1"))(dialog);
    });
    BatchSourceDialog dialog;
    RunModal(dialog);
    EXPECT_EQ(shown, QStringList{QStringLiteral("BatchSourceDialog")});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ChooserTest, PictureSourceOffersFourSourcesAndHidesTheQrCode)
{
    PictureSourceDialog dialog;
    dialog.show();
    QStringList visible;
    // All five buttons exist; the one hidden (图形按钮4, by the expected list) must also sit at (-12,
    // -148), off the window.
    for (const char* name : {"图形按钮1", "图形按钮2", "图形按钮3", "图形按钮4", "图形按钮5"}) {
        auto* button = dialog.findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        if (button->isVisible()) {
            visible << QString::fromUtf8(name);
        } else {
            EXPECT_EQ(button->pos(), QPoint(-12, -148));
        }
    }
    EXPECT_EQ(visible, (QStringList{"图形按钮1", "图形按钮2", "图形按钮3", "图形按钮5"}));
}

TEST_F(ChooserTest, ChoosersKeepTheirSizeAndDrawEachChoiceInsideTheWindow)
{
    // WindowPictureDialog takes its mode from gDialogText when built, so "0" is put there first.
    gDialogText = QStringLiteral("0");
    SaveChoiceDialog save;
    BatchSourceDialog batch;
    DatabaseSourceDialog database;
    PictureSourceDialog picture;
    WindowPictureDialog windowPicture;
    const struct {
        ChooserDialog* dialog;
        QSize size;
        QRect first, second;
    } cases[] = {
        {&save, {380, 250}, {26, 69, 144, 216}, {224, 69, 144, 216}},
        {&batch, {380, 250}, {32, 68, 160, 184}, {218, 68, 160, 184}},
        {&database, {380, 250}, {1, 69, 176, 184}, {213, 69, 176, 184}},
        {&windowPicture, {380, 250}, {18, 69, 158, 201}, {216, 69, 136, 201}},
        {&picture, {510, 250}, {0, 68, 128, 201}, {128, 68, 128, 201}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        c.dialog->show();
        EXPECT_EQ(c.dialog->size(), c.size);
        auto* first = c.dialog->findChild<QAbstractButton*>(QStringLiteral("图形按钮1"));
        auto* second = c.dialog->findChild<QAbstractButton*>(QStringLiteral("图形按钮2"));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->geometry(), c.first);
        EXPECT_EQ(second->geometry(), c.second);
        for (QAbstractButton* button : {first, second}) {
            // The face is a card whose lower edge lies a little above the window's
            // bottom edge, however far the button reaches below it.
            QImage face(button->size(), QImage::Format_ARGB32);
            face.fill(Qt::transparent);
            button->render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
            // Only the part inside the window counts: for the save chooser's first button,
            // shownBottom is min(216, 250 - 69) = 181 and x is min(144, 380 - 26) / 2 = 72, so row
            // 180 must be clear and rows 167 and 90 opaque.
            const int shownBottom = qMin(button->height(), c.size.height() - button->y());
            const int x = qMin(button->width(), c.size.width() - button->x()) / 2;
            EXPECT_EQ(qAlpha(face.pixel(x, shownBottom - 1)), 0);
            EXPECT_EQ(qAlpha(face.pixel(x, shownBottom - 14)), 255);
            EXPECT_EQ(qAlpha(face.pixel(x, shownBottom / 2)), 255);
        }
    }
    auto* barcode = picture.findChild<QAbstractButton*>(QStringLiteral("图形按钮5"));
    // The barcode button reaches x 507, inside the picture chooser's width of 510.
    EXPECT_EQ(barcode->geometry(), QRect(384, 68, 123, 201));
}

TEST_F(ChooserTest, CancelledFolderChoiceOpensNoBrowser)
{
    gDialogBytes.clear();
    ScriptedAnswers answers;
    answers.HandleModal(ClickButton(QStringLiteral("图形按钮2")));
    // The queued false answer cancels the folder question the second button asks.
    answers.Answer(false); // the folder browser is cancelled
    PictureSourceDialog dialog;
    RunModal(dialog);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].kind, AskKind::Folder);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("请选择图片所在的位置"));
    // A cancelled folder choice leaves both the picture bytes and the folder empty.
    EXPECT_TRUE(gDialogBytes.isEmpty());
    EXPECT_TRUE(gPictureFolder.isEmpty());
}

TEST_F(ChooserTest, BarcodeSourceLeavesTheBarcodesPictureAndData)
{
    // The provided entry writes both globals; the test checks the chooser leaves them as written
    // after it closes.
    Provide(QStringLiteral("BarcodeDialog"), [] {
        gDialogBytes = "picture";
        gDialogText = QStringLiteral("TX;39;0;40;15;$123");
    });
    ScriptedAnswers answers;
    answers.HandleModal(ClickButton(QStringLiteral("图形按钮5")));
    PictureSourceDialog dialog;
    RunModal(dialog);
    EXPECT_EQ(gDialogBytes, QByteArray("picture"));
    EXPECT_EQ(gDialogText, QStringLiteral("TX;39;0;40;15;$123"));
}

TEST_F(ChooserTest, WindowPictureRemoveChooseCancelAndUnreadable)
{
    QTemporaryDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A valid picture to choose; badPath holds text bytes that no reader takes as a picture.
    const QByteArray good = ImageToBytes(picture, "BMP");
    const QString goodPath = dir.filePath(QStringLiteral("外形.bmp"));
    const QString badPath = dir.filePath(QStringLiteral("坏.jpg"));
    ASSERT_TRUE(WriteFileAtomically(goodPath, good));
    ASSERT_TRUE(WriteFileAtomically(badPath, "not a picture"));
    // A small file declaring a picture of 5600 x 5600: with the readers allowed 16 MB,
    // only a decode that holds the whole picture refuses it, as the window would.
    const QString hugePath = dir.filePath(QStringLiteral("巨大.png"));
    ASSERT_TRUE(WriteFileAtomically(hugePath, HugeDeclaredPng()));
    // The limit holds for the rest of the test: 5600 x 5600 x 4 bytes is about 120 MB, far over 16
    // MB.
    const ScopedPictureAllocationLimit limit(16);
    // A PNG cut short after its header: the choice reads the header only, so it is
    // taken as the picture it declares.
    const QByteArray png = ImageToBytes(picture, "PNG");
    // indexOf finds the chunk type of the first data chunk; keeping it and two more bytes leaves a
    // valid header with the data cut off, so a full decode fails.
    const QByteArray cut = png.left(png.indexOf("IDAT") + 6);
    ASSERT_TRUE(DecodePictureBytes(cut).isNull());
    const QString cutPath = dir.filePath(QStringLiteral("截断.png"));
    ASSERT_TRUE(WriteFileAtomically(cutPath, cut));

    // Mode "0" works on the background and "1" on the shape: button 1 empties that picture and
    // sets outline 0, cancel and unreadable files change nothing, unreadable ones add one message,
    // and a good file replaces the picture, with mode "1" also shaping the window by it.
    const struct {
        const char* mode;
        const char* button;
        QString chosen; // what the file picker returns
        QByteArray background, shape;
        int32_t outline;
        bool shaped;
        int messages;
    } cases[] = {
        {"0", "图形按钮1", {}, {}, "old shape", 0, false, 0},
        {"1", "图形按钮1", {}, "old background", {}, 0, false, 0},
        {"0", "图形按钮2", {}, "old background", "old shape", 5, false, 0},
        {"1", "图形按钮2", {}, "old background", "old shape", 5, false, 0},
        {"0", "图形按钮2", badPath, "old background", "old shape", 5, false, 1},
        {"1", "图形按钮2", badPath, "old background", "old shape", 5, false, 1},
        {"0", "图形按钮2", hugePath, "old background", "old shape", 5, false, 1},
        {"1", "图形按钮2", hugePath, "old background", "old shape", 5, false, 1},
        {"0", "图形按钮2", goodPath, good, "old shape", 5, false, 0},
        {"0", "图形按钮2", cutPath, cut, "old shape", 5, false, 0},
        {"1", "图形按钮2", goodPath, "old background", good, 5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.button + " " + c.chosen.toStdString());
        RecordingSurface surface;
        // Points the dialog at this case's surface only while the case runs.
        const ScopedHook<CardWindowSurface*> installed(CardWindowSurfaceHook(), &surface);
        gWindowShape.picture = "old shape";
        // Seeded so the shaping case can check that this colour is passed as the key.
        gWindowShape.transparentColour = 0x00FF00FF;
        ScriptedAnswers answers;
        answers.HandleModal(ClickButton(QString::fromUtf8(c.button)));
        if (QByteArray(c.button) == "图形按钮2")
            answers.HandleModal(ChooseFile(c.chosen));
        gDialogText = QString::fromUtf8(c.mode);
        WindowPictureDialog dialog;
        // Building the dialog consumes gDialogText: it is emptied and its number kept in
        // gShapePictureMode.
        EXPECT_TRUE(gDialogText.isEmpty());
        EXPECT_EQ(gShapePictureMode, QString::fromUtf8(c.mode).toInt());
        RunModal(dialog);
        EXPECT_EQ(surface.background, c.background);
        EXPECT_EQ(gWindowShape.picture, c.shape);
        EXPECT_EQ(surface.outline, c.outline);
        EXPECT_EQ(surface.shapedBy, c.shaped ? good : QByteArray());
        if (c.shaped) {
            EXPECT_EQ(surface.shapeKey, 0x00FF00FF);
        }
        // c.messages copies of the same message; zero means no message was shown.
        EXPECT_EQ(answers.messages(),
                  QStringList(qsizetype(c.messages), QStringLiteral("无法读取这张图片，请换一张图片。")));
    }
}

} // namespace
