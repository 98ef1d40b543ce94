#pragma once
// The splash shown before the start window when the program starts without
// arguments: opaque for 1888 ms, then it fades out in nine steps and closes.
#include <QDialog>
#include <QImage>

class QTimer;

class SplashWindow : public QDialog {
    Q_OBJECT
public:
    SplashWindow();

    void OnSplashTimer();     // 时钟1, once after 1888 ms
    void OnSplashFadeTimer(); // 时钟2, every 222 ms while fading

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage background_;
    QTimer* holdTimer_ = nullptr;
    QTimer* fadeTimer_ = nullptr;
};
