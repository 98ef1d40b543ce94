#pragma once
// Live camera preview with one frame grabbed as the chosen picture (JPEG bytes in
// gDialogBytes; empty when cancelled).
#include "shell/windowlook.h"

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMenu;
class QVideoWidget;

class CameraCaptureWindow : public ShapedDialog {
    Q_OBJECT
public:
    explicit CameraCaptureWindow(QWidget* parent = nullptr);
    ~CameraCaptureWindow() override;

    void ShowVideoFormatDialog();
    void ShowVideoSourceDialog();
    void ShowVideoDisplayDialog();
    void CaptureCameraPicture();

private:
    void StartCamera(int deviceIndex);
    void SayNotSupported();
    void Captured(const QImage& frame);

    QVideoWidget* video_;
    QMenu* menu_;
    QMediaCaptureSession* session_;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    bool waiting_ = false;
};

// A small modal list to choose one entry; -1 when cancelled.
int ChooseFromList(QWidget* parent, const QString& title, const QStringList& items, int current);
