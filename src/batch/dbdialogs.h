#pragma once
// Choosing the batch's source and table: the server login dialog and the table
// chooser. The route's meaning of gDialogText: a path is an Access file, "" the
// server of gSqlServerLogin.
#include <QStringList>

#include "batch/dbsource.h"
#include "platform/programstate.h"
#include "shell/windowlook.h"

class BackgroundConnect;
class QFrame;
class QLineEdit;
class QListWidget;
class QTimer;

// The source the route has chosen: the Access file in gDialogText, or the server.
BatchSource CurrentBatchSource();

// The user tables of the current source, shown names in the source's order. False
// with the driver's text (for a missing file, its path) when they cannot be read.
bool ListDatabaseTables(const QString& accessPath, QStringList* tables, QString* error = nullptr);

class DatabaseLoginDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit DatabaseLoginDialog(QWidget* parent = nullptr);
    // "确认": tests the login off the interface thread under the busy box, for at most
    // WaitSeconds(); on success stores it, leaves server mode in gDialogText,
    // closes and opens the table chooser. "取消" meanwhile closes at once and the
    // late result is dropped.
    void ConfirmServerLogin();
    // How long 确认 waits for the server's answer: kLoginTimeoutSeconds unless a test
    // installs a shorter wait (the program state reset takes it away).
    static int WaitSeconds();
    static InstalledHook<int>& WaitSecondsHook();

protected:
    void done(int result) override;

private:
    void FinishServerLogin(const DatabaseConnectionSettings& login, bool connected);
    void StopWaiting();

    QLineEdit* server_;
    QLineEdit* database_;
    QLineEdit* user_;
    QLineEdit* password_;
    QFrame* busy_;
    QTimer* bound_;
    BackgroundConnect* attempt_ = nullptr;
};

class TableChooserDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit TableChooserDialog(QWidget* parent = nullptr);
    void FillTableList();
    void ConfirmTableChoice();
    void CancelTableChoice();

private:
    QListWidget* list_;
};
