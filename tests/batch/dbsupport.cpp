/*
 * Supplies the database test helpers declared in the header: a copy of the nwind.mdb fixture in
 * its own temporary folder, a scoped data-source factory that serves tables held in memory and
 * logs every source asked for, and a builder of all-text record sets.
 */
#include "dbsupport.h"

#include <QFile>

#include "testsupport.h"

NwindCopy::NwindCopy(const QString& name)
{
    path_ = dir_.filePath(name);
    QFile::copy(FixturePath(QStringLiteral("nwind.mdb")), path_);
}

MemorySources::MemorySources(std::vector<MemoryDataSource::Table> tables, QString openError)
    : factory_(DataSourceFactoryHook(), [tables = std::move(tables), openError = std::move(openError),
                                         requests = requests](const BatchSource& origin) {
          requests->push_back(origin);
          return std::make_unique<MemoryDataSource>(tables, openError);
      })
{
}

RecordSet TextTable(const QStringList& fields, const QList<QStringList>& rows)
{
    RecordSet table;
    for (const QString& field : fields)
        table.AddField(field, AdoType::VarWChar);
    for (const QStringList& row : rows) {
        std::vector<FieldValue> values;
        for (const QString& text : row)
            values.push_back(TextValue(text));
        table.AddRow(std::move(values));
    }
    return table;
}
