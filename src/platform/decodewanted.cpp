#include "platform/decodewanted.h"

#include <utility>

namespace {

thread_local DecodeWantedPtr tCurrent;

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
    const DecodeWanted* wanted = tCurrent.get();
    return wanted == nullptr || !wanted->Dropped();
}
