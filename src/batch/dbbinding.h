#pragma once
// Binding templates: how a record fills one element of the card. A template is a
// text of items: "[" field "]", literal text (never holding "[" or "]") and "\r\n".
// Templates are QStrings and are taken apart by characters, never by bytes of the
// Chinese code page, whose trail bytes include the codes of "[" and "]".
#include <QByteArray>
#include <QString>
#include <functional>

// Reads a field of the current record as text; "" for a field the table lacks.
using FieldTextReader = std::function<QString(const QString& field)>;

// The template with each "[" field "]" item replaced by the field's text. A "]"
// outside an item is literal; a "[" inside an item is part of the field name; an
// item still open at the end is dropped.
QString ExpandBindingTemplate(const QString& bindingTemplate, const FieldTextReader& readField);

// The template without its last item: a whole field reference, a line break, or
// the last character of literal text. Empty stays empty.
QString RemoveLastBindingItem(const QString& bindingTemplate);

// Whether a typed literal can go into a template (no square bracket).
bool IsBindingLiteralAllowed(const QString& text);

// The field name of a picture or barcode template "[" name "]": the text after the
// first "[" without the template's last character.
QString PictureTemplateField(const QString& bindingTemplate);

// How far into a byte field a wrapper in front of its picture can reach. An OLE
// object's header (class, topic and item names, a package's file name and path) ends
// well within it.
inline constexpr qsizetype kImageWrapperReach = 8192;

// Picture bytes read from a byte field, from the first JPEG, BMP or PNG signature
// on. Where several signatures occur within kImageWrapperReach, each candidate cut is
// tried in order of position until a picture header of its kind reads there (only
// the header is read); when none does, the cut is at the first signature anywhere.
// Bytes with no signature come back unchanged.
QByteArray StripImageHeader(const QByteArray& picture);

// Hexadecimal digit pairs to bytes ("424D" -> "BM").
QByteArray TextToBytes(const QString& hex);
// A hexadecimal number (0-9, A-F, a-f); other characters count as 0. A run of more
// than 15 digits gives the value of its last 15 (the low 60 bits).
qint64 HexToInt(const QString& hex);
