/*
 * Builds the program's own file pickers from a drive box, a folder box and a file box that feed
 * each other: a chosen drive sets the folder box to its root, and each folder shown goes through
 * folderChanged to the file box and then to OnFolderShown. PickerDialog holds what both pickers
 * share and returns the chosen path in gDialogText, emptied whenever the picker closes without a
 * file. The filters and the cipher algorithm depend on which windows are loaded when a picker
 * opens.
 */
#include "shell/pickers.h"

#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>

#include "platform/dialogs.h"
#include "platform/projectcipher.h"
#include "platform/textroom.h"
#include "shell/folderlisting.h"
#include "shell/loadedwindows.h"
#include "shell/namedentries.h"
#include "shell/presslabel.h"
#include "shell/projectpreview.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

// Item data role of folder box entries: the full path of the folder, since the shown text is only
// an indented name.
constexpr int kPathRole = Qt::UserRole;

// The file system root comes first, then each valid mounted volume under /media/, /mnt/ or
// /run/media/ that is a directory and not listed yet; other mounts are left out.
QStringList DriveRoots()
{
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        const bool removable = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/")) ||
                               root.startsWith(QLatin1String("/run/media/"));
        if (removable && volume.isValid() && QFileInfo(root).isDir() && !roots.contains(root))
            roots << root;
    }
    return roots;
}

enum class PictureButtonKind { Jump, Accept, Cancel };

// Paints one picture button as a shaded circle in the kind's colour (red cancel, green accept,
// blue jump) with a white cross, tick or folder-and-arrow; save and restore keep the caller's pen,
// brush and hints.
void DrawRoundButton(QPainter& p, const QRect& place, PictureButtonKind kind)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = kind == PictureButtonKind::Cancel   ? QColor(186, 64, 52)
                          : kind == PictureButtonKind::Accept ? QColor(46, 140, 70)
                                                              : QColor(44, 98, 170);
    QLinearGradient ground(place.topLeft(), place.bottomLeft());
    ground.setColorAt(0, accent.lighter(140));
    ground.setColorAt(1, accent);
    p.setPen(QPen(accent.darker(130), 1));
    p.setBrush(ground);
    p.drawEllipse(QRectF(place).adjusted(1, 1, -1, -1));
    const QPointF c = QRectF(place).center();
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (kind == PictureButtonKind::Accept) {
        p.drawPolyline(QPolygonF({c + QPointF(-8, 0), c + QPointF(-2, 7), c + QPointF(9, -7)}));
    } else if (kind == PictureButtonKind::Cancel) {
        p.drawLine(c + QPointF(-7, -7), c + QPointF(7, 7));
        p.drawLine(c + QPointF(7, -7), c + QPointF(-7, 7));
    } else {
        // A folder with an arrow: go somewhere quickly.
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(QColor(255, 255, 255, 60));
        QPainterPath folder;
        folder.moveTo(c + QPointF(-10, -6));
        folder.lineTo(c + QPointF(-4, -6));
        folder.lineTo(c + QPointF(-2, -3));
        folder.lineTo(c + QPointF(10, -3));
        folder.lineTo(c + QPointF(10, 8));
        folder.lineTo(c + QPointF(-10, 8));
        folder.closeSubpath();
        p.drawPath(folder);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(c + QPointF(-4, 3), c + QPointF(4, 3));
        p.drawPolyline(QPolygonF({c + QPointF(1, 0), c + QPointF(4, 3), c + QPointF(1, 6)}));
    }
    p.restore();
}

// The picture of a picker: a rounded panel on the green key colour with the captions
// of its boxes and its three round buttons.
QImage DrawPickerPicture(const PickerDialog::Layout& layout)
{
    WindowBackground look;
    look.size = layout.size;
    look.key = kKeyGreen;
    look.radius = 12;
    look.groundTop = QColor(248, 250, 253);
    look.groundBottom = QColor(224, 232, 243);
    QImage picture = DrawWindowBackground(look);
    QPainter p(&picture);
    // The left column on a tinted band.
    QPainterPath band;
    // The band runs from x 8 to 22 pixels past the drive box's right edge: in the open-project
    // layout the box ends at 195, so the band is 209 wide, with 6 pixels left above and below.
    band.addRoundedRect(QRectF(8, 6, layout.drive.right() + 14, layout.size.height() - 12), 8, 8);
    p.fillPath(band, QColor(214, 226, 242));
    p.setFont(SongFont(9, true));
    p.setPen(kCaptionText);
    p.drawText(QRect(layout.drive.left(), layout.drive.top() - 22, layout.drive.width(), 20),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("驱动器:"));
    p.drawText(QRect(layout.folder.left(), layout.folder.top() - 22, layout.folder.width(), 20),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("文件夹:"));
    p.setFont(SongFont(9));
    const QList<QPair<QRect, PictureButtonKind>> buttons = {{layout.jump, PictureButtonKind::Jump},
                                                            {layout.accept, PictureButtonKind::Accept},
                                                            {layout.cancel, PictureButtonKind::Cancel}};
    const QStringList captions = {QStringLiteral("快速跳转"), QStringLiteral("确定"), QStringLiteral("取消")};
    // captions[i] belongs to buttons[i], centred in a 60-pixel strip 2 pixels under its button.
    for (int i = 0; i < 3; ++i) {
        DrawRoundButton(p, buttons[i].first, buttons[i].second);
        p.setPen(kCaptionText);
        p.drawText(QRect(buttons[i].first.center().x() - 30, buttons[i].first.bottom() + 2, 60, 18), Qt::AlignCenter,
                   captions[i]);
    }
    return picture;
}

} // namespace

// ---------------------------------------------------------------------------------

DriveBox::DriveBox(QWidget* parent) : QComboBox(parent)
{
    // Each entry carries its root path as both text and data; Drive reads the data back.
    setObjectName(QStringLiteral("驱动器框1"));
    for (const QString& root : DriveRoots())
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), root, root);
}

QString DriveBox::Drive() const
{
    return currentData().toString();
}

// Starting from entry 0, the file system root, an entry wins only with a strictly longer root that
// starts path: for "/media/usb/pics" with roots "/" and "/media/usb" the box shows "/media/usb".
// The box's signals stay quiet.
void DriveBox::ShowDriveOf(const QString& path)
{
    int best = 0;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (path.startsWith(root) && root.size() > itemData(best).toString().size())
            best = i;
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(best);
}

FolderBox::FolderBox(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("目录框1"));
    setIconSize(QSize(16, 16));
    KeepRowsLegible(this);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetFolder(item->data(kPathRole).toString()); });
}

void FolderBox::SetFolder(const QString& folder)
{
    folder_ = QDir::cleanPath(QDir(folder).absolutePath());
    clear();
    // The chain from the root down to the folder, then the folders inside it.
    QStringList chain;
    // Climbs with cdUp, prepending each level, so "/data/cards/pics" gives "/", "/data",
    // "/data/cards", "/data/cards/pics"; the loop stops at the root or where cdUp fails.
    for (QDir dir(folder_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QString indentUnit = QStringLiteral("  ");
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString& path = chain[depth];
        const QString name = depth == 0 ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(open, indentUnit.repeated(depth) + name, this);
        item->setData(kPathRole, path);
    }
    // The current row is the folder itself, the last entry of the chain, before its subfolders are
    // added below it.
    setCurrentRow(count() - 1);
    // Subfolders are indented one level deeper than the folder, with closed icons and their full
    // paths in kPathRole.
    const QString inner = indentUnit.repeated(chain.size());
    for (const QString& name : ListSubfolders(folder_)) {
        auto* item = new QListWidgetItem(closed, inner + name, this);
        item->setData(kPathRole, QDir(folder_).filePath(name));
    }
    emit folderChanged(folder_);
}

FileBox::FileBox(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("文件框1"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    KeepRowsLegible(this);
}

void FileBox::SetFilter(const QString& filter)
{
    filter_ = filter;
    Refill();
}

void FileBox::SetFolder(const QString& folder)
{
    folder_ = folder;
    Refill();
}

// Signals are blocked, so clearing and refilling emit no selection change, and the list ends with
// no current row: after every refill SelectedFileName is empty until the user picks a file.
void FileBox::Refill()
{
    const QSignalBlocker quiet(this);
    clear();
    if (!folder_.isEmpty())
        addItems(ListFilesMatching(folder_, filter_));
    setCurrentRow(-1);
}

QString FileBox::SelectedFileName() const
{
    const QListWidgetItem* item = currentItem();
    // A current item can exist without being selected; only one that is both counts as chosen.
    return item && item->isSelected() ? item->text() : QString();
}

PickerDialog::PickerDialog(const QString& objectName, const Layout& layout)
    : ShapedDialog(objectName, layout.size, kKeyGreen, QString())
{
    setFont(SongFont(9));
    SetBackground(DrawPickerPicture(layout));

    drives_ = new DriveBox(this);
    // The drive combo box is 2 pixels taller on each side than its layout place, so 20 becomes 24.
    drives_->setGeometry(layout.drive.adjusted(0, -2, 0, 2));
    folders_ = new FolderBox(this);
    folders_->setGeometry(layout.folder);
    files_ = new FileBox(this);
    files_->setGeometry(layout.files);

    auto* jump = new PressLabel(QStringLiteral("透明标签3"), layout.jump, this);
    auto* accept = new PressLabel(QStringLiteral("透明标签2"), layout.accept, this);
    auto* cancel = new PressLabel(QStringLiteral("透明标签1"), layout.cancel, this);
    connect(jump, &PressLabel::pressed, this, &PickerDialog::ShowJumpMenu);
    connect(accept, &PressLabel::pressed, this, &PickerDialog::AcceptFile);
    connect(cancel, &PressLabel::pressed, this, &PickerDialog::CancelPicker);

    jumpMenu_ = new QMenu(this);
    jumpMenu_->setObjectName(QStringLiteral("快速跳转"));
    jumpMenu_->setTitle(QStringLiteral("快速跳转"));
    jumpMenu_->addAction(QStringLiteral("桌面"), this, &PickerDialog::JumpToDesktop);
    jumpMenu_->addAction(QStringLiteral("我的文档"), this, &PickerDialog::JumpToDocuments);

    connect(drives_, &QComboBox::activated, this, [this] { folders_->SetFolder(drives_->Drive()); });
    // Each folder shown, by drive, folder box or jump, refills the file box first, then tells
    // OnFolderShown whether a jump caused it.
    connect(folders_, &FolderBox::folderChanged, this, [this](const QString& folder) {
        files_->SetFolder(folder);
        OnFolderShown(jumping_);
    });

    // The boxes start in the working folder, as the program's folder boxes always did.
    const QString start = QDir::currentPath();
    // This SetFolder runs before any subclass is built, so the empty base OnFolderShown is called,
    // and a subclass's filter takes effect only when it calls SetFilter afterwards.
    drives_->ShowDriveOf(start);
    folders_->SetFolder(start);
}

void PickerDialog::OnFolderShown(bool) {}

void PickerDialog::ShowJumpMenu()
{
    jumpMenu_->popup(QCursor::pos());
}

void PickerDialog::JumpTo(const QString& folder)
{
    // jumping_ is true only across SetFolder, so the folderChanged handler passes byJump true for
    // a jump and false for every other change.
    jumping_ = true;
    folders_->SetFolder(folder);
    drives_->ShowDriveOf(folders_->Folder());
    jumping_ = false;
}

void PickerDialog::JumpToDesktop()
{
    JumpTo(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

void PickerDialog::JumpToDocuments()
{
    JumpTo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// The path is the file box's folder joined with the selected name; with nothing selected the
// picker stays open.
void PickerDialog::AcceptFile()
{
    const QString name = files_->SelectedFileName();
    if (name.isEmpty())
        return; // no file chosen: the picker stays
    gDialogText = QDir(files_->Folder()).filePath(name);
    accept();
}

void PickerDialog::CancelPicker()
{
    reject();
}

// Every way of closing without accepting, the cancel button, Esc or the close box, empties
// gDialogText first, so callers read an empty path as cancelled.
void PickerDialog::reject()
{
    gDialogText.clear();
    QDialog::reject();
}

// ---------------------------------------------------------------------------------

QString ProjectPickerFilter()
{
    // The e-card dialog is checked before the paper one, so with both loaded the e-card filter
    // wins; ProjectPickerAlgorithm keeps the same order so the two always agree.
    if (IsWindowLoaded(kNewECardDialog))
        return QStringLiteral("*.vte");
    if (IsWindowLoaded(kNewPaperCardDialog))
        return QStringLiteral("*.vtb");
    return QStringLiteral("*");
}

int ProjectPickerAlgorithm()
{
    if (IsWindowLoaded(kNewECardDialog))
        return kElectronicProjectAlgorithm;
    if (IsWindowLoaded(kNewPaperCardDialog))
        return kPaperProjectAlgorithm;
    return 0;
}

QString FilePickerFilter()
{
    // The first loaded window in this order decides: paper designer, publish directory window,
    // e-card designer; otherwise media files.
    if (IsWindowLoaded(kPaperDesignerWindow))
        return QStringLiteral("*.mdb");
    if (IsWindowLoaded(kVirtualPublishDirectoryWindow))
        return QStringLiteral("*.vtjg");
    if (IsWindowLoaded(kECardDesignerWindow))
        return QStringLiteral("*.jpg;*.gif;*.bmp");
    return QStringLiteral("*.wmv;*.mp3;*.mpg;*.wma;*.wav;*.mid;*.avi;*.mpeg");
}

OpenProjectDialog::OpenProjectDialog()
    : PickerDialog(kOpenProjectDialog,
                   {QSize(479, 318), QRect(33, 28, 163, 20), QRect(31, 82, 167, 160), QRect(265, 15, 184, 136),
                    QRect(41, 256, 38, 38), QRect(102, 256, 38, 38), QRect(158, 257, 38, 38)})
{
    setWindowTitle(QStringLiteral("打开项目"));
    // The preview frame and its caption are painted into the shared background, the frame one
    // pixel outside the board.
    QImage picture = Background();
    {
        QPainter p(&picture);
        p.setPen(QColor(150, 170, 198));
        p.setBrush(Qt::white);
        p.drawRect(QRect(278, 171, 161, 121));
        p.setFont(SongFont(9, true));
        p.setPen(kCaptionText);
        p.drawText(QRect(279, 151, 160, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("预览:"));
    }
    SetBackground(picture);

    board_ = new QLabel(this);
    board_->setObjectName(QStringLiteral("画板1"));
    board_->setGeometry(279, 172, 160, 120);
    board_->setAlignment(Qt::AlignCenter);
    board_->setStyleSheet(QStringLiteral("background: white;"));
    // Same place as the board and created after it, so it lies on top; shown only for electronic
    // projects, where it covers the board.
    noPreview_ = new QLabel(QStringLiteral("没有预览"), this);
    noPreview_->setObjectName(QStringLiteral("标签1"));
    noPreview_->setGeometry(279, 172, 160, 120);
    noPreview_->setAlignment(Qt::AlignCenter);
    noPreview_->setStyleSheet(QStringLiteral("background: white; color: #6a7890;"));
    noPreview_->setFont(SongFont(10, true));
    noPreview_->setVisible(ProjectPickerAlgorithm() == kElectronicProjectAlgorithm);

    // Refills the file box, which the base constructor filled with an empty filter.
    Files()->SetFilter(ProjectPickerFilter());
    connect(Files(), &QListWidget::itemSelectionChanged, this, &OpenProjectDialog::PreviewProjectFile);
}

// A refill leaves no file selected, so any folder change from the drive or folder box clears the
// board, while after a jump the last preview stays.
void OpenProjectDialog::OnFolderShown(bool byJump)
{
    if (!byJump && Files()->SelectedFileName().isEmpty())
        board_->clear();
}

// With no selection the board keeps its picture; a file with no preview clears it; otherwise the
// preview is scaled into the board keeping its proportions.
void OpenProjectDialog::PreviewProjectFile()
{
    const QString name = Files()->SelectedFileName();
    if (name.isEmpty())
        return;
    const QImage picture =
        ProjectPreviewPicture(QDir(Files()->Folder()).filePath(name), ProjectPickerAlgorithm(), board_->size());
    if (picture.isNull()) {
        board_->clear();
        return;
    }
    board_->setPixmap(
        QPixmap::fromImage(picture).scaled(board_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

FilePickerDialog::FilePickerDialog()
    : PickerDialog(kFilePickerDialog,
                   {QSize(478, 261), QRect(31, 28, 163, 20), QRect(29, 82, 167, 160), QRect(263, 15, 184, 161),
                    QRect(279, 196, 38, 38), QRect(340, 196, 38, 38), QRect(396, 197, 38, 38)})
{
    setWindowTitle(QStringLiteral("选择文件"));
    Files()->SetFilter(FilePickerFilter());
}

void FilePickerDialog::AcceptFile()
{
    // Checked here too: without it an empty choice would keep the picker open yet still run the
    // table chooser.
    if (Files()->SelectedFileName().isEmpty())
        return;
    PickerDialog::AcceptFile();
    // In the paper designer the chosen file is a database: its table is chosen next,
    // before the caller gets control back.
    if (IsWindowLoaded(kPaperDesignerWindow))
        RunNamedEntry(kTableChooserDialog);
}

void RunOpenProjectDialog()
{
    OpenProjectDialog dialog;
    RunModal(dialog);
}

void RunFilePickerDialog()
{
    FilePickerDialog dialog;
    RunModal(dialog);
}
