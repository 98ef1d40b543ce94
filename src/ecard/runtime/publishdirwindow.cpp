/*
 * Shows the virtual publish directory one virtual folder at a time: gPublishDirLocation and
 * gPublishDirDepth say where the view stands, and RefreshDirectoryView rebuilds the icon list from
 * gPublishEntries after every change. Opening loads the working copy, or starts over with the
 * three fixed entries. The buttons add disk files or scanned folders, make virtual folders,
 * delete, rename, clear, and save or import a directory file, and most of these set
 * gPublishDirChanged. A rename goes through the list's editor: the old name is kept in
 * gRenameOldName, and the edited text is judged later by a queued FinishRenameItem. Leaving
 * through "选择文件" or "返回" writes the working copy and accepts the dialog.
 */
#include "ecard/runtime/publishdirwindow.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <utility>

#include "ecard/runtime/publishdialogs.h"
#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/publishexport.h"
#include "ecard/runtime/publishscan.h"
#include "ecard/runtime/state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/textroom.h"
#include "shell/namedentries.h"
#include "shell/pickers.h"
#include "shell/projectfiles.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

// One name serves as the dialog's window name and as the key the window is registered under in
// RegisterPublishDirectoryWindows.
const QString& kWindowName = kVirtualPublishDirectoryWindow;
// Shown when IsNameFree refuses a disk item, a new folder or a rename.
const QString kNameTakenMessage = QStringLiteral("该节点下不能有相同名称的目录或者文件夹");
const QString kErrorTitle = QStringLiteral("错误");
const QString kMessageTitle = QStringLiteral("message");
const QString kHelpText = QStringLiteral(
    "  虚拟发布目录功能为用户提供一个虚拟的电子名片发布目录.在这个虚拟目录中添加的文件,将会在发布时候一并复制到发布目录"
    "中.这样子做可以在很大程度上方便用户定义发布时候所需要的文件.不需要再一个一个把文件存放到电子名片的介质上(如光盘,"
    "USB移动存储设备)");

// Paints the 399×62 picture of the banner label, the same size as its geometry in BuildControls: a
// rounded panel that shades from dark blue at the left to light blue at the right, three offset
// folders, and two lines of white text.
QImage DrawBanner()
{
    QImage banner(QSize(399, 62), QImage::Format_ARGB32_Premultiplied);
    banner.fill(Qt::transparent);
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 399, 0);
    ground.setColorAt(0, QColor(52, 108, 178));
    ground.setColorAt(1, QColor(150, 190, 232));
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0.5, 0.5, 398, 61), 8, 8);
    p.fillPath(panel, ground);
    // A stack of three folders.
    for (int i = 0; i < 3; ++i) {
        // Each folder sits 7 px right of and 6 px below the last one, and its fill darkens (green
        // 214, 202, 190). The small rectangle at its top left is the tab; for i = 2 the body is at
        // (28, 26).
        const QRectF folder(14 + i * 7, 14 + i * 6, 36, 26);
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(250, 214 - i * 12, 100 - i * 10));
        p.drawRoundedRect(folder, 3, 3);
        p.drawRect(QRectF(folder.left() + 2, folder.top() - 4, 14, 5));
    }
    p.setPen(Qt::white);
    p.setFont(SongFont(22, true, FontUnit::Pixels));
    p.drawText(QRect(78, 6, 310, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("虚拟发布目录"));
    p.setFont(SongFont(12, false, FontUnit::Pixels));
    p.drawText(QRect(80, 36, 310, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("随电子名片一同发布的文件与文件夹"));
    return banner;
}

// The icon of the three files the finished card needs to run.
QIcon RunIcon()
{
    QImage icon(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 100, 40), 1.5));
    p.setBrush(QColor(70, 170, 80));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(12, 9), QPointF(24, 16), QPointF(12, 23)}));
    return QIcon(QPixmap::fromImage(icon));
}

} // namespace

// BuildControls must run before OpenPublishDirectory, because the latter fills list_ and shows or
// hides select_, and both are made there.
VirtualPublishDirectoryWindow::VirtualPublishDirectoryWindow(QWidget* parent)
    : ShapedDialog(kWindowName, QSize(651, 601), kKeyMagenta, QStringLiteral("虚拟发布目录"), parent)
{
    setFont(SongFont(9));
    // The banner stands where the title strip's text would be.
    SetBackground(DrawWindowPicture(size(), kKeyMagenta, QString()));
    BuildControls();
    OpenPublishDirectory();
}

// Makes a named picture button at place with its caption and glyph, and connects its click to run
// on this window. The button is returned so a caller can keep it, as select_ does.
QAbstractButton* VirtualPublishDirectoryWindow::AddButton(const char* name, const QString& caption,
                                                          const QString& glyph, const QRect& place,
                                                          void (VirtualPublishDirectoryWindow::*run)())
{
    auto* button = new PictureButton(QString::fromUtf8(name), this);
    button->setGeometry(place);
    button->SetChoice(caption, glyph, QColor(52, 108, 178));
    connect(button, &QAbstractButton::clicked, this, run);
    return button;
}

void VirtualPublishDirectoryWindow::BuildControls()
{
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("图片框1"));
    banner->setGeometry(22, 15, 399, 62);
    banner->setPixmap(QPixmap::fromImage(DrawBanner()));

    auto* help = new QLabel(kHelpText, this);
    help->setObjectName(QStringLiteral("透明标签1"));
    help->setGeometry(22, 95, 610, 45);
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: #1e3f6e;"));

    // Shows "当前位置:" followed by the virtual location. Plain text keeps a name that holds markup
    // characters from being read as markup.
    location_ = new QLabel(this);
    location_->setObjectName(QStringLiteral("透明标签2"));
    location_->setGeometry(124, 158, 508, 16);
    location_->setTextFormat(Qt::PlainText);
    location_->setStyleSheet(QStringLiteral("color: #1e3f6e;"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("超级列表框1"));
    list_->setGeometry(128, 184, 504, 320);
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(32, 32));
    list_->setGridSize(QSize(96, 64));
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setWordWrap(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers); // renamed through "重命名" only
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    KeepRowsLegible(list_);
    // Activating an item enters it only if it is a folder. itemChanged drives renaming, since
    // edits start only through editItem.
    connect(list_, &QListWidget::itemActivated, this, &VirtualPublishDirectoryWindow::EnterSelectedFolder);
    connect(list_, &QListWidget::itemChanged, this, &VirtualPublishDirectoryWindow::OnItemEdited);

    AddButton("超级按钮9", QStringLiteral("后退"), QStringLiteral("←"), {26, 168, 80, 67},
              &VirtualPublishDirectoryWindow::GoToParentFolder);
    AddButton("超级按钮1", QStringLiteral("创建目录"), QStringLiteral("+"), {26, 248, 80, 67},
              &VirtualPublishDirectoryWindow::HandleCreateFolderClick);
    AddButton("超级按钮13", QStringLiteral("添加文件"), QStringLiteral("↑"), {24, 518, 54, 67},
              &VirtualPublishDirectoryWindow::HandleAddFilesClick);
    AddButton("超级按钮2", QStringLiteral("重命名"), QStringLiteral("A"), {85, 518, 54, 67},
              &VirtualPublishDirectoryWindow::StartRenameSelectedItem);
    AddButton("超级按钮3", QStringLiteral("删除"), QStringLiteral("×"), {149, 518, 54, 67},
              &VirtualPublishDirectoryWindow::DeleteSelectedEntry);
    AddButton("超级按钮4", QStringLiteral("清空"), QStringLiteral("○"), {213, 518, 54, 67},
              &VirtualPublishDirectoryWindow::ResetDirectory);
    AddButton("超级按钮5", QStringLiteral("保存架构"), QStringLiteral("S"), {295, 518, 54, 67},
              &VirtualPublishDirectoryWindow::HandleSaveSchemaClick);
    AddButton("超级按钮6", QStringLiteral("导入架构"), QStringLiteral("I"), {359, 518, 54, 67},
              &VirtualPublishDirectoryWindow::HandleImportSchemaClick);
    // Kept so OpenPublishDirectory can show the button only when the window is opened to pick an
    // item.
    select_ = AddButton("超级按钮8", QStringLiteral("选择文件"), QStringLiteral("√"), {509, 518, 54, 67},
                        &VirtualPublishDirectoryWindow::HandleSelectFileClick);
    AddButton("超级按钮7", QStringLiteral("返回"), QStringLiteral("→"), {573, 518, 54, 67},
              &VirtualPublishDirectoryWindow::HandleDirectoryReturnClick);

    // Two thin separators between the groups of the bottom row.
    for (int x : {276, 488}) {
        auto* line = new QFrame(this);
        line->setGeometry(x, 520, 3, 64);
        line->setStyleSheet(QStringLiteral("background: #9fb6d4;"));
    }

    // ShowBusy looks up the child label "标签1" made here to set the box's text.
    busy_ = MakeBusyBox(QStringLiteral("外形框3"), QRect(265, 260, 120, 80), QString(), this, QStringLiteral("图片框3"),
                        QStringLiteral("标签1"));
}

void VirtualPublishDirectoryWindow::ShowBusy(const QString& text)
{
    // When that label is not found, the box is still shown, keeping its old text.
    if (auto* label = busy_->findChild<QLabel*>(QStringLiteral("标签1")))
        label->setText(text);
    busy_->show();
    busy_->raise();
    if (isVisible())
        busy_->repaint(); // painted now: the work that follows keeps the event loop busy
}

void VirtualPublishDirectoryWindow::HideBusy()
{
    busy_->hide();
}

void VirtualPublishDirectoryWindow::OpenPublishDirectory()
{
    // The flag starts at 0 on each opening and the edits below set it, so leaving writes the
    // working copy only when this opening changed something.
    gPublishDirChanged = 0;
    ClearDirectory();
    // A working copy that is no readable directory file counts as missing.
    const QString working = WorkingSchemaPath();
    // The existence test comes first. A file that cannot be read leaves the entries empty after
    // ClearDirectory, so the fixed entries are added just as for a missing file.
    if (!QFileInfo::exists(working) || !LoadDirectorySchema(working, gPublishEntries))
        AddFixedEntries();
    RefreshDirectoryView();
    // The flag is reset to 0 after it has been read, so a dialog opened later from here, such as
    // NewFolderDialog, starts from 0.
    select_->setVisible(gDialogFlag == 1);
    if (gDialogFlag == 1)
        gDialogText.clear(); // a picker left without a choice hands back nothing
    gDialogFlag = 0;
}

// Fixed entries are matched by fullPath, which for them is the bare name. Every folder gets the
// generic folder icon, since a virtual folder's disk path is the program folder. A file whose disk
// path no longer exists gets the generic file icon.
QIcon VirtualPublishDirectoryWindow::IconFor(const QString& fullPath, bool isFolder) const
{
    // Made once, on the first call, and shared by every window after that.
    static QFileIconProvider provider;
    static const QIcon run = RunIcon();
    if (IsFixedEntryName(fullPath))
        return run;
    if (isFolder)
        return provider.icon(QFileIconProvider::Folder);
    const QFileInfo info(fullPath);
    if (!info.exists())
        return provider.icon(QFileIconProvider::File);
    return provider.icon(info);
}

void VirtualPublishDirectoryWindow::RefreshDirectoryView()
{
    // Without the blocker, clearing and filling the editable items could emit itemChanged, and
    // OnItemEdited would take the rebuild for a rename.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // Kept parallel to the rows: icon i belongs to list row i.
    gDirImageList.clear();
    for (const PublishEntry* e : EntriesIn(gPublishEntries, gPublishDirLocation)) {
        const QIcon icon = IconFor(e->fullPath, e->isDirectory == 1);
        gDirImageList.append(icon);
        // The text is the entry's name. For example "docs\a.txt\" drops its trailing "\" and shows
        // "a.txt".
        auto* item = new QListWidgetItem(icon, EntryName(e->relativePath), list_);
        // Editable, so that editItem can open an editor; NoEditTriggers keeps the user from
        // starting one any other way.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    location_->setText(QStringLiteral("当前位置:") + gPublishDirLocation);
}

int VirtualPublishDirectoryWindow::IsItemDirectory(int index) const
{
    // A negative index, or one past the last row, gives a null item and so 0. Otherwise the item
    // is looked up by its shown name in the current location.
    QListWidgetItem* item = index < 0 ? nullptr : list_->item(index);
    return item ? ItemIsDirectory(gPublishEntries, gPublishDirLocation, item->text()) : 0;
}

void VirtualPublishDirectoryWindow::HandleAddFilesClick()
{
    // An empty path means the picker was left without a choice.
    const QString path = AskFileOrFolder(QStringLiteral("请选择文件夹"), QString(), this);
    if (path.isEmpty())
        return;
    // Set once a path was chosen, whether or not AddDiskItem then adds it.
    gPublishDirChanged = 1;
    AddDiskItem(path);
}

void VirtualPublishDirectoryWindow::AddDiskItem(const QString& diskPath)
{
    // Separators are made "/" and one trailing "/" is dropped, so the name is the last part:
    // "C:/pics/" becomes "C:/pics" and the name "pics". The size test keeps a bare "/" whole.
    QString path = QDir::fromNativeSeparators(diskPath);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // A line break anywhere in the path is refused here, because the directory file cannot store
    // such an entry.
    if (!IsStorableDiskName(name) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n'))) {
        ShowMessage(kRefusedNameCharactersMessage, QString(), this);
        return;
    }
    if (!IsNameFree(name)) {
        ShowMessage(kNameTakenMessage, kErrorTitle, this);
        return;
    }
    // A single file and a folder both get a trailing "\" ("docs\a.txt\", "pics\"). Every entry
    // made here, including those a scan finds, gets the current depth.
    const QString folderPath = gPublishDirLocation + name + QLatin1Char('\\');
    const QFileInfo info(path);
    PublishEntryList added;
    if (!info.isDir()) {
        added.append(PublishEntry{folderPath, gPublishDirDepth, path, 0});
    } else {
        {
            // The scope closes the progress window before its results are read. ScanFolder fills
            // gScanPaths.
            ImportProgressWindow progress(this);
            progress.ScanFolder(path, gScanPaths); // a cancelled scan keeps what it listed
        }
        // The folder's own entry records the folder with a trailing "/".
        added.append(PublishEntry{folderPath, gPublishDirDepth, path + QLatin1Char('/'), 1});
        for (const QString& found : std::as_const(gScanPaths)) {
            // The folder path and its "/" are cut away. With path "C:/pics" and found
            // "C:/pics/sub/b.png", below becomes "sub\b.png" and the entry becomes
            // "pics\sub\b.png".
            QString below = found.mid(path.size() + 1);
            below.replace(QLatin1Char('/'), QLatin1Char('\\'));
            added.append(PublishEntry{folderPath + below, gPublishDirDepth, found, QFileInfo(found).isDir() ? 1 : 0});
        }
        // Emptied so that the next scan starts from nothing.
        gScanPaths.clear();
    }
    AddEntries(added);
    RefreshDirectoryView();
}

void VirtualPublishDirectoryWindow::AddEntries(const PublishEntryList& added)
{
    // The bounds are tested on the whole list together with added, so a scanned folder goes in
    // complete or not at all.
    if (WithinEntryBounds(gPublishEntries + added))
        gPublishEntries += added;
    else
        ShowMessage(kTooManyEntriesMessage, kErrorTitle, this);
}

void VirtualPublishDirectoryWindow::HandleCreateFolderClick()
{
    CreateVirtualFolder();
    // Set after the dialog whatever its result, even if no folder was made.
    gPublishDirChanged = 1;
}

void VirtualPublishDirectoryWindow::CreateVirtualFolder()
{
    {
        // The dialog reports through gDialogFlag 1 and gDialogText. The scope destroys it before
        // those are read.
        NewFolderDialog dialog(this);
        RunModal(dialog);
    }
    // A virtual folder records the program folder as its disk path and 1 as isDirectory.
    if (gDialogFlag == 1) {
        gDialogFlag = 0; // the flag served the dialog; a later opener starts from 0
        const QString name = gDialogText;
        if (IsNameFree(name))
            AddEntries(
                {PublishEntry{gPublishDirLocation + name + QLatin1Char('\\'), gPublishDirDepth, ProgramDir(), 1}});
        else
            ShowMessage(kNameTakenMessage, kErrorTitle, this);
        // The view is rebuilt only after a confirmed dialog, whether the name was free or taken.
        RefreshDirectoryView();
    }
    // Cleared in every case, so a later reader of gDialogText does not find this name.
    gDialogText.clear();
}

void VirtualPublishDirectoryWindow::DeleteSelectedEntry()
{
    QListWidgetItem* item = list_->currentItem();
    // The current item can be unselected, so both tests are needed before anything is removed.
    if (!item || !item->isSelected())
        return;
    // Fixed entries are protected only at the root. An item with the same name inside a folder can
    // be deleted.
    if (gPublishDirLocation.isEmpty() && IsFixedEntryName(item->text())) {
        ShowMessage(QStringLiteral("不能删除此文件,此文件是电子名片的运行必备文件"), QString(), this);
        return;
    }
    // The item's entry goes, with its "\" form and everything below it, so a folder is removed
    // together with its contents.
    if (RemoveItemEntries(gPublishEntries, gPublishDirLocation, item->text()) > 0)
        gPublishDirChanged = 1;
    RefreshDirectoryView();
}

void VirtualPublishDirectoryWindow::ResetDirectory()
{
    // Returns to the state of a new directory: no entries, the root location, depth 0, then the
    // three fixed entries.
    ClearDirectory();
    gPublishDirLocation.clear();
    gPublishDirChanged = 1;
    gPublishDirDepth = 0;
    AddFixedEntries();
    RefreshDirectoryView();
}

void VirtualPublishDirectoryWindow::StartRenameSelectedItem()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected())
        return;
    // Recorded before the editor opens, so FinishRenameItem can compare against the old name and
    // find the entries by it.
    RememberRenamedItem(list_->row(item));
    list_->editItem(item);
}

void VirtualPublishDirectoryWindow::RememberRenamedItem(int index)
{
    if (QListWidgetItem* item = list_->item(index))
        gRenameOldName = item->text();
}

void VirtualPublishDirectoryWindow::OnItemEdited(QListWidgetItem* item)
{
    // The edit is judged once the editor has closed: messages and the refresh must not
    // run inside the list's own commit.
    editedName_ = item->text();
    // Several changes can arrive before the queued call runs. Only the last text is kept, and only
    // one FinishRenameItem is queued.
    if (renamePending_)
        return;
    renamePending_ = true;
    QMetaObject::invokeMethod(this, &VirtualPublishDirectoryWindow::FinishRenameItem, Qt::QueuedConnection);
}

void VirtualPublishDirectoryWindow::FinishRenameItem()
{
    renamePending_ = false;
    const QString name = editedName_;
    // An empty or unchanged edit keeps the name without a word.
    if (name.isEmpty() || name == gRenameOldName) {
        RestoreRejectedRename();
        return;
    }
    // A "\" would move the entry into another folder.
    if (!HasNoRefusedNameCharacter(name)) {
        ShowMessage(kRefusedNameCharactersMessage, QString(), this);
        RestoreRejectedRename();
        return;
    }
    if (!IsNameFree(name)) {
        ShowMessage(kNameTakenMessage, kErrorTitle, this);
        RestoreRejectedRename();
        return;
    }
    // Only the item's part of each path changes. Renaming "pics" to "img" turns "pics\sub\b.png"
    // into "img\sub\b.png".
    RenameItemEntries(gPublishEntries, gPublishDirLocation, gRenameOldName, name);
    gPublishDirChanged = 1;
    RefreshDirectoryView();
}

void VirtualPublishDirectoryWindow::RestoreRejectedRename()
{
    // The model never changed: the refresh shows the old name again.
    RefreshDirectoryView();
}

void VirtualPublishDirectoryWindow::EnterSelectedFolder(QListWidgetItem* item)
{
    // Only items whose isDirectory is 1 are entered; activating a file does nothing.
    if (!item || IsItemDirectory(list_->row(item)) != 1)
        return;
    // The location grows by the name plus "\": "" becomes "pics\", then "pics\sub\".
    gPublishDirLocation += item->text() + QLatin1Char('\\');
    ++gPublishDirDepth;
    RefreshDirectoryView();
}

void VirtualPublishDirectoryWindow::GoToParentFolder()
{
    // EntryFolder strips the last part: "pics\sub\" becomes "pics\", and "pics\" becomes "" (the
    // root).
    if (!gPublishDirLocation.isEmpty())
        gPublishDirLocation = EntryFolder(gPublishDirLocation);
    RefreshDirectoryView();
}

// The busy box is painted at once because the write blocks the event loop. The window closes even
// after a failed write, once the failure has been reported.
void VirtualPublishDirectoryWindow::LeaveWithWorkingCopy()
{
    ShowBusy(QStringLiteral("正在保存默认架构"));
    const bool saved = SaveWorkingSchema();
    HideBusy();
    if (!saved)
        ShowMessage(QStringLiteral("保存失败"), kMessageTitle, this);
    accept();
}

void VirtualPublishDirectoryWindow::HandleSelectFileClick()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected())
        return; // nothing selected: nothing to hand back
    // The handed-back path is the location plus the shown name, for example "docs\" + "a.txt" =
    // "docs\a.txt". For an entry stored as "docs\a.txt\", ResolveVirtualPathEitherWay accepts this
    // form.
    gDialogText = gPublishDirLocation + item->text();
    LeaveWithWorkingCopy();
}

void VirtualPublishDirectoryWindow::HandleDirectoryReturnClick()
{
    LeaveWithWorkingCopy();
}

void VirtualPublishDirectoryWindow::HandleSaveSchemaClick()
{
    // An existing schema file is updated without a question; a target that is no
    // regular file (a device, a pipe, a dangling link) is refused by the write.
    RunSaveFlow({.tellSettingsUnreadable = false,
                 .extension = QStringLiteral(".vtjg"),
                 .askOverwrite = false,
                 .showBusy = [this] { ShowBusy(QStringLiteral("正在保存架构")); },
                 .hideBusy = [this] { HideBusy(); },
                 .write = [](const QString& path) {
                     // Writes gPublishEntries, the default list of SaveDirectorySchema.
                     return SaveDirectorySchema(path) ? SaveOutcome::Saved : SaveOutcome::Failed;
                 },
                 .savedText = QStringLiteral("已经成功保存到"),
                 .savedNamesPath = true,
                 .failedText = QStringLiteral("保存失败"),
                 .title = kMessageTitle,
                 .parent = this});
}

void VirtualPublishDirectoryWindow::HandleImportSchemaClick()
{
    // The picker reports through gDialogText. Clearing it before and after keeps a stale path from
    // being taken as a choice.
    gDialogText.clear();
    RunFilePickerDialog();
    const QString chosen = gDialogText;
    gDialogText.clear();
    if (chosen.isEmpty() ||
        !AskYesNo(QStringLiteral("是否要导入架构文件?导入架构文件后将会清除当前的虚拟发布目录架构."), kMessageTitle,
                  this))
        return;
    ShowBusy(QStringLiteral("正在导入架构"));
    // A file that cannot be read leaves the entries as they were. A file that loads moves the view
    // back to the root.
    const bool loaded = LoadDirectorySchema(chosen, gPublishEntries);
    if (loaded) {
        gPublishDirChanged = 1;
        RefreshDirectoryView();
    }
    HideBusy();
    if (!loaded)
        ShowMessage(QStringLiteral("不是有效的架构文件"), kMessageTitle, this);
}

void RegisterPublishDirectoryWindows()
{
    // Each opening builds a fresh window on the stack and runs it modally; the window is destroyed
    // when it closes.
    RegisterNamedEntry(kWindowName, [] {
        VirtualPublishDirectoryWindow window;
        RunModal(window);
    });
    // The card export is registered here as well, under its own operation name.
    RegisterNamedEntry(kExportECardOperation, [] { ExportECard(); });
}
