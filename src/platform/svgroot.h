#pragma once
// Platform's own: the size of an SVG drawing read from its root element alone, so that
// no SVG reader of Qt's parses a drawing from outside inside the program (Qt's parses
// the whole document and loads the files its images name). Nothing outside platform
// includes this.
#include <QByteArray>
#include <QSize>

#include "platform/qtpicturereader.h"

// The default size Qt's SVG renderer gives the drawing (QSvgRenderer::defaultSize), read
// from the width, height and viewBox of its root <svg> element by a streaming read that
// stops there: nothing the document names is loaded, no external entity resolved. An
// svgz is inflated only as far as the root element. Invalid when the bytes are past
// what the drawing child takes (kEmfInputLimit), when no root <svg> element comes
// within the first MiB of the text, when Qt would find the drawing invalid (a side
// below zero) and when only the drawing's content tells its size (no width and height
// nor viewBox that give one: Qt then measures what the whole document draws).
QSize SvgRootSize(const QByteArray& bytes);
