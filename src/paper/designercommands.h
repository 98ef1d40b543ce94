#pragma once
// The paper designer's file, print, batch, mode, help and exit commands. Each takes
// the designer (or any widget) as the parent of its questions and messages.
class QWidget;

// Asks whether to start over with another project / in electronic mode; "是" starts
// the program afresh in that mode.
void NewOrOpenProject(QWidget* parent);
void SwitchToECardMode(QWidget* parent);
// Closes the designer; its close goes through the exit question (ConfirmExit).
void ConfirmAndExit(QWidget* designer);
// Asks for project or picture and saves the card that way; busyBox shows while the
// file is written (not over the questions or the outcome).
void SaveProjectOrPicture(QWidget* parent, QWidget* busyBox);
// Saves the whole card as a PNG or JPEG picture under a name the user gives; a busy
// box given shows while the picture is made and written.
void SaveCardPicture(QWidget* parent, QWidget* busyBox = nullptr);
// Prints the current card: empties the print list, appends the card (gElements and
// gCardSize), opens the print layout and empties the list again after it.
void PrintCurrentCard();
// Opens the chooser of the batch production's source.
void OpenBatchProduction(QWidget* parent);
