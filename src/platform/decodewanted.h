#pragma once
// Whether anyone still waits for the picture a thread is making. Whoever asks for a
// picture on the pool (a picker's thumbnail, a card's picture at a new size) may hold
// a DecodeWanted and drop it when the result is no longer wanted (the picker closed,
// a newer size asked for, the card closed); the thread making the picture runs under
// it (ScopedDecodeWanted), and work that may last (a drawing child, a wait for one)
// checks DecodeStillWanted and ends at once when it is dropped.
#include <atomic>
#include <memory>

class DecodeWanted {
public:
    // No one waits for the result any more. Any thread.
    void Drop() { dropped_.store(true, std::memory_order_release); }
    bool Dropped() const { return dropped_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> dropped_{false};
};
using DecodeWantedPtr = std::shared_ptr<DecodeWanted>;

inline DecodeWantedPtr MakeDecodeWanted()
{
    return std::make_shared<DecodeWanted>();
}

// For as long as it lives, the pictures made on this thread are made for wanted
// (null: for whoever asked, until the end). Scopes nest; the inner one holds.
class ScopedDecodeWanted {
public:
    explicit ScopedDecodeWanted(DecodeWantedPtr wanted);
    ~ScopedDecodeWanted();
    ScopedDecodeWanted(const ScopedDecodeWanted&) = delete;
    ScopedDecodeWanted& operator=(const ScopedDecodeWanted&) = delete;

private:
    DecodeWantedPtr previous_;
};

// Whether the picture being made on this thread is still wanted: true outside every
// scope and under one whose DecodeWanted is null or not dropped; false on every thread
// once the program ends (DropEveryDecode).
bool DecodeStillWanted();
// The program ends: no picture is wanted any more, on any thread, for anyone. Any
// thread; for good.
void DropEveryDecode();
