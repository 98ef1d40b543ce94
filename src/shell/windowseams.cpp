#include "shell/windowseams.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>

#include "platform/dialogs.h"
#include "shell/windowlook.h"

namespace {

QHash<QString, ModalOpener>& Openers()
{
    static QHash<QString, ModalOpener> openers;
    return openers;
}

CardWindowSurface*& Surface()
{
    static CardWindowSurface* surface = nullptr;
    return surface;
}

// The stand-in for a window that is not part of this build yet: it names the
// window and leaves the exchange variables as the caller set them.
void OpenStandIn(const QString& windowName)
{
    ShapedDialog window(windowName, QSize(360, 180), kKeyMagenta, QStringLiteral("提示"));
    auto* text = new QLabel(QStringLiteral("此功能将在后续版本中提供。"), &window);
    text->setObjectName(QStringLiteral("说明标签"));
    text->setGeometry(24, 60, 312, 50);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QPushButton* close = MakeSuperButton(&window, QStringLiteral("关闭按钮"), QStringLiteral("关闭"),
                                         QRect(140, 128, 80, 28));
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::reject);
    RunModal(window);
}

} // namespace

void SetDialogOpener(const QString& windowName, ModalOpener opener)
{
    if (opener)
        Openers().insert(windowName, std::move(opener));
    else
        Openers().remove(windowName);
}

void OpenDialogByName(const QString& windowName)
{
    const auto found = Openers().constFind(windowName);
    if (found != Openers().constEnd()) {
        const ModalOpener opener = *found; // the opener may replace itself while running
        opener();
        return;
    }
    OpenStandIn(windowName);
}

// IsWindowLoaded lives in loadedwindows.cpp.

void SetCardWindowSurface(CardWindowSurface* surface)
{
    Surface() = surface;
}

CardWindowSurface* CurrentCardWindowSurface()
{
    return Surface();
}
