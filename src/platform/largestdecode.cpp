#include "platform/largestdecode.h"

#include <algorithm>

#include "platform/decodebudget.h"
#include "platform/picturedecoder.h"
#include "platform/pngrows.h"

namespace {

// The size of own's shape width wide.
QSize OfWidth(QSize own, int width)
{
    const qint64 height = (qint64(own.height()) * width + own.width() / 2) / own.width();
    return QSize(width, int(std::max<qint64>(1, height)));
}

} // namespace

QImage DecodeLargestWithinBudget(const QByteArray& bytes)
{
    const QSize own = DecodedPictureSize(bytes, QSize(), Qt::KeepAspectRatio);
    if (own.isEmpty())
        return {};
    QSize at = own;
    if (IsPngBytes(bytes) && PngRowsRoom(bytes, own) > kDecodeBudgetPixels) {
        // The room of a decode grows with its width: the widest within the budget.
        int fits = 0, passes = own.width();
        while (passes - fits > 1) {
            const int width = fits + (passes - fits) / 2;
            const qint64 room = PngRowsRoom(bytes, OfWidth(own, width));
            (room > 0 && room <= kDecodeBudgetPixels ? fits : passes) = width;
        }
        if (fits == 0)
            return {};
        at = OfWidth(own, fits);
    }
    return DecodePictureBytes(bytes, at, Qt::IgnoreAspectRatio);
}
