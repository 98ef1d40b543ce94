#include "shell/projectpreview.h"

#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "platform/projectcontainer.h"

QImage ProjectPreviewPicture(const QString& path, int algorithm, QSize shown)
{
    bool ok = false;
    const QByteArray sealed = ReadWholeFile(path, &ok);
    ProjectContainer container;
    if (!ok || sealed.isEmpty() || !OpenProjectFile(sealed, algorithm, container))
        return {};
    return DecodePictureBytes(container.Cell(kPreviewCell), shown, Qt::KeepAspectRatio);
}
