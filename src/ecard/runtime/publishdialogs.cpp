/*
 * Builds the publish directory's folder-name dialog and its import progress window.
 * NewFolderDialog reports through gDialogFlag and gDialogText rather than a return value: the flag
 * is set to 0 on creation and becomes 1, with the text set, only when a valid name is accepted.
 * ImportProgressWindow::ScanFolder drives a FolderScan from a zero-interval timer while the window
 * runs modally, so each event-loop turn lists one batch and the window keeps repainting. Any way
 * the window ends stops the timer.
 */
#include "ecard/runtime/publishdialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/publishscan.h"
#include "platform/dialogs.h"
#include "shell/namedcontrols.h"
#include "shell/pickers.h"
#include "shell/presslabel.h"
#include "shell/projectfiles.h"
#include "shell/state.h"

const QString kRefusedNameCharactersMessage = QStringLiteral("文件名不能包括下列任何字符之一\r\n:/\\:?\"<>|");

namespace {

// Paths listed per event-loop turn: enough to keep large folders quick, few enough
// that the window answers at once.
constexpr int kScanBatch = 64;

} // namespace

bool HasNoRefusedNameCharacter(const QString& name)
{
    // Any one of nine characters refuses the name. An empty name passes here and is refused by
    // ConfirmFolderName.
    for (char c : {'/', '\\', ':', '*', '?', '"', '<', '>', '|'})
        if (name.contains(QLatin1Char(c)))
            return false;
    return true;
}

NewFolderDialog::NewFolderDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewFolderDialog"));
    setWindowTitle(QStringLiteral("创建目录"));
    setFixedSize(261, 113);
    setFont(SongFont(9));
    auto* caption = new QLabel(QStringLiteral("文件夹名称"), this);
    caption->setObjectName(QStringLiteral("标签1"));
    caption->setGeometry(12, 13, 64, 24);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("编辑框1"));
    name_->setGeometry(76, 13, 168, 20);
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("按钮1"));
    ok->setGeometry(47, 48, 72, 32);
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮2"));
    cancel->setGeometry(135, 48, 72, 32);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &NewFolderDialog::ConfirmFolderName);
    connect(cancel, &QPushButton::clicked, this, &NewFolderDialog::CancelNewFolder);
    // The flag starts at 0, so a dialog closed without pressing a button reports no name.
    OnNewFolderDialogCreated();
}

void NewFolderDialog::OnNewFolderDialogCreated()
{
    gDialogFlag = 0;
}

void NewFolderDialog::ConfirmFolderName()
{
    const QString name = name_->text();
    // The character check runs first, so a bad name gets that message before its emptiness is
    // checked. Both refusals keep the dialog open.
    if (!HasNoRefusedNameCharacter(name)) {
        ShowMessage(kRefusedNameCharactersMessage, QString(), this);
        return;
    }
    if (name.isEmpty()) {
        ShowMessage(kEmptyFileNameMessage, QString(), this);
        return;
    }
    // The text is set before the flag, so a flag of 1 always comes with the accepted name.
    gDialogText = name;
    gDialogFlag = 1;
    accept();
}

void NewFolderDialog::CancelNewFolder()
{
    gDialogFlag = 0;
    reject();
}

ImportProgressWindow::ImportProgressWindow(QWidget* parent)
    : ShapedDialog(QStringLiteral("ImportProgressWindow"), QSize(380, 101), kKeyMagenta, QString(), parent)
{
    setFont(SongFont(9));
    auto* caption = new QLabel(QStringLiteral("正在导入文件"), this);
    caption->setObjectName(QStringLiteral("标签1"));
    caption->setGeometry(86, 8, 208, 24);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(SongFont(10, true));
    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("标签2"));
    current_->setGeometry(10, 40, 360, 24);
    current_->setTextFormat(Qt::PlainText);
    auto* cancel = AddLink(this, "超级链接框1", QStringLiteral("取消"), QRect(150, 72, 80, 24));
    cancel->setAlignment(Qt::AlignCenter);
    connect(cancel, &PressLabel::pressed, this, &ImportProgressWindow::CancelImport);
}

void ImportProgressWindow::CancelImport()
{
    reject();
}

bool ImportProgressWindow::ScanFolder(const QString& folder, QStringList& listed)
{
    FolderScan scan(folder);
    bool finished = false;
    QTimer turn;
    turn.setInterval(0);
    // Runs once per event-loop turn. It lists at most kScanBatch paths, shows the last one, then
    // checks the size bound and whether the scan is done; finished is true once Step reports that
    // nothing is left.
    connect(&turn, &QTimer::timeout, this, [&] {
        const qsizetype before = listed.size();
        finished = !scan.Step(kScanBatch, listed);
        if (listed.size() > before)
            current_->setText(listed.last());
        // Going past kMaxPublishEntries ends the window with reject and makes the result false,
        // even if the scan happened to finish in the same batch.
        if (listed.size() > kMaxPublishEntries) {
            // No directory holds that much: listing further would only cost memory.
            turn.stop();
            reject();
            return;
        }
        if (finished) {
            turn.stop();
            accept();
            return;
        }
        // Listed is emitted only while the listing goes on, not after the last batch.
        emit Listed(listed.size());
    });
    // Ending the window in any way ends the listing.
    connect(this, &QDialog::finished, &turn, &QTimer::stop);
    turn.start();
    // RunModal returns once the timer handler, "取消" or closing the window ends the dialog.
    RunModal(*this);
    // The handler captures locals by reference, so the timer must not fire after this function
    // returns.
    turn.stop();
    return finished;
}
