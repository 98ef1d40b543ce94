/*
 * Provides a dialog that previews a video input and hands one grabbed frame back as JPEG bytes in
 * gDialogBytes, plus a small modal list chooser used by its settings menu. The constructor builds
 * the preview, a placeholder label, three picture buttons and the settings menu, then starts the
 * default input through StartCamera. StartCamera swaps the QCamera on one shared capture session
 * and creates the QImageCapture only once. A grab runs in two steps: CaptureCameraPicture raises
 * waiting_ and asks for a frame, and the imageCaptured or errorOccurred signal ends the wait, so a
 * frame or error that arrives unasked is ignored.
 */
#include "shell/cameracapture.h"
#include "shell/namedcontrols.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QLabel>
#include <QListWidget>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVideoWidget>

#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "platform/textroom.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

// Shown both on the placeholder label and in every refusal message of this window.
const QString kNotSupported = QStringLiteral("硬件不支持此功能或未初始化！");

// The frame rate is rounded: a format whose highest rate is 29.97 reads as 30.
QString FormatText(const QCameraFormat& format)
{
    return QStringLiteral("%1 x %2, %3 帧/秒")
        .arg(format.resolution().width())
        .arg(format.resolution().height())
        .arg(qRound(format.maxFrameRate()));
}

} // namespace

// A current of -1 leaves no row chosen; pressing OK without clicking a row then also returns -1,
// which the callers treat as no change.
int ChooseFromList(QWidget* parent, const QString& title, const QStringList& items, int current)
{
    ShapedDialog dialog(kListChoiceDialog, QSize(320, 300), kKeyMagenta, title, parent);
    dialog.setFont(SongFont(9));
    auto* list = new QListWidget(&dialog);
    KeepRowsLegible(list);
    list->setObjectName(QStringLiteral("选择列表"));
    list->setGeometry(16, 52, 288, 190);
    list->addItems(items);
    list->setCurrentRow(current);
    QPushButton* ok = AddCommandButton(&dialog, "确定按钮", QStringLiteral("确定"), QRect(128, 256, 80, 28));
    QPushButton* cancel = AddCommandButton(&dialog, "取消按钮", QStringLiteral("取消"), QRect(224, 256, 80, 28));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    AddCloseBox(&dialog);
    if (RunModal(dialog) != QDialog::Accepted)
        return -1;
    return list->currentRow();
}

CameraCaptureWindow::CameraCaptureWindow(QWidget* parent)
    : ShapedDialog(kCameraCaptureWindow, QSize(575, 600), kKeyMagenta, QStringLiteral("摄像头拍摄"), parent)
{
    setFont(SongFont(9));
    session_ = new QMediaCaptureSession(this);
    video_ = new QVideoWidget(this);
    video_->setObjectName(QStringLiteral("视频设备1"));
    video_->setGeometry(36, 91, 500, 375);
    video_->setStyleSheet(QStringLiteral("background: #1b2230;"));
    session_->setVideoOutput(video_);

    // Lies in the same rectangle as the preview and is shown only when no video input exists at
    // construction, so the empty preview stays hidden behind it.
    auto* noCamera = new QLabel(kNotSupported, this);
    noCamera->setObjectName(QStringLiteral("无设备标签"));
    noCamera->setGeometry(36, 91, 500, 375);
    noCamera->setAlignment(Qt::AlignCenter);
    noCamera->setStyleSheet(QStringLiteral("color: #dfe6f0; background: #1b2230; font-size: 16px;"));
    noCamera->hide();

    // Order matters: the connections below use entry 0 for the settings menu, 1 to capture and 2
    // to cancel.
    const struct {
        const char16_t* name;
        QRect place;
        const char16_t* caption;
        const char16_t* glyph;
        QColor accent;
    } buttons[] = {{u"图形按钮2", QRect(91, 471, 107, 126), u"拍摄设置", u"设", QColor(52, 108, 178)},
                   {u"图形按钮3", QRect(222, 468, 115, 129), u"拍摄", u"拍", QColor(58, 150, 98)},
                   {u"图形按钮1", QRect(352, 468, 123, 129), u"取消", u"取", QColor(190, 70, 70)}};
    PictureButton* made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = new PictureButton(QString::fromUtf16(buttons[i].name), this);
        made[i]->setGeometry(buttons[i].place);
        made[i]->SetChoice(QString::fromUtf16(buttons[i].caption), QString::fromUtf16(buttons[i].glyph),
                           buttons[i].accent);
    }
    menu_ = new QMenu(QStringLiteral("视频拍摄设置"), this);
    menu_->setObjectName(QStringLiteral("视频拍摄设置"));
    menu_->addAction(QStringLiteral("视频格式设置"), this, &CameraCaptureWindow::ShowVideoFormatDialog);
    menu_->addAction(QStringLiteral("视频格式输入"), this, &CameraCaptureWindow::ShowVideoSourceDialog);
    menu_->addAction(QStringLiteral("视频格式显示"), this, &CameraCaptureWindow::ShowVideoDisplayDialog);
    connect(made[0], &QAbstractButton::clicked, this, [this] { menu_->popup(QCursor::pos()); });
    connect(made[1], &QAbstractButton::clicked, this, &CameraCaptureWindow::CaptureCameraPicture);
    // Cancelling empties gDialogBytes, so the caller finds no picture.
    connect(made[2], &QAbstractButton::clicked, this, [this] {
        gDialogBytes.clear();
        reject();
    });
    AddCloseBox(this);

    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) {
        noCamera->show();
        return;
    }
    // indexOf gives -1 when the default input is not in the list; the first input is used then.
    int index = devices.indexOf(QMediaDevices::defaultVideoInput());
    StartCamera(index < 0 ? 0 : index);
}

CameraCaptureWindow::~CameraCaptureWindow()
{
    // Stops the device before the child objects, the camera among them, are destroyed.
    if (camera_)
        camera_->stop();
}

// An index out of range does nothing and keeps any running camera. The old camera is stopped and
// deleted later rather than at once, since the session still refers to it until setCamera below
// replaces it.
void CameraCaptureWindow::StartCamera(int deviceIndex)
{
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (deviceIndex < 0 || deviceIndex >= devices.size())
        return;
    if (camera_) {
        camera_->stop();
        camera_->deleteLater();
    }
    camera_ = new QCamera(devices.at(deviceIndex), this);
    // The image capture and its two connections are made once, on the first camera, so later
    // device changes neither duplicate the signals nor lose them.
    if (!capture_) {
        capture_ = new QImageCapture(this);
        session_->setImageCapture(capture_);
        connect(capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& frame) { Captured(frame); });
        connect(capture_, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString&) {
            // An error counts only while a grab is pending; one after the frame arrived or before
            // any request is ignored.
            if (!waiting_)
                return;
            waiting_ = false;
            SayNotSupported();
        });
    }
    session_->setCamera(camera_);
    camera_->start();
}

void CameraCaptureWindow::SayNotSupported()
{
    ShowMessage(kNotSupported, QStringLiteral("提示"), this);
}

void CameraCaptureWindow::ShowVideoFormatDialog()
{
    if (!camera_ || camera_->cameraDevice().videoFormats().isEmpty()) {
        SayNotSupported();
        return;
    }
    const QList<QCameraFormat> formats = camera_->cameraDevice().videoFormats();
    QStringList items;
    for (const QCameraFormat& format : formats)
        items << FormatText(format);
    const int chosen =
        ChooseFromList(this, QStringLiteral("视频格式设置"), items, formats.indexOf(camera_->cameraFormat()));
    if (chosen >= 0)
        camera_->setCameraFormat(formats.at(chosen));
}

void CameraCaptureWindow::ShowVideoSourceDialog()
{
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (!camera_ || devices.isEmpty()) {
        SayNotSupported();
        return;
    }
    QStringList items;
    for (const QCameraDevice& device : devices)
        items << device.description();
    const int chosen =
        ChooseFromList(this, QStringLiteral("视频格式输入"), items, devices.indexOf(camera_->cameraDevice()));
    // Picking the device already in use keeps the running camera instead of restarting it.
    if (chosen >= 0 && devices.at(chosen) != camera_->cameraDevice())
        StartCamera(chosen);
}

void CameraCaptureWindow::ShowVideoDisplayDialog()
{
    // The preview is drawn by the window itself; no device offers display settings.
    SayNotSupported();
}

void CameraCaptureWindow::CaptureCameraPicture()
{
    if (!camera_ || !capture_ || !capture_->isReadyForCapture()) {
        SayNotSupported();
        return;
    }
    // Raised before capture() so the signal answering this request is accepted; a negative id
    // means the request failed at once and no signal will end the wait.
    waiting_ = true;
    if (capture_->capture() < 0) {
        waiting_ = false;
        SayNotSupported();
    }
}

void CameraCaptureWindow::Captured(const QImage& frame)
{
    // Frames that arrive without a pending request are dropped.
    if (!waiting_)
        return;
    waiting_ = false;
    const QByteArray bytes = frame.isNull() ? QByteArray() : ImageToBytes(frame, "JPEG");
    if (bytes.isEmpty()) {
        // A failed grab keeps the window open for another try.
        SayNotSupported();
        return;
    }
    gDialogBytes = bytes;
    // The camera stops only on success, so a failed grab can be retried with the preview still
    // live.
    camera_->stop();
    accept();
}
