#include "shell/projectpreview.h"

#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"

QImage ProjectPreviewPicture(const QString& path, int algorithm)
{
    constexpr int kPreviewCell = 3;
    bool ok = false;
    const QByteArray sealed = ReadWholeFile(path, &ok);
    if (!ok || sealed.isEmpty())
        return {};
    const QByteArray plain = DecipherProject(sealed, algorithm, &ok);
    ProjectContainer container;
    if (!ok || !container.FromBytes(plain))
        return {};
    return ImageFromBytes(container.Cell(kPreviewCell));
}
