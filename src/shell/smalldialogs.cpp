/*
 * Builds the chooser windows. Each one is a shaped dialog with a hint label and coloured picture
 * buttons. A button either records its choice in gDialogText, or closes the chooser and opens the
 * next window from the same handler. The picture-source and window-picture choosers also work on
 * shared globals (gDialogText, gPictureFolder, gShapePictureMode, gWindowShape) and on the current
 * card window surface. Setting a window picture runs in stages: the picker leaves a path in
 * gDialogText, the file is read, its header is checked, and the surface's decode reports back
 * through a callback before the picture is kept.
 */
#include "shell/smalldialogs.h"

#include <QImageReader>
#include <QLabel>
#include <QPointer>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "shell/cameracapture.h"
#include "shell/cardwindowsurface.h"
#include "shell/namedentries.h"
#include "shell/pickers.h"
#include "shell/picturefiles.h"
#include "shell/picturesources.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {
const QColor kBlue(52, 108, 178);
const QColor kGreen(58, 150, 98);
const QColor kOrange(214, 124, 42);
const QColor kPurple(122, 86, 168);
const QColor kTeal(36, 140, 150);
const QColor kRed(190, 70, 70);
} // namespace

ChooserDialog::ChooserDialog(const QString& objectName, QSize size, const QString& title, const QString& hint,
                             QWidget* parent)
    : ShapedDialog(objectName, size, kKeyMagenta, title, parent), hint_(hint)
{
    setFont(SongFont(9));
    auto* label = new QLabel(hint, this);
    label->setObjectName(QStringLiteral("说明标签"));
    // The hint spans the window less 18 pixels on each side: 344 wide in a 380-wide chooser.
    label->setGeometry(18, 44, size.width() - 36, 20);
    label->setStyleSheet(QStringLiteral("color: #33475f;"));
    AddCloseBox(this);
}

PictureButton* ChooserDialog::AddChoice(const QString& name, const QRect& place, const QString& caption,
                                        const QString& glyph, const QColor& accent)
{
    // The window keeps its size; a button reaching past its edge shows its choice in
    // the part that lies inside.
    auto* button = new PictureButton(name, this);
    button->setGeometry(place);
    button->SetChoice(caption, glyph, accent);
    return button;
}

void ChooserDialog::CloseFirst()
{
    accept();
}

SaveChoiceDialog::SaveChoiceDialog(QWidget* parent)
    : ChooserDialog(kSaveChoiceDialog, QSize(380, 250), QStringLiteral("保存"), QStringLiteral("请选择保存的方式："),
                    parent)
{
    const struct {
        const char16_t* name;
        QRect place;
        const char16_t* caption;
        const char16_t* glyph;
        QColor accent;
        const char16_t* word;
    } choices[] = {{u"图形按钮1", QRect(26, 69, 144, 216), u"保存为\n项目文件", u"项", kBlue, u"项目"},
                   {u"图形按钮2", QRect(224, 69, 144, 216), u"保存为\n图片文件", u"图", kGreen, u"图片"}};
    for (const auto& c : choices) {
        PictureButton* button = AddChoice(QString::fromUtf16(c.name), c.place, QString::fromUtf16(c.caption),
                                          QString::fromUtf16(c.glyph), c.accent);
        const QString word = QString::fromUtf16(c.word);
        // Records 项目 or 图片 for the caller to read once its modal call returns.
        connect(button, &QAbstractButton::clicked, this, [this, word] {
            gDialogText = word;
            accept();
        });
    }
}

BatchSourceDialog::BatchSourceDialog(QWidget* parent)
    : ChooserDialog(kBatchSourceDialog, QSize(380, 250), QStringLiteral("批量制作"),
                    QStringLiteral("请选择批量制作的方式："), parent)
{
    PictureButton* manual = AddChoice(QStringLiteral("图形按钮1"), QRect(32, 68, 160, 184),
                                      QStringLiteral("手工输入\n批量制作"), QStringLiteral("手"), kOrange);
    PictureButton* database = AddChoice(QStringLiteral("图形按钮2"), QRect(218, 68, 160, 184),
                                        QStringLiteral("从数据库\n批量制作"), QStringLiteral("库"), kTeal);
    connect(manual, &QAbstractButton::clicked, this, [this] {
        // The chooser is hidden before the batch window opens. Its own modal call returns only
        // after this handler, and so the batch window, has finished.
        CloseFirst();
        RunNamedEntry(kManualBatchWindow);
    });
    connect(database, &QAbstractButton::clicked, this, [this] {
        CloseFirst();
        // The database chooser runs as a new modal window of its own, after this one has already
        // been closed.
        DatabaseSourceDialog next;
        RunModal(next);
    });
}

DatabaseSourceDialog::DatabaseSourceDialog(QWidget* parent)
    : ChooserDialog(kDatabaseSourceDialog, QSize(380, 250), QStringLiteral("数据来源"),
                    QStringLiteral("请选择数据库的类型："), parent)
{
    PictureButton* file = AddChoice(QStringLiteral("图形按钮1"), QRect(1, 69, 176, 184),
                                    QStringLiteral("Access\n数据库文件"), QStringLiteral("A"), kRed);
    PictureButton* server = AddChoice(QStringLiteral("图形按钮2"), QRect(213, 69, 176, 184),
                                      QStringLiteral("SQL Server\n数据库"), QStringLiteral("S"), kBlue);
    connect(file, &QAbstractButton::clicked, this, [this] {
        CloseFirst();
        RunFilePickerDialog();
    });
    connect(server, &QAbstractButton::clicked, this, [this] {
        CloseFirst();
        RunNamedEntry(kDatabaseLoginDialog);
    });
}

PictureSourceDialog::PictureSourceDialog(QWidget* parent)
    : ChooserDialog(kPictureSourceDialog, QSize(510, 250), QStringLiteral("插入图片"),
                    QStringLiteral("请选择图片的来源："), parent)
{
    PictureButton* camera = AddChoice(QStringLiteral("图形按钮1"), QRect(0, 68, 128, 201),
                                      QStringLiteral("摄像头\n拍摄"), QStringLiteral("摄"), kBlue);
    PictureButton* folder = AddChoice(QStringLiteral("图形按钮2"), QRect(128, 68, 128, 201),
                                      QStringLiteral("从文件夹\n选择"), QStringLiteral("文"), kGreen);
    PictureButton* library = AddChoice(QStringLiteral("图形按钮3"), QRect(252, 68, 128, 201),
                                       QStringLiteral("图片库\n选择"), QStringLiteral("库"), kOrange);
    PictureButton* barcode = AddChoice(QStringLiteral("图形按钮5"), QRect(384, 68, 123, 201),
                                       QStringLiteral("条形码\n生成"), QStringLiteral("码"), kPurple);
    // The QR code source is not offered: its button exists, hidden and out of the window.
    auto* qr = new PictureButton(QStringLiteral("图形按钮4"), this);
    qr->setGeometry(-12, -148, 128, 201);
    qr->SetChoice(QStringLiteral("二维码"), QStringLiteral("QR"), kTeal);
    qr->hide();

    // The camera window runs while the chooser is still open. gDialogText is cleared afterwards,
    // because it carries data only for a barcode.
    connect(camera, &QAbstractButton::clicked, this, [this] {
        CameraCaptureWindow window;
        RunModal(window);
        gDialogText.clear();
        accept();
    });
    connect(folder, &QAbstractButton::clicked, this, [this] {
        gPictureFolder.clear();
        // A cancelled folder question leaves gPictureFolder empty, so no browser opens; the
        // chooser closes either way.
        gPictureFolder = AskFolder(QStringLiteral("请选择图片所在的位置"));
        gDialogText.clear();
        if (!gPictureFolder.isEmpty()) {
            FolderPictureBrowserWindow window;
            RunModal(window);
        }
        accept();
    });
    connect(library, &QAbstractButton::clicked, this, [this] {
        gDialogText.clear();
        PictureLibraryWindow window;
        RunModal(window);
        accept();
    });
    connect(barcode, &QAbstractButton::clicked, this, [this] {
        // This handler, unlike the other sources, does not clear gDialogText, so what the barcode
        // dialog leaves there reaches the caller.
        RunNamedEntry(kBarcodeDialog);
        accept();
    });
    connect(qr, &QAbstractButton::clicked, this, [this] {
        RunNamedEntry(kQrCodeDialog);
        accept();
    });
}

namespace {

// Whether the bytes are a picture the card window can take, judged by its header
// alone: a size the one decoder reads, whose whole picture (the window shows it at
// its own size) stays within what the picture readers may allocate. A drawn picture
// (EMF) comes within its own bound.
bool IsWindowPicture(const QByteArray& bytes)
{
    // Bytes whose header reads as no picture are refused before their size is asked.
    if (!HeaderReadsAsPicture(bytes))
        return false;
    const QSize size = DecodedPictureSize(bytes, QSize(), Qt::KeepAspectRatio);
    // The allocation limit is in megabytes; shifting by 20 gives bytes, so 256 gives 268435456.
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    // The check counts four bytes per pixel: 4000×3000 needs 48000000 bytes and passes a 256 MB
    // limit. A limit of zero or less means there is no limit.
    return IsDrawnPicture(bytes) || limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

} // namespace

WindowPictureDialog::WindowPictureDialog(QWidget* parent)
    : ChooserDialog(kWindowPictureDialog, QSize(380, 250), QStringLiteral("窗口图片"), QString(), parent)
{
    // The caller leaves the mode in gDialogText: "0" selects the background picture and any other
    // text selects the shape picture. The text is then cleared, ready for the picker.
    gShapePictureMode = gDialogText == QStringLiteral("0") ? 0 : 1;
    gDialogText.clear();
    // The hint label built by ChooserDialog is found by its name and given its text here, since it
    // was built with an empty hint.
    if (auto* label = findChild<QLabel*>(QStringLiteral("说明标签")))
        label->setText(gShapePictureMode == 1 ? QStringLiteral("设置窗口的外形图片：")
                                              : QStringLiteral("设置窗口的背景图片："));
    PictureButton* remove = AddChoice(QStringLiteral("图形按钮1"), QRect(18, 69, 158, 201), QStringLiteral("清除图片"),
                                      QStringLiteral("清"), kRed);
    PictureButton* choose = AddChoice(QStringLiteral("图形按钮2"), QRect(216, 69, 136, 201),
                                      QStringLiteral("选择\n图片文件"), QStringLiteral("选"), kGreen);
    connect(remove, &QAbstractButton::clicked, this, &WindowPictureDialog::RemoveWindowPicture);
    connect(choose, &QAbstractButton::clicked, this, &WindowPictureDialog::ChooseWindowPictureFile);
}

void WindowPictureDialog::RemoveWindowPicture()
{
    CloseFirst();
    CardWindowSurface* surface = CurrentCardWindowSurface();
    // Shape mode clears the stored shape picture even when there is no card window; background
    // mode needs a surface. Whenever a surface exists, its outline shape goes back to 0.
    if (gShapePictureMode == 1)
        gWindowShape.picture.clear();
    else if (surface)
        surface->SetBackgroundPicture(QByteArray());
    if (surface)
        surface->SetOutlineShape(0);
}

void WindowPictureDialog::ChooseWindowPictureFile()
{
    CloseFirst();
    // Cleared first, so an empty gDialogText after the picker means nothing was picked.
    gDialogText.clear();
    RunFilePickerDialog();
    if (gDialogText.isEmpty())
        return;
    const QString path = gDialogText;
    bool read = false;
    const QByteArray bytes = ReadPickedPicture(path, this, &read);
    if (!read)
        return; // it has said why
    // Check before touching anything: a file that is no picture keeps the card
    // window as it was.
    if (!IsWindowPicture(bytes)) {
        SayPictureUnreadable(this);
        return;
    }
    // Whether it decodes is learnt from the decode that shows it, made on the pool;
    // one that does not leaves the window as it was.
    CardWindowSurface* surface = CurrentCardWindowSurface();
    // The callback runs after the decode, when the chooser may already be destroyed; the QPointer
    // then reads as null instead of dangling.
    const QPointer<QWidget> owner(this);
    if (gShapePictureMode == 1) {
        // With no card window there is nothing to decode on, so the checked bytes become the shape
        // picture straight away.
        if (!surface) {
            gWindowShape.picture = bytes;
            return;
        }
        // The stored shape picture changes only when the surface reports that its decode took.
        surface->ShapeByPictureLater(bytes, gWindowShape.transparentColour, [bytes, owner](bool taken) {
            if (taken)
                gWindowShape.picture = bytes;
            else
                SayPictureUnreadable(owner);
        });
    } else if (surface) {
        // Background mode with no surface keeps nothing.
        surface->SetBackgroundPictureLater(bytes, [owner](bool taken) {
            if (!taken)
                SayPictureUnreadable(owner);
        });
    }
}
