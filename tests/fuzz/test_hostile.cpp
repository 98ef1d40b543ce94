// Hostile inputs, each once through the readers the program uses on outside bytes.
// Each must be refused or handled at once: nothing here may hang, crash or take
// memory beyond what the inputs hold.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>

#include "../ecard/designer/ecardfixture.h"
#include "../platform/craftedjpegs.h"
#include "answers.h"
#include "batch/dbbinding.h"
#include "batch/printsettings.h"
#include "document/elementlist.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/state.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/runtime.h"
#include "entrypoints.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/jpegrows.h"
#include "platform/projectcipher.h"
#include "shell/folderlisting.h"
#include "shell/namedentries.h"
#include "shell/newproject.h"
#include "shell/picturefiles.h"
#include "shell/picturesources.h"
#include "shell/projectfiles.h"
#include "shell/projectpreview.h"
#include "shell/state.h"
#include "testsupport.h"

namespace {

QString Hostile(const QString& name)
{
    return FixturePath(QStringLiteral("hostile/") + name);
}

QByteArray HostileBytes(const QString& name)
{
    QFile file(Hostile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder the reproducer script makes: links to a pipe and to /dev/zero named
// as projects and pictures, and 2 GB sparse project files.
class SpecialFilesFolder : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        ASSERT_TRUE(dir_);
        folder_ = dir_->filePath(QStringLiteral("类别"));
        QProcess script;
        script.start(QStringLiteral("bash"), {Hostile(QStringLiteral("make_nonregular_entries.sh")), folder_});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }
    // Every entry the script made, as a path.
    QStringList Entries() const
    {
        QStringList paths;
        for (const QString& name : QDir(folder_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            paths << QDir(folder_).filePath(name);
        return paths;
    }

    std::unique_ptr<QTemporaryDir> dir_ = FreshTempDir();
    QString folder_;
};

class HostilePictures : public StateTest {};

// The two bytes before a picture that choose the decoder entry's box, mode and part:
// boxes of 1 x 1 and 181 x 472 stretched, 766 x 766 in the picture's aspect, and 4 x
// 601 in its aspect with a part 1000 pixels across, past a small picture's edge.
QList<QByteArray> DecoderEntryBoxes()
{
    return {QByteArray("\x00\x00", 2), QByteArray("\x3c\x9d", 2), QByteArray("\xff\xff", 2),
            QByteArray("\x01\xc8", 2)};
}

// Whether a JPEG decode's work is within a second of one core, at the rates measured
// on the costliest blocks (see test_decodework.cpp).
bool WithinASecondOfWork(const JpegWorkDone& work)
{
    constexpr qint64 kVisitNs = 45, kCoefficientNs = 15, kSecondNs = 1000 * 1000 * 1000;
    return work.visits * kVisitNs + work.coefficients * kCoefficientNs <= kSecondNs;
}

} // namespace

TEST(HostileCorpus, EveryPaperReaderTakesEveryPaperReproducerAndGoesOn)
{
    const QStringList names = {QStringLiteral("header_description_overread.emf"),
                               QStringLiteral("rotated_thin_picture.vtb"), QStringLiteral("thin_1000x1.png")};
    for (const QString& name : names) {
        const QByteArray bytes = HostileBytes(name);
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        EXPECT_FALSE(ReadContainerBytes(bytes)) << name.toStdString();
        EXPECT_FALSE(ReadTableBytes(bytes)) << name.toStdString();
        EXPECT_EQ(DecipherBytes(bytes), name.endsWith(QStringLiteral(".vtb"))) << name.toStdString();
        EXPECT_EQ(ReadPaperProjectBytes(bytes), name.endsWith(QStringLiteral(".vtb"))) << name.toStdString();
        EXPECT_EQ(PlacePictureBytes(bytes), false) << name.toStdString();
        EXPECT_EQ(PlacePicture(bytes, 100, 90), name.endsWith(QStringLiteral(".png"))) << name.toStdString();
    }
}

// The decoder's fuzz entry over every hostile picture behind the two bytes that
// choose its box, mode and part: only the sound pictures among them decode, a JPEG
// within the work a second of one core does (the rates of the crafted JPEGs below).
TEST(HostileCorpus, TheDecoderEntryDecodesOnlyTheSoundPicturesAtEveryBox)
{
    const QStringList pictures =
        QDir(Hostile(QString()))
            .entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.gif"),
                        QStringLiteral("*.bmp"), QStringLiteral("*.tif"), QStringLiteral("*.mng"),
                        QStringLiteral("*.emf")},
                       QDir::Files);
    ASSERT_GE(pictures.size(), 20);
    const QStringList sound = {QStringLiteral("thin_1000x1.png"),
                               QStringLiteral("jpeg_arithmetic_63831x2792_in_280_bytes.jpg")};
    for (const QString& name : pictures)
        for (const QByteArray& box : DecoderEntryBoxes()) {
            TakeJpegWorkDone();
            EXPECT_EQ(DecodeBoxedPictureBytes(box + HostileBytes(name)), sound.contains(name))
                << name.toStdString() << " " << box.toHex().toStdString();
            EXPECT_TRUE(WithinASecondOfWork(TakeJpegWorkDone())) << name.toStdString() << " " << box.toHex().toStdString();
        }
}

// The decoder's fuzz entry over the crafted JPEGs (small pictures declaring far larger
// ones, padded, cut or of repeated scans) at the same boxes: each is refused, or ends
// within the work such a picture may cost, its sizes as its header tells them.
TEST(HostileCorpus, TheDecoderEntryEndsEveryCraftedJpegWithinItsCost)
{
    for (const cardtest::CraftedJpeg& c : cardtest::CraftedJpegs())
        for (const QByteArray& box : DecoderEntryBoxes()) {
            TakeJpegWorkDone();
            DecodeBoxedPictureBytes(box + c.bytes);
            EXPECT_TRUE(WithinASecondOfWork(TakeJpegWorkDone())) << c.what << " " << box.toHex().toStdString();
        }
}

TEST_F(HostilePictures, AThinPictureTurnedUprightIsPreparedOnlyWithinItsBoxAndKeepsItsData)
{
    const QByteArray png = HostileBytes(QStringLiteral("thin_1000x1.png"));
    CardElement element;
    ASSERT_TRUE(BuildPictureElement(element, png, QString()));
    EXPECT_EQ(element.Rect.Width, 1000);
    EXPECT_EQ(element.Rect.Height, 1);

    // In its own box a turned picture is made no larger than 2.4 times the box a side,
    // however large the turned canvas would be at the picture's own size.
    for (int rotation : {90, 45, -90, 270, 30, 1}) {
        element.Rotation = rotation;
        const QSize made = ImageFromOwnBytes(PreparePicture(element)).size();
        EXPECT_LE(made.width(), 2400) << rotation;
        EXPECT_LE(made.height(), 3) << rotation;
        EXPECT_EQ(element.Data, png);
    }
    // In a box of no area it is made at the picture's own size: turned by a right
    // angle its canvas would be 1,000,000 x 1000 pixels, at 45 degrees 707,000 x 707,
    // and neither is made.
    element.Rect = {0, 0, 0, 0};
    for (int rotation : {90, 45, -90, 270, 30}) {
        element.Rotation = rotation;
        EXPECT_TRUE(PreparePicture(element).isEmpty()) << rotation;
        EXPECT_EQ(element.Data, png);
    }
    // A slight turn fits: 999 x 18 across, widened to the picture's aspect.
    element.Rotation = 1;
    EXPECT_EQ(ImageFromOwnBytes(PreparePicture(element)).size(), QSize(18000, 18));
    // Unturned, or faded only, it is prepared as before.
    element.Rotation = 0;
    element.Opacity = 50;
    const QImage faded = ImageFromOwnBytes(PreparePicture(element));
    EXPECT_EQ(faded.size(), QSize(1000, 1));
    EXPECT_EQ(qAlpha(faded.pixel(500, 0)), 127);
}

TEST_F(HostilePictures, AProjectWithATurnedThinPictureOpensAndItsCardDraws)
{
    const QByteArray file = HostileBytes(QStringLiteral("rotated_thin_picture.vtb"));
    ElementVector elements;
    QString cardSize;
    ASSERT_TRUE(ReadPaperProjectFile(file, elements, cardSize));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Rotation, 90);
    EXPECT_EQ(elements[0].Data, HostileBytes(QStringLiteral("thin_1000x1.png")));

    ScriptedAnswers answers;
    ASSERT_TRUE(LoadPaperProject(Hostile(QStringLiteral("rotated_thin_picture.vtb"))));
    EXPECT_TRUE(answers.asked.isEmpty());
    ASSERT_EQ(gElements.size(), 1u);
    EXPECT_EQ(gElements[0].Data, elements[0].Data);
    // Its prepared picture, made for its box, is a few pixels high.
    FinishPreparedPictures();
    const QSize prepared = ImageFromOwnBytes(gElements[0].ProcessedPicture).size();
    EXPECT_LE(prepared.width(), 2400);
    EXPECT_LE(prepared.height(), 3);
    EXPECT_FALSE(gElementList.RenderCard(WholeCardRect()).isNull());
}

TEST_F(SpecialFilesFolder, ListingsOfferOnlyRegularFiles)
{
    EXPECT_EQ(ListFilesWithExtension(folder_, QStringLiteral("vtb")),
              (QStringList{QStringLiteral("c_sparse_zero.vtb"), QStringLiteral("e_sparse_cdpx.vtb")}));
    EXPECT_TRUE(ListFilesWithExtension(folder_, QStringLiteral("jpg")).isEmpty());
    QString folder = folder_;
    QStringList pictures;
    AppendFilesWithExtension(folder, QStringLiteral("jpg"), pictures);
    EXPECT_TRUE(pictures.isEmpty());
}

TEST_F(SpecialFilesFolder, EveryEntryIsRefusedWithoutReadingIt)
{
    const QStringList entries = Entries();
    ASSERT_EQ(entries.size(), 7);
    for (const QString& path : entries) {
        const std::string name = QFileInfo(path).fileName().toStdString();
        bool ok = true;
        EXPECT_TRUE(ReadWholeFile(path, &ok).isEmpty()) << name;
        EXPECT_FALSE(ok) << name;
        EXPECT_TRUE(ProjectPreviewPicture(path, kPaperProjectAlgorithm).isNull()) << name;
        EXPECT_TRUE(MakeThumbnailImage(path).isNull()) << name;

        ScriptedAnswers answers;
        gElements = {};
        EXPECT_FALSE(LoadPaperProject(path)) << name;
        EXPECT_EQ(answers.messages(), QStringList{kDamagedProjectMessage}) << name;
        EXPECT_TRUE(gElements.empty());
    }
}

TEST_F(SpecialFilesFolder, TheTemplateChooserPreviewsNothingAndAnOpenSaysTheFileIsDamaged)
{
    NewPaperCardDialog dialog;
    dialog.show();
    gPaperTemplateRoot = QFileInfo(folder_).path() + QLatin1Char('/');
    dialog.FillPaperTemplateCategories(gPaperTemplateRoot);
    dialog.FillPaperTemplateList();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("列表框1"));
    auto* preview = dialog.findChild<QLabel*>(QStringLiteral("图片框1"));
    auto* busy = dialog.findChild<QWidget*>(QStringLiteral("外形框2"));
    auto* choose = dialog.findChild<QPushButton*>(QStringLiteral("超级按钮3"));
    ASSERT_TRUE(list && preview && busy && choose);
    ASSERT_EQ(list->count(), 2); // the two large files; the links to a pipe and a device are not offered
    for (int row = 0; row < list->count(); ++row) {
        list->doItemsLayout();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_TRUE(preview->pixmap().isNull()) << row;

        // The busy panel is gone before the message shows; the dialog stays for another choice.
        QStringList shown;
        bool busyWhileShown = true;
        ScopedHook<AskResponder> answer(AskResponderHook(), [&](const AskRequest& request) {
            shown << request.text;
            busyWhileShown = busy->isVisible();
            return AskAnswer{true, {}};
        });
        QTest::mouseClick(choose, Qt::LeftButton);
        EXPECT_EQ(shown, QStringList{kDamagedProjectMessage}) << row;
        EXPECT_FALSE(busyWhileShown) << row;
        EXPECT_FALSE(busy->isVisible());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(gElements.empty());
    }
}

TEST_F(SpecialFilesFolder, TheFolderBrowserShowsNoThumbnailAndAPickThatTurnedSpecialSaysWhy)
{
    // A real picture beside the special entries; only it is offered.
    const QString photo = QDir(folder_).filePath(QStringLiteral("real.jpg"));
    QImage red(QSize(8, 8), QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(WriteFileAtomically(photo, ImageToBytes(red, "JPEG")));
    gPictureFolder = folder_;
    FolderPictureBrowserWindow window;
    window.show();
    ASSERT_EQ(gBrowserFiles, QStringList{photo});
    // The thumbnail comes once made on the pool.
    ASSERT_TRUE(QTest::qWaitFor([] { return !gBrowserThumbs[0]->pixmap().isNull(); }));
    for (int i = 1; i < gBrowserThumbs.size(); ++i)
        EXPECT_TRUE(gBrowserThumbs[i]->pixmap().isNull()) << i;

    // Between the listing and the pick it became a link to the pipe.
    ASSERT_TRUE(QFile::remove(photo));
    ASSERT_TRUE(QFile::link(QDir(folder_).filePath(QStringLiteral("fifo_target")), photo));
    ScriptedAnswers answers;
    gDialogBytes = "earlier";
    QTest::mouseClick(gBrowserThumbs[0], Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.messages().isEmpty(); }));
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("不是普通文件,无法读取:\r\n") + photo});
    EXPECT_TRUE(gDialogBytes.isEmpty());
    EXPECT_TRUE(window.isVisible());
}

// Every hostile file through the reader the program uses on such a file, each in a
// process of its own so that its memory is measured alone: the peak resident size
// it adds is held under kMostExtraMemory in the plain build (the sanitizers' own
// bookkeeping makes the figure meaningless there), and the time it takes is printed
// beside it. To add a file: a row of kHostileFiles.
namespace {

constexpr qint64 kMostExtraMemory = 100 * 1024 * 1024;
// A replay that has not ended by then is stopped and fails.
constexpr int kReplaySeconds = 180;
const char* const kReplayVariable = "CARD_HOSTILE_REPLAY";

// What a reader made of a file: opened (shown, where the program shows it), or
// refused with the messages the user saw. Bounds on what was opened are checked
// inside the reader's replay.
struct Replayed {
    bool opened = false;
    QStringList messages;
};

// What the program does with a file of one kind. warmUp, when given, makes first
// what the program has before any file comes (windows, fonts), so the measure
// counts only what the file adds.
struct Reader {
    void (*warmUp)();
    Replayed (*replay)(const QString& path);
};

enum class Outcome { Opened, Refused };

struct HostileFile {
    const char* name;
    Reader reader;
    Outcome outcome;
    const char16_t* message; // the message a refusal shows; nullptr: none
};

// The resident size the process reaches from now on, over what it holds now.
class PeakMemory {
public:
    PeakMemory()
    {
        // "5" resets the peak to the present size; where that is not allowed the
        // peak so far is the base, which can only hide growth, never invent it.
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        const bool cleared = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        base_ = Status(cleared ? "VmRSS:" : "VmHWM:");
    }
    qint64 Growth() const { return std::max<qint64>(0, Status("VmHWM:") - base_); }

private:
    static qint64 Status(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
    }
    qint64 base_ = 0;
};

// Paper projects: opened as 打开 opens them, the card drawn.
Replayed OpenPaperProject(const QString& path)
{
    gElements = {};
    ScriptedAnswers answers;
    Replayed r{LoadPaperProject(path), {}};
    r.messages = answers.messages();
    if (r.opened) {
        EXPECT_LE(gElements.size(), size_t(kMostPaperElements));
        EXPECT_FALSE(gElementList.RenderCard(WholeCardRect()).isNull());
    } else {
        EXPECT_TRUE(gElements.empty());
    }
    return r;
}

void WarmUpPaperCard()
{
    gElementList.RenderCard(WholeCardRect());
}

// A project file in the template chooser of 新建: clicked, its preview shown.
QLabel* ChooseTemplate(NewPaperCardDialog& dialog, const QString& root)
{
    dialog.show();
    gPaperTemplateRoot = root;
    dialog.FillPaperTemplateCategories(gPaperTemplateRoot);
    dialog.FillPaperTemplateList();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("列表框1"));
    auto* preview = dialog.findChild<QLabel*>(QStringLiteral("图片框1"));
    if (!list || !preview || list->count() == 0)
        return nullptr;
    list->doItemsLayout();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    return preview;
}

// A template folder holding a copy of path, or only the category when path is empty.
std::unique_ptr<QTemporaryDir> TemplateRoot(const QString& path)
{
    auto root = FreshTempDir();
    const QString category = root->filePath(QStringLiteral("类别"));
    QDir().mkpath(category);
    if (!path.isEmpty())
        QFile::copy(path, category + QStringLiteral("/模板.vtb"));
    return root;
}

void WarmUpTemplateChooser()
{
    auto root = TemplateRoot(FixturePath(QStringLiteral("hostile/rotated_thin_picture.vtb")));
    NewPaperCardDialog dialog;
    ChooseTemplate(dialog, root->path() + QLatin1Char('/'));
}

Replayed PreviewInTemplateChooser(const QString& path)
{
    auto root = TemplateRoot(path);
    NewPaperCardDialog dialog;
    ScriptedAnswers answers;
    QLabel* preview = ChooseTemplate(dialog, root->path() + QLatin1Char('/'));
    EXPECT_NE(preview, nullptr);
    Replayed r{preview && !preview->pixmap().isNull(), answers.messages()};
    if (r.opened) {
        const QSize shown = preview->pixmap().size();
        EXPECT_LE(shown.width(), preview->width());
        EXPECT_LE(shown.height(), preview->height());
    }
    return r;
}

// A picture placed on the card and turned upright.
Replayed PlaceTurnedPicture(const QString& path)
{
    return {PlacePicture(HostileBytes(QFileInfo(path).fileName()), 100, 90), {}};
}

// A picture file's thumbnail in the folder browser.
Replayed ShowThumbnail(const QString& path)
{
    return {!MakeThumbnailImage(path).isNull(), {}};
}

// The electronic designer's 打开项目 in the new-project dialog, the card then shown
// and painted whole.
std::unique_ptr<ECardDesignerWindow> OpenECardDesigner(const QString& path, QStringList* messages)
{
    ResetProgramState();
    RegisterECardDesigner();
    RegisterECardRuntime();
    ScriptedAnswers answers;
    answers.HandleModal([path](QDialog& dialog) {
        if (!path.isEmpty()) {
            gDialogText = path;
            RunNamedEntry(QStringLiteral("OpenECardProject"));
        }
        if (dialog.result() != QDialog::Accepted)
            dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮4"))->click();
        return dialog.result();
    });
    auto designer = std::make_unique<ECardDesignerWindow>();
    designer->InitDesignerWindow();
    designer->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
    designer->grab();
    if (messages)
        *messages = answers.messages();
    return designer;
}

void WarmUpECardDesigner()
{
    OpenECardDesigner(QString(), nullptr);
}

Replayed OpenInECardDesigner(const QString& path)
{
    Replayed r;
    auto designer = OpenECardDesigner(path, &r.messages);
    r.opened = r.messages.isEmpty();
    if (!r.opened) {
        EXPECT_TRUE(gComponents.isEmpty());
    }
    for (const CardComponent& c : gComponents) {
        if (const ComponentControl* control = c.Control()) {
            EXPECT_EQ(ClampComponentRect(control->Rect()), control->Rect()) << c.name.toStdString();
        }
    }
    return r;
}

// A publish directory imported into the directory window.
Replayed LoadPublishDirectory(const QString& path)
{
    PublishEntryList entries;
    return {LoadDirectorySchema(path, entries), {}};
}

// The print layout's settings file: read, then the margins saved over it, which
// read back whether the file was kept or replaced.
Replayed ReadPrintSettingsFile(const QString& path)
{
    QDir().mkpath(QFileInfo(PrintSettingsPath()).path());
    QFile::remove(PrintSettingsPath());
    EXPECT_TRUE(QFile::copy(path, PrintSettingsPath()));
    const PrintSettings read = ReadPrintSettings();
    const bool opened = !(read.left.isEmpty() && read.top.isEmpty() && read.trimLine.isEmpty() && read.def.isEmpty() &&
                          read.line.isEmpty() && read.rows.isEmpty());
    SavePrintMargins(QStringLiteral("3"), QStringLiteral("4"), false);
    const PrintSettings saved = ReadPrintSettings();
    EXPECT_EQ(saved.left, QStringLiteral("3"));
    EXPECT_EQ(saved.top, QStringLiteral("4"));
    EXPECT_EQ(saved.trimLine, kSettingOff);
    return {opened, {}};
}

// A database picture field cut at its picture: opened when a picture was found.
Replayed StripDatabasePicture(const QString& path)
{
    const QByteArray field = HostileBytes(QFileInfo(path).fileName());
    const QByteArray picture = StripImageHeader(field);
    EXPECT_TRUE(field.endsWith(picture));
    return {ImageSizeFromBytes(picture).isValid(), {}};
}

const Reader kPaperProject{WarmUpPaperCard, OpenPaperProject};
const Reader kTemplateChooser{WarmUpTemplateChooser, PreviewInTemplateChooser};
const Reader kTurnedPicture{nullptr, PlaceTurnedPicture};
const Reader kThumbnail{nullptr, ShowThumbnail};
const Reader kECardDesigner{WarmUpECardDesigner, OpenInECardDesigner};
const Reader kPublishDirectory{nullptr, LoadPublishDirectory};
const Reader kPrintSettings{nullptr, ReadPrintSettingsFile};
const Reader kDatabasePicture{nullptr, StripDatabasePicture};

const char16_t* const kDamaged = u"文件已损坏或不是名片项目文件";

const HostileFile kHostileFiles[] = {
    {"rotated_thin_picture.vtb", kPaperProject, Outcome::Opened, nullptr},
    {"thin_1000x1.png", kTurnedPicture, Outcome::Opened, nullptr},
    {"header_description_overread.emf", kThumbnail, Outcome::Refused, nullptr},
    // One memo entry named by 1000 pictures expands far past the file's size.
    {"vtb_shared_memo.vtb", kPaperProject, Outcome::Refused, kDamaged},
    // The preview is decoded at the size it is shown.
    {"vtb_big_preview.vtb", kTemplateChooser, Outcome::Opened, nullptr},
    // More components than a card holds.
    {"vte_compact_100000_components.vte", kECardDesigner, Outcome::Refused, kDamaged},
    // Labels far longer than any text the designer's fields hold: damaged.
    {"vte_huge_geometry.vte", kECardDesigner, Outcome::Refused, kDamaged},
    // Overlapping packed items expand far past the file's size.
    {"vte_packed_amplification_texts.vte", kECardDesigner, Outcome::Refused, kDamaged},
    // Its section and key names are UTF-8, not the code page, so no count is found
    // and it is refused; the cost was in reading its 5000 keys first.
    {"vtjg_many_keys_5000.vtjg", kPublishDirectory, Outcome::Refused, nullptr},
    // Nested deeper than any settings file: unreadable, so defaults, and replaced
    // by the next save.
    {"config_deep_10000.xml", kPrintSettings, Outcome::Refused, nullptr},
    // No picture behind any "BM": the field stays as it is.
    {"strip_bm_20000.bin", kDatabasePicture, Outcome::Refused, nullptr},
    // A text chunk after the image data declares far more bytes than the file holds.
    {"png_text_after_idat_0x25000025.png", kThumbnail, Outcome::Refused, nullptr},
    {"png_text_after_idat_0x7ffffff0.png", kThumbnail, Outcome::Refused, nullptr},
    // A header chunk of one byte ending the file: its fields were read past the bytes.
    {"png_header_of_one_byte.png", kThumbnail, Outcome::Refused, nullptr},
    // Pictures declaring more than they hold: refused by the decoder's walk over
    // their structure, as a picture that does not decode.
    {"bmp_rows_missing_5000x5000.bmp", kThumbnail, Outcome::Refused, nullptr},
    {"gif_frame_past_data_5000x5000.gif", kThumbnail, Outcome::Refused, nullptr},
    {"gif_screen_past_data_5000x5000.gif", kThumbnail, Outcome::Refused, nullptr},
    // A first frame placed far past a screen without height: the picture it widens
    // could never be filled by its data.
    {"gif_frame_past_screen_edge.gif", kThumbnail, Outcome::Refused, nullptr},
    // A 3-pixel-wide frame 35,072 rows down a screen without height: the reader
    // makes the 181 x 38,400 picture down to its edge, 170 bytes of codes at the
    // first code width of one bit could fill at most 936,000 of its pixels.
    {"gif_frame_far_below_screen_of_no_height.gif", kThumbnail, Outcome::Refused, nullptr},
    // A 2410 x 3328 screen whose one frame has no data at all.
    {"gif_empty_frame_on_8m_pixel_screen.gif", kThumbnail, Outcome::Refused, nullptr},
    // A 313 x 26,996 screen whose frame's 600 bytes of data start at a code width of
    // one bit: they could code at most some 200,000 of its pixels.
    {"gif_screen_of_8m_pixels_with_1_bit_codes.gif", kThumbnail, Outcome::Refused, nullptr},
    // An MNG, which no part of the program asks for, declaring a frame 7,340,038
    // pixels wide: its reader allocates outside the image reader's limit.
    {"mng_frame_7340038_pixels_wide.mng", kThumbnail, Outcome::Refused, nullptr},
    {"tiff_directory_past_end.tif", kThumbnail, Outcome::Refused, nullptr},
    {"tiff_lzw_strip_5000x5000.tif", kThumbnail, Outcome::Refused, nullptr},
    {"tiff_strip_past_end_5000x5000.tif", kThumbnail, Outcome::Refused, nullptr},
    // A JPEG whose header does not read: the decoder asks its reader nothing more.
    {"jpeg_bogus_huffman_table.jpg", kThumbnail, Outcome::Refused, nullptr},
    // A progressive JPEG one of whose Huffman tables has more codes of a length than
    // the length holds: the table is refused before its codes are entered in the
    // look-up, and the picture with it.
    {"jpeg_progressive_huffman_codes_past_their_lengths.jpg", kThumbnail, Outcome::Refused, nullptr},
    // Declaring more 8 x 8 blocks than it has bits: refused as it is placed.
    {"jpeg_declares_25344x1279_in_63_bytes.jpg", kTurnedPicture, Outcome::Refused, nullptr},
    {"jpeg_declares_65029x32772_in_323_bytes.jpg", kThumbnail, Outcome::Refused, nullptr},
    // Arithmetic-coded: too few bytes for the blocks they declare, or more blocks than
    // a file of their bytes may cost to decode.
    {"jpeg_arithmetic_65215x64015_in_250_bytes.jpg", kTurnedPicture, Outcome::Refused, nullptr},
    {"jpeg_arithmetic_65500x65500.jpg", kThumbnail, Outcome::Refused, nullptr},
    {"jpeg_arithmetic_progressive_16384x12288.jpg", kThumbnail, Outcome::Refused, nullptr},
    // A sequential one of 178 M pixels whose data ends at once: decoded from the zero
    // bits that follow, at what a flat picture of its size costs.
    {"jpeg_arithmetic_63831x2792_in_280_bytes.jpg", kTurnedPicture, Outcome::Opened, nullptr},
};

// Failures name the file.
[[maybe_unused]] void PrintTo(const HostileFile& file, std::ostream* out)
{
    *out << file.name;
}

class HostileReplay : public ::testing::TestWithParam<HostileFile> {};
class HostileReplayChild : public StateTest {};

} // namespace

TEST(HostileReplayTable, NamesEveryHostileFile)
{
    QStringList named;
    for (const HostileFile& f : kHostileFiles)
        named << QString::fromLatin1(f.name);
    named.sort();
    const QStringList files = QDir(FixturePath(QStringLiteral("hostile")))
                                  .entryList(QDir::Files, QDir::Name)
                                  .filter(QRegularExpression(QStringLiteral("^(?!README\\.md$)(?!.*\\.sh$)")));
    EXPECT_EQ(named, files);
}

// Runs the one file named by the environment (set by HostileReplay); skipped otherwise.
TEST_F(HostileReplayChild, ReplayOne)
{
    const QString name = qEnvironmentVariable(kReplayVariable);
    if (name.isEmpty())
        GTEST_SKIP() << "run by HostileReplay, one file per process";
    const HostileFile* file = nullptr;
    for (const HostileFile& f : kHostileFiles)
        if (name == QLatin1String(f.name))
            file = &f;
    ASSERT_NE(file, nullptr) << name.toStdString();

    if (file->reader.warmUp)
        file->reader.warmUp();
    const PeakMemory memory;
    QElapsedTimer timer;
    timer.start();
    const Replayed r = file->reader.replay(Hostile(name));
    const qint64 ms = timer.elapsed();
    const qint64 extra = memory.Growth();
    std::printf("replayed %s: %s in %lld ms, +%lld MB\n", file->name, r.opened ? "opened" : "refused",
                static_cast<long long>(ms), static_cast<long long>(extra / (1024 * 1024)));
    std::fflush(stdout);

    EXPECT_EQ(r.opened, file->outcome == Outcome::Opened);
    const QString message =
        file->outcome == Outcome::Refused && file->message ? QString::fromUtf16(file->message) : QString();
    EXPECT_EQ(r.messages.join(QLatin1Char('\n')).toStdString(), message.toStdString());
    if (!kSanitized) {
        EXPECT_LT(extra, kMostExtraMemory);
    }
}

TEST_P(HostileReplay, IsRefusedOrOpenedWithinBounds)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kReplayVariable), QString::fromLatin1(GetParam().name));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HostileReplayChild.ReplayOne")});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(kReplaySeconds * 1000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromUtf8(child.readAll());
    // The child's measure, shown with every run.
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("replayed ")))
            std::printf("%s\n", qPrintable(line));
    EXPECT_TRUE(ended) << GetParam().name << " still running after " << kReplaySeconds << " s";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, HostileReplay, ::testing::ValuesIn(kHostileFiles),
                         [](const ::testing::TestParamInfo<HostileFile>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(uchar(c)))
                                     c = '_';
                             return name;
                         });
