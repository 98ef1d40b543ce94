// The folder browser's pages, the picture library from the drawn pic/ folder, and
// the picture formats we read.
#include <QAbstractButton>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>

#include "answers.h"
#include "drawingchildren.h"
#include "largepictures.h"
#include "platform/decodebudget.h"
#include "platform/drawingchild.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pngrows.h"
#include "platform/pooltasks.h"
#include "scopedhook.h"
#include "shell/picturefiles.h"
#include "shell/picturesources.h"
#include "shell/state.h"
#include "shell/thumbnailmaker.h"
#include "testsupport.h"

namespace {

// A tiny EMF drawn by hand: header, a red solid brush, a 100 x 50 rectangle, end.
QByteArray RedRectangleEmf()
{
    return ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")));
}

QByteArray Picture(const QColor& colour, const char* format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return ImageToBytes(image, format);
}

QImage Halves(QSize size, const QColor& left, const QColor& right)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(left);
    QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    return image;
}

// Whether every thumbnail of the shown page has come (the busy panel goes away then).
bool ThumbnailsMade(QWidget& window)
{
    auto* busy = window.findChild<QFrame*>(QStringLiteral("外形框3"));
    return busy && QTest::qWaitFor([busy] { return busy->isHidden(); });
}

QImage Shown(const QPointer<QLabel>& box)
{
    return box->pixmap().toImage();
}

// Whether the window closed with a picture picked: a box pressed before its
// thumbnail has come picks once the thumbnail shows that the picture reads.
bool Picked(QDialog& window)
{
    return QTest::qWaitFor([&window] { return window.result() == QDialog::Accepted; });
}

// A thumbnail job that makes nothing until opened: thumbnails stay pending meanwhile.
// It counts the jobs that began and ended, so a test knows when the pool is idle, and
// lists the files in the order their jobs began.
struct JobGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int passes = 0; // held jobs let through before the gate opens
    int began = 0, ended = 0;
    QStringList begun;
    std::function<bool(const QString&)> holds = [](const QString&) { return true; };

    void Open()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        open = true;
        opened.notify_all();
    }
    // Lets one held job through.
    void LetOne()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ++passes;
        opened.notify_all();
    }
    int Began()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return began;
    }
    QStringList Begun()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return begun;
    }
    int Ended()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return ended;
    }
};

ThumbnailJob GatedJob(const std::shared_ptr<JobGate>& gate)
{
    return [gate](const QString& path, int side) {
        {
            std::unique_lock<std::mutex> lock(gate->mutex);
            ++gate->began;
            gate->begun << path;
            if (gate->holds(path)) {
                gate->opened.wait(lock, [&] { return gate->open || gate->passes > 0; });
                if (!gate->open)
                    --gate->passes;
            }
        }
        QImage thumbnail = MakeThumbnailImage(path, side);
        const std::lock_guard<std::mutex> lock(gate->mutex);
        ++gate->ended;
        return thumbnail;
    };
}

// Opens the gate when the test leaves, before the window that waits for the jobs ends.
struct OpenOnExit {
    std::shared_ptr<JobGate> gate;
    ~OpenOnExit() { gate->Open(); }
};

// The folder browser over folder, shown, its thumbnails held until gate opens (at the
// latest when it ends, before the window that waits for them).
struct GatedBrowser {
    explicit GatedBrowser(const QString& folder) : folder(gPictureFolder = folder) { window.show(); }
    QString folder; // set before the window, which lists it as it is made
    std::shared_ptr<JobGate> gate = std::make_shared<JobGate>();
    ScopedHook<ThumbnailJob> slow{ThumbnailJobHook(), GatedJob(gate)};
    FolderPictureBrowserWindow window;
    OpenOnExit open{gate};
};

class PictureSourceTest : public StateTest {
protected:
    QTemporaryDir dir;
    QStringList made; // in the order the browser lists them

    void Make(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(WriteFileAtomically(dir.filePath(name), bytes));
        made << dir.filePath(name);
    }
    QStringList Tags() const
    {
        QStringList tags;
        for (const QPointer<QLabel>& box : gBrowserThumbs)
            tags << static_cast<ThumbnailBox*>(box.data())->Tag();
        return tags;
    }
    QStringList Expected(int first, int last, int damaged, int boxes) const
    {
        QStringList tags;
        for (int i = first; i <= last; ++i)
            tags << (i == damaged ? QString() : made[i - 1]);
        while (tags.size() < boxes)
            tags << QString();
        return tags;
    }
};

TEST_F(PictureSourceTest, ThirtyPicturesPageForwardAndBackExactlyOnePage)
{
    // 10 bmp, 10 jpg (upper-case extension among them), 10 png; entry 27 is damaged.
    for (int i = 1; i <= 10; ++i)
        Make(QStringLiteral("a%1.bmp").arg(i, 2, 10, QLatin1Char('0')), Picture(Qt::red, "BMP"));
    for (int i = 11; i <= 20; ++i)
        Make(QStringLiteral("b%1.%2").arg(i).arg(i == 11 ? "JPG" : "jpg"), Picture(Qt::green, "JPEG"));
    for (int i = 21; i <= 30; ++i)
        Make(QStringLiteral("c%1.png").arg(i), i == 27 ? QByteArray("damaged") : Picture(Qt::blue, "PNG"));
    QWidget paper;
    paper.setObjectName(QStringLiteral("PaperDesignerWindow"));

    gPictureFolder = dir.path();
    FolderPictureBrowserWindow window;
    window.show();
    EXPECT_EQ(gPictureFolder, dir.path() + QLatin1Char('/'));
    ASSERT_EQ(gBrowserFiles, made);
    ASSERT_EQ(gBrowserThumbs.size(), 24);
    EXPECT_EQ(gBrowserThumbs[7]->pos(), QPoint(32 + 128, 103 + 109));

    auto* next = window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"));
    auto* previous = window.findChild<QAbstractButton*>(QStringLiteral("超级按钮3"));
    const struct {
        QAbstractButton* press;
        int first, last;
    } steps[] = {{nullptr, 1, 24},  {next, 25, 30},    {next, 25, 30},
                 {previous, 1, 24}, {previous, 1, 24}, {next, 25, 30}};
    for (const auto& s : steps) {
        if (s.press)
            QTest::mouseClick(s.press, Qt::LeftButton);
        ASSERT_TRUE(ThumbnailsMade(window));
        EXPECT_EQ(Tags(), Expected(s.first, s.last, 27, 24)) << s.first;
    }
    // The damaged picture's box shows its name, no picture, and picks nothing.
    EXPECT_TRUE(gBrowserThumbs[2]->pixmap().isNull());
    EXPECT_EQ(gBrowserThumbs[2]->text(), QStringLiteral("c27.png"));
    EXPECT_FALSE(gBrowserThumbs[1]->pixmap().isNull());
    EXPECT_TRUE(gBrowserThumbs[1]->text().isEmpty());
    ScriptedAnswers answers;
    QTest::mouseClick(gBrowserThumbs[2], Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.messages().isEmpty(); }));
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("无法读取这张图片，请换一张图片。")});
    EXPECT_TRUE(gDialogBytes.isEmpty());
}

TEST_F(PictureSourceTest, ThumbnailsShowTheirPicturesFittedOnWhite)
{
    // A small wide bitmap is drawn as large as the box holds, a large photo is decoded
    // at the box's size, a tall PNG stands in the middle.
    Make(QStringLiteral("a.bmp"), ImageToBytes(Halves({40, 30}, Qt::red, Qt::blue), "BMP"));
    Make(QStringLiteral("b.jpg"), ImageToBytes(Halves({1600, 1200}, Qt::green, Qt::black), "JPEG"));
    Make(QStringLiteral("c.png"), ImageToBytes(Halves({30, 60}, Qt::yellow, Qt::yellow), "PNG"));
    QWidget paper;
    paper.setObjectName(QStringLiteral("PaperDesignerWindow"));
    gPictureFolder = dir.path();
    FolderPictureBrowserWindow window;
    window.show();
    ASSERT_TRUE(ThumbnailsMade(window));
    const struct {
        int box;
        QPoint at;
        QColor colour;
    } cases[] = {
        {0, {20, 49}, Qt::red},    {0, {78, 49}, Qt::blue},  {0, {49, 4}, Qt::white},
        {1, {20, 49}, Qt::green},  {1, {78, 49}, Qt::black}, {1, {49, 4}, Qt::white},
        {2, {49, 49}, Qt::yellow}, {2, {10, 49}, Qt::white}, {2, {49, 2}, Qt::yellow},
    };
    for (const auto& c : cases) {
        const QImage shown = Shown(gBrowserThumbs[c.box]);
        ASSERT_EQ(shown.size(), QSize(98, 98)) << c.box;
        const QColor got = shown.pixelColor(c.at);
        EXPECT_LE(std::abs(got.red() - c.colour.red()) + std::abs(got.green() - c.colour.green()) +
                      std::abs(got.blue() - c.colour.blue()),
                  30)
            << c.box << " at " << c.at.x() << "," << c.at.y();
    }
}

TEST_F(PictureSourceTest, TheWindowShowsItsBoxesAtOnceAndAClickPicksTheFileUnderTheMouse)
{
    for (int i = 1; i <= 10; ++i)
        Make(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')), Picture(Qt::red, "BMP"));
    GatedBrowser browser(dir.path());
    FolderPictureBrowserWindow& window = browser.window;
    const std::shared_ptr<JobGate>& gate = browser.gate;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Every box is laid out and is its file's box, its thumbnail still to come.
    EXPECT_EQ(Tags(), Expected(1, 10, 0, 24));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(gBrowserThumbs[i]->pixmap().isNull()) << i;
    auto* busy = window.findChild<QFrame*>(QStringLiteral("外形框3"));
    EXPECT_FALSE(busy->isHidden());
    // A click where the busy panel lies over the ninth box (second row, third column)
    // goes through the panel to that box and picks its file once its thumbnail shows
    // that it reads. Meanwhile the window waits, its input held under a busy cursor.
    const QPoint aim(360, 290);
    ASSERT_TRUE(busy->geometry().contains(aim));
    ASSERT_TRUE(gBrowserThumbs[8]->geometry().contains(aim));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, aim);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("超级按钮2")), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.result(), QDialog::Accepted);
    gate->Open();
    ASSERT_TRUE(Picked(window));
    EXPECT_EQ(gDialogBytes, ReadWholeFile(made[8]));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(ThumbnailsMade(window));
    EXPECT_FALSE(gBrowserThumbs[8]->pixmap().isNull());
}

TEST_F(PictureSourceTest, ABoxPressedBeforeItsThumbnailHasItMadeNext)
{
    // More pictures than thumbnails made at once: each one our tasks may take is held,
    // the others wait their turn, the last box's thumbnail last of all.
    const int atOnce = PoolTasksAtOnce();
    if (atOnce + 2 > 24)
        GTEST_SKIP() << "a page holds no more pictures than are made at once";
    for (int i = 1; i <= atOnce + 2; ++i)
        Make(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')), Picture(Qt::red, "BMP"));
    GatedBrowser browser(dir.path());
    const std::shared_ptr<JobGate>& gate = browser.gate;
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Began() == atOnce; }));
    QTest::mouseClick(gBrowserThumbs[atOnce + 1], Qt::LeftButton);
    // One thumbnail ends: the pressed box's begins next.
    gate->LetOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Began() == atOnce + 1; }));
    EXPECT_EQ(gate->Begun().value(atOnce), made.last());
    gate->Open();
    ASSERT_TRUE(Picked(browser.window));
    EXPECT_EQ(gDialogBytes, ReadWholeFile(made.last()));
}

TEST_F(PictureSourceTest, AFileThatIsNoPictureIsNotPickedBeforeItsThumbnailHasCome)
{
    // Page 2 holds a text file named .jpg and a picture; their thumbnails wait.
    for (int i = 1; i <= 24; ++i)
        Make(QStringLiteral("a%1.bmp").arg(i, 2, 10, QLatin1Char('0')), Picture(Qt::red, "BMP"));
    Make(QStringLiteral("b1.jpg"), QByteArrayLiteral("notjpeg"));
    Make(QStringLiteral("b2.jpg"), Picture(Qt::green, "JPEG"));
    GatedBrowser browser(dir.path());
    FolderPictureBrowserWindow& window = browser.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    ASSERT_EQ(Tags(), Expected(25, 26, 0, 24));
    ASSERT_TRUE(gBrowserThumbs[0]->pixmap().isNull());
    {
        // Its header tells once the file is read: nothing waits for its thumbnail.
        ScriptedAnswers answers;
        QTest::mouseClick(gBrowserThumbs[0], Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.messages().isEmpty(); }));
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("无法读取这张图片，请换一张图片。")});
    }
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(gDialogBytes.isEmpty());
    // The picture beside it is picked, once its thumbnail has come.
    QTest::mouseClick(gBrowserThumbs[1], Qt::LeftButton);
    EXPECT_NE(window.result(), QDialog::Accepted);
    browser.gate->Open();
    ASSERT_TRUE(Picked(window));
    EXPECT_EQ(gDialogBytes, ReadWholeFile(made[25]));
}

TEST_F(PictureSourceTest, AnUnreadablePictureSaysSoOverThePickerWhicheverTimeItIsPressed)
{
    // The first half of a PNG: its header reads, its pixel data stops midway.
    const QByteArray png = ImageToBytes(Halves({200, 150}, Qt::red, Qt::blue), "PNG");
    const struct {
        const char* name;
        QByteArray bytes;
    } kinds[] = {{"z_empty.jpg", QByteArray()}, {"x.png", png.left(png.size() / 2)}};
    const QString said = QStringLiteral("无法读取这张图片，请换一张图片。");
    // One round: a picker over the unreadable picture pressed before or after its thumbnail came.
    const auto round = [&](const auto& kind, bool library, bool beforeThumbnail) {
        SCOPED_TRACE(std::string(kind.name) + (library ? " in the library" : " in a folder") +
                     (beforeThumbnail ? ", pressed before its thumbnail" : ", pressed after its thumbnail"));
        gDialogBytes.clear();
        QTemporaryDir files;
        const QString unreadable = files.filePath(QString::fromUtf8(kind.name));
        ASSERT_TRUE(WriteFileAtomically(unreadable, kind.bytes));
        QWidget paper; // every format is listed
        paper.setObjectName(QStringLiteral("PaperDesignerWindow"));
        // The library is the drawn pic/ beside the program, the same for every
        // test: there its first background is read as the unreadable file.
        const QString picked = library ? ProgramPath(QStringLiteral("pic/背景/金框.bmp")) : unreadable;
        // Pressed before, its thumbnail is held until the press has come. The
        // thumbnails of a page turned away from may still be made after this round.
        auto gate = std::make_shared<JobGate>();
        gate->holds = [beforeThumbnail, unreadable](const QString& path) {
            return beforeThumbnail && path == unreadable;
        };
        const ThumbnailJob gated = GatedJob(gate);
        const ScopedHook<ThumbnailJob> read(ThumbnailJobHook(),
                                            [gated, picked, unreadable](const QString& path, int side) {
                                                return gated(path == picked ? unreadable : path, side);
                                            });
        const OpenOnExit open{gate};
        std::unique_ptr<PictureGridWindow> window;
        QString readable;
        int pageStart = 0;
        if (library) {
            window = std::make_unique<PictureLibraryWindow>();
            window->show();
            QTest::mouseClick(qobject_cast<QAbstractButton*>(gLibraryCategoryButtons[2].data()), Qt::LeftButton);
            ASSERT_EQ(gLibraryFiles.value(0), picked);
            readable = gLibraryFiles.value(1);
        } else {
            // Page 2 holds the unreadable picture and a readable one.
            for (int i = 1; i <= 24; ++i)
                ASSERT_TRUE(
                    WriteFileAtomically(files.filePath(QStringLiteral("a%1.bmp").arg(i, 2, 10, QLatin1Char('0'))),
                                        Picture(Qt::red, "BMP")));
            readable = files.filePath(QStringLiteral("z.png"));
            ASSERT_TRUE(WriteFileAtomically(readable, Picture(Qt::green, "PNG")));
            gPictureFolder = files.path();
            window = std::make_unique<FolderPictureBrowserWindow>();
            window->show();
            QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
            pageStart = 24;
        }
        const QList<QPointer<QLabel>>& boxes = library ? gLibraryThumbs : gBrowserThumbs;
        const QStringList& listed = library ? gLibraryFiles : gBrowserFiles;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (!beforeThumbnail) {
            ASSERT_TRUE(ThumbnailsMade(*window));
        }
        // Before, the box is its file's, its thumbnail still to come; after, it
        // shows the file's name in place of a picture.
        auto* box = static_cast<ThumbnailBox*>(boxes[0].data());
        ASSERT_EQ(box->Tag(), beforeThumbnail ? picked : QString());
        ASSERT_TRUE(box->pixmap().isNull());
        ASSERT_EQ(box->text(), beforeThumbnail ? QString() : picked.section(QLatin1Char('/'), -1));
        // The message, met as the real box through the dialog runner.
        struct Met {
            QString text, title;
            QWidget* over;
            bool overShown;
        };
        QList<Met> met;
        {
            const ScopedHook<ModalResponder> answer(ModalResponderHook(), [&met](QDialog& shown) {
                auto* message = qobject_cast<QMessageBox*>(&shown);
                if (!message) {
                    ADD_FAILURE() << "unexpected window " << shown.objectName().toStdString();
                    return int(QDialog::Rejected);
                }
                QWidget* over = message->parentWidget();
                met.append({message->text(), message->windowTitle(), over, over && over->isVisible()});
                message->button(QMessageBox::Ok)->click();
                return message->result();
            });
            QTest::mouseClick(boxes[0], Qt::LeftButton);
            gate->Open();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !met.isEmpty() || window->isHidden(); }));
        }
        ASSERT_EQ(met.size(), 1);
        EXPECT_EQ(met[0].text, said);
        EXPECT_EQ(met[0].title, QStringLiteral("提示"));
        EXPECT_EQ(met[0].over, window.get());
        EXPECT_TRUE(met[0].overShown);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // The window is still open on the same page, nothing picked.
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(window->result(), QDialog::Accepted);
        EXPECT_TRUE(gDialogBytes.isEmpty());
        ASSERT_TRUE(ThumbnailsMade(*window));
        QStringList page, shown;
        for (int i = 0; i < boxes.size(); ++i) {
            const QString file = listed.value(pageStart + i);
            page << (file == picked ? QLatin1Char('|') + file.section(QLatin1Char('/'), -1) : file + QLatin1Char('|'));
            shown << static_cast<ThumbnailBox*>(boxes[i].data())->Tag() + QLatin1Char('|') + boxes[i]->text();
        }
        EXPECT_EQ(shown, page);
        EXPECT_FALSE(boxes[1]->pixmap().isNull());
        if (library) {
            EXPECT_EQ(gLibraryFolder, ProgramPath(QStringLiteral("pic/背景/")));
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(gLibraryCategoryButtons[2].data())->isChecked());
        }
        // The readable picture beside it is picked.
        QTest::mouseClick(boxes[1], Qt::LeftButton);
        EXPECT_TRUE(Picked(*window));
        EXPECT_EQ(gDialogBytes, ReadWholeFile(readable));
    };
    for (const auto& kind : kinds)
        for (const bool library : {false, true})
            for (const bool beforeThumbnail : {false, true})
                round(kind, library, beforeThumbnail);
}

TEST_F(PictureSourceTest, APageTurnWhileThumbnailsArePendingShowsTheNewPageOnly)
{
    // Page 1: 24 red pictures whose thumbnails wait; page 2: one blue picture.
    for (int i = 1; i <= 24; ++i)
        Make(QStringLiteral("a%1.bmp").arg(i, 2, 10, QLatin1Char('0')), Picture(Qt::red, "BMP"));
    Make(QStringLiteral("b.bmp"), Picture(Qt::blue, "BMP"));
    auto gate = std::make_shared<JobGate>();
    gate->holds = [](const QString& path) { return path.section(QLatin1Char('/'), -1).startsWith(QLatin1Char('a')); };
    const ScopedHook<ThumbnailJob> slow(ThumbnailJobHook(), GatedJob(gate));
    gPictureFolder = dir.path();
    FolderPictureBrowserWindow window;
    const OpenOnExit open{gate};
    window.show();
    // Every thread of the pool our tasks may take holds one of page 1's thumbnails.
    const int held = std::min(24, PoolTasksAtOnce());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Began() == held; }));
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    EXPECT_EQ(Tags(), Expected(25, 25, 0, 24));
    gate->Open();
    ASSERT_TRUE(ThumbnailsMade(window));
    // Page 1's thumbnails end too; what they hand back is dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Ended() == held + 1; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Shown(gBrowserThumbs[0]).pixelColor(49, 49), QColor(Qt::blue));
    for (int i = 1; i < 24; ++i)
        EXPECT_TRUE(gBrowserThumbs[i]->pixmap().isNull()) << i;
    EXPECT_EQ(Tags(), Expected(25, 25, 0, 24));
}

TEST_F(PictureSourceTest, ClosingTheWindowWhileAThumbnailIsMadeDoesNotWaitForIt)
{
    Make(QStringLiteral("p.bmp"), Picture(Qt::red, "BMP"));
    Make(QStringLiteral("q.bmp"), Picture(Qt::blue, "BMP"));
    auto gate = std::make_shared<JobGate>();
    gate->holds = [](const QString& path) { return path.endsWith(QStringLiteral("p.bmp")); };
    const ScopedHook<ThumbnailJob> slow(ThumbnailJobHook(), GatedJob(gate));
    const OpenOnExit open{gate};
    gPictureFolder = dir.path();
    {
        FolderPictureBrowserWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Began() == 2 && gate->Ended() == 1; }));
        QTest::mouseClick(gBrowserThumbs[1], Qt::LeftButton);
        ASSERT_TRUE(Picked(window));
        EXPECT_EQ(gDialogBytes, ReadWholeFile(made[1]));
    } // the window ends while the thumbnail of p.bmp is still being made
    gate->Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Ended() == 2; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(gBrowserThumbs.isEmpty());
}

TEST_F(PictureSourceTest, PressingAThumbnailReturnsThatFileAndTheBrowserStartsAfreshNextTime)
{
    Make(QStringLiteral("x.bmp"), Picture(Qt::red, "BMP"));
    Make(QStringLiteral("y.jpg"), Picture(Qt::green, "JPEG"));
    gPictureFolder = dir.path();
    {
        FolderPictureBrowserWindow window;
        QTest::mouseClick(gBrowserThumbs[1], Qt::LeftButton);
        EXPECT_TRUE(Picked(window));
    }
    EXPECT_EQ(gDialogBytes, ReadWholeFile(made[1]));
    EXPECT_TRUE(gBrowserFiles.isEmpty());
    EXPECT_EQ(gBrowserPosition, 0);
}

TEST_F(PictureSourceTest, ListedFormatsDependOnTheOpenDesigner)
{
    Make(QStringLiteral("1.tiff"), Picture(Qt::yellow, "TIFF"));
    Make(QStringLiteral("2.emf"), RedRectangleEmf());
    Make(QStringLiteral("3.png"), Picture(Qt::blue, "PNG"));
    Make(QStringLiteral("4.jpg"), Picture(Qt::green, "JPEG"));
    Make(QStringLiteral("5.bmp"), Picture(Qt::red, "BMP"));
    const QString bmp = made[4], jpg = made[3], png = made[2], emf = made[1], tiff = made[0];
    for (const bool paperMode : {true, false}) {
        QWidget paper;
        if (paperMode)
            paper.setObjectName(QStringLiteral("PaperDesignerWindow"));
        gPictureFolder = dir.path();
        FolderPictureBrowserWindow window;
        const QStringList expected = paperMode ? QStringList{bmp, jpg, png, emf, tiff} : QStringList{bmp, jpg};
        EXPECT_EQ(gBrowserFiles, expected);
        if (paperMode) {
            // Every listed format yields a thumbnail: EMF through its SVG, TIFF through Qt.
            ASSERT_TRUE(ThumbnailsMade(window));
            for (int i = 0; i < 5; ++i)
                EXPECT_FALSE(gBrowserThumbs[i]->pixmap().isNull()) << i;
        }
    }
}

TEST_F(PictureSourceTest, EmfAndTiffDecodeToTheirPixels)
{
    const QImage emf = DecodePictureBytes(RedRectangleEmf());
    ASSERT_FALSE(emf.isNull());
    EXPECT_EQ(emf.format(), QImage::Format_ARGB32);
    EXPECT_EQ(emf.pixelColor(emf.width() / 2, emf.height() / 2), QColor(Qt::red));

    QImage indexed(8, 8, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 200, 30)});
    indexed.fill(0);
    const QImage tiff = DecodePictureBytes(ImageToBytes(indexed, "TIFF"));
    ASSERT_FALSE(tiff.isNull());
    EXPECT_EQ(tiff.format(), QImage::Format_ARGB32) << "palette pictures become 32-bit";
    EXPECT_EQ(tiff.pixelColor(4, 4), QColor(10, 200, 30));
    EXPECT_TRUE(DecodePictureBytes("no picture").isNull());
}

TEST_F(PictureSourceTest, JpegOnWhiteTurnsTransparencyWhite)
{
    QImage half(20, 10, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    QPainter(&half).fillRect(QRect(0, 0, 10, 10), Qt::black);
    const QString source = dir.filePath(QStringLiteral("half.png"));
    const QString target = dir.filePath(QStringLiteral("half.jpg"));
    ASSERT_TRUE(WriteFileAtomically(source, ImageToBytes(half, "PNG")));
    ConvertToJpegOnWhite(source, target);
    QByteArray format;
    const QImage out = ImageFromOwnBytes(ReadWholeFile(target), &format);
    EXPECT_EQ(format, QByteArray("jpeg"));
    EXPECT_GT(qGray(out.pixel(16, 5)), 245);
    EXPECT_LT(qGray(out.pixel(3, 5)), 10);
}

TEST_F(PictureSourceTest, LibraryListsTheDrawnCategoriesAndReturnsPicturesByMode)
{
    const QStringList categories = {QStringLiteral("图标"), QStringLiteral("标志"), QStringLiteral("背景")};
    for (const bool ecard : {false, true}) {
        QWidget designer;
        designer.setObjectName(ecard ? QStringLiteral("ECardDesignerWindow") : QStringLiteral("Other"));
        PictureLibraryWindow window;
        ASSERT_EQ(gLibraryCategories, categories);
        ASSERT_EQ(gLibraryCategoryButtons.size(), 3);
        EXPECT_EQ(gLibraryCategoryButtons[2]->geometry(), QRect(200, 0, 100, 67));
        const QString folder = ProgramPath(QStringLiteral("pic/图标/"));
        EXPECT_EQ(gLibraryFolder, folder);
        EXPECT_EQ(gLibraryFiles,
                  (QStringList{folder + QStringLiteral("地址.bmp"), folder + QStringLiteral("网址.jpg"),
                               folder + QStringLiteral("电话.png"), folder + QStringLiteral("邮件.png")}));
        EXPECT_EQ(gLibraryThumbs.size(), 18);
        EXPECT_EQ(gLibraryThumbs[17]->pos(), QPoint(32 + 128 * 5, 176 + 128 * 2));
        QTest::mouseClick(gLibraryThumbs[2], Qt::LeftButton);
        ASSERT_TRUE(Picked(window));
        const QByteArray file = ReadWholeFile(folder + QStringLiteral("电话.png"));
        if (ecard) {
            QByteArray format;
            const QImage picture = ImageFromOwnBytes(gDialogBytes, &format);
            EXPECT_EQ(format, QByteArray("jpeg"));
            EXPECT_EQ(picture.size(), QSize(128, 128));
            EXPECT_GT(qGray(picture.pixel(0, 0)), 245) << "transparent corner on white";
        } else {
            EXPECT_EQ(gDialogBytes, file);
        }
    }
}

TEST_F(PictureSourceTest, CategoryButtonsSwitchTheShownPictures)
{
    PictureLibraryWindow window;
    QTest::mouseClick(qobject_cast<QAbstractButton*>(gLibraryCategoryButtons[2].data()), Qt::LeftButton);
    EXPECT_EQ(gLibraryFolder, ProgramPath(QStringLiteral("pic/背景/")));
    EXPECT_EQ(gLibraryFiles.size(), 3);
    EXPECT_EQ(static_cast<ThumbnailBox*>(gLibraryThumbs[0].data())->Tag(), gLibraryFiles[0]);
    EXPECT_TRUE(static_cast<ThumbnailBox*>(gLibraryThumbs[3].data())->Tag().isEmpty());
    // The category's thumbnails come; its empty boxes stay empty.
    ASSERT_TRUE(ThumbnailsMade(window));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gLibraryThumbs[i]->pixmap().isNull() ? QSize() : Shown(gLibraryThumbs[i]).size(),
                  i < 3 ? QSize(98, 98) : QSize())
            << i;
    // Three categories fit the viewport: the strip never moves.
    QWidget* strip = window.findChild<QWidget*>(QStringLiteral("外形框6"));
    EXPECT_EQ(strip->width(), 367);
    window.ScrollCategoriesLeft();
    EXPECT_EQ(strip->x(), 0);
    // Cancel leaves nothing chosen.
    gDialogBytes = "x";
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("超级按钮2")), Qt::LeftButton);
    EXPECT_TRUE(gDialogBytes.isEmpty());
}

TEST(CategoryStrip, ScrollsOnlyWhenWiderThanTheViewport)
{
    const int viewport = 703;
    // Five categories: 567 pixels, never moves.
    EXPECT_EQ(CategoryStripLeftAfterLeftStep(0, 567, viewport), 0);
    EXPECT_EQ(CategoryStripLeftAfterRightStep(0, 567, viewport), 0);
    // Eight categories: 867 pixels; the right arrow stops once the right edge is
    // within 723 pixels of the viewport's left, the left arrow comes back to 0.
    int left = 0, steps = 0;
    while (CategoryStripLeftAfterLeftStep(left, 867, viewport) != left) {
        left = CategoryStripLeftAfterLeftStep(left, 867, viewport);
        ++steps;
    }
    EXPECT_EQ(left, -150);
    EXPECT_EQ(steps, 15);
    EXPECT_LT(left + 867, 723);
    while (CategoryStripLeftAfterRightStep(left, 867, viewport) != left)
        left = CategoryStripLeftAfterRightStep(left, 867, viewport);
    EXPECT_EQ(left, 0);
}

TEST(PicturePaging, StepsKeepTheShownPagesStart)
{
    const struct {
        int count, position, pageStart;
        bool next;
        PageStep expected;
    } cases[] = {
        {30, 0, 0, true, {true, 0, 24}},    {30, 24, 0, true, {true, 24, 30}},  {30, 30, 24, true, {false, 24, 30}},
        {30, 30, 24, false, {true, 0, 24}}, {30, 24, 0, false, {false, 0, 24}}, {0, 0, 0, true, {false, 0, 0}},
    };
    for (const auto& c : cases) {
        const PageStep step = c.next ? NextPageStep(c.count, 24, c.position, c.pageStart)
                                     : PreviousPageStep(c.count, 24, c.position, c.pageStart);
        EXPECT_EQ(step.moved, c.expected.moved);
        EXPECT_EQ(step.pageStart, c.expected.pageStart);
        EXPECT_EQ(step.position, c.expected.position);
    }
}

} // namespace

namespace {

// The folder's pictures, as the folder browser of the paper designer lists them.
struct PaperFolder {
    PaperFolder() { paper.setObjectName(QStringLiteral("PaperDesignerWindow")); }
    QWidget paper;
};

} // namespace

TEST_F(PictureSourceTest, AClosedPickerOrATurnedPageLeavesNoDrawingChildRunning)
{
    // Drawings whose children wait rather than compute, which only the clock would end
    // (ten minutes here): more of them than children run at once, over two pages.
    for (int i = 0; i < 30; ++i)
        Make(QStringLiteral("d%1.emf").arg(i, 2, 10, QLatin1Char('0')), RedRectangleEmf());
    const QString script = dir.filePath(QStringLiteral("child.sh"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexec sleep 600\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const ScopedHook<EmfDecoderChild> child(EmfDecoderChildHook(), {script, 600000});
    StartedDrawingChildren started;
    const auto startedSoFar = [&] { return started.SoFar(); };
    const int bound = DrawingChildrenAtOnce();
    PaperFolder paper;
    gPictureFolder = dir.path();
    for (const bool turn : {true, false}) {
        SCOPED_TRACE(turn ? "page turned" : "picker closed");
        {
            FolderPictureBrowserWindow window;
            window.show();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return startedSoFar().size() == bound && DrawingChildrenRunning() == bound; }, 60000));
            if (turn) {
                window.ShowNextPage();
                for (const qint64 processId : startedSoFar().mid(0, bound))
                    EXPECT_TRUE(QTest::qWaitFor([processId] { return ChildGone(processId); }, 60000));
                // The next page's drawings take the places given back.
                ASSERT_TRUE(QTest::qWaitFor([&] { return startedSoFar().size() == 2 * bound; }, 60000));
            } else {
                window.close(); // the window ends as its modal run returns
            }
        }
        // The window gone, nothing of it runs or waits.
        EXPECT_TRUE(QTest::qWaitFor([] { return DrawingChildrenRunning() == 0 && DrawingChildrenWaiting() == 0; },
                                    60000));
        for (const qint64 processId : startedSoFar())
            EXPECT_TRUE(ChildGone(processId));
        started.Clear();
    }
}

TEST_F(PictureSourceTest, TheWindowThreadRunsNoDrawingChild)
{
    // An EMF's thumbnail and its pick in the paper designer's browser, a drawing in
    // the library's pick of the electronic designer: every child started on the pool.
    Make(QStringLiteral("red.emf"), RedRectangleEmf());
    std::atomic<int> onPool{0}, onWindowThread{0};
    const ScopedHook<DrawingChildStarted> told(DrawingChildStartedHook(), [&](qint64) {
        ++(QThread::currentThread() == qApp->thread() ? onWindowThread : onPool);
    });
    PaperFolder paper;
    gPictureFolder = dir.path();
    FolderPictureBrowserWindow window;
    window.show();
    ASSERT_TRUE(ThumbnailsMade(window));
    EXPECT_FALSE(Shown(gBrowserThumbs[0]).isNull());
    QTest::mouseClick(gBrowserThumbs[0], Qt::LeftButton);
    ASSERT_TRUE(Picked(window));
    EXPECT_EQ(gDialogBytes, RedRectangleEmf());
    EXPECT_GE(onPool.load(), 1);
    EXPECT_EQ(onWindowThread.load(), 0);
}

TEST_F(PictureSourceTest, TheElectronicLibraryPickConvertsOnThePoolAndTakesAJpegAsItIs)
{
    // A library box made the box of each file, its thumbnail shown, then pressed: the
    // pick is converted on the pool, the input held until it lands.
    QImage half(300, 200, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    QPainter(&half).fillRect(QRect(0, 0, 150, 200), Qt::black);
    const QByteArray jpeg = ImageToBytes(Halves(QSize(300, 200), Qt::red, Qt::blue), "JPEG", 70);
    // A PNG past the decode budget: a white picture of one bit a pixel, a small file.
    QImage huge(13000, 13000, QImage::Format_Mono);
    huge.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    huge.fill(0);
    const QByteArray hugePng = ImageToBytes(huge, "PNG");
    ASSERT_FALSE(hugePng.isEmpty());
    ASSERT_GT(PngRowsRoom(hugePng, QSize(13000, 13000)), kDecodeBudgetPixels);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"half.png", ImageToBytes(half, "PNG")}, {"photo.jpg", jpeg}, {"huge.png", hugePng}};
    QWidget designer;
    designer.setObjectName(QStringLiteral("ECardDesignerWindow"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(QString::fromLatin1(c.name), c.bytes);
        PictureLibraryWindow window;
        window.show();
        ASSERT_TRUE(ThumbnailsMade(window));
        auto* box = qobject_cast<ThumbnailBox*>(gLibraryThumbs[0].data());
        box->Expect(made.last());
        box->Show(Halves(QSize(98, 98), Qt::gray, Qt::gray));
        gDialogBytes.clear();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
        // Nothing landed yet: the window still open, the busy cursor on.
        EXPECT_NE(window.result(), int(QDialog::Accepted));
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        // The picture past the budget is decoded and encoded at some 160 M pixels.
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window.result() == QDialog::Accepted; }, 300000));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        QByteArray format;
        const QImage handed = DecodePictureBytes(gDialogBytes, &format);
        EXPECT_EQ(format, QByteArray("jpeg"));
        if (c.bytes == jpeg) {
            EXPECT_EQ(gDialogBytes, jpeg);
        } else if (c.bytes == hugePng) {
            // As large as the budget holds, of the picture's shape.
            const QSize at = ImageHeaderSize(gDialogBytes);
            EXPECT_EQ(at.width(), at.height());
            EXPECT_LE(PngRowsRoom(hugePng, at), kDecodeBudgetPixels);
            EXPECT_GT(PngRowsRoom(hugePng, at + QSize(1, 1)), kDecodeBudgetPixels);
            EXPECT_TRUE(NearJpegColour(handed.pixelColor(at.width() / 2, at.height() / 2), Qt::white));
        } else {
            EXPECT_EQ(handed.size(), QSize(300, 200));
            EXPECT_GT(qGray(handed.pixel(250, 100)), 245) << "transparent on white";
            EXPECT_LT(qGray(handed.pixel(50, 100)), 10);
        }
    }
}
