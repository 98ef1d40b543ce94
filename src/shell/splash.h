#pragma once
// The splash shown before the start window when the program starts without
// arguments: opaque for 1888 ms, then it fades out in nine steps and closes.
#include "shell/windowlook.h"

class QTimer;

class SplashWindow : public ShapedDialog {
    Q_OBJECT
public:
    SplashWindow();

    void OnSplashTimer();     // 时钟1, once after 1888 ms
    void OnSplashFadeTimer(); // 时钟2, every 222 ms while fading

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimer* holdTimer_ = nullptr;
    QTimer* fadeTimer_ = nullptr;
};
