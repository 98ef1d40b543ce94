#pragma once
// The data source over unixODBC's C API: MDBTools for Access files, FreeTDS for SQL
// Server. Access goes through the narrow calls in UTF-8 (the driver's wide calls
// mangle Chinese paths); the server through the wide calls (its narrow calls send
// Latin-1). Tables are read whole into memory: the drivers offer no scrollable
// cursor and answer 0 to the row count.
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "batch/dbsource.h"
#include "platform/programstate.h"

// Limits on what one table may bring into memory.
inline constexpr qint64 kMaxFieldBytes = 16LL * 1024 * 1024;
inline constexpr qint64 kMaxTableBytes = 1024LL * 1024 * 1024;
// Seconds the server login may take.
inline constexpr int kLoginTimeoutSeconds = 15;

class OdbcDataSource : public DataSource {
public:
    explicit OdbcDataSource(BatchSource origin);
    ~OdbcDataSource() override;
    OdbcDataSource(const OdbcDataSource&) = delete;
    OdbcDataSource& operator=(const OdbcDataSource&) = delete;

    bool Open(QString* error) override;
    bool ListTables(std::vector<TableEntry>* tables, QString* error) override;
    std::unique_ptr<RecordSet> OpenTable(const QString& shownName, QString* error) override;

private:
    void Close();
    bool Wide() const { return !origin_.IsAccess(); }
    QString Diagnostics(int handleType, void* handle) const;

    BatchSource origin_;
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool connected_ = false;
    std::unique_ptr<QTemporaryDir> linkDir_; // holds the link to a path with ";"
};

using DataSourceFactory = std::function<std::unique_ptr<DataSource>(const BatchSource&)>;
// How sources are made when one is installed (tests); ODBC otherwise. The program
// state reset takes it away (InstalledHook).
InstalledHook<DataSourceFactory>& DataSourceFactoryHook();
std::unique_ptr<DataSource> MakeDataSource(const BatchSource& origin);
