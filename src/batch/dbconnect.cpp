#include "batch/dbconnect.h"

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <thread>

#include "batch/dbsource.h"

namespace {
std::atomic<int> connectsUnderway{0};
} // namespace

// What the worker and the window share: the window to tell, null once abandoned.
struct BackgroundConnect::Link {
    std::mutex mutex;
    BackgroundConnect* receiver = nullptr;
};

BackgroundConnect::BackgroundConnect(std::unique_ptr<DataSource> source, QObject* parent)
    : QObject(parent), link_(std::make_shared<Link>())
{
    link_->receiver = this;
    ++connectsUnderway;
    std::thread([link = link_, source = std::move(source)]() mutable {
        QString error; // not shown: the driver's text may quote the login
        const bool connected = source->Open(&error);
        source.reset(); // disconnects and frees the handles here, on the worker
        --connectsUnderway;
        const std::lock_guard lock(link->mutex);
        if (BackgroundConnect* receiver = link->receiver)
            QMetaObject::invokeMethod(
                receiver,
                [link, receiver, connected] {
                    {
                        const std::lock_guard lock(link->mutex);
                        if (link->receiver != receiver)
                            return; // abandoned while the result was on its way
                    }
                    emit receiver->finished(connected);
                },
                Qt::QueuedConnection);
    }).detach();
}

BackgroundConnect::~BackgroundConnect()
{
    Abandon();
}

void BackgroundConnect::Abandon()
{
    const std::lock_guard lock(link_->mutex);
    link_->receiver = nullptr;
}

int ConnectsUnderway()
{
    return connectsUnderway;
}
