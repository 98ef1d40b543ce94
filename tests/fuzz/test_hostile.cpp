// Hostile inputs, each once through the readers the program uses on outside bytes.
// Each must be refused or handled at once: nothing here may hang, crash or take
// memory beyond what the inputs hold.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "answers.h"
#include "document/elementlist.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/state.h"
#include "entrypoints.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/projectcipher.h"
#include "shell/folderlisting.h"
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

} // namespace

TEST(HostileCorpus, EveryReaderTakesEveryReproducerAndGoesOn)
{
    const QStringList names =
        QDir(FixturePath(QStringLiteral("hostile")))
            .entryList({QStringLiteral("*.vtb"), QStringLiteral("*.png"), QStringLiteral("*.emf")}, QDir::Files);
    ASSERT_EQ(names.size(), 3);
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

TEST_F(HostilePictures, AThinPictureTurnedUprightIsNotPreparedAndKeepsItsData)
{
    const QByteArray png = HostileBytes(QStringLiteral("thin_1000x1.png"));
    CardElement element;
    ASSERT_TRUE(BuildPictureElement(element, png, QString()));
    EXPECT_EQ(element.Rect.Width, 1000);
    EXPECT_EQ(element.Rect.Height, 1);

    // Turned by a right angle its canvas would be 1,000,000 x 1000 pixels; at 45
    // degrees 707,000 x 707: neither is made.
    for (int rotation : {90, 45, -90, 270, 30}) {
        element.Rotation = rotation;
        EXPECT_TRUE(PreparePicture(element).isEmpty()) << rotation;
        EXPECT_EQ(element.Data, png);
    }
    // A slight turn fits: 999 x 18 across, widened to the picture's aspect.
    element.Rotation = 1;
    EXPECT_EQ(ImageFromBytes(PreparePicture(element)).size(), QSize(18000, 18));
    // Unturned, or faded only, it is prepared as before.
    element.Rotation = 0;
    element.Opacity = 50;
    const QImage faded = ImageFromBytes(PreparePicture(element));
    EXPECT_EQ(faded.size(), QSize(1000, 1));
    EXPECT_EQ(qAlpha(faded.pixel(500, 0)), 127);
}

TEST_F(HostilePictures, AProjectWithATurnedThinPictureOpensAndTheCardDrawsWithoutIt)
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
    EXPECT_TRUE(gElements[0].ProcessedPicture.isEmpty());

    // The card looks as it does with an undecodable picture in the element's place.
    const QImage drawn = gElementList.RenderCard(WholeCardRect());
    ASSERT_FALSE(drawn.isNull());
    gElements[0].Data = "not a picture";
    EXPECT_EQ(gElementList.RenderCard(WholeCardRect()), drawn);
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
    ASSERT_FALSE(gBrowserThumbs[0]->pixmap().isNull());
    for (int i = 1; i < gBrowserThumbs.size(); ++i)
        EXPECT_TRUE(gBrowserThumbs[i]->pixmap().isNull()) << i;

    // Between the listing and the pick it became a link to the pipe.
    ASSERT_TRUE(QFile::remove(photo));
    ASSERT_TRUE(QFile::link(QDir(folder_).filePath(QStringLiteral("fifo_target")), photo));
    ScriptedAnswers answers;
    gDialogBytes = "earlier";
    QTest::mouseClick(gBrowserThumbs[0], Qt::LeftButton);
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("不是普通文件,无法读取:\r\n") + photo});
    EXPECT_TRUE(gDialogBytes.isEmpty());
    EXPECT_TRUE(window.isVisible());
}
