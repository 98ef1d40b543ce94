#pragma once
// The colours of the program's own look: key colours cut out of shaped windows, and
// the blues and greys of the window grounds, title bands, outlines and captions.
#include <QColor>

// Pixels of a key colour are cut out of a shaped window (ShapeByPicture).
inline const QColor kKeyMagenta(255, 0, 255);
inline const QColor kKeyGreen(0, 255, 0);

// Window grounds: light at the top, darker below.
inline const QColor kGroundTop(250, 251, 253);
inline const QColor kGroundBottom(229, 235, 243);
// Title bands: lighter blue at the top, dark blue below; the outline is the dark blue.
inline const QColor kBandTop(52, 108, 178);
inline const QColor kBandBottom(30, 74, 138);
inline const QColor kOutline(30, 74, 138);
// Caption text on light grounds, and on the dark band under the title.
inline const QColor kCaptionText(36, 64, 104);
inline const QColor kBandSubtitle(206, 222, 244);
// Links: underlined text in this blue (AddLink).
inline const QColor kLinkColour(26, 79, 160);
