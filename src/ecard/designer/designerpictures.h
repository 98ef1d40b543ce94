#pragma once
// Pictures of the electronic designer's own look, drawn in code: the window
// background on the magenta key. Its buttons carry the icons and faces of both
// designers (shell/toolfaces.h).
#include <QImage>
#include <QSize>
#include <QString>

#include "shell/toolfaces.h"

// The designer window: the shell's window background (a rounded body on magenta with
// a banner of bannerHeight) with the emblem, the title and the panels painted over it.
QImage DrawECardDesignerBackground(QSize size, int bannerHeight, const QString& title);
