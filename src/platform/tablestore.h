#pragma once
// The table store of project files: one table of typed fields kept as two byte
// strings, the table image and its memo image. It is generic over its field list,
// so paper and electronic projects differ only in the fields they declare.
//
// Table image (integers little-endian):
//   0    "WEDB"
//   4    00 00 01 00
//   8    creation time, an 8-byte real (a fixed day count)
//   16   row count (32-bit)
//   20   1
//   24   record length (32-bit)
//   28   84 zero bytes
//   112  field count (32-bit)
//   116  one 72-byte descriptor per field: name (20 bytes GB18030, NUL-padded),
//        type code, offset of the field in the record, width (text fields only,
//        0 for the others), 40 zero bytes
//   then the records, each record-length bytes: 4 zero bytes, then the fields at
//   their offsets.
// Field sizes in a record: byte 1, short 2, integer 4, long 8, float 4, double 8,
// boolean 1, text its width (GB18030, NUL-padded), byte string and memo text 4:
// a reference into the memo image, 0 for an empty value.
//
// Memo image: "WEDT", 00 00 01 00, the same time, 32-bit 1, zeros up to 512 bytes;
// then the stored values, each a 32-bit length and its bytes, referenced by the
// offset of that length.
//
// Everything read from an image is checked against the image's size: a damaged
// image is refused when opened or gives a failed read, never a read out of bounds.
//
// The program's writers store every value once, but nothing in the format keeps
// many fields from naming one memo entry. A reference read again shares the bytes
// (or text) already handed out instead of copying them, and the memo values handed
// out by one table together are counted: past ExpansionBudget of the two images'
// size (platform/bounds.h) a read fails, as for a damaged reference.
#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

enum class FieldType : int32_t {
    Byte = 1,    // unsigned 8-bit
    Short = 2,   // signed 16-bit
    Integer = 3, // signed 32-bit
    Long = 4,    // signed 64-bit
    Float = 5,   // 32-bit real
    Double = 6,  // 64-bit real
    Boolean = 7, // 1 byte
    Text = 10,   // fixed width
    Bytes = 11,  // byte string in the memo image
    Memo = 12,   // text in the memo image
};

struct TableField {
    QString name; // at most 20 bytes GB18030
    FieldType type = FieldType::Integer;
    int32_t width = 0; // text fields: bytes; others: 0
};

// A typed value of one field: the alternative matches the field's type (QString
// for text and memo fields, QByteArray for byte strings).
using TableValue =
    std::variant<std::monostate, uint8_t, int16_t, int32_t, int64_t, float, double, bool, QString, QByteArray>;

// A numeric value as a 32-bit integer: a byte unsigned, a short with its sign,
// integers as their low 32 bits, reals truncated toward zero. Nothing for other
// values and for reals that are not finite or do not fit 64 bits.
std::optional<int32_t> NumberAsInt32(const TableValue& value);
bool IsNumericField(FieldType type);

// The sizes of a table's two images.
struct TableSizes {
    qint64 table = 0;
    qint64 memo = 0;
};

class TableStore {
public:
    // A new table with no rows. Field names must fit 20 bytes and text widths be
    // at least 1; the field lists are the program's own constants.
    explicit TableStore(const std::vector<TableField>& fields);

    // Opens a table from its two images; nothing when either is damaged. The table
    // keeps the images as they are, copying nothing (images handed over are held only
    // here); a refused table lets them go.
    static std::optional<TableStore> Open(QByteArray table, QByteArray memo);

    const std::vector<TableField>& Fields() const { return fields_; }
    int FieldCount() const { return int(fields_.size()); }
    int RowCount() const;

    // Appends one row, one value per field in field order. Refused as a whole,
    // with the table unchanged, when a value has the wrong type for its field or a
    // text does not fit its width (texts are never cut).
    bool AppendRow(const std::vector<TableValue>& values);

    // The sizes of the two images as they stand.
    TableSizes Sizes() const { return {table_.size(), MemoSize()}; }
    // Makes room for the two images to grow to sizes (from CountRow) without moving,
    // so rows of large pictures are copied once.
    void Reserve(const TableSizes& sizes);
    // What sizes (starting from Sizes()) grow to when AppendRow appends values, worked
    // out without storing anything: the values are checked and texts encoded as
    // AppendRow does, but no byte string is copied. False, with sizes unchanged, when
    // AppendRow would refuse the row.
    bool CountRow(const std::vector<TableValue>& values, TableSizes& sizes) const;

    // Makes row 1..RowCount() current.
    bool GoToRow(int row);
    // Field 1..FieldCount() of the current row; false when no row is current, the
    // value's reference into the memo image is damaged, or the memo values read so far
    // would pass the table's expansion budget; false too in a table sharing values.
    bool ReadField(int field, TableValue& value) const;

    // From here on, byte strings of kSharedValueBytes or more that rows store are not
    // copied into the memo image: it keeps them as they are in their places, and is
    // written from its pieces (MemoPieces), so a card's photos are copied once, into
    // the file. A table sharing values is only written: its fields do not read.
    void ShareLargeValues() { shareLarge_ = true; }
    static constexpr qsizetype kSharedValueBytes = qsizetype(64) << 10;

    QByteArray TableBytes() const { return table_; }
    // The memo image, made whole.
    QByteArray MemoBytes() const;
    // The memo image in pieces, in order: joined, they are MemoBytes().
    QByteArrayList MemoPieces() const;

private:
    TableStore() = default;
    qsizetype RecordStart(int row) const;
    // The bytes field (0-based) stores value as: in its record for fixed fields, in
    // the memo image for byte strings and memo texts; nothing when the value has the
    // wrong type for the field or a text does not fit its width.
    std::optional<QByteArray> StoredValue(size_t field, const TableValue& value) const;
    bool InMemo(size_t field) const;
    // Stores bytes in the memo image; the 4-byte reference the record holds for them
    // (0 for empty bytes), nothing when the memo image would pass 32-bit references.
    std::optional<QByteArray> StoreInMemo(const QByteArray& bytes);
    // The memo image's size, the values shared included.
    qint64 MemoSize() const { return memo_.size() + sharedBytes_; }

    std::vector<TableField> fields_;
    std::vector<int32_t> offsets_; // of each field in the record
    int32_t recordLength_ = 0;
    qsizetype headerSize_ = 0;
    QByteArray table_;
    QByteArray memo_; // the memo image, but for the values shared
    // The values shared, each with where in memo_ its bytes belong, in order, and their
    // bytes together.
    std::vector<std::pair<qsizetype, QByteArray>> shared_;
    qint64 sharedBytes_ = 0;
    bool shareLarge_ = false;
    int currentRow_ = 0;
    // Memo values handed out, by reference, and their bytes together.
    mutable QHash<uint32_t, QByteArray> memoBytes_;
    mutable QHash<uint32_t, QString> memoTexts_;
    mutable qint64 handedOut_ = 0;
};
