#include "shell/projectseam.h"

// PROJECT-FILE SEAM: the project container, its cipher and the paper project reader
// live in the project-file code; until it is merged these answer "no preview" and
// "not a project".

QImage ProjectPreviewPicture(const QString&, int)
{
    return {};
}

bool ReadPaperProject(const QString&, PaperProjectContent*)
{
    return false;
}
