#include "standins.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>

#include "document/state.h"
#include "platform/dialogs.h"
#include "platform/programstate.h"
#include "shell/loadedwindows.h"
#include "shell/newproject.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {

int standInPages = 0;

void ResetStandInState()
{
    standInPages = 0;
}

// Registered during static initialisation, so every program state reset zeroes the page count.
[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetStandInState);

QString Caption(const QString& name)
{
    static const QHash<QString, QString> captions = {
        {kPaperDesignerWindow, QStringLiteral("纸质名片设计")},
        {kECardDesignerWindow, QStringLiteral("电子名片设计")},
        {kTableChooserDialog, QStringLiteral("选择数据表")},
        {kDatabaseLoginDialog, QStringLiteral("连接数据库服务器")},
        {kManualBatchWindow, QStringLiteral("人工批量制作")},
        {kDatabaseBatchWindow, QStringLiteral("数据库批量制作")},
        {kQrCodeDialog, QStringLiteral("二维码")},
        {kBarcodeDialog, QStringLiteral("条形码")},
        {kVirtualPublishDirectoryWindow, QStringLiteral("虚拟发布目录")},
    };
    // A name missing from the table is its own caption, so an unlisted window is titled with its
    // object name.
    return captions.value(name, name);
}

// The stand-in window: named like the real one, so loaded-window tests see it.
void ShowStandIn(const QString& name, const QString& detail = QString())
{
    ShapedDialog window(name, QSize(380, 200), kKeyMagenta, Caption(name));
    window.setFont(SongFont(10));
    auto* text = new QLabel(&window);
    text->setObjectName(QStringLiteral("标签1"));
    text->setGeometry(24, 56, 332, 80);
    text->setWordWrap(true);
    text->setText(QStringLiteral("“%1”功能将在后续版本中提供。%2").arg(Caption(name), detail));
    auto* close = new QPushButton(QStringLiteral("关闭"), &window);
    close->setObjectName(QStringLiteral("按钮1"));
    close->setGeometry(276, 152, 80, 28);
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    // Shown through RunModal, so a test's queued modal handler can answer it instead of a user.
    RunModal(window);
}

void StandInPaperDesigner()
{
    // The designer asks what to work on while it is created.
    RunNewPaperCardDialog();
    // The size shown is gCardSize as the new-card dialog left it.
    ShowStandIn(kPaperDesignerWindow, QStringLiteral("\n名片尺寸: %1").arg(gCardSize));
    EndProgram(0); // leaving a designer ends the program
}

void StandInECardDesigner()
{
    RunNewECardDialog();
    // The count shown is how many add-page runs happened while the new e-card dialog was up.
    ShowStandIn(kECardDesignerWindow, QStringLiteral("\n页面数: %1").arg(standInPages));
    EndProgram(0);
}

void StandInOpenECardProject()
{
    // Without the project reader every path gives what an unreadable one gives: an
    // empty card with one page.
    RunNamedEntry(kAddPageOperation);
    // The dialog text is cleared, and the new e-card dialog is closed if it is loaded.
    gDialogText.clear();
    if (QWidget* dialog = FindLoadedWindow(kNewECardDialog))
        dialog->close();
}

} // namespace

NamedEntry StandIn(const QString& name)
{
    if (name == kPaperDesignerWindow)
        return StandInPaperDesigner;
    if (name == kECardDesignerWindow)
        return StandInECardDesigner;
    if (name == kAddPageOperation)
        return [] { ++standInPages; };
    if (name == kOpenECardProjectOperation)
        return StandInOpenECardProject;
    return [name] { ShowStandIn(name); };
}

namespace {

[[maybe_unused]] const bool kStandInsInstalled = [] {
    MissingEntryHook().Install(&StandIn);
    // Hold keeps the hook in place across program state resets.
    MissingEntryHook().Hold();
    return true;
}();

} // namespace
