#pragma once
// Pictures a batch window shows (thumbnails of its pictures, the card preview) made on
// the global thread pool while the window answers, and shown on the window thread
// once made. A picture asked for again before the last one of its kind was shown
// replaces it: only the latest of a kind is shown.
#include <QImage>
#include <QObject>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/pooltasks.h"

class QLabel;

class PictureJobs : public QObject {
public:
    using Make = std::function<QImage()>;
    using Show = std::function<void(const QImage&)>;

    PictureJobs();
    // Pictures not begun are not made; those being made are waited for (each one
    // picture), and none is shown after.
    ~PictureJobs() override;

    // Runs make on the pool (it must only read what it holds), then show with its
    // picture on this object's thread, unless a later Run of the same kind came first.
    void Run(int kind, Make make, Show show);
    // The current card (gElements and gCardSize as they stand now) drawn at card
    // resolution, as kind.
    void DrawCurrentCard(int kind, Show show);
    // A thumbnail of picture within box's size shown in box (emptied when the picture
    // does not decode), as kind.
    void ShowThumbnail(int kind, const QByteArray& picture, QLabel* box);
    // Whether a picture asked for is still to be shown.
    bool Pending() const { return !latest_.empty(); }

private:
    struct Job {
        int kind = 0;
        quint64 serial = 0;
        Make make;
        QImage made;
    };
    void MakeOne();
    void ShowMade();

    // The window thread's own: the serial of the picture to show of each kind, and
    // what shows it.
    std::map<int, std::pair<quint64, Show>> latest_;
    quint64 serial_ = 0;

    std::mutex mutex_;        // guards what follows
    std::deque<Job> waiting_; // asked for, not begun
    std::deque<Job> made_;    // made, not shown
    bool showQueued_ = false; // a ShowMade call is on its way
    PoolTasks tasks_;
};
