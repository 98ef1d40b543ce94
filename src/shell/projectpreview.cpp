#include "shell/projectpreview.h"

#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/projectcontainer.h"

QImage ProjectPreviewPicture(const QString& path, int algorithm)
{
    bool ok = false;
    const QByteArray sealed = ReadWholeFile(path, &ok);
    ProjectContainer container;
    if (!ok || sealed.isEmpty() || !OpenProjectFile(sealed, algorithm, container))
        return {};
    return ImageFromBytes(container.Cell(kPreviewCell));
}
