// Saving and opening paper projects as the user does it: names, folders, the
// overwrite question, messages and the redraw.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

#include "answers.h"
#include "cardsamples.h"
#include "document/canvas.h"
#include "document/elementbuilders.h"
#include "document/paperproject.h"
#include "document/preparedpictures.h"
#include "document/state.h"
#include "fileworkwatch.h"
#include "largepictures.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "scopedhook.h"
#include "shell/projectfiles.h"
#include "shell/projectpreview.h"
#include "sizedjpeg.h"
#include "testsupport.h"

namespace {

// The designer's canvas as far as saving and loading reach it.
class CountingCanvas : public CardCanvas {
public:
    QSize CanvasPixelSize() const override { return {450, 275}; }
    void PaintCardPicture(const QImage& picture, const QRect&) override { painted.push_back(picture); }
    void PlaceResizeGrips(const CardRect&) override {}
    void LoadSelectionIntoPanel() override { ++panelLoads; }

    std::vector<QImage> painted;
    int panelLoads = 0;
};

class ProjectFiles : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        dir = FreshTempDir();
        ASSERT_TRUE(dir);
    }

    // The preview picture stored in a saved file.
    static QImage PreviewOf(const QByteArray& file)
    {
        ProjectContainer container;
        EXPECT_TRUE(OpenProjectFile(file, kPaperProjectAlgorithm, container));
        EXPECT_TRUE(container.Cell(kPreviewCell).startsWith("\xFF\xD8")) << "a JPEG";
        return ImageFromOwnBytes(container.Cell(kPreviewCell));
    }

    QString PathOf(const QString& name) const { return QDir(dir->path()).filePath(name); }

    CountingCanvas canvas;
    const ScopedHook<CardCanvas*> onCanvas{CardCanvasHook(), &canvas};
    std::unique_ptr<QTemporaryDir> dir;
};

} // namespace

// ---- Saving through the dialogs -------------------------------------------------

TEST_F(ProjectFiles, SaveAsksNameAndFolderAndWritesTheCard)
{
    gElements = EveryKindCard();
    gCardSize = kCardSize90x54;
    ScriptedAnswers answers;
    answers.Answer(true, QStringLiteral("名片"));
    answers.Answer(true, dir->path());
    SavePaperProject();

    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("恭喜,保存成功")});
    ASSERT_EQ(answers.asked.size(), 3);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("请输入保存后项目的文件名"));
    EXPECT_EQ(answers.asked[1].title, QStringLiteral("请选择项目保存到的目录"));
    EXPECT_EQ(canvas.panelLoads, 1);
    const QByteArray file = ReadWholeFile(PathOf(QStringLiteral("名片.vtb")));
    ElementVector back;
    QString size;
    ASSERT_TRUE(ReadPaperProjectFile(file, back, size));
    EXPECT_EQ(back, gElements);
    EXPECT_EQ(size, kCardSize90x54);
    EXPECT_EQ(PreviewOf(file).size(), QSize(180, 108));
}

TEST_F(ProjectFiles, PreviewShowsTheWholeCard)
{
    gCardSize = kCardSize55x90;
    const struct {
        ElementVector card;
        QRgb expected;
    } cases[] = {
        {{}, qRgb(255, 255, 255)},
        {{MakeShapeElement(kKindRectangle, {0, 0, 550, 900}, 0x000000FF)}, qRgb(255, 0, 0)},
    };
    for (const auto& [card, expected] : cases) {
        gElements = card;
        ScriptedAnswers answers;
        answers.Answer(true, QStringLiteral("card"));
        answers.Answer(true, dir->path());
        if (QFile::exists(PathOf(QStringLiteral("card.vtb"))))
            answers.Answer(true);
        SavePaperProject();
        const QImage preview = PreviewOf(ReadWholeFile(PathOf(QStringLiteral("card.vtb"))));
        ASSERT_EQ(preview.size(), QSize(110, 180));
        for (QPoint p : {QPoint(0, 0), QPoint(55, 90), QPoint(109, 179)}) {
            const QColor got = preview.pixelColor(p);
            EXPECT_NEAR(got.red(), qRed(expected), 8);
            EXPECT_NEAR(got.green(), qGreen(expected), 8);
            EXPECT_NEAR(got.blue(), qBlue(expected), 8);
        }
    }
}

TEST_F(ProjectFiles, CancelledOrRefusedChoicesWriteNothing)
{
    gCardSize = kCardSize90x55;
    {
        ScriptedAnswers answers; // name box cancelled: nothing more is asked
        answers.Answer(false);
        SavePaperProject();
        EXPECT_EQ(answers.asked.size(), 1);
    }
    {
        ScriptedAnswers answers; // folder browser cancelled: no file in any folder
        answers.Answer(true, QStringLiteral("名片"));
        answers.Answer(false);
        SavePaperProject();
        EXPECT_EQ(answers.asked.size(), 2);
        EXPECT_FALSE(QFile::exists(QStringLiteral("/名片.vtb")));
    }
    {
        ScriptedAnswers answers; // names that lead out of the folder are refused as typed
        answers.Answer(true, QStringLiteral("../名片"));
        answers.Answer(true, QStringLiteral("a/b"));
        answers.Answer(true, QStringLiteral("a\\b"));
        answers.Answer(false);
        SavePaperProject();
        EXPECT_EQ(answers.messages().size(), 3);
        EXPECT_EQ(answers.asked.size(), 7);
    }
    EXPECT_TRUE(QDir(dir->path()).isEmpty());
}

TEST_F(ProjectFiles, AnEmptyNameIsRefusedWhereItIsTyped)
{
    gCardSize = kCardSize90x55;
    ScriptedAnswers answers;
    answers.Answer(true, QString());
    answers.Answer(true, QStringLiteral("名片"));
    answers.Answer(true, dir->path());
    SavePaperProject();
    ASSERT_GE(answers.asked.size(), 2);
    EXPECT_EQ(answers.asked[1].kind, AskKind::Message);
    EXPECT_EQ(answers.asked[1].text, QStringLiteral("文件名不能为空"));
    EXPECT_EQ(answers.asked[2].kind, AskKind::Text) << "the name is asked again";
    EXPECT_EQ(answers.messages(), (QStringList{QStringLiteral("文件名不能为空"), QStringLiteral("恭喜,保存成功")}));
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("名片.vtb")});
}

// The real name prompt and refusal box, met through the dialog runner: the prompt,
// asked without a title, shows the program's name; the refusal keeps its "提示".
TEST_F(ProjectFiles, TheNamePromptShowsTheProgramsName)
{
    QStringList titles;
    QStringList typed{QString(), QStringLiteral("名片")};
    const ScopedHook<ModalResponder> answer(ModalResponderHook(), [&](QDialog& shown) {
        titles << shown.windowTitle();
        if (auto* input = qobject_cast<QInputDialog*>(&shown)) {
            input->setTextValue(typed.takeFirst());
            input->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(&shown)) {
            EXPECT_EQ(box->text(), kEmptyFileNameMessage);
            box->button(QMessageBox::Ok)->click();
        }
        return shown.result();
    });
    EXPECT_EQ(AskSaveFileName(QStringLiteral("请输入保存后项目的文件名")), QStringLiteral("名片"));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("名片设计"), QStringLiteral("提示"), QStringLiteral("名片设计")}));
}

TEST_F(ProjectFiles, NamesWithLineBreaksOrControlCharactersAreRefusedWhereTheyAreTyped)
{
    gCardSize = kCardSize90x55;
    for (const QString& typed : {QStringLiteral("名片\n.vtb"), QStringLiteral("a\rb"), QStringLiteral("tab\there"),
                                 QStringLiteral("bell\x07"), QString(QStringLiteral("del")) + QChar(0x7F)}) {
        ScriptedAnswers answers;
        answers.Answer(true, typed);
        answers.Answer(true, QStringLiteral("名片"));
        answers.Answer(true, dir->path());
        SavePaperProject();
        EXPECT_EQ(answers.messages(),
                  (QStringList{QStringLiteral("文件名不能包含 / \\ 或 .."), QStringLiteral("恭喜,保存成功")}))
            << typed.toStdString();
        EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("名片.vtb")});
        ASSERT_TRUE(QFile::remove(PathOf(QStringLiteral("名片.vtb"))));
    }
}

TEST_F(ProjectFiles, OverwriteIsAskedAndADeclineKeepsTheFile)
{
    const QString path = PathOf(QStringLiteral("card.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, "old project"));
    gElements = EveryKindCard();
    gCardSize = kCardSize90x55;
    {
        ScriptedAnswers answers;
        answers.Answer(true, QStringLiteral("card"));
        answers.Answer(true, dir->path());
        answers.Answer(false);
        SavePaperProject();
        EXPECT_EQ(answers.asked[2].text,
                  QStringLiteral("发现相同文件:\r\n") + path + QStringLiteral("\r\n是否要进行覆盖?"));
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("用户取消操作,保存失败")});
        EXPECT_EQ(ReadWholeFile(path), "old project");
    }
    ScriptedAnswers answers;
    answers.Answer(true, QStringLiteral("card"));
    answers.Answer(true, dir->path());
    answers.Answer(true);
    SavePaperProject();
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("恭喜,保存成功")});
    ElementVector back;
    QString size;
    EXPECT_TRUE(ReadPaperProjectFile(ReadWholeFile(path), back, size));
}

TEST_F(ProjectFiles, AFailedWriteSaysSoAndLeavesThePreviousFileByteForByte)
{
    const QString path = PathOf(QStringLiteral("card.vtb"));
    const QByteArray previous = BuildPaperProjectFile({}, kCardSize90x55, {});
    ASSERT_TRUE(WriteFileAtomically(path, previous));
    gElements = EveryKindCard();
    gElements[1].Data = QByteArray(20000, 'x'); // the new file outgrows the limit
    gCardSize = kCardSize90x55;

    ScriptedAnswers answers;
    answers.Answer(true, QStringLiteral("card"));
    answers.Answer(true, dir->path());
    answers.Answer(true);
    // The disk "fills up" while the file is written: nothing may grow past 4000 bytes.
    ASSERT_TRUE(RunWithFileSizeLimit(4000, [] { SavePaperProject(); }));

    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("保存失败,请重试")});
    EXPECT_EQ(ReadWholeFile(path), previous);
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("card.vtb")});
}

// A card whose file comes exactly to the project limit is saved and opens again; a
// picture one byte larger makes the save say the file is too large, and the file on
// disk keeps its bytes. A small limit stands in for the real one.
TEST_F(ProjectFiles, ACardAtTheLimitIsSavedAndOneByteOverIsRefusedWithTheFileKept)
{
    const qint64 limit = qint64(1) << 20;
    const ScopedHook<qint64> onLimit(ProjectFileLimitHook(), limit);
    // The card with a red picture over all of it, of exactly n bytes: the preview is
    // the same whatever n is, and each byte more makes the file a byte larger.
    const auto cardWith = [](qsizetype n) {
        ElementVector card = EveryKindCard();
        const QByteArray picture = JpegOfSize(n, Qt::red);
        EXPECT_EQ(picture.size(), n);
        card.push_back(MakePictureElement({0, 0, 900, 550}, picture));
        return card;
    };
    gCardSize = kCardSize90x55;
    gElements = cardWith(4096);
    const qint64 withSmallPicture =
        SealedProjectSize(*PaperProjectStoredSize(gElements, gCardSize, RenderProjectPreview().size()));
    const qsizetype atLimit = qsizetype(4096 + limit - withSmallPicture);
    const QString path = PathOf(QStringLiteral("card.vtb"));

    gElements = cardWith(atLimit);
    ScriptedAnswers answers;
    answers.Answer(true, QStringLiteral("card"));
    answers.Answer(true, dir->path());
    SavePaperProject();
    ASSERT_EQ(answers.messages(), QStringList{QStringLiteral("恭喜,保存成功")});
    const QByteArray saved = ReadWholeFile(path);
    EXPECT_EQ(saved.size(), limit);
    EXPECT_TRUE(NearJpegColour(PreviewOf(saved).pixelColor(90, 55), Qt::red));

    gElements = cardWith(atLimit + 1);
    ScriptedAnswers over;
    over.Answer(true, QStringLiteral("card"));
    over.Answer(true, dir->path());
    over.Answer(true); // replace the file
    SavePaperProject();
    EXPECT_EQ(over.messages(), QStringList{QStringLiteral("项目文件超过512MB,无法保存")});
    EXPECT_EQ(ReadWholeFile(path), saved);
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("card.vtb")});

    gElements.clear();
    ASSERT_TRUE(LoadPaperProject(path));
    EXPECT_EQ(gElements, cardWith(atLimit));
    ASSERT_FALSE(canvas.painted.empty());
    EXPECT_TRUE(NearJpegColour(canvas.painted.back().pixelColor(225, 137), Qt::red));
}

// The file's work runs beside the window (its preview drawn, enciphered and written;
// read, deciphered and taken apart), the window answering meanwhile with the input
// held; the messages are those of a save and an open on the window thread, and the
// card reopens as it was saved.
TEST_F(ProjectFiles, SaveAndOpenWorkBesideTheWindowWithTheInputHeld)
{
    gElements = EveryKindCard();
    gCardSize = kCardSize90x54;
    const ElementVector saved = gElements;
    const QString path = PathOf(QStringLiteral("名片.vtb"));
    {
        const FileWorkWatch watch;
        ScriptedAnswers answers;
        answers.Answer(true, QStringLiteral("名片"));
        answers.Answer(true, dir->path());
        SavePaperProject();
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("恭喜,保存成功")});
        EXPECT_EQ(watch.OnWindowThread(), QStringList());
        EXPECT_EQ(watch.BesideHeld(), QStringList{path});
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the input is let go of";

    gElements.clear();
    gCardSize = kCardSize55x90;
    {
        const FileWorkWatch watch;
        ScriptedAnswers answers;
        ASSERT_TRUE(LoadPaperProject(path));
        EXPECT_TRUE(answers.messages().isEmpty());
        EXPECT_EQ(watch.OnWindowThread(), QStringList());
        EXPECT_EQ(watch.BesideHeld(), QStringList{path});
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(gElements, saved);
    EXPECT_EQ(gCardSize, kCardSize90x54);
    ASSERT_FALSE(canvas.painted.empty());

    // A damaged file: read beside the window too, and said so as before.
    const QString damaged = PathOf(QStringLiteral("damaged.vtb"));
    ASSERT_TRUE(WriteFileAtomically(damaged, QByteArray(3000, '\x5A')));
    {
        const FileWorkWatch watch;
        ScriptedAnswers answers;
        EXPECT_FALSE(LoadPaperProject(damaged));
        EXPECT_EQ(answers.messages(), QStringList{kDamagedProjectMessage});
        EXPECT_EQ(watch.BesideHeld(), QStringList{damaged});
    }
    EXPECT_EQ(gElements, saved);
}

// ---- Loading into the open card --------------------------------------------------

TEST_F(ProjectFiles, LoadReplacesTheCardAndRedrawsIt)
{
    const QString path = PathOf(QStringLiteral("card.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, BuildPaperProjectFile(EveryKindCard(), kCardSize55x90, {})));
    gSelectedElement = 2;
    ScriptedAnswers answers;
    EXPECT_TRUE(LoadPaperProject(path));
    EXPECT_EQ(gElements, EveryKindCard()) << "prepared pictures in the file are used as they are";
    EXPECT_EQ(gCardSize, kCardSize55x90);
    EXPECT_EQ(gSelectedElement, 2);
    EXPECT_TRUE(answers.asked.isEmpty());
    // The whole card, of the loaded size, went to the canvas.
    EXPECT_EQ(canvas.panelLoads, 1);
    ASSERT_EQ(canvas.painted.size(), 1u);
    EXPECT_EQ(canvas.painted[0].size(), QSize(550, 900));
}

TEST_F(ProjectFiles, OldFilesGetTheirPicturesPreparedWhenLoaded)
{
    std::vector<TableField> old(PaperDatabaseFields().begin(), PaperDatabaseFields().end() - 1);
    ElementVector card = EveryKindCard();
    CardElement plain = card[2]; // opacity 100, no rotation: drawn from its own picture
    card.push_back(plain);
    card.back().Rotation = 15;
    card.back().Opacity = 100;
    const TableStore table = TableWith(old, card);
    const QString path = PathOf(QStringLiteral("old.vtb"));
    ASSERT_TRUE(
        WriteFileAtomically(path, EncipherProject(ContainerOf(table.TableBytes(), table.MemoBytes(), "9.0*5.5cm"),
                                                  kPaperProjectAlgorithm)));
    ASSERT_TRUE(LoadPaperProject(path));
    // Made on the pool, each stored in the card as it lands.
    ASSERT_TRUE(QTest::qWaitFor([] { return !PreparedPicturesPending(); }, 60000));
    // The 20 x 10 picture at half opacity, turned a quarter: 40 x 20 with
    // transparent margins and half-transparent red in the middle.
    const QImage turned = ImageFromOwnBytes(ElementAt(2).ProcessedPicture);
    ASSERT_EQ(turned.size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(turned.pixel(2, 10)), 0);
    EXPECT_EQ(turned.pixel(20, 10), qRgba(200, 0, 0, 127));
    EXPECT_EQ(ElementAt(3).ProcessedPicture, QByteArray()) << "drawn from its own picture";
    EXPECT_FALSE(ImageFromOwnBytes(ElementAt(7).ProcessedPicture).isNull());
    EXPECT_EQ(ElementAt(4).ProcessedPicture, QByteArray()) << "shapes have no picture";
}

TEST_F(ProjectFiles, RefusedFilesShowAMessageAndKeepTheOpenCard)
{
    const QByteArray good = BuildPaperProjectFile(EveryKindCard(), kCardSize90x55, "preview");
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x10);
    const QByteArray electronic =
        EncipherProject(BuildPaperProjectContainer(EveryKindCard(), kCardSize90x55, {}), kElectronicProjectAlgorithm);
    const std::pair<const char*, QByteArray> files[] = {
        {"empty", QByteArray()},    {"truncated", good.left(good.size() - 7)}, {"flipped", flipped},
        {"electronic", electronic}, {"random", QByteArray(3000, '\x5A')},
    };
    ElementVector open = {EveryKindCard().front()};
    for (const auto& [name, bytes] : files) {
        gElements = open;
        gCardSize = kCardSize90x54;
        const QString path = PathOf(QString::fromLatin1(name) + ".vtb");
        ASSERT_TRUE(WriteFileAtomically(path, bytes));
        ScriptedAnswers answers;
        EXPECT_FALSE(LoadPaperProject(path)) << name;
        EXPECT_EQ(answers.messages(), QStringList{kDamagedProjectMessage}) << name;
        EXPECT_EQ(gElements, open) << name;
        EXPECT_EQ(gCardSize, kCardSize90x54) << name;
    }
    ScriptedAnswers answers;
    EXPECT_FALSE(LoadPaperProject(PathOf(QStringLiteral("missing.vtb"))));
    EXPECT_EQ(answers.messages(), QStringList{kDamagedProjectMessage});
    EXPECT_TRUE(canvas.painted.empty());
}

// 300 MB of zeros (sparse: nothing is written) is no project whatever its size: the
// open says so and the pickers show no preview, both from the file's first bytes.
TEST_F(ProjectFiles, AFileOfZerosIsRefusedAndHasNoPreview)
{
    gElements = {EveryKindCard().front()};
    gCardSize = kCardSize90x54;
    for (const char* name : {"zeros.vtb", "zeros.vte"}) {
        QFile zeros(PathOf(QString::fromLatin1(name)));
        ASSERT_TRUE(zeros.open(QIODevice::WriteOnly) && zeros.resize(qint64(300) << 20)) << name;
        zeros.close();
        for (const int algorithm : {kPaperProjectAlgorithm, kElectronicProjectAlgorithm})
            EXPECT_TRUE(ProjectPreviewPicture(zeros.fileName(), algorithm).isNull()) << name;
    }
    ScriptedAnswers answers;
    EXPECT_FALSE(LoadPaperProject(PathOf(QStringLiteral("zeros.vtb"))));
    EXPECT_EQ(answers.messages(), QStringList{kDamagedProjectMessage});
    EXPECT_EQ(gElements, ElementVector{EveryKindCard().front()});
    EXPECT_TRUE(canvas.painted.empty());
}
