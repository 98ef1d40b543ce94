/*
 * Reads the project file, opens its container under the given cipher algorithm, and decodes the
 * preview cell to fit within shown; an unread, empty or unopenable file gives a null image.
 */
#include "shell/projectpreview.h"

#include <utility>

#include "platform/picturedecoder.h"
#include "platform/projectcontainer.h"

QImage ProjectPreviewPicture(const QString& path, int algorithm, QSize shown)
{
    bool ok = false;
    QByteArray sealed = ReadProjectFile(path, &ok);
    ProjectContainer container;
    if (!ok || sealed.isEmpty() || !OpenProjectFile(std::move(sealed), algorithm, container))
        return {};
    return DecodePictureBytes(container.Cell(kPreviewCell), shown, Qt::KeepAspectRatio);
}
