#pragma once
// The settings of the electronic card's window that the window-picture dialog
// changes. The electronic designer installs its design surface; without one the
// calls do nothing.
#include <QByteArray>
#include <cstdint>
#include <functional>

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
    // Whether the background picture is shown now, asked for as its paint asks (a
    // picture on its way is not shown yet).
    virtual bool ShowsBackgroundPicture() { return true; }
    // Whether the window is cut to the picture ShapeByPicture was given last.
    virtual bool ShowsOutlinePicture() const { return true; }
    // ShapeByPicture and SetBackgroundPicture for a picture the user picked: decoded
    // first (on the pool, the windows answering meanwhile with the user's input kept
    // out) and taken only once it decoded; then(whether it was taken) runs on the
    // window thread. One not taken leaves the window as it was. Here: at once.
    virtual void ShapeByPictureLater(const QByteArray& picture, int32_t key, std::function<void(bool)> then)
    {
        ShapeByPicture(picture, key);
        then(ShowsOutlinePicture());
    }
    virtual void SetBackgroundPictureLater(const QByteArray& picture, std::function<void(bool)> then)
    {
        const QByteArray before = BackgroundPicture();
        SetBackgroundPicture(picture);
        const bool shows = ShowsBackgroundPicture();
        if (!shows)
            SetBackgroundPicture(before);
        then(shows);
    }
};

// The surface is a hook the program state reset takes away (InstalledHook).
void SetCardWindowSurface(CardWindowSurface* surface);
InstalledHook<CardWindowSurface*>& CardWindowSurfaceHook();
CardWindowSurface* CurrentCardWindowSurface();
