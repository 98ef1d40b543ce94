/*
 * Builds the ODBC connection strings for the server and Access drivers, and quotes table names for
 * each dialect's SELECT. Server values go into the string only inside braces. A value that braces
 * cannot carry makes the whole build fail, so it never reaches the driver.
 */
#include "batch/dbconnstring.h"

#include "platform/files.h"

namespace {
// Refuses a value holding "};", because the driver would end the braced value there and read the
// rest as further keys. Otherwise it appends key={value}; unchanged.
bool AppendBraced(QString& out, const QString& key, const QString& value)
{
    if (value.contains(QStringLiteral("};")))
        return false;
    out += key + QStringLiteral("={") + value + QStringLiteral("};");
    return true;
}
} // namespace

bool BuildServerConnectionString(const DatabaseConnectionSettings& login, QString* out)
{
    // The protocol is pinned to TDS 7.4: left open, the driver answers a dropped
    // login by retrying with an older protocol whose login carries the password in
    // clear.
    QString text = QStringLiteral("DRIVER={FreeTDS};TDS_Version=7.4;");
    const bool ok = AppendBraced(text, QStringLiteral("SERVER"), login.server) &&
                    AppendBraced(text, QStringLiteral("DATABASE"), login.database) &&
                    AppendBraced(text, QStringLiteral("UID"), login.user) &&
                    AppendBraced(text, QStringLiteral("PWD"), login.password);
    // The && chain stops at the first refused value. out then gets an empty string, never the
    // half-built text.
    if (out)
        *out = ok ? text : QString();
    return ok;
}

QString BuildAccessConnectionString(const QString& path)
{
    return QStringLiteral("DRIVER={MDBTools};DBQ=") + path;
}

QString QuoteAccessName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString QuoteServerName(const QString& name)
{
    QString quoted = name;
    // Example: a]b becomes [a]]b].
    quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + quoted + QLatin1Char(']');
}

QString QuoteServerTable(const TableEntry& table)
{
    if (table.schema.isEmpty())
        return QuoteServerName(table.name);
    return QuoteServerName(table.schema) + QLatin1Char('.') + QuoteServerName(table.name);
}

TableEntry SplitShownTableName(const QString& shown)
{
    // Only the first dot splits: "dbo.a.b" gives schema "dbo" and name "a.b".
    const qsizetype dot = shown.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {QString(), shown};
    return {shown.left(dot), shown.mid(dot + 1)};
}

bool IsRegularDatabaseFile(const QString& path)
{
    return IsRegularFileTarget(path);
}
