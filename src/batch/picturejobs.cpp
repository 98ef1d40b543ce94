#include "batch/picturejobs.h"

#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include "document/picture.h"
#include "document/printlist.h"
#include "platform/imagebytes.h"

PictureJobs::PictureJobs() : tasks_([this] { MakeOne(); }) {}

PictureJobs::~PictureJobs()
{
    tasks_.Close();
}

void PictureJobs::Run(int kind, Make make, Show show)
{
    const quint64 serial = ++serial_;
    latest_[kind] = {serial, std::move(show)};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A picture of the same kind not begun yet would never be shown.
        std::erase_if(waiting_, [kind](const Job& job) { return job.kind == kind; });
        waiting_.push_back({kind, serial, std::move(make), {}});
    }
    tasks_.Start();
}

void PictureJobs::DrawCurrentCard(int kind, Show show)
{
    Run(kind, [card = CurrentCardEntry()] { return RenderPrintCard(card); }, std::move(show));
}

void PictureJobs::ShowThumbnail(int kind, const QByteArray& picture, QLabel* box)
{
    const QSize size = box->size();
    Run(
        kind, [picture, size] { return ImageFromOwnBytes(MakeJpegThumbnail(picture, size.width(), size.height())); },
        [box = QPointer<QLabel>(box)](const QImage& thumbnail) {
            if (!box)
                return;
            if (thumbnail.isNull())
                box->clear();
            else
                box->setPixmap(QPixmap::fromImage(thumbnail));
        });
}

void PictureJobs::MakeOne()
{
    Job job;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty())
            return; // taken by an earlier task, or replaced
        job = std::move(waiting_.front());
        waiting_.pop_front();
    }
    job.made = job.make();
    job.make = {};
    const std::lock_guard<std::mutex> lock(mutex_);
    made_.push_back(std::move(job));
    if (!showQueued_) {
        showQueued_ = true;
        // This object outlives the task (its destruction waits for it); a call still
        // queued when it goes is dropped with it.
        QMetaObject::invokeMethod(this, [this] { ShowMade(); }, Qt::QueuedConnection);
    }
}

void PictureJobs::ShowMade()
{
    std::deque<Job> made;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        made.swap(made_);
        showQueued_ = false;
    }
    for (Job& job : made) {
        const auto found = latest_.find(job.kind);
        if (found == latest_.end() || found->second.first != job.serial)
            continue; // replaced by a later picture of its kind
        const Show show = std::move(found->second.second);
        latest_.erase(found);
        show(job.made);
    }
}
