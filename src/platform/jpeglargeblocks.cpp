#include "platform/jpeglargeblocks.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>

#include "platform/sanitizer.h"

extern "C" {
#include <jpeglib.h>
}

// libjpeg takes its large blocks (a progressive picture's coefficients, hundreds of
// MB for a phone photo of 108 M pixels, and its rows) from these two functions, which
// the program defines in place of libjpeg's own (each executable exports them, see
// platform/CMakeLists.txt). A block of 2 MB or more is mapped on its own and asked
// for in huge pages: libjpeg zeroes the coefficients before its first scan, and in
// pages of 4 KB every one of them faults on first touch, which took most of a large
// progressive decode (1.9 of 2.9 s for 108 M pixels at 900 x 675; 0.7 s in huge
// pages, where the kernel gives them). Smaller blocks, and every block in a build
// with the address sanitizer (which checks what malloc gives), come from malloc as
// libjpeg's own take them. libjpeg frees a block with the size it asked for.

namespace {

bool MappedJpegBlock(size_t size)
{
#ifdef CARD_ADDRESS_SANITIZER
    Q_UNUSED(size);
    return false;
#else
    return size >= (size_t(2) << 20);
#endif
}

} // namespace

void* TakeLargeBlock(size_t size, bool zeroed)
{
    if (!MappedJpegBlock(size))
        return zeroed ? std::calloc(1, size) : std::malloc(size);
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    ::madvise(block, size, MADV_HUGEPAGE);
    return block; // mapped pages come zeroed
}

void GiveLargeBlock(void* block, size_t size)
{
    if (!block)
        return;
    if (!MappedJpegBlock(size)) {
        std::free(block);
        return;
    }
    ::munmap(block, size);
}

extern "C" void* jpeg_get_large(j_common_ptr, size_t size)
{
    return TakeLargeBlock(size, false);
}

extern "C" void jpeg_free_large(j_common_ptr, void* block, size_t size)
{
    GiveLargeBlock(block, size);
}
