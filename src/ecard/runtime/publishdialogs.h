#pragma once
// The two small windows of the publish directory: the folder-name dialog and the
// progress window of a folder being added from disk.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "shell/windowlook.h"

class QLabel;
class QLineEdit;

// Shown when a name holds one of the characters no file name may hold.
extern const QString kRefusedNameCharactersMessage;

// True when name holds none of / \ : * ? " < > |.
bool HasNoRefusedNameCharacter(const QString& name);

// Asks for a folder name: gDialogFlag 1 and gDialogText the name when one was
// accepted; gDialogFlag 0 otherwise.
class NewFolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewFolderDialog(QWidget* parent = nullptr);

    void OnNewFolderDialogCreated();
    void ConfirmFolderName();
    void CancelNewFolder();

private:
    QLineEdit* name_ = nullptr;
};

// Lists a disk folder a batch per event-loop turn while it runs modally, showing the
// path listed last; "取消" or closing the window ends the listing.
class ImportProgressWindow : public ShapedDialog {
    Q_OBJECT
public:
    explicit ImportProgressWindow(QWidget* parent = nullptr);

    // Lists folder's contents into listed (see FolderScan); true when everything was
    // listed, false when the user ended it first or it went beyond what a publish
    // directory holds (kMaxPublishEntries).
    bool ScanFolder(const QString& folder, QStringList& listed);
    void CancelImport();

signals:
    // After each batch, with the number of paths listed so far.
    void Listed(qsizetype count);

private:
    QLabel* current_ = nullptr;
};
