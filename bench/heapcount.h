#pragma once
// Counts the bytes a benchmark program holds on the heap, so a benchmark can report
// the most it held at once over a stretch of work, not only what is left at its end.
//
// Include it in exactly one source file of a program: it puts its own malloc, calloc,
// realloc and free (and the aligned forms) in front of the C library's. Each adds or
// takes away the usable size of its block (malloc_usable_size) and passes the call on
// to glibc, so every library the program uses (Qt, libsodium) is counted. What is
// counted is heap blocks handed out, not resident pages: an untouched block counts
// whole.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace heapcount {

inline std::atomic<int64_t> live{0};
inline std::atomic<int64_t> peak{0};

inline void Added(void* block)
{
    if (!block)
        return;
    const int64_t now = live.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed) +
                        int64_t(malloc_usable_size(block));
    int64_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

inline void Removed(void* block)
{
    if (block)
        live.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
}

// Bytes held now.
inline int64_t Live()
{
    return live.load(std::memory_order_relaxed);
}

// Starts a new peak from what is held now.
inline void ResetPeak()
{
    peak.store(Live(), std::memory_order_relaxed);
}

// The most held at once since the last ResetPeak.
inline int64_t Peak()
{
    return peak.load(std::memory_order_relaxed);
}

// Pages the program has touched for the first time so far (minor faults): each
// fresh buffer costs one per 4 KiB page it is written to, which on a virtual machine
// can cost more than the copying itself.
inline int64_t FreshPages()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_minflt);
}

// What a stretch of work (a read) holds on the heap, measured over many rounds: the
// most it held at once and what its result keeps, above what was held before it,
// and the fresh memory it touched, each given against the size of the file read.
class CopyMeter {
public:
    // Runs work, which returns its result; the result is let go after the measure.
    template <class Work> void Measure(Work&& work)
    {
        const int64_t before = Live();
        ResetPeak();
        if (rounds_++ == 0)
            pagesBefore_ = FreshPages();
        const auto result = work();
        peak_ = std::max(peak_, Peak() - before);
        held_ = Live() - before;
    }

    // peak_copies, held_copies and fresh_MB (per round) for a file of fileSize bytes.
    void Report(benchmark::State& state, int64_t fileSize) const
    {
        if (rounds_ == 0)
            return;
        state.counters["file_MB"] = double(fileSize) / 1e6;
        state.counters["peak_copies"] = double(peak_) / double(fileSize);
        state.counters["held_copies"] = double(held_) / double(fileSize);
        state.counters["fresh_MB"] = double(FreshPages() - pagesBefore_) * 4096 / 1e6 / double(rounds_);
    }

private:
    int64_t rounds_ = 0;
    int64_t pagesBefore_ = 0;
    int64_t peak_ = 0;
    int64_t held_ = 0;
};

} // namespace heapcount

extern "C" {

void* malloc(size_t size) noexcept
{
    void* block = __libc_malloc(size);
    heapcount::Added(block);
    return block;
}

void* calloc(size_t count, size_t size) noexcept
{
    void* block = __libc_calloc(count, size);
    heapcount::Added(block);
    return block;
}

void* realloc(void* block, size_t size) noexcept
{
    heapcount::Removed(block);
    void* moved = __libc_realloc(block, size);
    // A failed realloc keeps the old block.
    heapcount::Added(moved || size == 0 ? moved : block);
    return moved;
}

void* reallocarray(void* block, size_t count, size_t size) noexcept
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void free(void* block) noexcept
{
    heapcount::Removed(block);
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    void* block = __libc_memalign(alignment, size);
    heapcount::Added(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(size_t size) noexcept
{
    return memalign(size_t(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(size_t size) noexcept
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}

} // extern "C"
