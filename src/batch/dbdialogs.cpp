/*
 * Runs the two steps that pick a batch's data: a login dialog and a table chooser. The login
 * dialog tests server credentials on a BackgroundConnect worker, under a busy box and a timer. A
 * successful login stores the credentials in gSqlServerLogin, empties gDialogText and opens the
 * chooser. A confirmed table goes to gTableName and opens the batch window. The globals carry the
 * choice from one dialog to the next.
 */
#include "batch/dbdialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "batch/dbconnect.h"
#include "batch/dbodbc.h"
#include "batch/state.h"
#include "platform/dialogs.h"
#include "platform/textroom.h"
#include "shell/controltag.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {
// Shown both when the driver refuses the login and when the timer runs out first.
const QString kLoginFailed = QStringLiteral("连接失败,请确认您输入的信息是正确的");
const QString kListFailed = QStringLiteral("无法读取数据表:");
} // namespace

BatchSource CurrentBatchSource()
{
    return {gDialogText, gSqlServerLogin};
}

bool ListDatabaseTables(const QString& accessPath, QStringList* tables, QString* error)
{
    tables->clear();
    // Opens a fresh source synchronously on the calling thread, and it closes when source leaves
    // scope at return. tables is emptied first, so a failure leaves it empty.
    std::unique_ptr<DataSource> source = MakeDataSource({accessPath, gSqlServerLogin});
    std::vector<TableEntry> entries;
    QString text;
    if (!source->Open(&text) || !source->ListTables(&entries, &text)) {
        if (error)
            *error = text;
        return false;
    }
    for (const TableEntry& entry : entries)
        tables->append(entry.Shown());
    return true;
}

DatabaseLoginDialog::DatabaseLoginDialog(QWidget* parent)
    : ShapedDialog(kDatabaseLoginDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("连接数据库服务器"), parent)
{
    setFont(SongFont(9));
    AddCloseBox(this);
    const struct {
        const char16_t* name;
        const char16_t* label;
        int y;
    } boxes[] = {{u"编辑框1", u"服务器名:", 84},
                 {u"编辑框4", u"数据库名:", 113},
                 {u"编辑框2", u"数据库用户名:", 141},
                 {u"编辑框3", u"数据库密码:", 171}};
    QLineEdit* made[4] = {};
    // The rows of boxes decide which edit is which: made[0] to made[3] become server, database,
    // user and password in that order. Reordering the rows changes the mapping.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf16(boxes[i].label), this);
        label->setGeometry(100, boxes[i].y, 100, 20);
        made[i] = new QLineEdit(this);
        made[i]->setObjectName(QString::fromUtf16(boxes[i].name));
        made[i]->setGeometry(204, boxes[i].y, 152, 20);
    }
    server_ = made[0];
    database_ = made[1];
    user_ = made[2];
    password_ = made[3];
    password_->setEchoMode(QLineEdit::Password);
    auto* ok = AddCommandButton(this, "超级按钮1", QStringLiteral("确认"), QRect(100, 210, 80, 28));
    auto* cancel = AddCommandButton(this, "超级按钮3", QStringLiteral("取消"), QRect(230, 210, 80, 28));
    busy_ = MakeBusyBox(QStringLiteral("外形框1"), QRect(130, 100, 120, 80), QStringLiteral("连接中"), this);
    bound_ = new QTimer(this);
    bound_->setSingleShot(true);
    connect(bound_, &QTimer::timeout, this, [this] {
        // No answer within the login time: the attempt counts as failed.
        StopWaiting();
        ShowMessage(kLoginFailed, QString(), this);
    });
    connect(ok, &QPushButton::clicked, this, &DatabaseLoginDialog::ConfirmServerLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DatabaseLoginDialog::ConfirmServerLogin()
{
    if (attempt_)
        return; // one attempt at a time
    const DatabaseConnectionSettings login{server_->text(), database_->text(), user_->text(), password_->text()};
    // The worker takes ownership of the source. The login is captured by value, so the result
    // belongs to the values typed when 确认 was pressed, even if the boxes change meanwhile.
    attempt_ = new BackgroundConnect(MakeDataSource({QString(), login}), this);
    connect(attempt_, &BackgroundConnect::finished, this,
            [this, login](bool connected) { FinishServerLogin(login, connected); });
    busy_->show();
    busy_->raise();
    bound_->start(WaitSeconds() * 1000);
}

InstalledHook<int>& DatabaseLoginDialog::WaitSecondsHook()
{
    static InstalledHook<int>& hook = MakeHook<int>();
    return hook;
}

int DatabaseLoginDialog::WaitSeconds()
{
    const int installed = WaitSecondsHook().Get();
    // A hook value of zero or below counts as none installed and leaves the default.
    return installed > 0 ? installed : kLoginTimeoutSeconds;
}

void DatabaseLoginDialog::StopWaiting()
{
    bound_->stop();
    busy_->hide();
    // Abandon comes before deleteLater, so a finished signal already queued is dropped.
    // deleteLater is used rather than delete because this also runs from FinishServerLogin, inside
    // attempt_'s own finished signal.
    if (attempt_) {
        attempt_->Abandon();
        attempt_->deleteLater();
        attempt_ = nullptr;
    }
}

// accept and reject both end here, so a pending attempt is dropped and the timer stopped before
// the dialog closes.
void DatabaseLoginDialog::done(int result)
{
    StopWaiting();
    ShapedDialog::done(result);
}

void DatabaseLoginDialog::FinishServerLogin(const DatabaseConnectionSettings& login, bool connected)
{
    StopWaiting();
    if (!connected) {
        ShowMessage(kLoginFailed, QString(), this);
        return;
    }
    // The empty gDialogText is what marks server mode for CurrentBatchSource and the chooser.
    gSqlServerLogin = login;
    gDialogText.clear();
    accept();
    RunNamedEntry(kTableChooserDialog);
}

TableChooserDialog::TableChooserDialog(QWidget* parent)
    : ShapedDialog(kTableChooserDialog, QSize(380, 299), kKeyMagenta, QStringLiteral("选择数据表"), parent)
{
    setFont(SongFont(9));
    AddCloseBox(this);
    list_ = new QListWidget(this);
    KeepRowsLegible(list_);
    list_->setObjectName(QStringLiteral("列表框1"));
    list_->setGeometry(18, 60, 344, 168);
    auto* ok = AddCommandButton(this, "超级按钮1", QStringLiteral("确认选择"), QRect(100, 250, 80, 28));
    auto* cancel = AddCommandButton(this, "超级按钮3", QStringLiteral("取消"), QRect(230, 250, 80, 28));
    connect(ok, &QPushButton::clicked, this, &TableChooserDialog::ConfirmTableChoice);
    connect(cancel, &QPushButton::clicked, this, &TableChooserDialog::CancelTableChoice);
    // Lists at once from gDialogText, so the route must set it before the chooser is made.
    FillTableList();
}

void TableChooserDialog::FillTableList()
{
    QStringList tables;
    QString error;
    if (!ListDatabaseTables(gDialogText, &tables, &error))
        ShowMessage(kListFailed + error, QString(), this);
    list_->addItems(tables);
}

void TableChooserDialog::ConfirmTableChoice()
{
    QListWidgetItem* item = list_->currentItem();
    // Nothing happens unless the current row is also selected; a row can be current without being
    // selected.
    if (!item || !item->isSelected())
        return;
    gTableName = item->text();
    accept();
    RunNamedEntry(kDatabaseBatchWindow);
}

void TableChooserDialog::CancelTableChoice()
{
    // Both globals are emptied, so no earlier table or file path survives a cancel.
    gTableName.clear();
    gDialogText.clear();
    reject();
}
