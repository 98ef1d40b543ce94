/*
 * Builds, opens and reads the table and memo images laid out in tablestore.h. The constructor
 * writes an empty table's header and descriptors, and Open rebuilds the field list and offsets
 * from existing images after checking them against their sizes. AppendRow turns each value into
 * bytes through StoredValue, sends byte strings and memo texts to the memo image through
 * StoreInMemo, and undoes the memo growth when any value is refused. CountRow and Reserve work out
 * the final sizes ahead of a write. GoToRow must come before ReadField, which caches memo values
 * by reference and counts them against the expansion budget.
 */
#include "platform/tablestore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/bounds.h"
#include "platform/bytefields.h"
#include "platform/files.h"
#include "platform/textcodec.h"

namespace {

// The header up to and including the field count; the descriptors start here.
constexpr qsizetype kFixedHeaderSize = 116;
constexpr qsizetype kDescriptorSize = 72;
constexpr qsizetype kNameSize = 20;
constexpr qsizetype kMemoHeaderSize = 512;
// Every record starts with 4 zero bytes, so the first field sits at offset 4.
constexpr int32_t kRecordPrefix = 4;
// Limits that keep every computed size well inside 32 bits.
constexpr int64_t kMaxFields = 4096;
// 16 MiB for one record; with at most 4096 fields and INT32_MAX rows, Open does all size
// arithmetic in int64_t.
constexpr int64_t kMaxRecordLength = 1 << 24;

// Written into both images by ImageStart as the double's bit pattern, so every image gets the same
// value.
constexpr double kCreationTime = 39431.88427083333;

const QByteArray kTableMagic = QByteArrayLiteral("WEDB");
const QByteArray kMemoMagic = QByteArrayLiteral("WEDT");
const QByteArray kFormatMark("\x00\x00\x01\x00", 4);

// Offsets of the 32-bit values in the table header.
enum HeaderOffset : qsizetype {
    kRowCountAt = 16,
    kReservedAt = 20,
    kRecordLengthAt = 24,
    kFieldCountAt = 112,
};

// Bytes a field takes in a record; 0 for an unknown type code.
int64_t FieldSize(FieldType type, int64_t width)
{
    // Text is the only type whose size comes from its width; Open refuses any field whose size
    // here is 0, which covers every unknown code.
    switch (type) {
        case FieldType::Byte:
        case FieldType::Boolean: return 1;
        case FieldType::Short: return 2;
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Bytes:
        case FieldType::Memo: return 4;
        case FieldType::Long:
        case FieldType::Double: return 8;
        case FieldType::Text: return width;
    }
    return 0;
}

// Whether a memo entry of size bytes stored at offset at ends where 32-bit
// references reach.
bool MemoEntryFits(int64_t at, qsizetype size)
{
    // The 4 is the entry's length prefix; for example, an entry of 10 bytes at offset 1000 ends at
    // 1014.
    return at + 4 + size <= int64_t(UINT32_MAX);
}

uint32_t Read32(const QByteArray& bytes, qsizetype at)
{
    // No bounds check here; callers check the offset against the image size first.
    return uint32_t(GetUint(bytes.constData() + at, 4));
}

// The common start of both images: magic, format mark, time.
QByteArray ImageStart(const QByteArray& magic, qsizetype size)
{
    // Zero-filled, so the reserved and padding regions of the header stay zero.
    QByteArray out(size, '\0');
    out.replace(0, 4, magic);
    out.replace(4, 4, kFormatMark);
    PutUint64(out, 8, std::bit_cast<uint64_t>(kCreationTime));
    return out;
}

// Empty when the variant's alternative does not match the field type; StoredValue reads that as a
// wrong type. For example, the short -2 is stored as FE FF, low byte first.
QByteArray EncodeValueBytes(const TableValue& value, FieldType type)
{
    QByteArray out;
    switch (type) {
        case FieldType::Byte:
            if (auto* v = std::get_if<uint8_t>(&value))
                out.append(char(*v));
            break;
        case FieldType::Short:
            if (auto* v = std::get_if<int16_t>(&value))
                out.append(char(*v & 0xFF)).append(char((*v >> 8) & 0xFF));
            break;
        case FieldType::Integer:
            if (auto* v = std::get_if<int32_t>(&value))
                AppendUint32(out, uint32_t(*v));
            break;
        case FieldType::Long:
            if (auto* v = std::get_if<int64_t>(&value)) {
                out.resize(8);
                PutUint64(out, 0, uint64_t(*v));
            }
            break;
        case FieldType::Float:
            if (auto* v = std::get_if<float>(&value))
                AppendUint32(out, std::bit_cast<uint32_t>(*v));
            break;
        case FieldType::Double:
            if (auto* v = std::get_if<double>(&value)) {
                out.resize(8);
                PutUint64(out, 0, std::bit_cast<uint64_t>(*v));
            }
            break;
        case FieldType::Boolean:
            if (auto* v = std::get_if<bool>(&value))
                out.append(char(*v ? 1 : 0));
            break;
        default: break;
    }
    return out;
}

// The caller points p at a field whose full size lies inside the record; Open checked that for
// every field.
TableValue DecodeValueBytes(const char* p, FieldType type)
{
    switch (type) {
        case FieldType::Byte: return uint8_t(p[0]);
        case FieldType::Short: return int16_t(uint16_t(GetUint(p, 2)));
        case FieldType::Integer: return int32_t(uint32_t(GetUint(p, 4)));
        case FieldType::Long: return int64_t(GetUint(p, 8));
        case FieldType::Float: return std::bit_cast<float>(uint32_t(GetUint(p, 4)));
        case FieldType::Double: return std::bit_cast<double>(GetUint(p, 8));
        case FieldType::Boolean: return p[0] != 0;
        default: return {};
    }
}

} // namespace

bool IsNumericField(FieldType type)
{
    // Codes 1 through 6 count as numeric; Boolean (7) and the text and memo kinds do not.
    return int32_t(type) >= int32_t(FieldType::Byte) && int32_t(type) <= int32_t(FieldType::Double);
}

namespace {

struct Int32Visitor {
    std::optional<int32_t> operator()(uint8_t v) const { return int32_t(v); }
    std::optional<int32_t> operator()(int16_t v) const { return int32_t(v); }
    std::optional<int32_t> operator()(int32_t v) const { return v; }
    // Only the low 32 bits are kept; for example, 0x100000005 becomes 5.
    std::optional<int32_t> operator()(int64_t v) const { return int32_t(uint32_t(uint64_t(v))); }
    std::optional<int32_t> operator()(double v) const
    {
        // Truncated toward zero; the low 32 bits of a value beyond 32 bits.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
            return std::nullopt;
        return (*this)(int64_t(std::trunc(v)));
    }
    std::optional<int32_t> operator()(float v) const { return (*this)(double(v)); }
    // Catches monostate, bool, QString and QByteArray; a template that matches exactly is
    // preferred over converting bool to another overload's type.
    template <class Other> std::optional<int32_t> operator()(const Other&) const { return std::nullopt; }
};

} // namespace

std::optional<int32_t> NumberAsInt32(const TableValue& value)
{
    return std::visit(Int32Visitor{}, value);
}

TableStore::TableStore(const std::vector<TableField>& fields) : fields_(fields)
{
    headerSize_ = kFixedHeaderSize + kDescriptorSize * qsizetype(fields.size());
    table_ = ImageStart(kTableMagic, headerSize_);
    int32_t offset = kRecordPrefix;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TableField& field = fields[i];
        // Checked only in debug builds; in release a longer name is cut to 20 bytes on the next
        // line.
        Q_ASSERT(field.type != FieldType::Text || field.width >= 1);
        const QByteArray name = ToGb(field.name);
        Q_ASSERT(name.size() <= kNameSize);
        const qsizetype at = kFixedHeaderSize + kDescriptorSize * qsizetype(i);
        table_.replace(at, qMin(name.size(), kNameSize), name.left(kNameSize));
        PutUint32(table_, at + 20, uint32_t(field.type));
        PutUint32(table_, at + 24, uint32_t(offset));
        PutUint32(table_, at + 28, field.type == FieldType::Text ? uint32_t(field.width) : 0);
        offsets_.push_back(offset);
        // Offsets build up by field size; for example, an Integer and then a Text of width 10 give
        // offsets 4 and 8 and a record length of 18.
        offset += int32_t(FieldSize(field.type, field.width));
    }
    recordLength_ = offset;
    PutUint32(table_, kReservedAt, 1);
    PutUint32(table_, kRecordLengthAt, uint32_t(recordLength_));
    PutUint32(table_, kFieldCountAt, uint32_t(fields.size()));
    memo_ = ImageStart(kMemoMagic, kMemoHeaderSize);
    PutUint32(memo_, 16, 1);
}

std::optional<TableStore> TableStore::Open(QByteArray table, QByteArray memo)
{
    if (table.size() < kFixedHeaderSize || !table.startsWith(kTableMagic) || memo.size() < kMemoHeaderSize ||
        !memo.startsWith(kMemoMagic))
        return std::nullopt;
    const int64_t fieldCount = Read32(table, kFieldCountAt);
    const int64_t recordLength = Read32(table, kRecordLengthAt);
    const int64_t rowCount = Read32(table, kRowCountAt);
    if (fieldCount < 1 || fieldCount > kMaxFields || recordLength < kRecordPrefix || recordLength > kMaxRecordLength)
        return std::nullopt;
    const int64_t headerSize = kFixedHeaderSize + kDescriptorSize * fieldCount;
    // The image must be exactly the header plus whole records; for example, 2 fields with 18-byte
    // records and 3 rows give 116 + 144 + 54 = 314 bytes.
    if (rowCount > INT32_MAX || headerSize + rowCount * recordLength != int64_t(table.size()))
        return std::nullopt;

    TableStore store;
    for (int64_t i = 0; i < fieldCount; ++i) {
        const qsizetype at = kFixedHeaderSize + kDescriptorSize * qsizetype(i);
        QByteArray name = table.mid(at, kNameSize);
        // The name ends at its first NUL, or takes all 20 bytes when it has none.
        name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
        TableField field;
        field.name = FromGb(name);
        field.type = FieldType(int32_t(Read32(table, at + 20)));
        const int64_t offset = Read32(table, at + 24);
        field.width = field.type == FieldType::Text ? int32_t(Read32(table, at + 28)) : 0;
        const int64_t size = FieldSize(field.type, field.width);
        // Each field must lie wholly inside the record after the prefix, so ReadField's reads at
        // these offsets stay inside the image.
        if (size < 1 || offset < kRecordPrefix || offset + size > recordLength)
            return std::nullopt;
        store.fields_.push_back(field);
        store.offsets_.push_back(int32_t(offset));
    }
    store.recordLength_ = int32_t(recordLength);
    store.headerSize_ = qsizetype(headerSize);
    // Moved in, so the caller's images are held without a copy.
    store.table_ = std::move(table);
    store.memo_ = std::move(memo);
    return store;
}

int TableStore::RowCount() const
{
    // Open and AppendRow keep this at most INT32_MAX, so it fits in int.
    return int(Read32(table_, kRowCountAt));
}

qsizetype TableStore::RecordStart(int row) const
{
    // Rows are numbered from 1.
    return headerSize_ + qsizetype(row - 1) * recordLength_;
}

std::optional<QByteArray> TableStore::StoreInMemo(const QByteArray& bytes)
{
    QByteArray reference;
    if (bytes.isEmpty()) {
        // Reference 0 means empty; no real entry can be at 0 because the 512-byte header comes
        // first.
        AppendUint32(reference, 0);
        return reference;
    }
    // MemoSize counts the shared bytes that are not in memo_, so the offset is where this entry
    // will sit in the joined image.
    const int64_t at = MemoSize();
    if (!MemoEntryFits(at, bytes.size()))
        return std::nullopt;
    AppendUint32(memo_, uint32_t(bytes.size()));
    // Only the length prefix goes into memo_; the value is kept aside with the position in memo_
    // where its bytes belong.
    if (shareLarge_ && bytes.size() >= kSharedValueBytes) {
        shared_.emplace_back(memo_.size(), bytes);
        sharedBytes_ += bytes.size();
    } else {
        memo_.append(bytes);
    }
    AppendUint32(reference, uint32_t(at));
    return reference;
}

QByteArrayList TableStore::MemoPieces() const
{
    QByteArrayList pieces;
    qsizetype from = 0;
    for (const auto& [at, value] : shared_) {
        // Each shared value goes between the memo_ bytes before its position and those after it;
        // memo_ holds none of its bytes, so the next slice starts at that same position.
        pieces << memo_.mid(from, at - from) << value;
        from = at;
    }
    // With nothing shared, the whole memo_ is one piece.
    if (from == 0)
        pieces << memo_;
    else if (from < memo_.size())
        pieces << memo_.mid(from);
    return pieces;
}

QByteArray TableStore::MemoBytes() const
{
    return shared_.empty() ? memo_ : MemoPieces().join();
}

std::optional<QByteArray> TableStore::StoredValue(size_t field, const TableValue& value) const
{
    const TableField& f = fields_[field];
    if (f.type == FieldType::Text || f.type == FieldType::Memo) {
        const QString* text = std::get_if<QString>(&value);
        if (!text)
            return std::nullopt;
        QByteArray bytes = ToGb(*text);
        if (f.type == FieldType::Text) {
            // NUL pads the field, so a text holding one would not read back.
            if (bytes.size() > f.width || bytes.contains('\0'))
                return std::nullopt;
            // Padded with NUL bytes up to the field width, so each record field has its fixed
            // size.
            bytes.append(QByteArray(f.width - bytes.size(), '\0'));
        }
        return bytes;
    }
    if (f.type == FieldType::Bytes) {
        const QByteArray* data = std::get_if<QByteArray>(&value);
        return data ? std::optional<QByteArray>(*data) : std::nullopt;
    }
    QByteArray bytes = EncodeValueBytes(value, f.type);
    // Empty means the value's type did not match the field.
    return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(bytes));
}

bool TableStore::InMemo(size_t field) const
{
    return fields_[field].type == FieldType::Bytes || fields_[field].type == FieldType::Memo;
}

bool TableStore::AppendRow(const std::vector<TableValue>& values)
{
    if (values.size() != fields_.size() || RowCount() >= INT32_MAX)
        return false;
    QByteArray record(recordLength_, '\0');
    // A refused row takes its memo entries back.
    const qsizetype memoSize = memo_.size();
    // These three are saved so that a refusal partway through the row can remove the memo entries
    // added for earlier fields.
    const size_t sharedCount = shared_.size();
    const qint64 sharedBytes = sharedBytes_;
    for (size_t i = 0; i < fields_.size(); ++i) {
        std::optional<QByteArray> bytes = StoredValue(i, values[i]);
        if (bytes && InMemo(i))
            bytes = StoreInMemo(*bytes);
        if (!bytes) {
            // Drops the length prefixes and bytes appended for this row, and also the shared
            // values it added.
            memo_.truncate(memoSize);
            shared_.resize(sharedCount);
            sharedBytes_ = sharedBytes;
            return false;
        }
        // Fixed fields and memo references come out at exactly their field size, so this replace
        // never changes the record's length.
        record.replace(offsets_[i], bytes->size(), *bytes);
    }
    table_.append(record);
    // The row count is raised only after the record has been appended, so RowCount never counts a
    // row that is missing.
    PutUint32(table_, kRowCountAt, uint32_t(RowCount() + 1));
    return true;
}

void TableStore::Reserve(const TableSizes& sizes)
{
    table_.reserve(qsizetype(sizes.table));
    // The memo of a card of photos is tens of megabytes of fresh memory, first touched
    // as the photos are copied in: in large pages where the system gives them, it is
    // faulted in 2 MiB at a time instead of 4 KiB, and those faults cost more than the
    // copying (the save of ten camera photos spent most of its time in them).
    const qsizetype stored = memo_.size();
    // Growing and then truncating keeps the allocated room; AskForLargePages acts on the grown
    // buffer before anything is copied in.
    memo_.resize(std::max(stored, qsizetype(sizes.memo)));
    AskForLargePages(memo_);
    memo_.truncate(stored); // keeps its room
}

bool TableStore::CountRow(const std::vector<TableValue>& values, TableSizes& sizes) const
{
    // The row count is derived from the table size being counted, so a run of CountRow calls
    // enforces AppendRow's row limit.
    const int64_t rows = (sizes.table - headerSize_) / recordLength_;
    if (values.size() != fields_.size() || rows >= INT32_MAX)
        return false;
    qint64 memo = sizes.memo;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const std::optional<QByteArray> bytes = StoredValue(i, values[i]);
        if (!bytes)
            return false;
        // Empty values take no memo space, matching StoreInMemo, which writes only a zero
        // reference for them.
        if (InMemo(i) && !bytes->isEmpty()) {
            if (!MemoEntryFits(memo, bytes->size()))
                return false;
            // Each entry is its 4-byte length prefix plus its bytes.
            memo += 4 + bytes->size();
        }
    }
    sizes.table += recordLength_;
    sizes.memo = memo;
    return true;
}

bool TableStore::GoToRow(int row)
{
    if (row < 1 || row > RowCount())
        return false;
    currentRow_ = row;
    return true;
}

bool TableStore::ReadField(int field, TableValue& value) const
{
    // A table that shares values cannot read fields, because memo_ lacks the shared bytes that the
    // references point into.
    if (currentRow_ < 1 || field < 1 || field > FieldCount() || !shared_.empty())
        return false;
    const TableField& f = fields_[size_t(field - 1)];
    const char* p = table_.constData() + RecordStart(currentRow_) + offsets_[size_t(field - 1)];
    switch (f.type) {
        case FieldType::Text: {
            // The text ends at its first NUL, or uses the whole width when it has none.
            const QByteArray raw(p, f.width);
            const qsizetype end = raw.indexOf('\0');
            value = FromGb(end < 0 ? raw : raw.left(end));
            return true;
        }
        case FieldType::Bytes:
        case FieldType::Memo: {
            const uint32_t ref = uint32_t(GetUint(p, 4));
            const bool text = f.type == FieldType::Memo;
            if (ref == 0) {
                value = text ? TableValue(QString()) : TableValue(QByteArray());
                return true;
            }
            // A reference inside the 512-byte header, or one with no room for its length prefix,
            // is refused as damaged.
            if (ref < kMemoHeaderSize || int64_t(ref) + 4 > memo_.size())
                return false;
            const int64_t length = Read32(memo_, qsizetype(ref));
            // The length must fit in the bytes after its prefix, and together with what was
            // already handed out it must stay within the budget.
            if (length > memo_.size() - ref - 4 || handedOut_ + length > ExpansionBudget(table_.size() + memo_.size()))
                return false;
            // Counted on every read, even one served from the cache below, so a single entry named
            // by many fields still uses up the budget.
            handedOut_ += length;
            // An entry named again shares what was handed out before. A large entry (a
            // prepared picture of some 17 MB) is copied into large pages where the
            // system gives them: faulted in 4 KiB at a time, a card of such pictures
            // cost a quarter of a second to open in page faults alone.
            const auto stored = [&] {
                QByteArray entry(qsizetype(length), Qt::Uninitialized);
                AskForLargePages(entry);
                std::memcpy(entry.data(), memo_.constData() + ref + 4, size_t(length));
                return entry;
            };
            if (text) {
                // Cached by reference, so a later read of the same entry returns the text already
                // decoded and does not convert the bytes again.
                auto decoded = memoTexts_.find(ref);
                if (decoded == memoTexts_.end())
                    decoded = memoTexts_.insert(ref, FromGb(stored()));
                value = *decoded;
            } else {
                auto bytes = memoBytes_.find(ref);
                if (bytes == memoBytes_.end())
                    bytes = memoBytes_.insert(ref, stored());
                value = *bytes;
            }
            return true;
        }
        default: value = DecodeValueBytes(p, f.type); return true;
    }
}
