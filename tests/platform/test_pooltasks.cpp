#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <future>
#include <mutex>
#include <thread>

#include "platform/pooltasks.h"

namespace {

// Work that waits until the test opens it, counting the tasks that began and ended.
struct HeldWork {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int began = 0;
    int ended = 0;

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++began;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        ++ended;
        changed.notify_all();
    }
    void Open()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    // A guard against a task that never comes, not a measure of speed.
    bool WaitFor(const std::function<bool()>& reached)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), reached);
    }
};

// A drawing on a thread of its own, as the window thread draws.
class DrawingThread {
public:
    explicit DrawingThread(std::function<void()> draw) : task_(std::move(draw)), done_(task_.get_future())
    {
        thread_ = std::thread(std::move(task_));
    }
    ~DrawingThread()
    {
        if (thread_.joinable())
            thread_.join();
    }
    // Whether it ended within a bound that only a wait for the pool's threads passes.
    bool Ended() { return done_.wait_for(std::chrono::seconds(20)) == std::future_status::ready; }

private:
    std::packaged_task<void()> task_;
    std::future<void> done_;
    std::thread thread_;
};

} // namespace

// Qt cuts a large drawing, a smooth scaling or an image conversion into pieces, hands
// them to the global pool and waits for them: with every thread our tasks may take
// held by work that does not end, a drawing beside them still ends, and every task
// started beyond those runs once the others end.
TEST(PoolTasks, LeaveAThreadOfThePoolForQtsPieces)
{
    HeldWork held;
    PoolTasks tasks([&] { held.Run(); });
    const int atOnce = PoolTasksAtOnce();
    ASSERT_LT(atOnce, QThreadPool::globalInstance()->maxThreadCount());
    const int started = atOnce + 3;
    for (int i = 0; i < started; ++i)
        tasks.Start();
    ASSERT_TRUE(held.WaitFor([&] { return held.began == atOnce; }));
    EXPECT_EQ(tasks.Running(), atOnce);

    QImage canvas(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(QColor(40, 90, 160));
    const QRegion shaped(canvas.rect(), QRegion::Ellipse);
    const struct {
        const char* what;
        std::function<void()> draw;
    } drawings[] = {
        {"picture through a shaped clip",
         [&] {
             QPainter p(&canvas);
             p.setClipRegion(shaped);
             p.drawImage(0, 0, photo);
         }},
        {"smooth scaling", [&] { (void)photo.scaled(700, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }},
        {"conversion", [&] { (void)photo.convertToFormat(QImage::Format_RGBA64); }},
    };
    // One at a time: a drawing that does not end is left to end once the work is opened.
    std::unique_ptr<DrawingThread> waiting;
    for (const auto& d : drawings) {
        auto drawing = std::make_unique<DrawingThread>(d.draw);
        const bool ended = drawing->Ended();
        EXPECT_TRUE(ended) << d.what;
        if (!ended) {
            waiting = std::move(drawing);
            break;
        }
    }
    held.Open();
    ASSERT_TRUE(held.WaitFor([&] { return held.ended == started; }));
    waiting.reset();
    tasks.Close();
    EXPECT_EQ(canvas.pixelColor(800, 600), photo.pixelColor(800, 600)) << "drawn through the clip";
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white)) << "outside the clip";
}

// Letting the tasks go neither waits for those running nor runs the work of those
// not started yet; the work still running ends on its own.
TEST(PoolTasks, LetGoWaitsForNothing)
{
    HeldWork held;
    auto tasks = std::make_unique<PoolTasks>([&] { held.Run(); });
    const int atOnce = PoolTasksAtOnce();
    for (int i = 0; i < atOnce + 2; ++i)
        tasks->Start();
    ASSERT_TRUE(held.WaitFor([&] { return held.began == atOnce; }));
    tasks->LetGo();
    EXPECT_EQ(tasks->Running(), 0);
    tasks->Start(); // nothing more starts
    tasks.reset();
    held.Open();
    ASSERT_TRUE(held.WaitFor([&] { return held.ended == atOnce; }));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    EXPECT_EQ(held.began, atOnce);
}
