#pragma once
// Every modal interaction of the program goes through these calls: message boxes,
// questions, input boxes, folder and file choosers, and our own modal windows.
// Tests install responders that answer them without blocking and record what was
// asked.
#include <QDialog>
#include <QString>
#include <functional>

#include "platform/programstate.h"

class QWidget;

enum class AskKind { Message, YesNo, Text, Folder, SaveFile, FileOrFolder };

struct AskRequest {
    AskKind kind = AskKind::Message;
    QString title;
    QString text;    // message, question or prompt
    QString initial; // initial text, folder or file
    QString filter;  // file filter of the file choosers ("*.png;*.jpg")
};

struct AskAnswer {
    bool accepted = false; // OK / 是 / a choice was made
    QString text;          // typed text, chosen folder or file
};

using AskResponder = std::function<AskAnswer(const AskRequest&)>;
// Receives the shown dialog; drives it (QTest, findChild) and returns its result.
using ModalResponder = std::function<int(QDialog&)>;

// Where a responder is installed; the program state reset takes it away (see
// InstalledHook).
InstalledHook<AskResponder>& AskResponderHook();
InstalledHook<ModalResponder>& ModalResponderHook();

// Runs a dialog modally and returns its result code (QDialog::exec's value). Once the
// program ends (PoolWorkEnded) no dialog opens: Rejected at once.
int RunModal(QDialog& dialog);

// Every window shown from now on lists files and folders by their names and kinds
// only: the file system models behind its path suggestions and file lists (Qt's
// print dialog's output file, Qt's file dialogs, FileOrFolderChooser) never open
// a file to guess its type or icon, so a path under /proc or a named pipe cannot
// block the window thread. Installed once; RunModal and the file choosers call it.
void KeepFileListsFromReadingFiles();

// Places a top-level window in the middle of its owner's window, or of the screen
// when it has no visible owner, and keeps it on the screen.
void CentreOnOwner(QWidget* window, const QWidget* owner);

// The program's name, the title of a message or input box asked without one (the
// window system would show the executable's name there).
inline const QString kProgramName = QStringLiteral("名片设计");

// Message and input boxes lie centred on their parent's window and run through
// RunModal, where a test's modal responder meets the real box.
// A plain message box with an OK button.
void ShowMessage(const QString& text, const QString& title = QString(), QWidget* parent = nullptr);
// A 是/否 question; true for 是.
bool AskYesNo(const QString& text, const QString& title, QWidget* parent = nullptr);
// An input box; ok is false when cancelled (the result is then empty).
QString AskText(const QString& prompt, const QString& title, const QString& initial = QString(), bool* ok = nullptr,
                QWidget* parent = nullptr);
// Folder browser; empty when cancelled.
QString AskFolder(const QString& title, const QString& start = QString(), QWidget* parent = nullptr);
// File chooser for saving; empty when cancelled. filter is a list like "*.png;*.jpg".
QString AskSaveFile(const QString& title, const QString& filter, const QString& start = QString(),
                    QWidget* parent = nullptr);
// A chooser of one existing file or folder (a tree of the disk); empty when cancelled.
// Without a responder it runs FileOrFolderChooser through RunModal.
QString AskFileOrFolder(const QString& title, const QString& start = QString(), QWidget* parent = nullptr);

class QTreeView;
class QFileSystemModel;

// The tree of files and folders behind AskFileOrFolder: "确定" takes the selected
// item, "取消" or closing gives nothing.
class FileOrFolderChooser : public QDialog {
    Q_OBJECT
public:
    FileOrFolderChooser(const QString& title, const QString& start, QWidget* parent = nullptr);
    // The chosen path (native separators); empty when nothing was taken.
    QString ChosenPath() const { return chosen_; }
    // Selects the item at path in the tree.
    void SelectPath(const QString& path);

private:
    void TakeSelection();

    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QString chosen_;
};
