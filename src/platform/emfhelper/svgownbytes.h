#pragma once
// The drawing child's own: an SVG document rewritten so that Qt's SVG renderer draws it
// from its own bytes alone, opening no file, device or address that the document names.
#include <QByteArray>

// The document (an svgz inflated first) as its own bytes alone, UTF-8: what Qt's SVG
// reader draws from it, read through once and written again. Its internal entities
// and attribute defaults are written out where they are used and its document type
// dropped, so a reference cannot be spelled through them; external entities are never
// resolved. Of the references in it, the only ones kept are those within the document
// (href="#id" on elements other than <image>) and the ones carrying their own bytes
// (data: addresses): an <image> keeps only an address holding its picture in base64,
// which is written again as just those bytes, a drawing among them rewritten the same
// way in turn. Every other href (a path, absolute or relative, file:, http:, qrc:,
// ":/...", whatever the case or spelling) is dropped, as is every processing instruction
// (xml-stylesheet names a style sheet file) and comment; what follows the root element
// is not read, as Qt's reader does not. Empty when the document does not read as XML,
// ends before its root element does, or its text, or the text it draws (characters
// within its text elements, each element counting one, its images' drawings among
// them), passes the child's bounds (emflimits.h).
QByteArray SvgWithOwnBytesOnly(const QByteArray& document);
