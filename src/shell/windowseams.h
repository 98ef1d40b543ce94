#pragma once
// How the shell's dialogs reach windows that other parts of the program build: the
// file picker, the batch and database windows, the code dialogs and the electronic
// card's design surface. Those parts plug their windows in by name; until one is
// plugged in, a plain stand-in window is shown in its place.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// Opens the window modally; returns when it has closed. The window reads and writes
// the exchange variables itself.
using ModalOpener = std::function<void()>;

void SetDialogOpener(const QString& windowName, ModalOpener opener);
// Opens the named window modally: the plugged-in window, or the stand-in.
void OpenDialogByName(const QString& windowName);

// True while a top-level window of that object name exists (created and not yet
// destroyed), shown or not. Shared dialogs tell paper from electronic mode by it.
bool IsWindowLoaded(const QString& windowName);

// The settings of the electronic card's window that the window-picture dialog
// changes. The electronic designer installs its surface; without one the calls do
// nothing.
class CardWindowSurface {
public:
    virtual ~CardWindowSurface() = default;
    virtual void SetBackgroundPicture(const QByteArray& picture) = 0;
    // 0 = rectangle.
    virtual void SetOutlineShape(int32_t shape) = 0;
    // Cuts the window to the picture's pixels that differ from key (0x00BBGGRR).
    virtual void ShapeByPicture(const QByteArray& picture, int32_t key) = 0;
};

void SetCardWindowSurface(CardWindowSurface* surface);
CardWindowSurface* CurrentCardWindowSurface();
