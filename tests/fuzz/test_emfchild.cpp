// EMF pictures are decoded by a child process: whatever the bytes do to it (a crash,
// a hang, garbage), the program gets "no picture" and goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "document/elementlist.h"
#include "document/picture.h"
#include "platform/emfhelper/emflimits.h"
#include "platform/files.h"
#include "platform/decodebudget.h"
#include "platform/decodewanted.h"
#include "platform/drawingchild.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "scopedhook.h"
#include "shell/picturefiles.h"
#include "testsupport.h"

namespace {

QByteArray FixtureBytes(const QString& name)
{
    return ReadWholeFile(FixturePath(name));
}

class EmfChild : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        ASSERT_TRUE(dir_);
    }

    // A stand-in for the decoder: a shell script with the given body.
    QString Script(const QString& name, const QByteArray& body)
    {
        const QString path = dir_->filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    std::unique_ptr<QTemporaryDir> dir_ = FreshTempDir();
};

} // namespace

TEST_F(EmfChild, TheConverterOverreadFileIsNoPictureAndTheProgramGoesOn)
{
    const QByteArray hostile = FixtureBytes(QStringLiteral("hostile/header_description_overread.emf"));
    ASSERT_EQ(hostile.size(), 144);
    QByteArray format = "x";
    EXPECT_TRUE(DecodePictureBytes(hostile, &format).isNull());
    EXPECT_TRUE(format.isEmpty());
    CardElement element;
    EXPECT_FALSE(BuildPictureElement(element, hostile, QString()));

    // Its file makes no thumbnail; the next EMF decodes as ever.
    const QString path = dir_->filePath(QStringLiteral("hostile.emf"));
    ASSERT_TRUE(WriteFileAtomically(path, hostile));
    EXPECT_TRUE(MakeThumbnailImage(path).isNull());
    const QImage red = DecodePictureBytes(FixtureBytes(QStringLiteral("redrectangle.emf")), &format);
    EXPECT_EQ(format, "emf");
    EXPECT_EQ(red.size(), QSize(99, 49));
    EXPECT_EQ(red.pixel(50, 25), qRgb(255, 0, 0));
}

TEST_F(EmfChild, AnOrdinaryEmfIsAPictureElementOfItsDrawnSize)
{
    const QByteArray emf = FixtureBytes(QStringLiteral("redrectangle.emf"));
    CardElement element;
    ASSERT_TRUE(BuildPictureElement(element, emf, QString()));
    EXPECT_EQ(element.Rect, (CardRect{0, 0, 99, 49}));
    EXPECT_EQ(element.Data, emf);
}

TEST_F(EmfChild, ACrashingHangingOrRaveningChildIsNoPicture)
{
    const QByteArray emf = FixtureBytes(QStringLiteral("redrectangle.emf"));
    const QString png = dir_->filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(WriteFileAtomically(png, ImageToBytes(QImage(QSize(4, 4), QImage::Format_RGB32), "PNG")));
    struct Case {
        const char* name;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"hangs", "exec sleep 60"},
        {"hangs after writing", "cat " + QFile::encodeName(png) + "; exec sleep 60"},
        {"crashes", "kill -SEGV $$"},
        {"crashes after writing", "cat " + QFile::encodeName(png) + "; kill -SEGV $$"},
        {"fails", "exit 1"},
        {"writes no picture", "echo not a picture"},
        {"writes without end", "exec cat /dev/zero"},
        {"reads nothing", "exit 0"},
    };
    for (const Case& c : cases) {
        const ScopedHook<EmfDecoderChild> child(EmfDecoderChildHook(),
                                                {Script(QStringLiteral("child.sh"), c.body), 1500});
        EXPECT_TRUE(DecodePictureBytes(emf).isNull()) << c.name;
        QFile::remove(dir_->filePath(QStringLiteral("child.sh")));
    }
    {
        // A child that is not there is no picture either.
        const ScopedHook<EmfDecoderChild> missing(EmfDecoderChildHook(),
                                                  {dir_->filePath(QStringLiteral("missing")), 1500});
        EXPECT_TRUE(DecodePictureBytes(emf).isNull());
    }
    {
        // The stand-in's picture is taken when it ends well.
        const ScopedHook<EmfDecoderChild> good(
            EmfDecoderChildHook(), {Script(QStringLiteral("good.sh"), "cat " + QFile::encodeName(png)), 5000});
        EXPECT_EQ(DecodePictureBytes(emf).size(), QSize(4, 4));
    }
    // The real decoder is back after.
    EXPECT_EQ(DecodePictureBytes(emf).size(), QSize(99, 49));
}

TEST_F(EmfChild, TheChildIsEndedByTheProcessorTimeItUsesNotByTheClock)
{
    const QByteArray emf = FixtureBytes(QStringLiteral("redrectangle.emf"));
    const QString png = dir_->filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(WriteFileAtomically(png, ImageToBytes(QImage(QSize(4, 4), QImage::Format_RGB32), "PNG")));
    const QByteArray writesPicture = "cat " + QFile::encodeName(png);
    struct Case {
        const char* name;
        QByteArray body;
        int waitMilliseconds; // 0: the program's own
        bool drawn;
    };
    const std::vector<Case> cases = {
        // Computes for far longer than its processor time allows (tens of seconds)
        // before it would write its picture; the clock would wait ten minutes.
        {"computes past its processor time", "i=0; while [ $i -lt 40000000 ]; do i=$((i + 1)); done; " + writesPicture,
         600000, false},
        // Slowed as on a busy machine: longer on the clock than its processor time
        // allows, next to none of it used.
        {"takes long on the clock, little processor time",
         "sleep " + QByteArray::number(kEmfCpuSeconds + 3) + "; " + writesPicture, 0, true},
    };
    for (const Case& c : cases) {
        const ScopedHook<EmfDecoderChild> child(EmfDecoderChildHook(),
                                                {Script(QStringLiteral("child.sh"), c.body), c.waitMilliseconds});
        const QImage drawn = DecodePictureBytes(emf);
        if (c.drawn)
            EXPECT_EQ(drawn.size(), QSize(4, 4)) << c.name;
        else
            EXPECT_TRUE(drawn.isNull()) << c.name;
        QFile::remove(dir_->filePath(QStringLiteral("child.sh")));
    }
}

TEST_F(EmfChild, AnEmfIsDrawnUpToItsLargestSideAndRefusedPastIt)
{
    // The red rectangle's file with the bounds its header declares (its drawn size)
    // set to each size.
    const QByteArray emf = FixtureBytes(QStringLiteral("redrectangle.emf"));
    const auto withBounds = [&emf](QSize size) {
        QByteArray sized = emf;
        const qint32 right = qToLittleEndian(qint32(size.width()));
        const qint32 bottom = qToLittleEndian(qint32(size.height()));
        sized.replace(16, 4, reinterpret_cast<const char*>(&right), 4);
        sized.replace(20, 4, reinterpret_cast<const char*>(&bottom), 4);
        return sized;
    };
    const struct {
        QSize size;
        bool drawn;
    } cases[] = {
        {{kMaxEmfSide, 10}, true},
        {{10, kMaxEmfSide}, true},
        {{kMaxEmfSide + 1, 10}, false},
        {{10, kMaxEmfSide + 1}, false},
    };
    for (const auto& c : cases) {
        const QImage drawn = DecodePictureBytes(withBounds(c.size));
        if (c.drawn) {
            ASSERT_EQ(drawn.size(), c.size);
            EXPECT_EQ(drawn.pixel(5, 5), qRgb(255, 0, 0));
        } else {
            EXPECT_TRUE(drawn.isNull()) << c.size.width() << " x " << c.size.height();
        }
    }
}

TEST_F(EmfChild, PicturesAskedAtOnceRunUpToTheBoundOfChildrenTogether)
{
    // Each stand-in marks itself running, notes when it finds more running than the
    // bound, and waits for the word to end.
    const int bound = DrawingChildrenAtOnce();
    ASSERT_GE(bound, 2);
    const QByteArray dir = QFile::encodeName(dir_->path());
    const ScopedHook<EmfDecoderChild> child(
        EmfDecoderChildHook(),
        {Script(QStringLiteral("child.sh"),
                "cat >/dev/null; touch " + dir + "/running.$$; echo x >>" + dir + "/runs; [ $(ls " + dir +
                    " | grep -c '^running') -gt " + QByteArray::number(bound) + " ] && echo x >>" + dir +
                    "/overlaps; while [ ! -e " + dir + "/go ]; do sleep 0.01; done; rm " + dir +
                    "/running.$$; exit 1"),
         600000});
    const QByteArray emf = FixtureBytes(QStringLiteral("redrectangle.emf"));
    const int asked = 2 * bound + 1;
    std::vector<std::thread> threads;
    for (int i = 0; i < asked; ++i)
        threads.emplace_back([&emf] { DecodePictureBytes(emf); });
    const auto runningChildren = [this] {
        return int(QDir(dir_->path()).entryList({QStringLiteral("running.*")}, QDir::Files).size());
    };
    // As many children run as the bound lets, the others wait for a place.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return runningChildren() == bound && DrawingChildrenRunning() == bound &&
                   DrawingChildrenWaiting() == asked - bound;
        },
        60000));
    EXPECT_EQ(runningChildren(), bound);
    ASSERT_TRUE(WriteFileAtomically(dir_->filePath(QStringLiteral("go")), "go"));
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(ReadWholeFile(dir_->filePath(QStringLiteral("runs"))).count('x'), asked);
    EXPECT_FALSE(QFile::exists(dir_->filePath(QStringLiteral("overlaps"))));
    EXPECT_EQ(DrawingChildrenRunning(), 0);
    EXPECT_EQ(DrawingChildrenWaiting(), 0);
}

TEST_F(EmfChild, PlacesAmongTheChildrenAreTakenInTheOrderAskedAndADroppedWaiterLeavesItsTurn)
{
    // Every place held here; four threads then ask in turn, the third for a picture
    // its asker drops while it waits. Places given back one at a time go to the
    // others in the order they asked.
    const int bound = DrawingChildrenAtOnce();
    std::vector<std::unique_ptr<DrawingChildPlace>> held;
    for (int i = 0; i < bound; ++i)
        held.push_back(std::make_unique<DrawingChildPlace>());
    std::mutex mutex;
    std::vector<int> won;
    std::vector<std::unique_ptr<DrawingChildPlace>> places(4);
    const DecodeWantedPtr dropped = MakeDecodeWanted();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            const ScopedDecodeWanted asked(i == 2 ? dropped : nullptr);
            auto place = std::make_unique<DrawingChildPlace>();
            const std::lock_guard<std::mutex> lock(mutex);
            won.push_back(place->won() ? i : -1 - i);
            places[size_t(i)] = std::move(place);
        });
        ASSERT_TRUE(QTest::qWaitFor([i] { return DrawingChildrenWaiting() == i + 1; }, 60000));
    }
    const auto count = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        return won.size();
    };
    dropped->Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count() == 1; }, 60000));
    for (size_t given = 1; given <= 3; ++given) {
        held[given - 1].reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return count() == given + 1; }, 60000));
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(won, (std::vector<int>{-3, 0, 1, 3}));
    held.clear();
    places.clear();
    EXPECT_EQ(DrawingChildrenRunning(), 0);
    EXPECT_EQ(DrawingChildrenWaiting(), 0);
}

TEST_F(EmfChild, ADrawingNoLongerWantedEndsItsChildAtOnce)
{
    // A child that waits rather than computes, which only the clock would end (ten
    // minutes here); its process id written down.
    const QString pidFile = dir_->filePath(QStringLiteral("pid"));
    const ScopedHook<EmfDecoderChild> child(
        EmfDecoderChildHook(),
        {Script(QStringLiteral("child.sh"), "echo $$ >" + QFile::encodeName(pidFile) + ".part; mv " +
                                                QFile::encodeName(pidFile) + ".part " + QFile::encodeName(pidFile) +
                                                "; exec sleep 600"),
         600000});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"emf", FixtureBytes(QStringLiteral("redrectangle.emf"))},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"/>"},
    };
    for (const auto& c : cases) {
        QFile::remove(pidFile);
        const DecodeWantedPtr wanted = MakeDecodeWanted();
        std::atomic<bool> decoded{true};
        std::thread asker([&] {
            const ScopedDecodeWanted asked(wanted);
            decoded = !DecodePictureBytes(c.bytes).isNull();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pidFile); }, 60000)) << c.name;
        const pid_t pid = pid_t(ReadWholeFile(pidFile).trimmed().toLongLong());
        ASSERT_GT(pid, 0);
        EXPECT_EQ(::kill(pid, 0), 0) << c.name;
        wanted->Drop();
        asker.join();
        EXPECT_FALSE(decoded) << c.name;
        // Killed and reaped: no such process any more.
        const bool gone = ::kill(pid, 0) == -1 && errno == ESRCH;
        EXPECT_TRUE(gone) << c.name;
        EXPECT_EQ(DecodeRoomInUse(), 0) << c.name;
    }
}

TEST_F(EmfChild, ADrawingWaitingForAChildHoldsNoRoomOfTheBudget)
{
    // Every place taken by drawings whose children wait for the word; two more asked.
    // Only the drawings whose child runs hold room: their pictures.
    const int bound = DrawingChildrenAtOnce();
    const QByteArray dir = QFile::encodeName(dir_->path());
    const ScopedHook<EmfDecoderChild> child(
        EmfDecoderChildHook(),
        {Script(QStringLiteral("child.sh"), "cat >/dev/null; touch " + dir + "/running.$$; while [ ! -e " + dir +
                                                "/go ]; do sleep 0.01; done; exit 1"),
         600000});
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"/>";
    const int asked = bound + 2;
    std::vector<std::thread> threads;
    for (int i = 0; i < asked; ++i)
        threads.emplace_back([&svg] { DecodePictureBytes(svg, QSize(100, 50), Qt::IgnoreAspectRatio); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return QDir(dir_->path()).entryList({QStringLiteral("running.*")}, QDir::Files).size() == bound &&
                   DrawingChildrenWaiting() == 2;
        },
        60000));
    EXPECT_EQ(DecodeRoomInUse(), qint64(bound) * 100 * 50);
    ASSERT_TRUE(WriteFileAtomically(dir_->filePath(QStringLiteral("go")), "go"));
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(DecodeRoomInUse(), 0);
}
