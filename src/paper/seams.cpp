#include "paper/seams.h"

#include "document/state.h"
#include "platform/dialogs.h"

// SEAM: stand-ins, replaced by the shell's and the project files' routines.

void RunNewPaperCardChooser()
{
    if (gCardSize.isEmpty())
        gCardSize = kCardSize90x55;
}

void RestartProgramWithMode(int)
{
}

QString AskSaveChoice()
{
    return QStringLiteral("图片");
}

void SaveCurrentPaperProject()
{
}

void RunBatchSourceChooser()
{
}
