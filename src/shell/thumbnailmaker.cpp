#include "shell/thumbnailmaker.h"

#include <QMetaObject>
#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/decodewanted.h"
#include "platform/pooltasks.h"
#include "shell/picturefiles.h"

InstalledHook<ThumbnailJob>& ThumbnailJobHook()
{
    static InstalledHook<ThumbnailJob>& hook = MakeHook<ThumbnailJob>();
    return hook;
}

namespace {

struct Job {
    QString path;
    int side = 0;
    uint64_t generation = 0;
    uint64_t id = 0;
    ThumbnailJob make;
    DecodeWantedPtr wanted; // its set's, dropped with the set
};

} // namespace

// The thumbnails asked for and not started yet, oldest first. Each pool task takes
// one; a Restart empties it, so the tasks queued for those find nothing and end.
// maker is where made thumbnails go, until the maker ends.
struct ThumbnailMaker::Queue {
    std::mutex mutex;
    std::deque<Job> jobs;
    ThumbnailMaker* maker = nullptr;
};

ThumbnailMaker::ThumbnailMaker(QObject* parent) : QObject(parent), queue_(std::make_shared<Queue>())
{
    queue_->maker = this;
    // The work holds the queue, not the maker. A thumbnail is handed back with a
    // queued call made under the queue's lock, while the maker is known to live; a
    // call still queued when the maker ends goes with it.
    tasks_ = std::make_unique<PoolTasks>([queue = queue_] {
        Job job;
        {
            const std::lock_guard<std::mutex> lock(queue->mutex);
            if (queue->jobs.empty())
                return;
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        QImage thumbnail;
        {
            // A drawing child started for it is ended once its set is dropped.
            const ScopedDecodeWanted asked(job.wanted);
            thumbnail = job.make(job.path, job.side);
        }
        const std::lock_guard<std::mutex> lock(queue->mutex);
        if (ThumbnailMaker* maker = queue->maker)
            QMetaObject::invokeMethod(
                maker,
                [maker, generation = job.generation, id = job.id, thumbnail] {
                    maker->Deliver(generation, id, thumbnail);
                },
                Qt::QueuedConnection);
    });
}

ThumbnailMaker::~ThumbnailMaker()
{
    wanted_->Drop();
    {
        const std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->jobs.clear();
        queue_->maker = nullptr;
    }
    // A thumbnail being made (a large picture takes a while) is not waited for, here
    // nor on a thread of the pool: the window closes at once, and the tasks end on
    // their own, a drawing child of theirs killed as its thumbnail is not wanted.
    tasks_->LetGo();
}

void ThumbnailMaker::Restart()
{
    ++generation_;
    waiting_.clear();
    wanted_->Drop();
    wanted_ = MakeDecodeWanted();
    const std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->jobs.clear();
}

void ThumbnailMaker::Request(const QString& path, int side, QObject* target, std::function<void(const QImage&)> show)
{
    const uint64_t id = nextId_++;
    waiting_[id] = {target, std::move(show)};
    ThumbnailJob make = ThumbnailJobHook().Get();
    if (!make)
        make = [](const QString& file, int size) { return MakeThumbnailImage(file, size); };
    {
        const std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->jobs.push_back({path, side, generation_, id, std::move(make), wanted_});
    }
    tasks_->Start();
}

void ThumbnailMaker::BringForward(const QObject* target)
{
    const auto asked = std::find_if(waiting_.begin(), waiting_.end(),
                                    [target](const auto& entry) { return entry.second.target == target; });
    if (asked == waiting_.end())
        return;
    const uint64_t id = asked->first;
    const std::lock_guard<std::mutex> lock(queue_->mutex);
    const auto job = std::find_if(queue_->jobs.begin(), queue_->jobs.end(), [id](const Job& j) { return j.id == id; });
    if (job != queue_->jobs.end())
        std::rotate(queue_->jobs.begin(), job, job + 1);
}

void ThumbnailMaker::Deliver(uint64_t generation, uint64_t id, const QImage& thumbnail)
{
    if (generation != generation_)
        return; // asked for before a page turn
    const auto found = waiting_.find(id);
    if (found == waiting_.end())
        return;
    const Waiting waiting = std::move(found->second);
    waiting_.erase(found);
    if (waiting.target)
        waiting.show(thumbnail);
    if (waiting_.empty())
        emit allDelivered();
}
