#pragma once
// The bounds of the drawing decoder child (EMF and SVG), shared by the program that
// starts it and the child itself.
//
// The child is limited by the processor time it uses (all its threads; it runs Qt's
// pool work on one thread, emfdecode.cpp), not by the clock, so that what a file gets
// does not hang on what else the machine does. The bounds on what it takes are set so
// that the costliest drawing within them draws in well under that time. Processor time
// of the child, release build, on the 8-core machine these were set on, shared with
// other builds (the high figures with four more processes spinning beside it), drawn
// at 1000 x 1000 and at 4000 x 4000 (bench_decoder):
//   - a file at the input cap of the costliest content per byte measured, empty groups
//     or small filled paths: 1.0-2.4 s, 1.6-2.7 s;
//   - an svgz of empty groups inflating to the text limit: 1.5-3.0 s, 1.6-2.8 s;
//   - text at the text bound, lines of Chinese at 24 pixels in a view of 1000:
//     0.7-1.0 s, 2.2-2.5 s. Glyphs are filled as outlines, the dearer the larger they
//     are drawn; text is the costliest content per byte (13 s for a MB of lines of 80
//     letters), which is why it has a bound of its own.
// The other kinds measured cost less per byte: strokes, long path data of short
// segments, gradients, groups nested 1000 deep, many tiny rectangles or circles,
// opacity groups, uses of one path, an embedded photo (Qt's renderer draws no filters:
// a blur costs what its shapes cost). Groups nested hundreds of thousands deep are
// refused by the renderer at once. Before these bounds (16 MB, 64 MB of svgz text) 16
// MB of small paths took 10 s at 900 x 675, 2 MB of text elements 5.6-9.2 s, an svgz
// holding 8 MB of paths 5.7 s. What costs by its area rather than its bytes is bounded
// by the processor time alone: a path of a few thousand segments crossing the whole
// drawing (10 s for 50 KB), text drawn very large, the costliest content drawn far
// larger than 4000 x 4000 (the small paths above at 12000 x 12000: 6.7 s), shapes
// drawn over each other or again and again through uses; such a drawing is refused
// when its time runs out.
#include <QtGlobal>

// The largest file handed to the decoder (an EMF, an SVG or an svgz); a card's EMF
// picture is a few hundred kilobytes at most.
inline constexpr qint64 kEmfInputLimit = qint64(2) << 20;
// The largest EMF picture rendered, per side; larger ones count as undecodable. The
// child writes it as a PNG, most of its time: 0.8-0.9 s for a plain one at 4000 x 4000,
// 4.4-6.8 s at 8000 x 8000.
inline constexpr int kMaxEmfSide = 4000;
// The largest side an SVG is drawn at (QImage's own bound); the pixels of a drawing
// are bounded by the decode budget besides. Two rectangles at 12000 x 12000 take
// 0.7-1.6 s.
inline constexpr int kMaxDrawnSide = 32767;
// What the child may use: address space (an SVG's drawing comes on top: its pixels
// are the decode budget's) and processor seconds, twice the costliest above; and the
// clock, only as a backstop for a child that waits rather than computes (one that
// gets a fifth of a core still draws within it).
inline constexpr qint64 kEmfAddressSpace = qint64(1) << 30;
inline constexpr int kEmfCpuSeconds = 6;
inline constexpr int kEmfWallMilliseconds = 30000;
// The most text of an SVG the child reads: an svgz inflated, the document rewritten
// with its entities written out (svgownbytes.h), and the text an EMF is converted to
// (four to five times its bytes for small polygons: one of 0.5 MB draws in 0.6-0.8 s).
// An eighth above the input cap, for what writing a document out again adds.
inline constexpr qint64 kSvgTextLimit = kEmfInputLimit + kEmfInputLimit / 8;
// The most text an SVG draws: characters within its text elements, each text element
// counting one besides (svgownbytes.h).
inline constexpr qint64 kSvgTextCharacters = 10000;
// Its output, a PNG, is read up to this many bytes; a drawing compresses far below.
inline constexpr qint64 kEmfOutputLimit = qint64(64) << 20;
