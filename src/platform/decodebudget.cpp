#include "platform/decodebudget.h"

#include <QMutex>
#include <QWaitCondition>
#include <algorithm>

namespace {

struct Budget {
    QMutex lock;
    QWaitCondition freed;
    qint64 inUse = 0;
    qint64 peak = 0;
};

Budget& TheBudget()
{
    static Budget budget;
    return budget;
}

} // namespace

DecodeRoom::DecodeRoom(qint64 pixels)
{
    if (pixels > kDecodeBudgetPixels)
        return;
    pixels = std::max<qint64>(pixels, 1);
    Budget& budget = TheBudget();
    QMutexLocker locker(&budget.lock);
    while (budget.inUse + pixels > kDecodeBudgetPixels)
        budget.freed.wait(&budget.lock);
    budget.inUse += pixels;
    budget.peak = std::max(budget.peak, budget.inUse);
    pixels_ = pixels;
}

DecodeRoom::~DecodeRoom()
{
    if (pixels_ <= 0)
        return;
    Budget& budget = TheBudget();
    QMutexLocker locker(&budget.lock);
    budget.inUse -= pixels_;
    budget.freed.wakeAll();
}

qint64 DecodeRoomInUse()
{
    QMutexLocker locker(&TheBudget().lock);
    return TheBudget().inUse;
}

qint64 TakePeakDecodeRoom()
{
    QMutexLocker locker(&TheBudget().lock);
    const qint64 peak = TheBudget().peak;
    TheBudget().peak = TheBudget().inUse;
    return peak;
}
