#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/canvas.h"
#include "document/drawncache.h"
#include "document/repaint.h"
#include "platform/decodewanted.h"
#include "platform/pooltasks.h"

using namespace drawncache;

namespace {

// ---- the pictures the window thread draws ---------------------------------------
//
// The window thread draws the card from what is kept and never decodes nor waits: a
// box whose picture is kept is drawn from it, another one stretched from the largest
// decode of its picture kept, or not at all while nothing of its picture is kept (as
// an insert shows a picture while it decodes). What it lacks is made on the pool
// (MakeForBoxes): one job a picture file for every box it lacks, after which the
// areas drawn without it are repainted. A job asked for more boxes of the same
// picture takes the place of the one under way, whose DecodeWanted is dropped (a
// drawing child making it is ended), as are all of them once the card closes or the
// program state is reset.

struct DrawingJob {
    quint64 id = 0;
    ContentKey content;
    QByteArray bytes;
    std::vector<QSize> boxes;
    std::vector<CardRect> areas; // repainted when it lands
    DecodeWantedPtr wanted;
    std::unique_ptr<PoolTasks> task;
};

struct DrawingJobs {
    quint64 next = 0;
    std::vector<DrawingJob> asked; // at most one a picture file
    std::vector<DrawingJob> dropped; // let go of once their work returned
    bool endsWithApplication = false;
};

DrawingJobs& Jobs()
{
    static DrawingJobs jobs;
    return jobs;
}

template <typename T> void AddOnce(std::vector<T>& to, const T& value)
{
    if (std::find(to.begin(), to.end(), value) == to.end())
        to.push_back(value);
}

void EndJobs()
{
    DrawingJobs& jobs = Jobs();
    std::vector<DrawingJob> ended;
    std::swap(ended, jobs.dropped);
    for (DrawingJob& job : jobs.asked)
        ended.push_back(std::move(job));
    jobs.asked.clear();
    for (DrawingJob& job : ended)
        job.wanted->Drop();
    for (DrawingJob& job : ended)
        job.task->Close();
}

void LandDrawing(quint64 id)
{
    DrawingJobs& jobs = Jobs();
    const auto byId = [id](const DrawingJob& job) { return job.id == id; };
    const auto dropped = std::find_if(jobs.dropped.begin(), jobs.dropped.end(), byId);
    if (dropped != jobs.dropped.end()) {
        dropped->task->Close(); // its work has returned, or is about to
        jobs.dropped.erase(dropped);
        return;
    }
    const auto asked = std::find_if(jobs.asked.begin(), jobs.asked.end(), byId);
    if (asked == jobs.asked.end())
        return;
    DrawingJob landed = std::move(*asked);
    jobs.asked.erase(asked);
    landed.task->Close();
    if (CurrentCardCanvas())
        for (const CardRect& area : landed.areas)
            RepaintCardArea(area, 0);
}

void StartDrawing(DrawingJob job)
{
    DrawingJobs& jobs = Jobs();
    if (!jobs.endsWithApplication && QCoreApplication::instance()) {
        // Nothing is left running to land in an application that is gone.
        jobs.endsWithApplication = true;
        qAddPostRoutine([] { EndJobs(); });
    }
    job.id = ++jobs.next;
    job.wanted = MakeDecodeWanted();
    job.task = std::make_unique<PoolTasks>([id = job.id, content = job.content, bytes = job.bytes,
                                            boxes = job.boxes, wanted = job.wanted,
                                            hook = PoolDrawingJobHook().Get()] {
        {
            const ScopedDecodeWanted scope(wanted);
            if (hook) {
                CardElement plain;
                plain.Kind = kKindPicture;
                plain.Data = bytes;
                plain.Rect = {0, 0, boxes.front().width(), boxes.front().height()};
                hook(plain);
            }
            if (DecodeStillWanted())
                MakeForBoxes(content, bytes, boxes, NextDrawing());
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [id] { LandDrawing(id); }, Qt::QueuedConnection);
    });
    PoolTasks& task = *job.task;
    jobs.asked.push_back(std::move(job));
    task.Start();
}

// Asks the pool for the pictures of content in boxes, the areas repainted once they
// are made. A job under way for the same picture serves when it makes every one of
// the boxes; otherwise a job for its boxes and these takes its place.
void AskForPictures(const ContentKey& content, const QByteArray& bytes, const std::vector<QSize>& boxes,
                    const std::vector<CardRect>& areas)
{
    DrawingJobs& jobs = Jobs();
    DrawingJob job{0, content, bytes, {}, {}, nullptr, nullptr};
    const auto same = std::find_if(jobs.asked.begin(), jobs.asked.end(),
                                   [&](const DrawingJob& asked) { return asked.content == content; });
    if (same != jobs.asked.end()) {
        const bool serves = std::all_of(boxes.begin(), boxes.end(), [&](QSize box) {
            return std::find(same->boxes.begin(), same->boxes.end(), box) != same->boxes.end();
        });
        if (serves) {
            for (const CardRect& area : areas)
                AddOnce(same->areas, area);
            return;
        }
        job.boxes = same->boxes;
        job.areas = same->areas;
        same->wanted->Drop();
        jobs.dropped.push_back(std::move(*same));
        jobs.asked.erase(same);
    }
    for (const QSize box : boxes)
        AddOnce(job.boxes, box);
    for (const CardRect& area : areas)
        AddOnce(job.areas, area);
    StartDrawing(std::move(job));
}

// The box a picture drawn in a box of that size is made for on the pool: the box,
// unless it is too large to keep scaled (then the largest of its shape that is) or
// turned inside out (then its extent). Empty for a box of no area.
QSize KeptBoxFor(QSize box)
{
    const QSize extent(SideOf(box.width()), SideOf(box.height()));
    if (extent.isEmpty() || KeepsScaled(extent))
        return extent;
    const double scale = std::sqrt(double(kMaxScaledPixels) / (double(extent.width()) * extent.height()));
    return {std::max(1, int(extent.width() * scale)), std::max(1, int(extent.height() * scale))};
}

} // namespace

void drawncache::EndPicturesBeingDrawn()
{
    EndJobs();
}

std::vector<PreparedPicture> KeptPictures(const std::vector<const CardElement*>& elements)
{
    const quint64 drawing = NextDrawing();
    struct Missing {
        ContentKey content;
        QByteArray bytes;
        std::vector<QSize> boxes;
        std::vector<CardRect> areas;
    };
    std::vector<Missing> missing;
    std::vector<std::pair<size_t, PreparedPicture>> stretched;
    std::vector<PreparedPicture> shown = KeptForBoxes(elements, drawing, [&](size_t i, const ContentKey& content,
                                                                             const QByteArray& bytes, QSize box) {
        const QSize asked = KeptBoxFor(box);
        const std::optional<PreparedPicture> kept = Recall({content, 0, 0, true}, drawing);
        if (kept) {
            if (kept->decoded.isEmpty())
                return; // no picture: drawn as such
            stretched.emplace_back(i, PreparedPicture{kept->decoded, kept->image, false}); // over the box
            // A box not kept scaled is drawn from the largest decode kept.
            if (asked != box && Covers(*kept, asked))
                return;
        }
        if (asked.isEmpty())
            return;
        Missing& same = EntryFor(missing, content, bytes);
        AddOnce(same.boxes, asked);
        AddOnce(same.areas, elements[i]->Rect);
    });
    for (auto& [i, picture] : stretched)
        shown[i] = std::move(picture);
    for (const Missing& m : missing)
        AskForPictures(m.content, m.bytes, m.boxes, m.areas);
    return shown;
}

bool PicturesBeingDrawn()
{
    return !Jobs().asked.empty();
}

void DropPicturesBeingDrawn()
{
    DrawingJobs& jobs = Jobs();
    for (DrawingJob& job : jobs.asked) {
        job.wanted->Drop();
        jobs.dropped.push_back(std::move(job));
    }
    jobs.asked.clear();
}
