#pragma once
// The program's own file pickers. Neither is told what to show: each chooses its file
// filter from the windows loaded when it opens. Both return the chosen path in
// gDialogText, the empty text when cancelled.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "shell/windowlook.h"

class QMenu;

// 驱动器框1: the roots of the file system the user can start from.
class DriveBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveBox(QWidget* parent);
    QString Drive() const; // root path of the chosen drive
    // Chooses the drive holding path (the longest root that is a prefix of it).
    void ShowDriveOf(const QString& path);
};

// 目录框1: the current folder with the folders above it and the folders inside it;
// activating an entry (double click, Enter) opens that folder.
class FolderBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderBox(QWidget* parent);
    QString Folder() const { return folder_; }
    void SetFolder(const QString& folder); // emits folderChanged

signals:
    void folderChanged(const QString& folder);

private:
    QString folder_;
};

// 文件框1: the files of a folder that match the filter ("*.jpg;*.gif", case ignored).
class FileBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileBox(QWidget* parent);
    void SetFilter(const QString& filter);
    QString Filter() const { return filter_; }
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    QString SelectedFileName() const; // empty when no file is selected

private:
    void Refill();
    QString filter_;
    QString folder_;
};

// What the two pickers share: drive, folder and file boxes, the quick-jump menu and
// the three picture buttons (jump, accept, cancel).
class PickerDialog : public ShapedDialog {
    Q_OBJECT
public:
    struct Layout {
        QSize size;
        QRect drive, folder, files, jump, accept, cancel;
    };
    PickerDialog(const QString& objectName, const Layout& layout);

    FolderBox* Folders() const { return folders_; }
    FileBox* Files() const { return files_; }

    void ShowJumpMenu();
    void JumpToDesktop();
    void JumpToDocuments();
    // Accept with a selected file: gDialogText := its path, the picker closes.
    virtual void AcceptFile();
    // gDialogText := "", the picker closes.
    void CancelPicker();

public slots:
    void reject() override; // closing the picker is cancelling it

protected:
    // The folder shown changed: by the drive box, the folder box or a jump.
    virtual void OnFolderShown(bool byJump);

private:
    void JumpTo(const QString& folder);

    DriveBox* drives_ = nullptr;
    FolderBox* folders_ = nullptr;
    FileBox* files_ = nullptr;
    QMenu* jumpMenu_ = nullptr;
    bool jumping_ = false;
};

class OpenProjectDialog : public PickerDialog {
    Q_OBJECT
public:
    OpenProjectDialog();
    void PreviewProjectFile();

protected:
    void OnFolderShown(bool byJump) override;

private:
    QLabel* board_ = nullptr;
    QLabel* noPreview_ = nullptr;
};

class FilePickerDialog : public PickerDialog {
    Q_OBJECT
public:
    FilePickerDialog();
    void AcceptFile() override;
};

// The file filter of FilePickerDialog for the windows loaded now.
QString FilePickerFilter();
// The file filter and cipher algorithm of OpenProjectDialog for the windows loaded now
// (algorithm 0 when neither new-project dialog is loaded).
QString ProjectPickerFilter();
int ProjectPickerAlgorithm();

// Open the pickers modally; the result is in gDialogText.
void RunOpenProjectDialog();
void RunFilePickerDialog();
