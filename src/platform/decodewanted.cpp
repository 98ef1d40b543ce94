/*
 * Keeps each thread's current DecodeWanted in a thread-local pointer that scopes swap in and out,
 * beside one process-wide flag that overrides every thread's answer once set.
 */
#include "platform/decodewanted.h"

#include <atomic>
#include <utility>

namespace {

thread_local DecodeWantedPtr tCurrent;
std::atomic<bool> gEveryDecodeDropped{false};

} // namespace

ScopedDecodeWanted::ScopedDecodeWanted(DecodeWantedPtr wanted) : previous_(std::exchange(tCurrent, std::move(wanted)))
{
}

ScopedDecodeWanted::~ScopedDecodeWanted()
{
    tCurrent = std::move(previous_);
}

bool DecodeStillWanted()
{
    // Checked first, so a thread under a null or undropped scope still stops once the program
    // ends.
    if (gEveryDecodeDropped.load(std::memory_order_acquire))
        return false;
    const DecodeWanted* wanted = tCurrent.get();
    return wanted == nullptr || !wanted->Dropped();
}

void DropEveryDecode()
{
    gEveryDecodeDropped.store(true, std::memory_order_release);
}
