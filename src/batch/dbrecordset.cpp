/*
 * Maps ODBC SQL type numbers to ADO codes, sorts ADO codes into text and byte kinds, and
 * implements the in-memory record set with its read-only row view. A RecordSet owns its field list
 * and its rows. MoveTo sets a cursor, and ReadText/ReadBytes read through RowAt(position_), so
 * reading the current row and reading any row by position share one lookup path. A RecordRow holds
 * only pointers into a set's vectors, so it must not outlive the set or be kept across AddRow,
 * which can reallocate the rows. Fields are looked up by exact name, and the first match wins.
 */
#include "batch/dbrecordset.h"

#include "platform/textcodec.h"

namespace {
// ODBC SQL type numbers (sql.h / sqlext.h), kept here so this file needs no driver
// headers.
enum : int {
    kSqlChar = 1,
    kSqlNumeric = 2,
    kSqlDecimal = 3,
    kSqlInteger = 4,
    kSqlSmallInt = 5,
    kSqlFloat = 6,
    kSqlReal = 7,
    kSqlDouble = 8,
    kSqlDate = 9,
    kSqlTime = 10,
    kSqlTimestamp = 11,
    kSqlVarChar = 12,
    kSqlTypeDate = 91,
    kSqlTypeTime = 92,
    kSqlTypeTimestamp = 93,
    kSqlLongVarChar = -1,
    kSqlBinary = -2,
    kSqlVarBinary = -3,
    kSqlLongVarBinary = -4,
    kSqlBigInt = -5,
    kSqlTinyInt = -6,
    kSqlBit = -7,
    kSqlWChar = -8,
    kSqlWVarChar = -9,
    kSqlWLongVarChar = -10,
    kSqlGuid = -11,
};
} // namespace

// Types without a case fall to 0, which both IsTextFieldType and IsByteFieldType reject. Several
// types share a target: SQL_FLOAT 6 and SQL_DOUBLE 8 both give Double 5, and the old date codes
// 9–11 map like the typed ones 91–93.
int AdoTypeFromOdbc(int sqlType)
{
    switch (sqlType) {
        case kSqlChar: return AdoType::Char;
        case kSqlVarChar: return AdoType::VarChar;
        case kSqlLongVarChar: return AdoType::LongVarChar;
        case kSqlWChar: return AdoType::WChar;
        case kSqlWVarChar: return AdoType::VarWChar;
        case kSqlWLongVarChar: return AdoType::LongVarWChar;
        case kSqlBinary: return AdoType::Binary;
        case kSqlVarBinary: return AdoType::VarBinary;
        case kSqlLongVarBinary: return AdoType::LongVarBinary;
        case kSqlSmallInt: return AdoType::SmallInt;
        case kSqlInteger: return AdoType::Integer;
        case kSqlTinyInt: return AdoType::UnsignedTinyInt;
        case kSqlBigInt: return AdoType::BigInt;
        case kSqlReal: return AdoType::Single;
        case kSqlFloat:
        case kSqlDouble: return AdoType::Double;
        case kSqlNumeric: return AdoType::Numeric;
        case kSqlDecimal: return AdoType::Decimal;
        case kSqlBit: return AdoType::Boolean;
        case kSqlGuid: return AdoType::Guid;
        case kSqlDate:
        case kSqlTypeDate: return AdoType::DBDate;
        case kSqlTime:
        case kSqlTypeTime: return AdoType::DBTime;
        case kSqlTimestamp:
        case kSqlTypeTimestamp: return AdoType::DBTimeStamp;
        default: return 0;
    }
}

// Char (129) is not counted as text here, which matches the header's list; BStr is listed even
// though AdoTypeFromOdbc never yields it.
bool IsTextFieldType(int adoType)
{
    switch (adoType) {
        case AdoType::BStr:
        case AdoType::WChar:
        case AdoType::VarChar:
        case AdoType::LongVarChar:
        case AdoType::VarWChar:
        case AdoType::LongVarWChar: return true;
        default: return false;
    }
}

bool IsByteFieldType(int adoType)
{
    return adoType == AdoType::Binary || adoType == AdoType::VarBinary || adoType == AdoType::LongVarBinary;
}

FieldValue TextValue(const QString& text)
{
    return {text, ToGb(text)};
}

// A byte value carries a null text, so reading a picture column as text gives an empty string.
FieldValue BytesValue(const QByteArray& bytes)
{
    return {QString(), bytes};
}

RecordSet::RecordSet(std::vector<FieldInfo> fields, std::vector<std::vector<FieldValue>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

QString RecordSet::FieldName(int index) const
{
    // The index is checked before the size_t cast, so negative or too-large indexes give an empty
    // name instead of reading out of range.
    return index >= 0 && index < FieldCount() ? fields_[size_t(index)].name : QString();
}

int RecordSet::FieldType(int index) const
{
    return index >= 0 && index < FieldCount() ? fields_[size_t(index)].type : 0;
}

// Any position outside the rows, including the default -1, stores -1, and ReadText/ReadBytes then
// read empty through RowAt(-1).
void RecordSet::MoveTo(int position)
{
    position_ = position >= 0 && position < RecordCount() ? position : -1;
}

const FieldValue* RecordRow::Find(const QString& field) const
{
    // A default-constructed RecordRow has null pointers and reads empty for every field.
    if (!fields_ || !values_)
        return nullptr;
    // The loop stops at the shorter of the two sizes, because rows given to the constructor are
    // not padded and may hold fewer values than there are fields.
    for (size_t i = 0; i < fields_->size() && i < values_->size(); ++i) {
        if ((*fields_)[i].name == field)
            return &(*values_)[i];
    }
    return nullptr;
}

QString RecordRow::ReadText(const QString& field) const
{
    const FieldValue* value = Find(field);
    return value ? value->text : QString();
}

QByteArray RecordRow::ReadBytes(const QString& field) const
{
    const FieldValue* value = Find(field);
    return value ? value->bytes : QByteArray();
}

RecordRow RecordSet::RowAt(int position) const
{
    if (position < 0 || position >= RecordCount())
        return {};
    return {&fields_, &rows_[size_t(position)]};
}

QString RecordSet::ReadText(const QString& field) const
{
    return RowAt(position_).ReadText(field);
}

QByteArray RecordSet::ReadBytes(const QString& field) const
{
    return RowAt(position_).ReadBytes(field);
}

void RecordSet::AddField(const QString& name, int adoType)
{
    fields_.push_back({name, adoType});
}

void RecordSet::AddRow(std::vector<FieldValue> values)
{
    // Pads with empty values, or drops extra ones, so the row has exactly one value per field
    // known at this moment; fields added later are not back-filled. Example: with fields a, b, c,
    // AddRow({x}) stores x, empty, empty.
    values.resize(fields_.size());
    rows_.push_back(std::move(values));
}
