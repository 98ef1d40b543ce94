#pragma once
// What the database batch tests share: the Access fixture in a fresh folder, and
// hand-built tables served through the data-source factory.
#include <QTemporaryDir>
#include <memory>

#include "batch/dbodbc.h"
#include "batch/dbsource.h"
#include "scopedhook.h"

// A copy of tests/fixtures/nwind.mdb in a fresh folder (under a name of choice).
class NwindCopy {
public:
    explicit NwindCopy(const QString& name = QStringLiteral("nwind.mdb"));
    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

// While it lives, every data source is made in memory from these tables.
class MemorySources {
public:
    explicit MemorySources(std::vector<MemoryDataSource::Table> tables, QString openError = QString());
    // The sources asked for, in order.
    std::shared_ptr<std::vector<BatchSource>> requests = std::make_shared<std::vector<BatchSource>>();

private:
    ScopedHook<DataSourceFactory> factory_;
};

// A table with text columns (all VarWChar) and rows of texts.
RecordSet TextTable(const QStringList& fields, const QList<QStringList>& rows);
