#pragma once
// Platform's own: the large blocks libjpeg's decodes take (platform/jpeglargeblocks.cpp),
// and the stores of our own progressive decoder with them. Nothing outside platform
// includes this.
#include <cstddef>

// A large block as libjpeg's are taken: of 2 MB or more mapped on its own in huge
// pages where the kernel gives them, else from malloc; zeroed when asked. Given back
// with the size it was taken with.
void* TakeLargeBlock(size_t size, bool zeroed);
void GiveLargeBlock(void* block, size_t size);
