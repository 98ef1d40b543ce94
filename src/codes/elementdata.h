#pragma once
// Element data of code pictures. A QR picture carries
//   "QR;" format ";" kind ";" colour ";" size ";$" payload
// and a Code 39 picture
//   "TX;" symbology ";" colour ";" width ";" height ";$" data
// in CardElement::Content. The texts are neither escaped nor quoted, so every
// reader takes them apart with SplitCodeElementData and checks the number of
// header parts itself.
#include <QString>
#include <QStringList>

struct CodeElementParts {
    // The header parts in order: parts[0] is part 1 ("QR" or "TX"). Empty when the
    // text has no "$".
    QStringList parts;
    QString payload;
};

// The header is the text up to and including its first "$"; the payload is the whole
// text with every occurrence of that header removed (so a payload quoting the header
// loses the copy); the parts are the header without its "$", split at every ";",
// where the ";" that ends the header closes its last part (a dialog's header
// "QR;0;0;0;中;$" has five parts). A text without "$" has no parts and is all payload.
CodeElementParts SplitCodeElementData(const QString& text);

// Readable multi-line description of QR element data for the property panels: a
// "格式:" heading and one label-and-value line per payload member. Callers check that
// the data starts with "QR".
QString DescribeQrElement(const QString& elementData);

// Display label (ending in ":") of a payload field tag, given without its colon, in
// one payload format (0 China Mobile, 1 BizCard, 2 MeMory, 3 MeCard); empty text when
// the pair is unknown.
QString GetQrFieldLabel(const QString& tag, int format);

// Readable description of barcode element data; empty text unless it starts with "TX".
QString DescribeBarcodeElement(const QString& elementData);
