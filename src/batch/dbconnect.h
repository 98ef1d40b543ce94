#pragma once
// Connecting to a data source off the interface thread. A server that accepts the
// connection and never answers keeps the driver waiting for ever, so the attempt runs
// on a worker of its own: the window stays responsive, stops waiting when it likes and
// drops a late result. The worker owns the source and frees its handles itself when
// the driver returns; nobody waits for it, the end of the program included.
#include <QObject>
#include <memory>

class DataSource;

class BackgroundConnect : public QObject {
    Q_OBJECT
public:
    // Starts opening source on a detached worker; finished arrives on this object's
    // thread, unless the attempt was abandoned (or this object destroyed) first.
    BackgroundConnect(std::unique_ptr<DataSource> source, QObject* parent);
    ~BackgroundConnect() override;
    BackgroundConnect(const BackgroundConnect&) = delete;
    BackgroundConnect& operator=(const BackgroundConnect&) = delete;

    // Drops the result, whenever it comes.
    void Abandon();

signals:
    void finished(bool connected);

private:
    struct Link;
    std::shared_ptr<Link> link_;
};

// How many workers are inside a driver's connect right now (the program's
// environment must not change meanwhile: the drivers read it while connecting).
int ConnectsUnderway();
