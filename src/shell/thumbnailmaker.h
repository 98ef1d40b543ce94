#pragma once
// Thumbnails of picture files made on the pool while the window that asked for them
// stays responsive: each file is read through the bounded reader and decoded at its
// box size through the one decoder (MakeThumbnailImage) on a thread of the global
// pool, then handed to the window thread with a queued call, one by one as they come.
// Asking for a new set (a page turn) drops what the previous set has not delivered
// yet; so does the end of the maker or of the widget a thumbnail was meant for. The
// thumbnails of a set dropped (a page turn, the maker's end) are no longer wanted:
// those being made end their drawing children at once (decodewanted.h).
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/decodewanted.h"
#include "platform/programstate.h"

class PoolTasks;

// What makes one thumbnail of side x side on a pool thread: a null image when the
// file is unreadable or no picture. Empty: MakeThumbnailImage.
using ThumbnailJob = std::function<QImage(const QString& path, int side)>;
// The job the makers use from their next request on, installed by tests (a job that
// waits keeps thumbnails pending); the program state reset brings back the real one.
InstalledHook<ThumbnailJob>& ThumbnailJobHook();

class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailMaker(QObject* parent = nullptr);
    // Drops every thumbnail not delivered yet, without waiting for those being made.
    ~ThumbnailMaker() override;

    // Drops every thumbnail asked for before and not delivered yet.
    void Restart();
    // Asks for the thumbnail of path at side x side; show(thumbnail) runs on the
    // maker's thread once it is made, unless target has ended or Restart came first.
    void Request(const QString& path, int side, QObject* target, std::function<void(const QImage&)> show);
    // Thumbnails asked for since the last Restart and not delivered yet.
    int Pending() const { return int(waiting_.size()); }
    // Makes the thumbnail asked for target the next one begun, unless it is being
    // made already: someone waits for that one.
    void BringForward(const QObject* target);

signals:
    // The last pending thumbnail was delivered (or dropped because its target ended).
    void allDelivered();

private:
    struct Queue;
    struct Waiting {
        QPointer<QObject> target;
        std::function<void(const QImage&)> show;
    };
    void Deliver(uint64_t generation, uint64_t id, const QImage& thumbnail);

    std::shared_ptr<Queue> queue_;
    std::unique_ptr<PoolTasks> tasks_;
    uint64_t generation_ = 0;
    DecodeWantedPtr wanted_ = MakeDecodeWanted(); // the set asked since the last Restart
    uint64_t nextId_ = 0;
    std::map<uint64_t, Waiting> waiting_;
};
