#pragma once
// The settings of the electronic card's window that the window-picture dialog
// changes. The electronic designer installs its design surface; without one the
// calls do nothing.
#include <QByteArray>
#include <cstdint>

#include "platform/programstate.h"

class CardWindowSurface {
public:
    virtual ~CardWindowSurface() = default;
    virtual void SetBackgroundPicture(const QByteArray& picture) = 0;
    // 0 = rectangle.
    virtual void SetOutlineShape(int32_t shape) = 0;
    // Cuts the window to the picture's pixels that differ from key (0x00BBGGRR).
    virtual void ShapeByPicture(const QByteArray& picture, int32_t key) = 0;
    virtual QByteArray BackgroundPicture() const { return {}; }
    // Whether the background picture decodes: decoded now as its paint decodes it,
    // so that paint decodes nothing.
    virtual bool ShowsBackgroundPicture() { return true; }
    // Whether the window is cut to the picture ShapeByPicture was given last.
    virtual bool ShowsOutlinePicture() const { return true; }
};

// The surface is a hook the program state reset takes away (InstalledHook).
void SetCardWindowSurface(CardWindowSurface* surface);
InstalledHook<CardWindowSurface*>& CardWindowSurfaceHook();
CardWindowSurface* CurrentCardWindowSurface();
