#include "shell/cardwindowsurface.h"

namespace {
CardWindowSurface*& Surface()
{
    static CardWindowSurface* surface = nullptr;
    return surface;
}
} // namespace

void SetCardWindowSurface(CardWindowSurface* surface)
{
    Surface() = surface;
}

CardWindowSurface* CurrentCardWindowSurface()
{
    return Surface();
}
