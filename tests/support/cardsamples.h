#pragma once
// Sample elements and cards shared by the tests of several libraries.
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

#include "document/element.h"
#include "document/paperproject.h"
#include "platform/imagebytes.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"

namespace {

// A picture element showing the picture file bytes in rect, at opacity percent,
// turned by rotation degrees; nothing is decoded or prepared (BuildPictureElement
// and PreparePicture do that).
inline CardElement MakePictureElement(CardRect rect, const QByteArray& bytes, int opacity = 100, int rotation = 0)
{
    CardElement e;
    e.Kind = kKindPicture;
    e.Rect = rect;
    e.Data = bytes;
    e.Opacity = opacity;
    e.Rotation = rotation;
    return e;
}

// A w x h picture of one colour, as PNG bytes.
inline QByteArray SolidPng(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return ImageToBytes(image, "PNG");
}

// One element of every kind, in a stacking order a test can recognise.
inline ElementVector EveryKindCard()
{
    ElementVector card;
    CardElement text;
    text.Kind = kKindText;
    text.Rect = {10, 20, 300, 40};
    text.Category = QStringLiteral("姓名");
    text.Data = DataFromAlignment(TextAlignment::Centre);
    text.Colour = 0x00FF8040;
    text.FontSize = 12;
    text.Content = QStringLiteral("张三\r\n经理 [总部];$");
    text.FontStyle = QStringLiteral("粗斜体");
    text.FontName = QStringLiteral("宋体");
    text.Opacity = 100;
    text.Strikeout = true;
    card.push_back(text);

    CardElement picture;
    picture.Kind = kKindPicture;
    picture.Rect = {-5, 7, 200, 100};
    picture.Data = SolidPng(20, 10, qRgb(200, 0, 0));
    picture.Content = QStringLiteral("png");
    picture.FontName = QStringLiteral("20;10");
    picture.Opacity = 50;
    picture.Rotation = 90;
    picture.ProcessedPicture = SolidPng(40, 20, qRgba(200, 0, 0, 127));
    card.push_back(picture);

    CardElement qr = picture;
    qr.Content = QStringLiteral("QR;1;名片;0;4;$MECARD:N:张三;;");
    qr.Opacity = 100;
    qr.Rotation = 0;
    qr.ProcessedPicture.clear();
    qr.Underline = true;
    card.push_back(qr);

    for (const QString& kind : {kKindRectangle, kKindEllipse, TriangleKind(3)}) {
        CardElement shape;
        shape.Kind = kind;
        shape.Rect = {100, 100, 50, 60};
        shape.Colour = 0x0000FF00;
        shape.Opacity = 128;
        card.push_back(shape);
    }
    return card;
}

// A plain project container of a paper table (its image and memo) and card size.
inline QByteArray ContainerOf(const QByteArray& table, const QByteArray& memo, const QByteArray& cardSize)
{
    ProjectContainer container;
    container.SetCell(1, table);
    container.SetCell(2, memo);
    container.SetCell(3, "preview");
    container.SetCell(4, cardSize);
    return container.ToBytes();
}

// A table of the given field list (shorter or typed differently from the paper
// table) holding the rows a real paper file of card holds, cut to the list and
// changed by alter.
inline TableStore TableWith(const std::vector<TableField>& fields, const ElementVector& card,
                            const std::function<void(std::vector<TableValue>&)>& alter = {})
{
    TableStore table(fields);
    const QByteArray file = BuildPaperProjectContainer(card, kCardSize90x55, {});
    ProjectContainer container;
    EXPECT_TRUE(container.FromBytes(file));
    auto source = TableStore::Open(container.Cell(1), container.Cell(2));
    EXPECT_TRUE(source);
    for (int row = 1; row <= source->RowCount(); ++row) {
        source->GoToRow(row);
        std::vector<TableValue> values(fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            source->ReadField(int(i) + 1, values[i]);
        if (alter)
            alter(values);
        EXPECT_TRUE(table.AppendRow(values));
    }
    return table;
}

} // namespace
