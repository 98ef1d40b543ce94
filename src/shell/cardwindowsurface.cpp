/*
 * Stores and returns the installed card window surface through one hook, made on first use and
 * shared by every caller.
 */
#include "shell/cardwindowsurface.h"

InstalledHook<CardWindowSurface*>& CardWindowSurfaceHook()
{
    static InstalledHook<CardWindowSurface*>& hook = MakeHook<CardWindowSurface*>();
    return hook;
}

void SetCardWindowSurface(CardWindowSurface* surface)
{
    CardWindowSurfaceHook().Install(surface);
}

CardWindowSurface* CurrentCardWindowSurface()
{
    return CardWindowSurfaceHook().Get();
}
