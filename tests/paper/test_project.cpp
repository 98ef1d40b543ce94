/*
 * Drives the paper designer window end to end for project files. Cards are saved through the save
 * chooser and reopened through the new-card chooser, and the exit, new-project, electronic-mode
 * and window-close paths are checked through hooks that capture program ends and process starts.
 * Each test either queues the designer's questions and modal dialogs in ScriptedAnswers, in the
 * order the designer asks them, or replaces the responders with ScopedHook lambdas. A round trip
 * drops the window and calls ResetProgramState before reopening, so what shows afterwards comes
 * from the file alone. Checks read shared globals such as gElements, gUndoPosition and gCardSize,
 * and canvas pixels.
 */
#include "designerfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QWindow>

#include "answers.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "largepictures.h"
#include "paper/canvasgeometry.h"
#include "paper/designercommands.h"
#include "platform/files.h"
#include "scopedentry.h"
#include "scopedhook.h"
#include "shell/namedentries.h"
#include "shell/newproject.h"
#include "shell/startup.h"
#include "shell/state.h"

// These helpers feed ScriptedAnswers in the order the designer asks, so one answers object can
// serve a save and the reopen that follows it.
class ProjectTest : public DesignerTest {
protected:
    // Creates the designer as the start window does; the new-card chooser opens the
    // project at path.
    void OpenThroughChooser(ScriptedAnswers& answers, const QString& path)
    {
        // The handler is queued before InitPaperDesigner runs, because the chooser it answers
        // comes up while the designer is being created. The path goes in gDialogText before
        // LoadPaperProject is called, and the chooser is expected to end accepted.
        answers.HandleModal([path](QDialog& dialog) {
            auto* chooser = qobject_cast<NewPaperCardDialog*>(&dialog);
            EXPECT_NE(chooser, nullptr);
            gDialogText = path;
            chooser->LoadPaperProject();
            EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
            return dialog.result();
        });
        window = std::make_unique<PaperDesignerWindow>();
        window->InitPaperDesigner();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Saves the open card as a project through the designer's save button: the
    // chooser's 项目, the name, the folder and 是 to any overwrite question.
    void SaveThroughChooser(ScriptedAnswers& answers, const QString& name, const QString& folder)
    {
        answers.HandleModal([](QDialog& chooser) {
            chooser.findChild<QAbstractButton*>(QStringLiteral("图形按钮1"))->click();
            return chooser.result();
        });
        answers.Answer(true, name);
        answers.Answer(true, folder);
        // The extra yes is queued only when the target already exists, so the scripted answers
        // match the questions asked. A new file brings no overwrite question.
        if (QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".vtb"))))
            answers.Answer(true);
        // Every answer above must be queued before this click, because the chooser and the
        // questions it leads to are modal.
        Child<QAbstractButton>("超级按钮7")->click();
    }

    // A picture element of bytes at rect, as the picture button makes it.
    static CardElement PictureAt(const QByteArray& bytes, CardRect rect)
    {
        // The rect is set after the build, so the given place replaces any place the build chose.
        CardElement e;
        EXPECT_TRUE(BuildPictureElement(e, bytes, QString()));
        e.Rect = rect;
        e.Opacity = 100;
        return e;
    }
};


// Six phone photos of 12 MB each: the file passes 64 MB, saves, and opens again with
// every picture's bytes as they were inserted, each drawn where it lies.
TEST_F(ProjectTest, ACardOfLargePhotosSavesAndReopensWithEveryPictureExact)
{
    // Each picture gets its own colour, so its drawn place can be told apart by one pixel.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    ElementVector card;
    for (int i = 0; i < 6; ++i)
        card.push_back(PictureAt(JpegCarrying(qsizetype(12) << 20, colours[i], quint64(i + 1)), {i * 150, 0, 150, 100}));
    Open(card);
    const auto dir = FreshTempDir();
    ScriptedAnswers answers;
    SaveThroughChooser(answers, QStringLiteral("照片"), dir->path());
    ASSERT_EQ(answers.messages(), QStringList{QStringLiteral("恭喜,保存成功")});
    const QString saved = dir->filePath(QStringLiteral("照片.vtb"));
    EXPECT_GT(QFileInfo(saved).size(), qint64(64) << 20);

    // Dropping the window and the program state makes the reopen read every element from the file,
    // not from what stayed in memory.
    window.reset();
    ResetProgramState();
    OpenThroughChooser(answers, saved);
    ASSERT_EQ(ElementCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // ElementAt counts from 1, so picture i is element i + 1, and its Data must equal the
        // inserted bytes exactly.
        EXPECT_TRUE(ElementAt(i + 1).Data == card[size_t(i)].Data) << "picture " << i;
        // Screen pixels are half the card units here, so picture i spans x i*75 to i*75+75 and y 0
        // to 50. That makes (i*75+37, 25) its middle: for i = 2, (187, 25).
        EXPECT_TRUE(NearJpegColour(Pixel(i * 75 + 37, 25), colours[i])) << "picture " << i;
    }
}

// A save whose file would pass the project limit says so and writes nothing: the
// file on disk keeps its bytes and the card stays open. A small limit stands in for
// the real one.
TEST_F(ProjectTest, ASavePastTheProjectLimitIsRefusedAndTheFileKeepsItsBytes)
{
    // A single 2 MB picture is more than the 1 MB limit set below.
    Open({PictureAt(JpegCarrying(qsizetype(2) << 20, Qt::red, 7), {0, 0, 300, 200})});
    const auto dir = FreshTempDir();
    const QString path = dir->filePath(QStringLiteral("名片.vtb"));
    // An earlier project already on disk lets the test check that the refused save leaves its
    // bytes as they were. It also makes SaveThroughChooser queue the overwrite yes.
    const QByteArray earlier = BuildPaperProjectFile({}, kCardSize90x55, {});
    ASSERT_TRUE(WriteFileAtomically(path, earlier));

    // ScopedHook sets the limit to 1 MB for this scope only and puts the old value back when the
    // scope ends.
    const ScopedHook<qint64> limit(ProjectFileLimitHook(), qint64(1) << 20);
    ScriptedAnswers answers;
    SaveThroughChooser(answers, QStringLiteral("名片"), dir->path());
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("项目文件超过512MB,无法保存")});
    EXPECT_EQ(ReadWholeFile(path), earlier);
    // Only the one project file is in the folder, so the refused save leaves no other file beside
    // it.
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("名片.vtb")});
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(ElementCount(), 1);
    // The red picture at (0,0,300,200) still covers screen (75,50) at half scale.
    EXPECT_TRUE(NearJpegColour(Pixel(75, 50), Qt::red));
}

TEST_F(ProjectTest, OpenDragSaveReopenKeepsTheDroppedPlace)
{
    const auto dir = FreshTempDir();
    const QString original = dir->filePath(QStringLiteral("模板.vtb"));
    ASSERT_TRUE(
        WriteFileAtomically(original, BuildPaperProjectFile({Box(0, 0, 900, 550, 0xEEEEEE), Box(100, 50, 200, 100)},
                                                            kCardSize90x54, QByteArray())));
    ScriptedAnswers answers;
    OpenThroughChooser(answers, original);
    ASSERT_EQ(ElementCount(), 2);
    EXPECT_EQ(Canvas()->size(), QSize(450, 270));
    EXPECT_EQ(gUndoPosition, 1);
    // The box at (100,50,200,100) covers screen (50,25)-(150,75) at half scale, so (60,30) is red
    // against the grey background.
    EXPECT_EQ(Pixel(60, 30), QColor(255, 0, 0));

    // The drag moves the pointer by (60,40) pixels, which is (120,80) card units, taking the box
    // from (100,50) to (220,130).
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(Canvas(), QPoint(160, 100));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(160, 100));
    ASSERT_EQ(ElementAt(2).Rect, (CardRect{220, 130, 200, 100}));

    // These are the same steps as SaveThroughChooser, written out so the chooser's object name can
    // be checked too. No overwrite answer is queued because 拖动后.vtb is new.
    answers.HandleModal([](QDialog& chooser) {
        EXPECT_EQ(chooser.objectName(), QStringLiteral("SaveChoiceDialog"));
        chooser.findChild<QAbstractButton*>(QStringLiteral("图形按钮1"))->click();
        return chooser.result();
    });
    answers.Answer(true, QStringLiteral("拖动后"));
    answers.Answer(true, dir->path());
    Child<QAbstractButton>("超级按钮7")->click();
    EXPECT_EQ(answers.messages().value(0), QStringLiteral("恭喜,保存成功"));
    EXPECT_FALSE(Child("外形框2")->isVisible());
    EXPECT_TRUE(gDialogText.isEmpty());

    const QString saved = dir->filePath(QStringLiteral("拖动后.vtb"));
    window.reset();
    ResetProgramState();
    OpenThroughChooser(answers, saved);
    ASSERT_EQ(ElementCount(), 2);
    // The card size comes back from the file, since the state was reset before reopening.
    EXPECT_EQ(gCardSize, kCardSize90x54);
    EXPECT_EQ(ElementAt(2).Rect, (CardRect{220, 130, 200, 100}));
    // The moved box covers screen (110,65)-(210,115), so (120,75) is red and the old spot (60,30)
    // shows the background.
    EXPECT_EQ(Pixel(120, 75), QColor(255, 0, 0));
    EXPECT_NE(Pixel(60, 30), QColor(255, 0, 0));
}

TEST_F(ProjectTest, SampleTemplateDraggedAndSavedReopensWhereDropped)
{
    const QString sample = ProgramPath(QStringLiteral("sample/vtb/商务经典/蓝色商务.vtb"));
    ASSERT_TRUE(QFileInfo::exists(sample)) << "the sample templates are made at build time";
    ScriptedAnswers answers;
    OpenThroughChooser(answers, sample);
    ASSERT_GE(ElementCount(), 2);
    // Drag the topmost element by its centre 20 pixels right and 10 down (40 and 20
    // card units at zoom 50).
    const CardElement top = ElementAt(ElementCount());
    // Halving card units gives screen pixels at zoom 50, so this point is the topmost element's
    // centre on screen.
    const QPoint centre((top.Rect.Left + top.Rect.Width / 2) / 2, (top.Rect.Top + top.Rect.Height / 2) / 2);
    // This confirms the point hits the topmost element and not one beneath it, so the press grabs
    // the element whose rect is compared below.
    ASSERT_EQ(ElementIndexAt(gElements, centre.x(), centre.y(), 50), ElementCount());
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, centre);
    // The drag goes in two moves and ends 20 by 10 pixels from the centre, which is 40 by 20 units
    // at zoom 50.
    QTest::mouseMove(Canvas(), centre + QPoint(10, 5));
    QTest::mouseMove(Canvas(), centre + QPoint(20, 10));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, centre + QPoint(20, 10));
    const CardRect dropped = ElementAt(ElementCount()).Rect;
    EXPECT_EQ(dropped.Left - top.Rect.Left, 40);
    EXPECT_EQ(dropped.Top - top.Rect.Top, 20);

    const auto dir = FreshTempDir();
    answers.HandleModal([](QDialog& chooser) {
        chooser.findChild<QAbstractButton*>(QStringLiteral("图形按钮1"))->click();
        return chooser.result();
    });
    answers.Answer(true, QStringLiteral("我的名片"));
    answers.Answer(true, dir->path());
    // SaveProjectOrPicture is called directly with the busy box rather than through the button,
    // and the queued chooser and answers serve it the same way.
    SaveProjectOrPicture(window.get(), Child("外形框2"));
    ASSERT_EQ(answers.messages().value(0), QStringLiteral("恭喜,保存成功"));
    const ElementVector saved = gElements;

    window.reset();
    ResetProgramState();
    OpenThroughChooser(answers, dir->filePath(QStringLiteral("我的名片.vtb")));
    ASSERT_EQ(ElementCount(), int(saved.size()));
    EXPECT_EQ(ElementAt(ElementCount()).Rect, dropped);
    // Content is compared along with Rect, which shows the reopened topmost element is the one
    // that was dragged.
    EXPECT_EQ(ElementAt(ElementCount()).Content, top.Content);
}

TEST_F(ProjectTest, ExitEndsTheProgramWithCodeZero)
{
    Open({});
    QList<int> ended;
    // The hook records the end code instead of ending the program, so the test process carries on.
    const ScopedHook<ProgramEnder> ender(ProgramEnderHook(), [&](int code) { ended << code; });
    ScriptedAnswers answers;
    answers.Answer(true);
    Child<QAbstractButton>("超级按钮2")->click();
    EXPECT_EQ(ended, QList<int>{0});
}

TEST_F(ProjectTest, NewProjectAndElectronicModeRestartTheProgram)
{
    Open({});
    QList<QStringList> started;
    QList<int> ended;
    // Each start is recorded and reported as successful. The program name is ignored and only the
    // arguments are compared.
    const ScopedHook<ProcessStarter> starter(ProcessStarterHook(), [&](const QString&, const QStringList& arguments) {
        started << arguments;
        return true;
    });
    const ScopedHook<ProgramEnder> ender(ProgramEnderHook(), [&](int code) { ended << code; });
    ScriptedAnswers answers;
    answers.Answer(true);
    answers.Answer(true);
    Child<QAbstractButton>("超级按钮8")->click();
    Child<QAbstractButton>("超级按钮18")->click();
    // The new-project button starts with argument 1 and the electronic-mode button with 2, and
    // each is followed by an end with code 0.
    EXPECT_EQ(started, (QList<QStringList>{{QStringLiteral("1")}, {QStringLiteral("2")}}));
    EXPECT_EQ(ended, (QList<int>{0, 0}));
}

TEST_F(ProjectTest, SaveChooserClosedWithoutChoiceSavesNothing)
{
    Open({Box(0, 0, 10, 10)});
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& chooser) {
        // reject() closes the chooser without any of its buttons being pressed.
        chooser.reject();
        return chooser.result();
    });
    Child<QAbstractButton>("超级按钮7")->click();
    EXPECT_TRUE(answers.asked.isEmpty()); // neither a file name nor a message
    EXPECT_FALSE(Child("外形框2")->isVisible());
}

// The busy box stands for the writing alone: it is up while the file is written and
// gone while the name, the folder or the picture file is asked and while the outcome
// shows, for a project and for a picture alike.
TEST_F(ProjectTest, BusyBoxShowsOnlyWhileTheFileIsWritten)
{
    // Each case names a chooser button and the exact order of asks it should cause. The project
    // path asks a name, a folder and the outcome; the picture path asks a file and the outcome.
    const struct {
        const char* choice; // the button of SaveChoiceDialog
        QList<AskKind> asked;
    } cases[] = {
        {"图形按钮1", {AskKind::Text, AskKind::Folder, AskKind::Message}},
        {"图形按钮2", {AskKind::SaveFile, AskKind::Message}},
    };
    for (const auto& c : cases) {
        Open({Box(0, 0, 100, 50)});
        QWidget* busy = Child("外形框2");
        const auto dir = FreshTempDir();
        QList<AskKind> asked;
        QStringList messages;
        // Every ask passes through this hook, which logs its kind in order and checks that the
        // busy box is hidden at that moment.
        const ScopedHook<AskResponder> answer(AskResponderHook(), [&](const AskRequest& request) {
            asked << request.kind;
            EXPECT_FALSE(busy->isVisible()) << c.choice << " asking " << request.text.toStdString();
            if (request.kind == AskKind::Message)
                messages << request.text;
            // Folder and file asks point into the fresh temp folder, and any other ask, the name
            // included, gets 名片.
            if (request.kind == AskKind::Folder)
                return AskAnswer{true, dir->path()};
            if (request.kind == AskKind::SaveFile)
                return AskAnswer{true, dir->filePath(QStringLiteral("名片.png"))};
            return AskAnswer{true, QStringLiteral("名片")};
        });
        const ScopedHook<ModalResponder> choose(ModalResponderHook(), [&](QDialog& chooser) {
            chooser.findChild<QAbstractButton*>(QString::fromUtf8(c.choice))->click();
            return chooser.result();
        });
        int shown = 0;
        // This filter counts Show events on the busy box. Returning false lets each event through,
        // so the box still appears.
        struct ShowCounter : QObject {
            int* count;
            explicit ShowCounter(int* n) : count(n) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Show)
                    ++*count;
                return false;
            }
        } counter(&shown);
        busy->installEventFilter(&counter);
        Child<QAbstractButton>("超级按钮7")->click();
        EXPECT_EQ(asked, c.asked) << c.choice;
        ASSERT_EQ(messages.size(), 1) << c.choice;
        EXPECT_FALSE(messages[0].contains(QStringLiteral("失败"))) << messages[0].toStdString();
        // One show means the box came up once, for the writing, and never for an ask or for the
        // outcome.
        EXPECT_EQ(shown, 1) << c.choice << ": the busy box shows for the writing";
        EXPECT_FALSE(busy->isVisible()) << c.choice;
        // Dropping the window ends each round, so the next case opens a fresh designer with a new
        // 外形框2.
        window.reset();
    }
}

TEST_F(ProjectTest, BatchProductionOpensTheBatchChooser)
{
    Open({});
    // ModalOpenedBy runs the click and returns the object name of the modal dialog it opened.
    EXPECT_EQ(ModalOpenedBy([&] { Child<QAbstractButton>("超级按钮17")->click(); }),
              QStringLiteral("BatchSourceDialog"));
}

TEST_F(ProjectTest, TheStartWindowOpensTheRegisteredDesigner)
{
    RegisterPaperDesigner();
    ASSERT_TRUE(HasRegisteredEntry(QStringLiteral("PaperDesignerWindow")));
    ScriptedAnswers answers;
    // The first modal is the new-card chooser. It is answered by setting kCardSize55x90 and one
    // green box over the whole card, then accepting.
    answers.HandleModal([](QDialog& chooser) {
        EXPECT_EQ(chooser.objectName(), QStringLiteral("NewPaperCardDialog"));
        gCardSize = kCardSize55x90;
        gElements = {Box(0, 0, 550, 900, 0x00FF00)};
        chooser.accept();
        return chooser.result();
    });
    QSize canvas;
    QColor corner;
    // The second modal is the designer itself, shown as a dialog. Its canvas size and corner pixel
    // are read while it is open, and then it is rejected to leave it.
    answers.HandleModal([&](QDialog& designer) {
        EXPECT_EQ(designer.objectName(), QStringLiteral("PaperDesignerWindow"));
        canvas = designer.findChild<QWidget*>(QStringLiteral("显示画板"))->size();
        corner = CanvasPicture(designer).pixelColor(0, 0);
        designer.reject();
        return designer.result();
    });
    QList<int> ended;
    const ScopedHook<ProgramEnder> ender(ProgramEnderHook(), [&](int code) { ended << code; });
    RunNamedEntry(QStringLiteral("PaperDesignerWindow"));
    EXPECT_EQ(ended, QList<int>{0}); // leaving the designer ends the program
    // The green box is 550 by 900 units, and the canvas is half of that, 275 by 450, at zoom 50.
    EXPECT_EQ(canvas, QSize(275, 450));
    EXPECT_EQ(corner, QColor(0, 255, 0));
    EXPECT_EQ(gZoomPercent, 50);
    EXPECT_EQ(gUndoPosition, 1);
}

TEST_F(ProjectTest, ClosingThroughTheWindowSystemAsksTheExitQuestion)
{
    Open({Box(0, 0, 10, 10)});
    QList<int> ended;
    const ScopedHook<ProgramEnder> ender(ProgramEnderHook(), [&](int code) { ended << code; });
    ScriptedAnswers answers;
    answers.Answer(false);
    // close() returns false when the close is refused, and the no answer keeps the window and its
    // one element.
    EXPECT_FALSE(window->windowHandle()->close()); // the close box or Alt+F4
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("是否要退出Veltrane名片设计系统?"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_EQ(ElementCount(), 1);

    answers.Answer(true);
    // After a yes the window closes and the program end is called once, with code 0.
    window->windowHandle()->close();
    EXPECT_EQ(answers.asked.size(), 2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ended, QList<int>{0});
}
