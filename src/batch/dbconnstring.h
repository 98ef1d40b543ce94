#pragma once
// Connection strings and quoted table names: user input goes into them only quoted,
// or is refused when it cannot be quoted.
#include <QString>

#include "batch/dbsource.h"

// DRIVER={FreeTDS};TDS_Version=7.4;SERVER={…};DATABASE={…};UID={…};PWD={…}; with
// every value written as "{" value "};" unchanged (the driver ends a braced value
// only at "};"). The protocol is pinned to TDS 7.x, whose login never carries the
// password in clear. False when a value holds "};", which no quoting can carry.
bool BuildServerConnectionString(const DatabaseConnectionSettings& login, QString* out);
// DRIVER={MDBTools};DBQ= + path. The driver takes the value literally up to ";", so
// the caller hands a path without ";" (see OdbcDataSource).
QString BuildAccessConnectionString(const QString& path);

// "name" with every " doubled (Access).
QString QuoteAccessName(const QString& name);
// [name] with every ] doubled (SQL Server).
QString QuoteServerName(const QString& name);
// The SQL Server name of a listed table: [schema].[name], each part quoted apart;
// [name] without a schema.
QString QuoteServerTable(const TableEntry& table);
// "schema.name" back to its parts at the first "."; no "." is a name alone.
TableEntry SplitShownTableName(const QString& shown);

// A database file may be opened: following links, it is a regular file (a FIFO
// named *.mdb would hang the driver).
bool IsRegularDatabaseFile(const QString& path);
