#pragma once
// Cards of camera photos for the benchmarks: the picture boxes that show them.
#include <QByteArray>
#include <QRect>

#include "cameraphoto.h"
#include "ecard/runtime/ecardfile.h"

// The row of picture box number (1 up) at rect, showing bytes, as the designer writes it.
inline ECardRow PictureBoxRow(int number, QRect rect, const QByteArray& bytes)
{
    ECardRow row;
    row.category = QStringLiteral("1");
    row.name = QStringLiteral("图片框:%1").arg(number);
    row.serialId = 1;
    row.layer = 1;
    row.visible = true;
    row.position = PositionText(rect.x(), rect.y(), rect.width(), rect.height());
    row.bytes = bytes;
    return row;
}
