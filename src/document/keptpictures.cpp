#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/canvas.h"
#include "document/drawncache.h"
#include "document/keptpictures.h"
#include "document/repaint.h"
#include "platform/decodewanted.h"
#include "platform/picturedecoder.h"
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
// program state is reset, and those whose picture the card no longer holds.
//
// A window that shows a picture at a size of its own (the electronic card's) asks
// the same jobs through AskShownPicture: a job for a picture file makes the canvas's
// boxes and the windows' pictures alike, and each window is told once it lands. A
// job is dropped once no one waits for it: no area of the canvas, and every window
// that asked gone or asking for something else.

// A window's picture asked of a job: how it is made, who waits for it, and what was
// made (once the job's work returned).
struct ShownWant {
    ShownKey key;
    ShownMaker make;
    std::vector<std::weak_ptr<ShownWaiter>> waiters;
};

struct DrawingJob {
    quint64 id = 0;
    ContentKey content;
    QByteArray bytes;
    std::vector<QSize> boxes;
    std::vector<CardRect> areas; // repainted when it lands
    std::vector<ShownWant> shown;
    DecodeWantedPtr wanted;
    std::unique_ptr<PoolTasks> task;
    std::shared_ptr<std::vector<QImage>> made; // one a shown want, written by the work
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

void AddWaiter(ShownWant& want, const std::weak_ptr<ShownWaiter>& waiter)
{
    const auto same = std::find_if(want.waiters.begin(), want.waiters.end(), [&](const std::weak_ptr<ShownWaiter>& w) {
        return !w.owner_before(waiter) && !waiter.owner_before(w);
    });
    if (same == want.waiters.end())
        want.waiters.push_back(waiter);
}

// Whether someone still waits for what the job makes: the canvas for its areas, or a
// window for one of its pictures.
bool StillWaitedFor(const DrawingJob& job)
{
    if (!job.areas.empty())
        return true;
    return std::any_of(job.shown.begin(), job.shown.end(), [](const ShownWant& want) {
        return std::any_of(want.waiters.begin(), want.waiters.end(),
                           [](const std::weak_ptr<ShownWaiter>& w) { return !w.expired(); });
    });
}

void DropJob(std::vector<DrawingJob>::iterator job)
{
    DrawingJobs& jobs = Jobs();
    job->wanted->Drop();
    jobs.dropped.push_back(std::move(*job));
    jobs.asked.erase(job);
}

void DropUnwaited()
{
    DrawingJobs& jobs = Jobs();
    for (auto job = jobs.asked.begin(); job != jobs.asked.end();) {
        if (StillWaitedFor(*job)) {
            ++job;
            continue;
        }
        const auto at = job - jobs.asked.begin();
        DropJob(job);
        job = jobs.asked.begin() + at;
    }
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
    for (size_t w = 0; w < landed.shown.size(); ++w)
        for (const std::weak_ptr<ShownWaiter>& waiter : landed.shown[w].waiters)
            if (const std::shared_ptr<ShownWaiter> alive = waiter.lock())
                alive->Landed((*landed.made)[w]);
}

// The work of a job on the pool: the test's hook, the pictures for the canvas's
// boxes, then those the windows asked for, each kept as it is made.
void MakeJob(const ContentKey& content, const QByteArray& bytes, const std::vector<QSize>& boxes,
             const std::vector<ShownWant>& shown, std::vector<QImage>& made, const PoolDrawingJob& hook)
{
    if (hook) {
        const QSize first = !boxes.empty() ? boxes.front() : shown.front().key.shown;
        CardElement plain;
        plain.Kind = kKindPicture;
        plain.Data = bytes;
        plain.Rect = {0, 0, first.width(), first.height()};
        hook(plain);
    }
    const quint64 drawing = NextDrawing();
    if (!boxes.empty() && DecodeStillWanted())
        MakeForBoxes(content, bytes, boxes, drawing);
    for (size_t w = 0; w < shown.size() && DecodeStillWanted(); ++w) {
        const ShownKey& key = shown[w].key;
        QImage image = shown[w].make(bytes);
        // A decode no one waits for any more may have been ended half way: nothing of
        // it is kept (it would stand for a picture that does not decode).
        if (!DecodeStillWanted())
            return;
        const PictureKey kept(content, key.shown, key.part, key.preparation);
        Remember(kept, {QSize(), image, false}, drawing);
        if (key.preparation == 0 && !key.part.isValid() && !image.isNull())
            OfferLargest(content, DecodedPictureSize(bytes, QSize(), Qt::IgnoreAspectRatio), image, drawing);
        made[w] = std::move(image);
    }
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
    job.made = std::make_shared<std::vector<QImage>>(job.shown.size());
    std::vector<ShownWant> shown;
    for (const ShownWant& want : job.shown)
        shown.push_back({want.key, want.make, {}});
    job.task = std::make_unique<PoolTasks>([id = job.id, content = job.content, bytes = job.bytes,
                                            boxes = job.boxes, shown = std::move(shown), made = job.made,
                                            wanted = job.wanted, hook = PoolDrawingJobHook().Get()] {
        {
            const ScopedDecodeWanted scope(wanted);
            MakeJob(content, bytes, boxes, shown, *made, hook);
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [id] { LandDrawing(id); }, Qt::QueuedConnection);
    });
    PoolTasks& task = *job.task;
    jobs.asked.push_back(std::move(job));
    task.Start();
}

// Asks the pool for the pictures of content in boxes, the areas repainted once they
// are made, and for a window's picture (want, with its one waiter). A job under way
// for the same picture serves when it makes every one of them; otherwise a job for
// what it makes and these takes its place.
void AskForPictures(const ContentKey& content, const QByteArray& bytes, const std::vector<QSize>& boxes,
                    const std::vector<CardRect>& areas, const ShownWant* want = nullptr)
{
    DrawingJobs& jobs = Jobs();
    DrawingJob job{0, content, bytes, {}, {}, {}, nullptr, nullptr, nullptr};
    const auto same = std::find_if(jobs.asked.begin(), jobs.asked.end(),
                                   [&](const DrawingJob& asked) { return asked.content == content; });
    const auto wantOf = [](DrawingJob& of, const ShownKey& key) {
        return std::find_if(of.shown.begin(), of.shown.end(), [&](const ShownWant& w) { return w.key == key; });
    };
    if (same != jobs.asked.end()) {
        const bool serves = std::all_of(boxes.begin(), boxes.end(), [&](QSize box) {
            return std::find(same->boxes.begin(), same->boxes.end(), box) != same->boxes.end();
        }) && (!want || wantOf(*same, want->key) != same->shown.end());
        if (serves) {
            for (const CardRect& area : areas)
                AddOnce(same->areas, area);
            if (want)
                for (const std::weak_ptr<ShownWaiter>& waiter : want->waiters)
                    AddWaiter(*wantOf(*same, want->key), waiter);
            return;
        }
        job.boxes = same->boxes;
        job.areas = same->areas;
        job.shown = same->shown;
        DropJob(same);
    }
    for (const QSize box : boxes)
        AddOnce(job.boxes, box);
    for (const CardRect& area : areas)
        AddOnce(job.areas, area);
    if (want) {
        const auto in = wantOf(job, want->key);
        if (in == job.shown.end())
            job.shown.push_back(*want);
        else
            for (const std::weak_ptr<ShownWaiter>& waiter : want->waiters)
                AddWaiter(*in, waiter);
    }
    // What no one waits for any more is not made again.
    for (ShownWant& w : job.shown)
        w.waiters.erase(std::remove_if(w.waiters.begin(), w.waiters.end(),
                                       [](const std::weak_ptr<ShownWaiter>& waiter) { return waiter.expired(); }),
                        w.waiters.end());
    job.shown.erase(std::remove_if(job.shown.begin(), job.shown.end(),
                                   [](const ShownWant& w) { return w.waiters.empty(); }),
                    job.shown.end());
    if (!StillWaitedFor(job))
        return;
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
    for (DrawingJob& job : Jobs().asked) {
        job.areas.clear();
        job.boxes.clear();
    }
    DropUnwaited();
}

void DropPicturesGoneFrom(const ElementVector& card)
{
    DrawingJobs& jobs = Jobs();
    if (jobs.asked.empty())
        return;
    // The pictures the card's elements are drawn from.
    const quint64 drawing = NextDrawing();
    std::vector<ContentKey> onCard;
    for (const CardElement& element : card) {
        const QByteArray& bytes = PreparedPictureBytes(element);
        if (ClassifyKind(element.Kind) == ElementFamily::Picture && !bytes.isEmpty())
            onCard.push_back(ContentOf(bytes, drawing));
    }
    // A job for a picture no element holds any more (deleted, undone past or given
    // another picture) is not waited for by the canvas.
    for (DrawingJob& job : jobs.asked)
        if (std::find(onCard.begin(), onCard.end(), job.content) == onCard.end()) {
            job.areas.clear();
            job.boxes.clear();
        }
    DropUnwaited();
}

std::optional<QImage> KeptShownPicture(const QByteArray& bytes, const ShownKey& key)
{
    if (bytes.isEmpty())
        return QImage();
    const quint64 drawing = NextDrawing();
    const PictureKey kept(ContentOf(bytes, drawing), key.shown, key.part, key.preparation);
    if (const std::optional<PreparedPicture> hit = Recall(kept, drawing))
        return hit->image;
    return std::nullopt;
}

QImage LargestKeptPicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const quint64 drawing = NextDrawing();
    if (const std::optional<PreparedPicture> hit = Recall({ContentOf(bytes, drawing), 0, 0, true}, drawing))
        return hit->image;
    return {};
}

void AskShownPicture(const QByteArray& bytes, const ShownKey& key, ShownMaker make,
                     const std::shared_ptr<ShownWaiter>& waiter)
{
    DropUnwaited();
    if (bytes.isEmpty() || !waiter)
        return;
    const ShownWant want{key, std::move(make), {waiter}};
    AskForPictures(ContentOf(bytes, NextDrawing()), bytes, {}, {}, &want);
}

void DropUnwantedPictures()
{
    DropUnwaited();
}
