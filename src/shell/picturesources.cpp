/*
 * Builds two picture pickers, each a shaped window with a grid of thumbnail boxes paged over a
 * file list, and the stepping rule of the library's category strip. PictureGridWindow places
 * copies of ThumbnailBox, fills each page through ThumbnailMaker, and pages with NextPageStep and
 * PreviousPageStep. A press goes Press, then FileRead on the window thread after the file is read
 * elsewhere, then Pick, either at once or through ThumbnailCame once the thumbnail has come, then
 * an optional pool Conversion, then Hand, which leaves the bytes in gDialogBytes and accepts.
 * picking_ and awaited_ keep other presses out while one is under way.
 */
#include "shell/picturesources.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/folderlisting.h"
#include "shell/inputhold.h"
#include "shell/loadedwindows.h"
#include "shell/namedcontrols.h"
#include "shell/picturefiles.h"
#include "shell/state.h"
#include "shell/thumbnailmaker.h"
#include "shell/windownames.h"

namespace {

// Edge of each square box; thumbnails are asked for at kBoxSize - 2 = 98 so they sit inside the
// 1-pixel border on each side.
constexpr int kBoxSize = 100;
// Width of the frame that clips the category strip; the strip steps only when it is wider than
// this.
constexpr int kViewportWidth = 703;
constexpr int kCategoryButtonWidth = 100;
constexpr int kCategoryButtonHeight = 67;

// Ends in "/" so a category name and a further "/" can be appended directly to form a folder.
QString LibraryRoot()
{
    return ProgramPath(QStringLiteral("pic")) + QLatin1Char('/');
}

} // namespace

ThumbnailBox::ThumbnailBox(QWidget* parent) : QLabel(parent)
{
    setFixedSize(kBoxSize, kBoxSize);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #b7c4d6; }"));
    setCursor(Qt::PointingHandCursor);
}

// Clearing first removes a name or picture left from the previous page; with the tag set and
// shown_ false the box reports Expecting until Show is called.
void ThumbnailBox::Expect(const QString& path)
{
    Clear();
    tag_ = path;
    setToolTip(path.section(QLatin1Char('/'), -1));
}

// shown_ is set even for a null thumbnail, so Expecting turns false in both cases.
void ThumbnailBox::Show(const QImage& thumbnail)
{
    shown_ = true;
    if (!thumbnail.isNull()) {
        setPixmap(QPixmap::fromImage(thumbnail));
        return;
    }
    // Clearing the tag while setting the name as text is exactly the state Unreadable tests for
    // (empty tag, non-empty text); the name is elided to 100 - 8 = 92 pixels.
    const QString name = tag_.section(QLatin1Char('/'), -1);
    tag_.clear();
    setText(fontMetrics().elidedText(name, Qt::ElideMiddle, kBoxSize - 8));
}

// QLabel::clear drops both text and pixmap, so a cleared box is neither Expecting nor Unreadable
// and its Tag is empty.
void ThumbnailBox::Clear()
{
    tag_.clear();
    shown_ = false;
    clear();
    setToolTip(QString());
}

// The box passes itself, so one Press handler serves every box.
void ThumbnailBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed(this);
}

// files, position and thumbs are held by reference and outlive the window; thumbs_ is emptied and
// refilled with this window's boxes. Boxes are numbered row * columns + column + 1, e.g. row 1,
// column 2 of 6 columns gives 9, placed at x = 32 + 128 * 2 = 288.
PictureGridWindow::PictureGridWindow(const QString& objectName, const QString& title, const Layout& layout,
                                     QStringList& files, int32_t& position, QList<QPointer<QLabel>>& thumbs,
                                     QWidget* parent)
    : ShapedDialog(objectName, QSize(800, 600), kKeyMagenta, title, parent), files_(files), position_(position),
      thumbs_(thumbs)
{
    setFont(SongFont(9));
    // Every box is a copy of the hidden template box; all share one press handler.
    auto* templateBox = new ThumbnailBox(this);
    templateBox->setObjectName(QStringLiteral("图片框1"));
    templateBox->hide();
    thumbs_.clear();
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            auto* box = new ThumbnailBox(this);
            box->setObjectName(QStringLiteral("缩略图%1").arg(row * layout.columns + column + 1));
            box->move(32 + 128 * column, layout.top + layout.rowStep * row);
            connect(box, &ThumbnailBox::pressed, this, &PictureGridWindow::Press);
            thumbs_.append(box);
        }
    }

    QPushButton* cancel =
        AddCommandButton(this, "超级按钮2", QStringLiteral("取消选择"), QRect(472, layout.buttonsY, 80, 28));
    QPushButton* previous =
        AddCommandButton(this, "超级按钮3", QStringLiteral("上一页"), QRect(584, layout.buttonsY, 80, 28));
    QPushButton* next =
        AddCommandButton(this, "超级按钮1", QStringLiteral("下一页"), QRect(696, layout.buttonsY, 80, 28));
    // gDialogBytes is emptied before rejecting, so the caller sees no picture after a cancel.
    connect(cancel, &QPushButton::clicked, this, [this] {
        gDialogBytes.clear();
        reject();
    });
    connect(previous, &QPushButton::clicked, this, &PictureGridWindow::ShowPreviousPage);
    connect(next, &QPushButton::clicked, this, &PictureGridWindow::ShowNextPage);
    AddCloseBox(this);

    busy_ =
        MakeBusyBox(QStringLiteral("外形框3"), QRect(layout.busyAt, QSize(120, 80)), QStringLiteral("处理中."), this);
    // Transparent to the mouse so presses reach the boxes under the busy panel.
    busy_->setAttribute(Qt::WA_TransparentForMouseEvents);
    maker_ = new ThumbnailMaker(this);
    // The panel hides once the maker reports every request delivered.
    connect(maker_, &ThumbnailMaker::allDelivered, this, [this] { SetBusy(false); });
}

PictureGridWindow::~PictureGridWindow() = default;

void PictureGridWindow::ClearBoxes()
{
    // Thumbnails still being made for the boxes are dropped with them, and so is a
    // press waiting for one.
    awaited_ = nullptr;
    awaitedBytes_.clear();
    hold_.reset();
    maker_->Restart();
    SetBusy(false);
    // A box already destroyed yields a null QPointer and is skipped by the cast.
    for (const QPointer<QLabel>& box : thumbs_)
        if (auto* thumb = qobject_cast<ThumbnailBox*>(box.data()))
            thumb->Clear();
}

void PictureGridWindow::SetBusy(bool busy)
{
    busy_->setVisible(busy);
    if (busy)
        busy_->raise();
}

// Only entries from pageStart_ up to position_ get boxes; e.g. with pageStart_ 24 and position_
// 30, boxes 0 to 5 take entries 24 to 29 and the rest stay cleared.
void PictureGridWindow::FillPage()
{
    ClearBoxes();
    // Thumbnails are made for the shown page only, on the pool; each box is its
    // file's box at once and shows its thumbnail when it comes. A JPEG is decoded at
    // a fraction of its size, every other picture through all its pixels: those are
    // started first, so that the slowest do not start last.
    std::vector<std::pair<ThumbnailBox*, QString>> page;
    for (int j = 0; j < thumbs_.size(); ++j) {
        const int entry = pageStart_ + j;
        if (entry >= position_)
            break;
        auto* box = qobject_cast<ThumbnailBox*>(thumbs_[j].data());
        // QStringList::value gives an empty string for an index past the end, and such an entry is
        // skipped.
        const QString path = files_.value(entry);
        if (!box || path.isEmpty())
            continue;
        box->Expect(path);
        page.emplace_back(box, path);
    }
    // Non-".jpg" paths are moved ahead while keeping their order; only the ".jpg" ending in any
    // case counts as JPEG here.
    std::stable_partition(page.begin(), page.end(), [](const auto& entry) {
        return !entry.second.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
    });
    for (const auto& [box, path] : page)
        maker_->Request(path, kBoxSize - 2, box, [this, box = box](const QImage& thumbnail) {
            box->Show(thumbnail);
            ThumbnailCame(box);
        });
    // The busy panel shows only if requests are still outstanding after all were queued.
    SetBusy(maker_->Pending() > 0);
}

// When the step does not move, the shown page is left as it is and not refilled.
void PictureGridWindow::ShowNextPage()
{
    const PageStep step = NextPageStep(int32_t(files_.size()), int32_t(thumbs_.size()), position_, pageStart_);
    if (!step.moved)
        return;
    pageStart_ = step.pageStart;
    position_ = step.position;
    FillPage();
}

void PictureGridWindow::ShowPreviousPage()
{
    const PageStep step = PreviousPageStep(int32_t(files_.size()), int32_t(thumbs_.size()), position_, pageStart_);
    if (!step.moved)
        return;
    pageStart_ = step.pageStart;
    position_ = step.position;
    FillPage();
}

// gDialogBytes is emptied first, so a press that ends in a message leaves nothing handed over.
void PictureGridWindow::Press(ThumbnailBox* box)
{
    if (awaited_ || picking_)
        return; // a box pressed before waits for its file, thumbnail or conversion
    gDialogBytes.clear();
    if (box->Unreadable()) {
        SayPictureUnreadable(this);
        return;
    }
    const QString path = box->Tag();
    // Accepting with empty bytes hands back the same result as a cancel.
    if (path.isEmpty()) {
        accept(); // a box without a file picks nothing
        return;
    }
    // Its thumbnail, when still to come, is made next: it tells whether the picture
    // decodes. The file is read and its header walked on a thread of their own (a
    // photo may be a hundred megabytes; the pool may be busy with the page's
    // thumbnails), the window answering with the user's input kept out.
    if (box->Expecting())
        maker_->BringForward(box);
    // Set before the read starts, so presses are ignored until FileRead runs.
    picking_ = true;
    // The shared result carries the read across threads; the landing holds QPointers, so a window
    // closed meanwhile is not touched and a destroyed box arrives as null.
    auto read = std::make_shared<PickedFile>();
    AfterThreadWork([path, read] { *read = ReadPickedFile(path); },
                    [window = QPointer<PictureGridWindow>(this), box = QPointer<ThumbnailBox>(box), path, read] {
                        if (window)
                            window->FileRead(box, path, std::move(*read));
                    });
}

void PictureGridWindow::FileRead(ThumbnailBox* box, const QString& path, PickedFile read)
{
    // Cleared first, so every return below lets another box be pressed.
    picking_ = false;
    if (!read.file.ok()) {
        SayPickedFileRefused(path, read.file.refusal, this);
        return; // another may be picked
    }
    // A file whose header reads as no picture is told at once, and so is one whose
    // thumbnail came meanwhile and showed it does not decode.
    if (!read.header || !box || box->Unreadable()) {
        SayPictureUnreadable(this);
        return;
    }
    // The box now shows another file, e.g. the page was turned while reading, so the read is
    // dropped without a message.
    if (box->Tag() != path)
        return;
    // The thumbnail has already come and was not unreadable, so the picture is picked at once.
    if (!box->Expecting()) {
        Pick(read.file.bytes);
        return;
    }
    // Whether its picture decodes is known once its thumbnail is made, while the
    // window answers and keeps the user's input out.
    awaited_ = box;
    awaitedBytes_ = std::move(read.file.bytes);
    hold_ = std::make_unique<InputHold>();
}

// Runs for every delivered thumbnail; only the awaited box acts, and awaitedBytes_ is left empty
// by the exchange.
void PictureGridWindow::ThumbnailCame(ThumbnailBox* box)
{
    if (box != awaited_)
        return;
    awaited_ = nullptr;
    const QByteArray bytes = std::exchange(awaitedBytes_, QByteArray());
    hold_.reset(); // the message that may follow is answered by the user
    if (box->Unreadable())
        SayPictureUnreadable(this);
    else
        Pick(bytes);
}

// No conversion by default: the bytes are handed over as read.
PictureGridWindow::Conversion PictureGridWindow::Converts() const
{
    return nullptr;
}

// Converts is asked at pick time, so a subclass may answer from what is loaded at that moment.
void PictureGridWindow::Pick(const QByteArray& bytes)
{
    const Conversion convert = Converts();
    if (!convert) {
        Hand(bytes);
        return;
    }
    // Converted on the pool: the window answers meanwhile, the user's input kept out
    // until the result lands.
    picking_ = true;
    auto handed = std::make_shared<QByteArray>();
    AfterPoolWork([convert, bytes, handed] { *handed = convert(bytes); },
                  [window = QPointer<PictureGridWindow>(this), handed] {
                      if (!window)
                          return;
                      // A conversion that returns empty bytes is reported by Hand as an unreadable
                      // picture.
                      window->picking_ = false;
                      window->Hand(std::move(*handed));
                  });
}

// Empty bytes keep the window open on its page with a message; otherwise the bytes are handed over
// and the window accepted.
void PictureGridWindow::Hand(QByteArray handed)
{
    if (handed.isEmpty()) {
        SayPictureUnreadable(this);
        return;
    }
    gDialogBytes = std::move(handed);
    accept();
}

// Layout is 4 rows by 6 columns, boxes from y 103 every 109 pixels, buttons at y 552. The list is
// grouped by extension in the order appended, each group sorted by name on its own; ShowNextPage
// from position 0 shows the first page.
FolderPictureBrowserWindow::FolderPictureBrowserWindow(QWidget* parent)
    : PictureGridWindow(kFolderPictureBrowserWindow, QStringLiteral("选择图片"),
                        {4, 6, 103, 109, 552, QPoint(340, 276)}, gBrowserFiles, gBrowserPosition, gBrowserThumbs,
                        parent)
{
    gBrowserFiles.clear();
    gBrowserPosition = 0;
    QLabel* folderLabel = AddLabel(this, "位置标签", QString(), QRect(32, 50, 736, 40));
    folderLabel->setStyleSheet(QStringLiteral("color: #33475f;"));
    folderLabel->setText(QStringLiteral("图片位置：") +
                         folderLabel->fontMetrics().elidedText(gPictureFolder, Qt::ElideMiddle, 640));

    // The paper designer takes every format we read; the electronic card only
    // bitmaps and JPEG pictures.
    QStringList extensions = {QStringLiteral("bmp"), QStringLiteral("jpg")};
    // The extra formats are listed only when the paper designer window is loaded.
    if (IsWindowLoaded(kPaperDesignerWindow))
        extensions << QStringLiteral("png") << QStringLiteral("emf") << QStringLiteral("tiff");
    for (const QString& ext : extensions)
        AppendFilesWithExtension(gPictureFolder, ext, gBrowserFiles);
    ShowNextPage();
}

// Resets the state shared through references, so the next window starts from an empty list.
FolderPictureBrowserWindow::~FolderPictureBrowserWindow()
{
    // The next opening starts at page 1.
    gBrowserPosition = 0;
    gBrowserFiles.clear();
    gBrowserThumbs.clear();
}

// Moves right by 10 only while the strip is wider than the viewport and left is at most -10, so
// left never passes 0: e.g. -25, -15, -5, then stays at -5.
int32_t CategoryStripLeftAfterRightStep(int32_t left, int32_t width, int32_t viewport)
{
    if (width > viewport && left <= -10)
        return left + 10;
    return left;
}

// Moves left by 10 only while the right end would stay at least 10 past the viewport: width 500,
// viewport 400, from 0 it steps down to -90, where the right end is 410.
int32_t CategoryStripLeftAfterLeftStep(int32_t left, int32_t width, int32_t viewport)
{
    if (width > viewport && (left - 10) + width >= viewport + 10)
        return left - 10;
    return left;
}

// Layout is 3 rows by 6 columns; each subfolder of the library root is a category and the first
// becomes the folder shown.
PictureLibraryWindow::PictureLibraryWindow(QWidget* parent)
    : PictureGridWindow(kPictureLibraryWindow, QStringLiteral("图片库"), {3, 6, 176, 128, 561, QPoint(340, 300)},
                        gLibraryFiles, gLibraryPosition, gLibraryThumbs, parent)
{
    gLibraryCategories.clear();
    gLibraryCategoryButtons.clear();
    gLibraryFiles.clear();
    gLibraryPosition = 0;
    gLibraryCategories = ListSubfolders(LibraryRoot());
    if (!gLibraryCategories.isEmpty())
        gLibraryFolder = LibraryRoot() + gLibraryCategories.first() + QLatin1Char('/');

    // The strip is a child of this frame, so buttons beyond its width are clipped.
    viewport_ = PlaceNamed(new QFrame(this), "外形框1", QRect(48, 91, kViewportWidth, 67));
    strip_ = new QWidget(viewport_);
    strip_->setObjectName(QStringLiteral("外形框6"));
    auto* templateButton =
        PlaceNamed(new QPushButton(strip_), "超级按钮13", QRect(0, 0, kCategoryButtonWidth, kCategoryButtonHeight));
    templateButton->hide();

    const QString categoryStyle =
        QStringLiteral("QPushButton { margin: 3px; color: #1e4a8a; border: 1px solid #9fb4d0; border-radius: 6px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dce6f3); }"
                       "QPushButton:hover { border-color: #346cb2; }"
                       "QPushButton:checked { color: white; background: #346cb2; border-color: #1e4a8a; }");
    // Buttons are laid edge to edge; the first one, at x 0, starts checked, and auto-exclusivity
    // keeps one checkable category checked at a time.
    int x = 0;
    for (const QString& category : gLibraryCategories) {
        // Each button takes the template's size.
        auto* button = PlaceNamed(new QPushButton(category, strip_), "分类按钮",
                                  QRect(x, 0, kCategoryButtonWidth, kCategoryButtonHeight));
        button->setFont(SongFont(10, true));
        button->setStyleSheet(categoryStyle);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setChecked(x == 0);
        button->setToolTip(category);
        connect(button, &QPushButton::clicked, this, [this, category] { OpenPictureCategory(category); });
        gLibraryCategoryButtons.append(button);
        x += kCategoryButtonWidth;
    }
    // This width is what the step functions compare with the viewport's width.
    strip_->setGeometry(0, 0, x + kCategoryButtonHeight, kCategoryButtonHeight);

    const struct {
        const char* name;
        int x;
        const char16_t* glyph;
    } arrows[] = {{"透明标签1", 16, u"◀"}, {"透明标签2", 752, u"▶"}};
    for (const auto& a : arrows) {
        QLabel* arrow = AddLabel(this, a.name, QString::fromUtf16(a.glyph), QRect(a.x, 90, 32, 72));
        arrow->setAlignment(Qt::AlignCenter);
        arrow->setStyleSheet(QStringLiteral("color: #346cb2; font-size: 20px;"));
        arrow->setCursor(Qt::PointingHandCursor);
        // The window filters the arrows' presses and releases to drive the timers.
        arrow->installEventFilter(this);
    }
    // Every 10 ms while the left arrow is held, the strip moves right by one 10-pixel step,
    // bringing earlier buttons into view; the right arrow's timer does the opposite.
    leftTimer_ = new QTimer(this);
    leftTimer_->setObjectName(QStringLiteral("时钟1"));
    leftTimer_->setInterval(10);
    connect(leftTimer_, &QTimer::timeout, this, &PictureLibraryWindow::ScrollCategoriesRight);
    rightTimer_ = new QTimer(this);
    rightTimer_->setObjectName(QStringLiteral("时钟2"));
    rightTimer_->setInterval(10);
    connect(rightTimer_, &QTimer::timeout, this, &PictureLibraryWindow::ScrollCategoriesLeft);

    LoadPictureCategory();
}

bool PictureLibraryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow is told apart by its object name.
    const bool left = watched->objectName() == QStringLiteral("透明标签1");
    // A press starts its arrow's timer and a release stops both; both events are consumed so the
    // labels do nothing else with them.
    if (event->type() == QEvent::MouseButtonPress) {
        QTimer* timer = left ? leftTimer_ : rightTimer_;
        if (!timer->isActive())
            timer->start();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        leftTimer_->stop();
        rightTimer_->stop();
        return true;
    }
    return ShapedDialog::eventFilter(watched, event);
}

void PictureLibraryWindow::ScrollCategoriesRight()
{
    strip_->move(CategoryStripLeftAfterRightStep(strip_->x(), strip_->width(), viewport_->width()), 0);
}

void PictureLibraryWindow::ScrollCategoriesLeft()
{
    strip_->move(CategoryStripLeftAfterLeftStep(strip_->x(), strip_->width(), viewport_->width()), 0);
}

void PictureLibraryWindow::OpenPictureCategory(const QString& category)
{
    gLibraryFolder = LibraryRoot() + category + QLatin1Char('/');
    LoadPictureCategory();
}

// Position and pageStart_ are reset so ShowNextPage shows the first page; ClearBoxes drops pending
// thumbnails of the previous category before its list is replaced.
void PictureLibraryWindow::LoadPictureCategory()
{
    gLibraryPosition = 0;
    pageStart_ = 0;
    ClearBoxes();
    gLibraryFiles.clear();
    // A library without categories lists nothing.
    if (!gLibraryCategories.isEmpty() && !gLibraryFolder.isEmpty())
        for (const QString& ext : {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png")})
            AppendFilesWithExtension(gLibraryFolder, ext, gLibraryFiles);
    ShowNextPage();
}

// JpegOnWhite is used only when the electronic card designer is loaded; otherwise bytes are handed
// over as read.
PictureGridWindow::Conversion PictureLibraryWindow::Converts() const
{
    return IsWindowLoaded(kECardDesignerWindow) ? &JpegOnWhite : nullptr;
}
