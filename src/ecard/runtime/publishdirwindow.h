#pragma once
// The publish directory window: a small file manager over the virtual publish
// directory, one virtual folder at a time. Opened to manage the directory
// (gDialogFlag 0) or to pick an item from it (gDialogFlag 1: "选择文件" hands the
// virtual path back in gDialogText; "返回" or closing leave it empty).
#include <QIcon>
#include <QList>
#include <QString>

#include "ecard/runtime/publishdir.h"
#include "shell/windowlook.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;

class VirtualPublishDirectoryWindow : public ShapedDialog {
    Q_OBJECT
public:
    explicit VirtualPublishDirectoryWindow(QWidget* parent = nullptr);

    void OpenPublishDirectory();
    void RefreshDirectoryView();

    void HandleAddFilesClick();
    void AddDiskItem(const QString& diskPath);
    // Appends added to the directory, or says why not when it would go beyond the
    // entry bounds (nothing is added then).
    void AddEntries(const PublishEntryList& added);
    void HandleCreateFolderClick();
    void CreateVirtualFolder();
    void DeleteSelectedEntry();
    void ResetDirectory();
    void StartRenameSelectedItem();
    void RememberRenamedItem(int index);
    void FinishRenameItem();
    void RestoreRejectedRename();
    void EnterSelectedFolder(QListWidgetItem* item);
    void GoToParentFolder();
    void HandleSelectFileClick();
    void HandleDirectoryReturnClick();
    void HandleSaveSchemaClick();
    void HandleImportSchemaClick();

    // isDirectory of the entry that the list item at index stands for; 0 for -1.
    int IsItemDirectory(int index) const;

private:
    void BuildControls();
    QAbstractButton* AddButton(const char* name, const QString& caption, const QString& glyph, const QRect& place,
                               void (VirtualPublishDirectoryWindow::*run)());
    QIcon IconFor(const QString& fullPath, bool isFolder) const;
    void ShowBusy(const QString& text);
    void HideBusy();
    void LeaveWithWorkingCopy();
    void OnItemEdited(QListWidgetItem* item);

    QListWidget* list_ = nullptr;
    QLabel* location_ = nullptr;
    QFrame* busy_ = nullptr;
    QAbstractButton* select_ = nullptr;
    QString editedName_;
    bool renamePending_ = false;
};

// Registers the publish directory window and the card export with the registry.
void RegisterPublishDirectoryWindows();
