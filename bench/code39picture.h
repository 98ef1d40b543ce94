#pragma once
// The barcode the batch benchmarks put on their cards: "CODE 39" as the Code 39
// encoder draws it, and the element data that names it.
#include <QByteArray>
#include <QImage>
#include <QString>

#include "codes/code39.h"

inline const QString kCode39Data = QStringLiteral("TX;1;0;60;18;$CODE 39");

inline QByteArray Code39Picture()
{
    Code39Encoder encoder;
    QImage canvas;
    QString data = QStringLiteral("CODE 39");
    return encoder.Render(canvas, data, 60, 18, 0, Code39Encoder::kCode39, 10);
}
