#pragma once
// Records of a database table as the batch reads them: a record set is a table read
// once into memory (field names, ADO data type codes, every row), moved to a 0-based
// position and read field by field. The ODBC source fills one from a driver; tests
// build one by hand.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// ADO data type codes (DataTypeEnum) the batch tells apart.
namespace AdoType {
inline constexpr int SmallInt = 2;
inline constexpr int Integer = 3;
inline constexpr int Single = 4;
inline constexpr int Double = 5;
inline constexpr int Currency = 6;
inline constexpr int BStr = 8;
inline constexpr int Boolean = 11;
inline constexpr int Decimal = 14;
inline constexpr int TinyInt = 16;
inline constexpr int UnsignedTinyInt = 17;
inline constexpr int BigInt = 20;
inline constexpr int Guid = 72;
inline constexpr int Binary = 128;
inline constexpr int Char = 129;
inline constexpr int WChar = 130;
inline constexpr int Numeric = 131;
inline constexpr int DBDate = 133;
inline constexpr int DBTime = 134;
inline constexpr int DBTimeStamp = 135;
inline constexpr int VarChar = 200;
inline constexpr int LongVarChar = 201;
inline constexpr int VarWChar = 202;
inline constexpr int LongVarWChar = 203;
inline constexpr int VarBinary = 204;
inline constexpr int LongVarBinary = 205;
} // namespace AdoType

// The ADO code of an ODBC SQL data type (SQL_VARCHAR 12 -> 200, ...); 0 for a type
// without one.
int AdoTypeFromOdbc(int sqlType);
// Field types a text binding offers (8, 130, 200, 201, 202, 203) and a picture
// binding offers (128, 204, 205).
bool IsTextFieldType(int adoType);
bool IsByteFieldType(int adoType);

// One value of a record: the text form and the bytes. A text column keeps its text
// (bytes are its GB18030 form); a byte column keeps its bytes (its text is empty).
// NULL reads as empty.
struct FieldValue {
    QString text;
    QByteArray bytes;
};

FieldValue TextValue(const QString& text);
FieldValue BytesValue(const QByteArray& bytes);

struct FieldInfo {
    QString name;
    int type = 0; // ADO code
};

class RecordSet;

// One row of a record set, read without moving the set: many rows can be read at
// once (from several threads) while the set itself is not changed.
class RecordRow {
public:
    RecordRow() = default;
    RecordRow(const std::vector<FieldInfo>* fields, const std::vector<FieldValue>* values)
        : fields_(fields), values_(values)
    {
    }
    // The row's value of the named field; empty for an unknown name or a row
    // outside the set.
    QString ReadText(const QString& field) const;
    QByteArray ReadBytes(const QString& field) const;

private:
    const FieldValue* Find(const QString& field) const;

    const std::vector<FieldInfo>* fields_ = nullptr;
    const std::vector<FieldValue>* values_ = nullptr;
};

class RecordSet {
public:
    RecordSet() = default;
    RecordSet(std::vector<FieldInfo> fields, std::vector<std::vector<FieldValue>> rows);

    int RecordCount() const { return int(rows_.size()); }
    int FieldCount() const { return int(fields_.size()); }
    // 0-based field index; empty name / type 0 outside the range.
    QString FieldName(int index) const;
    int FieldType(int index) const;
    // Moves to a 0-based row; a position outside the rows leaves no current row.
    void MoveTo(int position);
    int Position() const { return position_; }
    // The current row's value of the named field; empty for an unknown name or when
    // there is no current row.
    QString ReadText(const QString& field) const;
    QByteArray ReadBytes(const QString& field) const;
    // The 0-based row position, read-only; a row that reads empty outside the rows.
    RecordRow RowAt(int position) const;

    // Building by hand: the fields, then rows of values in field order; missing
    // values read empty.
    void AddField(const QString& name, int adoType);
    void AddRow(std::vector<FieldValue> values);

private:
    std::vector<FieldInfo> fields_;
    std::vector<std::vector<FieldValue>> rows_;
    int position_ = -1;
};
