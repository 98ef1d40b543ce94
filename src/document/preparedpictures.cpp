#include "document/preparedpictures.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "document/drawnpictures.h"
#include "document/picture.h"
#include "document/repaint.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"

namespace {

// One prepared picture being made: its inputs, handed to the pool before it starts,
// and what the pool hands back. wanted only ever turns from true to false: a job
// dropped while it ran is never taken up again (a new one is made instead).
struct Job {
    QByteArray data;
    int opacity = 0;
    int rotation = 0;
    CardRect box; // where the element is drawn, as asked
    QSize canvas; // the prepared picture's size for that box (invalid: not known)
    std::atomic<bool> wanted{true};
    std::mutex lock;
    bool ended = false; // the pool's work returned
    bool done = false;  // result is the prepared picture (empty: Data is no picture)
    QByteArray result;
};

// A prepared picture some copy of the card waits for. The copies waiting are those
// holding exactly its inputs with placeholder as their ProcessedPicture (the very
// bytes they carried when it was asked for: the same memory, so a prepared picture
// from a file with other inputs is never taken for a placeholder).
struct Request {
    std::shared_ptr<Job> job;
    QByteArray placeholder;
    std::unique_ptr<PoolTasks> task; // set once started
};

// Prepared pictures made lately, by their inputs: a slider brought back, an undo
// and a redo find theirs here.
struct Made {
    QByteArray data;
    int opacity = 0;
    int rotation = 0;
    QSize canvas; // the result's size, as asked (PreparedCanvasFor)
    QByteArray result;
};
constexpr size_t kMadeKept = 4;

// The pictures preparations start from, by their bytes and the size they are decoded
// at for a box (PreparationSourceSize, as an unturned picture needs it: the largest
// any turn in that box needs). Every step of a slider prepares the same Data, which
// is decoded once for them all; and the picture selected is decoded ahead
// (PrepareSourceAhead), so the first fade or turn after a slider's release starts
// from pixels already made instead of decoding a large photo again. Each is decoded
// once: whoever asks for one that a thread has started to decode waits for it (that
// thread waits for nothing the asker holds; one not started yet is never waited
// for, as nothing is shelved before its decode starts). The newest is kept whatever
// its size while any preparation is asked for or running; the others, and the
// newest once none is, within kShelfPixels and kShelfEntries. Any thread, under its
// lock.
struct ShelvedSource {
    QByteArray data;
    QSize at;
    QImage picture;
    bool making = true;
};

struct SourceShelf {
    std::mutex lock;
    std::condition_variable made;
    std::list<std::shared_ptr<ShelvedSource>> sources; // newest first
};

// About 64 MiB of pixels: the sources of a few photos in boxes as large as the card.
constexpr qint64 kShelfPixels = qint64(16) << 20;
constexpr size_t kShelfEntries = 3;

SourceShelf& Shelf()
{
    static SourceShelf shelf;
    return shelf;
}

qint64 PixelsOf(const QImage& picture)
{
    return qint64(picture.width()) * picture.height();
}

// Lets go of the oldest sources made, beyond the bounds (sparing the newest when
// spareNewest). Under the shelf's lock; the pixels go once the caller let go of it.
void Trim(SourceShelf& shelf, bool spareNewest, std::vector<std::shared_ptr<ShelvedSource>>& gone)
{
    qint64 pixels = 0;
    size_t count = 0;
    for (auto it = shelf.sources.begin(); it != shelf.sources.end();) {
        const ShelvedSource& source = **it;
        const bool newest = it == shelf.sources.begin();
        const bool within = count < kShelfEntries && pixels + PixelsOf(source.picture) <= kShelfPixels;
        if (source.making || within || (newest && spareNewest)) {
            pixels += PixelsOf(source.picture);
            ++count;
            ++it;
            continue;
        }
        gone.push_back(*it);
        it = shelf.sources.erase(it);
    }
}

// The picture of data decoded as its preparation for a box of that size starts from
// it: from the shelf, waiting for it when it is being decoded, else decoded here and
// shelved. Null when data is no picture.
QImage ShelvedSourceFor(const QByteArray& data, QSize box)
{
    const QSize at = PreparationSourceSize(data, 0, box);
    SourceShelf& shelf = Shelf();
    std::shared_ptr<ShelvedSource> source;
    {
        std::unique_lock<std::mutex> locker(shelf.lock);
        for (const std::shared_ptr<ShelvedSource>& s : shelf.sources) {
            if (s->at == at && s->data.size() == data.size() && (s->data.constData() == data.constData() || s->data == data)) {
                source = s;
                break;
            }
        }
        if (source) {
            // The most recently used first.
            shelf.sources.remove(source);
            shelf.sources.push_front(source);
            shelf.made.wait(locker, [&] { return !source->making; });
            return source->picture;
        }
        source = std::make_shared<ShelvedSource>();
        source->data = data;
        source->at = at;
        shelf.sources.push_front(source);
    }
    QImage picture = DecodePreparationSource(data, 0, box);
    std::vector<std::shared_ptr<ShelvedSource>> gone;
    {
        const std::lock_guard<std::mutex> locker(shelf.lock);
        source->picture = picture;
        source->making = false;
        if (picture.isNull())
            shelf.sources.remove(source);
        Trim(shelf, true, gone);
    }
    shelf.made.notify_all();
    return picture;
}

// The largest picture decoded ahead, in pixels: a phone's largest photo (108 M). A
// larger one is decoded once it is faded or turned: its decode may hold much of the
// decode budget for seconds, which nothing should wait behind for a fade that may
// never come.
constexpr qint64 kMostDecodedAhead = qint64(128) << 20;

// Whether the preparation of data for a box of that size decodes its picture smaller
// than its own size, within the shelf's bound: a large photo, whose decode is worth
// making ahead.
bool WorthDecodingAhead(const QByteArray& data, QSize box)
{
    const QSize at = PreparationSourceSize(data, 0, box);
    if (!at.isValid() || qint64(at.width()) * at.height() > kShelfPixels)
        return false;
    const QSize own = DecodedPictureSize(data, QSize(), Qt::IgnoreAspectRatio);
    return own.isValid() && qint64(own.width()) * own.height() <= kMostDecodedAhead &&
           (own.width() > at.width() || own.height() > at.height());
}

// Lets go of the sources beyond the bounds, the newest included: no preparation is
// asked for or running.
void TrimSources()
{
    SourceShelf& shelf = Shelf();
    std::vector<std::shared_ptr<ShelvedSource>> gone;
    const std::lock_guard<std::mutex> locker(shelf.lock);
    Trim(shelf, false, gone);
}

void ForgetSources()
{
    SourceShelf& shelf = Shelf();
    std::list<std::shared_ptr<ShelvedSource>> gone;
    const std::lock_guard<std::mutex> locker(shelf.lock);
    // Those being made stay until their decode ends (nobody waits for them after).
    for (auto it = shelf.sources.begin(); it != shelf.sources.end();)
        if ((*it)->making)
            ++it;
        else
            gone.splice(gone.end(), shelf.sources, it++);
}

struct Preparation {
    std::vector<Request> requests;
    std::deque<Made> made;
    // Tasks of jobs dropped while they ran, let go once their work returned.
    std::vector<std::pair<std::shared_ptr<Job>, std::unique_ptr<PoolTasks>>> retired;
    // The decode made ahead for the picture selected (PrepareSourceAhead), and those
    // asked for before it, let go once their work returned. They are not counted
    // with the jobs on the pool: nothing schedules again when they end.
    std::shared_ptr<Job> aheadJob;
    std::unique_ptr<PoolTasks> aheadTask;
    std::vector<std::pair<std::shared_ptr<Job>, std::unique_ptr<PoolTasks>>> aheadRetired;
    bool scheduled = false;           // a Schedule is queued on the window thread
    bool endsWithApplication = false; // Forget runs as the application ends
    int madeCount = 0;
};

Preparation& State()
{
    static Preparation state;
    return state;
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool SameMemory(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

bool HasInputs(const CardElement& e, const QByteArray& data, int opacity, int rotation)
{
    return e.Opacity == opacity && e.Rotation == rotation && SameBytes(e.Data, data);
}

bool SameInputs(const CardElement& a, const CardElement& b)
{
    return HasInputs(a, b.Data, b.Opacity, b.Rotation);
}

// The element's box as a preparation takes it.
QSize BoxSize(const CardRect& rect)
{
    return {rect.Width, rect.Height};
}

// Whether a prepared picture of size made (for inputs e holds) serves e in its box.
bool Serves(QSize made, const CardRect& madeFor, const CardElement& e)
{
    return madeFor == e.Rect || PreparedSizeCovers(made, PreparedCanvasFor(e));
}

// Whether e holds r's placeholder and inputs: r was asked for it (or for a copy of it).
bool AskedFor(const CardElement& e, const Request& r)
{
    return ClassifyKind(e.Kind) == ElementFamily::Picture && SameMemory(e.ProcessedPicture, r.placeholder) &&
           HasInputs(e, r.job->data, r.job->opacity, r.job->rotation);
}

// Whether e waits for r: asked for it, and its box is no larger than r's picture
// serves (a resize past that waits for a request of its own).
bool Waits(const CardElement& e, const Request& r)
{
    return AskedFor(e, r) && Serves(r.job->canvas, r.job->box, e);
}

bool WaitsInCard(const ElementVector& card, const Request& r)
{
    return std::any_of(card.begin(), card.end(), [&](const CardElement& e) { return Waits(e, r); });
}

bool WaitsAnywhere(const Request& r)
{
    if (WaitsInCard(gElements, r))
        return true;
    return std::any_of(gUndoSnapshots.begin(), gUndoSnapshots.end(),
                       [&](const ElementVector& card) { return WaitsInCard(card, r); });
}

std::shared_ptr<Job> NewJob(const QByteArray& data, int opacity, int rotation)
{
    auto job = std::make_shared<Job>();
    job->data = data;
    job->opacity = opacity;
    job->rotation = rotation;
    return job;
}

// A job of the three inputs of e, drawn in its box, not started.
std::shared_ptr<Job> JobFor(const CardElement& e)
{
    std::shared_ptr<Job> job = NewJob(e.Data, e.Opacity, e.Rotation);
    job->box = e.Rect;
    job->canvas = PreparedCanvasFor(e);
    return job;
}

// A job of the same inputs as job, not started (job itself is never taken up again
// once dropped).
std::shared_ptr<Job> Renewed(const Job& job)
{
    std::shared_ptr<Job> fresh = NewJob(job.data, job.opacity, job.rotation);
    fresh->box = job.box;
    fresh->canvas = job.canvas;
    return fresh;
}

// Jobs on the pool at once, those dropped and still on their way included: a drag's
// dropped steps never fill the pool ahead of its newest one.
constexpr int kMostRunning = 2;

void Schedule(int mostRunning);
void ScheduleSoon();
void Forget();

void PostEnded()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { Schedule(kMostRunning); }, Qt::QueuedConnection);
}

void Start(Request& r)
{
    const std::shared_ptr<Job> job = r.job;
    r.task = std::make_unique<PoolTasks>([job] {
        // A job dropped before it started returns at once; one dropped while it runs
        // stops at the next step.
        QByteArray result;
        PreparationPixels pixels;
        const QSize box = BoxSize(job->box);
        if (job->wanted.load())
            pixels.source = ShelvedSourceFor(job->data, box);
        if (!pixels.source.isNull() && job->wanted.load())
            result = PreparePictureBytes(job->data, job->opacity, job->rotation, box,
                                         [&job] { return job->wanted.load(); }, &pixels);
        if (!result.isEmpty() && job->wanted.load()) {
            // Made ready to draw into its box here too, from the pixels still in
            // memory, so the repaint that shows it decodes nothing on the window thread.
            KeepDrawnPicture(result, pixels.unfaded.size(), box,
                             [&](QSize at) { return PreparedPictureAt(pixels.unfaded, job->opacity, at); });
        }
        pixels = {};
        {
            const std::lock_guard<std::mutex> locker(job->lock);
            job->ended = true;
            // Empty and no longer wanted: stopped on the way, nothing made.
            job->done = !result.isEmpty() || job->wanted.load();
            job->result = result;
        }
        PostEnded();
    });
    r.task->Start();
}

bool Ended(Job& job, bool* done = nullptr)
{
    const std::lock_guard<std::mutex> locker(job.lock);
    if (done)
        *done = job.done;
    return job.ended;
}

// Lets go of the tasks whose work returned.
void CloseEnded(std::vector<std::pair<std::shared_ptr<Job>, std::unique_ptr<PoolTasks>>>& tasks)
{
    std::erase_if(tasks, [](auto& task) {
        if (!Ended(*task.first))
            return false;
        task.second->Close();
        return true;
    });
}

// Stores the result of every finished job in the copies waiting for it (repainting
// what changed on the canvas), keeps it among those made lately, and lets go of the
// requests nothing waits for any more and of the tasks whose work returned.
void Settle()
{
    Preparation& s = State();
    std::vector<CardRect> repaint;
    for (auto it = s.requests.begin(); it != s.requests.end();) {
        bool done = false;
        if (!Ended(*it->job, &done) || !done) {
            ++it;
            continue;
        }
        const Request& r = *it;
        const QByteArray& result = r.job->result;
        for (CardElement& e : gElements) {
            if (Waits(e, r)) {
                e.ProcessedPicture = result;
                repaint.push_back(e.Rect);
            }
        }
        for (ElementVector& card : gUndoSnapshots)
            for (CardElement& e : card)
                if (Waits(e, r))
                    e.ProcessedPicture = result;
        s.made.push_front({r.job->data, r.job->opacity, r.job->rotation, r.job->canvas, result});
        if (s.made.size() > kMadeKept)
            s.made.pop_back();
        ++s.madeCount;
        if (it->task)
            it->task->Close(); // its work has returned: no wait
        it = s.requests.erase(it);
    }
    for (auto it = s.requests.begin(); it != s.requests.end();) {
        if (WaitsAnywhere(*it)) {
            ++it;
            continue;
        }
        it->job->wanted = false;
        if (it->task)
            s.retired.emplace_back(it->job, std::move(it->task));
        it = s.requests.erase(it);
    }
    CloseEnded(s.retired);
    if (s.requests.empty() && s.retired.empty())
        TrimSources();
    for (const CardRect& area : repaint)
        RepaintCardArea(area, 0);
}

// Starts the requests the card itself waits for, newest first, at most mostRunning
// on the pool at once, and drops (between their steps) those running for copies in
// the undo ring only.
void Schedule(int mostRunning)
{
    Preparation& s = State();
    s.scheduled = false;
    Settle();
    for (Request& r : s.requests) {
        const bool current = WaitsInCard(gElements, r);
        if (!current) {
            if (r.task && !Ended(*r.job)) {
                r.job->wanted = false;
                s.retired.emplace_back(r.job, std::move(r.task));
                r.job = Renewed(*r.job); // a later undo asks for it afresh
            }
            continue;
        }
        if (r.task && Ended(*r.job)) {
            // Stopped on the way while it was not wanted: made again.
            r.task->Close();
            r.task.reset();
            r.job = Renewed(*r.job);
        }
    }
    int running = int(std::count_if(s.requests.begin(), s.requests.end(), [](const Request& r) { return bool(r.task); }));
    running += int(std::count_if(s.retired.begin(), s.retired.end(), [](auto& retired) { return !Ended(*retired.first); }));
    for (auto r = s.requests.rbegin(); r != s.requests.rend() && running < mostRunning; ++r) {
        if (!r->task && WaitsInCard(gElements, *r)) {
            Start(*r);
            ++running;
        }
    }
}

// Forget runs as the application ends: nothing is left running to deliver to an
// application that is gone.
void EndWithApplication()
{
    Preparation& s = State();
    if (s.endsWithApplication || !QCoreApplication::instance())
        return;
    s.endsWithApplication = true;
    qAddPostRoutine([] { Forget(); });
}

// Schedule once the window thread is free: steps already queued (a slider's) are
// taken first, so only the newest value starts.
void ScheduleSoon()
{
    Preparation& s = State();
    if (s.scheduled)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        Schedule(kMostRunning);
        return;
    }
    s.scheduled = true;
    EndWithApplication();
    QMetaObject::invokeMethod(app, [] { Schedule(kMostRunning); }, Qt::QueuedConnection);
}

// Starts the decode of e's picture that its preparation in its box starts from, on
// the pool, unless it was asked for last (the same bytes and box); an earlier one not
// started yet is dropped. The task decodes only a picture worth it (WorthDecodingAhead).
void DecodeAhead(const CardElement& e)
{
    Preparation& s = State();
    if (ClassifyKind(e.Kind) != ElementFamily::Picture || e.Data.isEmpty())
        return;
    if (s.aheadJob && SameMemory(s.aheadJob->data, e.Data) && BoxSize(s.aheadJob->box) == BoxSize(e.Rect))
        return;
    if (s.aheadTask) {
        s.aheadJob->wanted = false;
        s.aheadRetired.emplace_back(s.aheadJob, std::move(s.aheadTask));
    }
    CloseEnded(s.aheadRetired);
    const std::shared_ptr<Job> job = NewJob(e.Data, 100, 0);
    job->box = e.Rect;
    s.aheadJob = job;
    s.aheadTask = std::make_unique<PoolTasks>([job] {
        const QSize box = BoxSize(job->box);
        if (job->wanted.load() && WorthDecodingAhead(job->data, box))
            ShelvedSourceFor(job->data, box);
        const std::lock_guard<std::mutex> locker(job->lock);
        job->ended = true;
    });
    EndWithApplication();
    s.aheadTask->Start();
}

void Ask(CardElement& e)
{
    Preparation& s = State();
    if (!HasPictureEffect(e)) {
        e.ProcessedPicture.clear();
        return;
    }
    for (const Made& m : s.made) {
        if (HasInputs(e, m.data, m.opacity, m.rotation) && PreparedSizeCovers(m.canvas, PreparedCanvasFor(e))) {
            e.ProcessedPicture = m.result;
            return;
        }
    }
    const bool asked = std::any_of(s.requests.begin(), s.requests.end(), [&](const Request& r) { return Waits(e, r); });
    if (!asked)
        s.requests.push_back({JobFor(e), e.ProcessedPicture, nullptr});
    ScheduleSoon();
}

// Whether e, its inputs unchanged, has (or is waiting for) a prepared picture as
// large as its box needs: a move or a shrink keeps what it has, a resize past what
// its picture covers asks for a larger one. One read from a file, made at the
// picture's whole size, covers every box.
bool Served(const CardElement& e)
{
    const std::vector<Request>& requests = State().requests;
    bool asked = false;
    for (const Request& r : requests) {
        if (AskedFor(e, r)) {
            if (Serves(r.job->canvas, r.job->box, e))
                return true;
            asked = true;
        }
    }
    if (asked)
        return false; // waiting for a picture too small for the box
    // Nothing made (a picture that does not decode, a turn over the bound) stays so.
    return e.ProcessedPicture.isEmpty() ||
           PreparedSizeCovers(ImageHeaderSize(e.ProcessedPicture), PreparedCanvasFor(e));
}

void Forget()
{
    Preparation& s = State();
    if (s.aheadTask) {
        s.aheadJob->wanted = false;
        s.aheadTask->Close();
        s.aheadTask.reset();
    }
    s.aheadJob.reset();
    for (auto& retired : s.aheadRetired)
        retired.second->Close();
    s.aheadRetired.clear();
    for (Request& r : s.requests) {
        r.job->wanted = false;
        if (r.task)
            r.task->Close();
    }
    for (auto& retired : s.retired)
        retired.second->Close();
    s.requests.clear();
    s.retired.clear();
    s.made.clear();
    ForgetSources();
}

[[maybe_unused]] const bool kPreparationRegistered = RegisterStateReset([] { Forget(); });

} // namespace

void UpdatePreparedPicture(int index, const CardElement& before)
{
    if (index < 1 || index > ElementCount())
        return;
    CardElement& e = ElementAt(index);
    DecodeAhead(e);
    if (!HasPictureEffect(e))
        e.ProcessedPicture.clear(); // a plain picture's PNG read from a file goes too
    else if (!SameInputs(e, before) || !Served(e))
        Ask(e);
}

void PrepareSourceAhead(int index)
{
    if (index >= 1 && index <= ElementCount())
        DecodeAhead(ElementAt(index));
}

void RequestPreparedPicture(int index)
{
    if (index >= 1 && index <= ElementCount())
        Ask(ElementAt(index));
}

void RequestMissingPreparedPictures()
{
    if (!State().requests.empty())
        ScheduleSoon();
}

void FinishPreparedPictures()
{
    Preparation& s = State();
    if (s.requests.empty())
        return;
    Settle();
    // What the card waits for: the jobs running are waited for, those not started
    // are made here and on the pool together.
    std::vector<Request*> missing;
    for (Request& r : s.requests) {
        if (!WaitsInCard(gElements, r))
            continue;
        if (r.task) {
            r.task->Close();
            bool done = false;
            Ended(*r.job, &done);
            if (done)
                continue;
            r.task.reset();
            r.job = Renewed(*r.job);
        }
        missing.push_back(&r);
    }
    RunOnPool(int(missing.size()), [&missing](int i) {
        Job& job = *missing[size_t(i)]->job;
        const QByteArray result = PreparePictureBytes(job.data, job.opacity, job.rotation, BoxSize(job.box));
        const std::lock_guard<std::mutex> locker(job.lock);
        job.result = result;
        job.ended = true;
        job.done = true;
    });
    Settle();
}

void StartPreparedPicturesNow()
{
    if (!State().requests.empty())
        Schedule(std::numeric_limits<int>::max());
}

bool DecodingAhead()
{
    const Preparation& s = State();
    return s.aheadJob && !Ended(*s.aheadJob);
}

bool PreparedPicturesPending()
{
    const std::vector<Request>& requests = State().requests;
    return std::any_of(requests.begin(), requests.end(), [](const Request& r) { return WaitsInCard(gElements, r); });
}

int PreparedPicturesMade()
{
    return State().madeCount;
}
