#pragma once
// The bounds of the drawing decoder child (EMF and SVG), shared by the program that
// starts it and the child itself.
#include <QtGlobal>

// The largest EMF file handed to the decoder; a card's EMF picture is a few
// hundred kilobytes at most.
inline constexpr qint64 kEmfInputLimit = qint64(16) << 20;
// The largest EMF picture rendered, per side; larger ones count as undecodable.
inline constexpr int kMaxEmfSide = 8000;
// The largest side an SVG is drawn at (QImage's own bound); the pixels of a drawing
// are bounded by the decode budget besides.
inline constexpr int kMaxDrawnSide = 32767;
// What the child may use: address space (an SVG's drawing comes on top: its pixels
// are the decode budget's), processor seconds and wall-clock time.
inline constexpr qint64 kEmfAddressSpace = qint64(1) << 30;
inline constexpr int kEmfCpuSeconds = 5;
inline constexpr int kEmfWallMilliseconds = 8000;
// The most text of an SVG the child reads: an svgz inflated, the document rewritten
// with its entities written out (svgownbytes.h). A drawing of more draws past the
// child's processor time in any case.
inline constexpr qint64 kSvgTextLimit = qint64(64) << 20;
// Its output, a PNG, is read up to this many bytes; a drawing compresses far below.
inline constexpr qint64 kEmfOutputLimit = qint64(64) << 20;
