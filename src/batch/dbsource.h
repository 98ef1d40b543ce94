#pragma once
// Where the batch's records come from: an Access file or a SQL Server database,
// opened as a data source that lists its user tables and reads one table into a
// record set. The real sources go through ODBC; tests install a factory of their own.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "batch/dbrecordset.h"

// A server login: kept in memory only, the password never logged or shown.
struct DatabaseConnectionSettings {
    QString server;   // 服务器名: host, host,port or host\instance
    QString database; // 数据库名
    QString user;     // 数据库用户名
    QString password; // 数据库密码

    friend bool operator==(const DatabaseConnectionSettings&, const DatabaseConnectionSettings&) = default;
};

// The source of a batch: an Access file when accessPath is not empty, otherwise the
// server of the login.
struct BatchSource {
    QString accessPath;
    DatabaseConnectionSettings login;
    bool IsAccess() const { return !accessPath.isEmpty(); }
};

// A user table: its schema (empty when the source has none) and name. The list and
// gTableName show "schema.name".
struct TableEntry {
    QString schema;
    QString name;
    QString Shown() const { return schema.isEmpty() ? name : schema + QLatin1Char('.') + name; }
};

class DataSource {
public:
    virtual ~DataSource() = default;
    // Connects; false with the driver's text in error.
    virtual bool Open(QString* error) = 0;
    // The user tables in the source's order (only those of type "TABLE").
    virtual bool ListTables(std::vector<TableEntry>* tables, QString* error) = 0;
    // Reads the whole table named as the list shows it; null with error on failure.
    virtual std::unique_ptr<RecordSet> OpenTable(const QString& shownName, QString* error) = 0;
};

// A source that lives in memory: named tables with their records.
class MemoryDataSource : public DataSource {
public:
    struct Table {
        TableEntry entry;
        RecordSet records;
    };
    explicit MemoryDataSource(std::vector<Table> tables, QString openError = QString());
    bool Open(QString* error) override;
    bool ListTables(std::vector<TableEntry>* tables, QString* error) override;
    std::unique_ptr<RecordSet> OpenTable(const QString& shownName, QString* error) override;

private:
    std::vector<Table> tables_;
    QString openError_;
};
