#pragma once
// Platform's own: what the PNG reader (pngrows.cpp) and writer (pngwriter.cpp) share of
// PNG's row filters. Nothing outside platform includes this.
#include <cstdlib>

// The Paeth predictor of a byte from the one to its left (a), above (b) and above
// left (c), without branches: on a photo's noise which one wins cannot be foretold,
// and a mispredicted branch a byte cost several times the rest of the work.
inline int Paeth(int a, int b, int c)
{
    // p = a + b - c; pa = |p - a|, pb = |p - b|, pc = |p - c|.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}
