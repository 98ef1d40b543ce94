/*
 * Serves tables held in memory through the DataSource interface. A non-empty openError makes Open
 * and ListTables fail with that text. OpenTable does not check openError; it finds a table by its
 * shown name and returns a copy of the first match's records.
 */
#include "batch/dbsource.h"

MemoryDataSource::MemoryDataSource(std::vector<Table> tables, QString openError)
    : tables_(std::move(tables)), openError_(std::move(openError))
{
}

bool MemoryDataSource::Open(QString* error)
{
    // The error is written even on success, in which case it is set to the empty openError_.
    if (error)
        *error = openError_;
    return openError_.isEmpty();
}

bool MemoryDataSource::ListTables(std::vector<TableEntry>* tables, QString* error)
{
    tables->clear();
    if (!openError_.isEmpty()) {
        if (error)
            *error = openError_;
        return false;
    }
    for (const Table& table : tables_)
        tables->push_back(table.entry);
    return true;
}

std::unique_ptr<RecordSet> MemoryDataSource::OpenTable(const QString& shownName, QString* error)
{
    for (const Table& table : tables_) {
        if (table.entry.Shown() == shownName)
            return std::make_unique<RecordSet>(table.records);
    }
    if (error)
        *error = QStringLiteral("no table ") + shownName;
    return nullptr;
}
