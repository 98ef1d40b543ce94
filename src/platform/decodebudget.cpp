#include "platform/decodebudget.h"

#include <QMutex>
#include <QWaitCondition>
#include <algorithm>
#include <deque>

namespace {

// The room taken and the decodes waiting for room, in the order they came. Only the
// first waiter may take room; the others wait behind it even when their room would
// fit, so a decode needing most of the budget is not passed for ever by small ones.
struct Budget {
    QMutex lock;
    QWaitCondition changed;
    qint64 inUse = 0;
    qint64 peak = 0;
    quint64 nextTicket = 0;
    std::deque<quint64> waiting;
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
    if (!budget.waiting.empty() || budget.inUse + pixels > kDecodeBudgetPixels) {
        const quint64 ticket = budget.nextTicket++;
        budget.waiting.push_back(ticket);
        while (budget.waiting.front() != ticket || budget.inUse + pixels > kDecodeBudgetPixels)
            budget.changed.wait(&budget.lock);
        budget.waiting.pop_front();
        // The next waiter may fit beside this one.
        if (!budget.waiting.empty())
            budget.changed.wakeAll();
    }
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
    if (!budget.waiting.empty())
        budget.changed.wakeAll();
}

qint64 DecodeRoomInUse()
{
    QMutexLocker locker(&TheBudget().lock);
    return TheBudget().inUse;
}

int DecodeRoomWaiters()
{
    QMutexLocker locker(&TheBudget().lock);
    return int(TheBudget().waiting.size());
}

qint64 TakePeakDecodeRoom()
{
    QMutexLocker locker(&TheBudget().lock);
    const qint64 peak = TheBudget().peak;
    TheBudget().peak = TheBudget().inUse;
    return peak;
}
