#pragma once
// SEAM: the calls the designer makes into windows and routines of the shell and the
// project files that are being written alongside it. Each one is a stand-in until its
// owner lands; the designer calls only these names.
#include <QString>

// Opens the new-card chooser modally; afterwards gCardSize and gElements hold the card.
void RunNewPaperCardChooser();
// Starts the program again in mode 1 (paper) or 2 (electronic) and ends this one.
void RestartProgramWithMode(int mode);
// The save choice: "项目", "图片", or empty when cancelled.
QString AskSaveChoice();
// Saves the card as a project file; the routine asks for the file and reports.
void SaveCurrentPaperProject();
// Opens the batch source chooser modally.
void RunBatchSourceChooser();
