#include "entrypoints.h"

#include <QtEndian>
#include <algorithm>

#include "document/paperproject.h"
#include "document/picture.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"

bool ReadContainerBytes(const QByteArray& bytes)
{
    ProjectContainer container;
    if (!container.FromBytes(bytes))
        return false;
    qsizetype total = 0;
    for (int row = 1; row <= ProjectContainer::kRows; ++row)
        total += container.Cell(row).size();
    return total <= bytes.size();
}

bool ReadTableBytes(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return false;
    const quint32 split = std::min<quint32>(qFromLittleEndian<quint32>(bytes.constData()), quint32(bytes.size() - 4));
    std::optional<TableStore> table = TableStore::Open(bytes.mid(4, split), bytes.mid(4 + split));
    if (!table)
        return false;
    const int rows = std::min(table->RowCount(), 4096);
    for (int row = 1; row <= rows; ++row) {
        if (!table->GoToRow(row))
            return false;
        for (int field = 1; field <= table->FieldCount(); ++field) {
            TableValue value;
            table->ReadField(field, value);
        }
    }
    return true;
}

bool DecipherBytes(const QByteArray& bytes)
{
    bool paper = false;
    bool electronic = false;
    DecipherProject(bytes, kPaperProjectAlgorithm, &paper);
    DecipherProject(bytes, kElectronicProjectAlgorithm, &electronic);
    return paper || electronic;
}

bool ReadPaperProjectBytes(const QByteArray& bytes)
{
    ElementVector elements;
    QString cardSize;
    // Enciphered bytes rarely pass the cipher's check by chance: plain containers
    // reach the table reader behind it.
    if (!ReadPaperProjectFile(bytes, elements, cardSize) && !ReadPaperProjectContainer(bytes, elements, cardSize))
        return false;
    for (CardElement& e : elements)
        if (ClassifyKind(e.Kind) == ElementFamily::Picture && e.ProcessedPicture.isEmpty())
            e.ProcessedPicture = PreparePicture(e);
    return true;
}

bool PlacePicture(const QByteArray& picture, int opacity, int rotation)
{
    CardElement element;
    if (!BuildPictureElement(element, picture, QString()))
        return false;
    element.Opacity = opacity;
    element.Rotation = rotation;
    PreparePicture(element);
    return true;
}

bool PlacePictureBytes(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return false;
    // Opacity 0..100, rotation -180..180 in steps of about 1.4 degrees, with 0 and
    // the right angles among them.
    const int opacity = uchar(bytes[0]) % 101;
    const int rotation = (int(uchar(bytes[1])) - 128) * 180 / 128;
    return PlacePicture(bytes.mid(2), opacity, rotation);
}
