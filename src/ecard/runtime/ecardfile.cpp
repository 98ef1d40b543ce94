#include "ecard/runtime/ecardfile.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "ecard/designer/component.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/packedlist.h"
#include "platform/bounds.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"

namespace {

enum Column { kCategory = 1, kName, kSerial, kLayer, kVisible, kPosition, kActions, kTexts, kBytes };

std::vector<TableValue> ValuesOf(const ECardRow& row)
{
    return {row.category, row.name,    row.serialId, row.layer, row.visible,
            row.position, row.actions, row.texts,    row.bytes};
}

bool ReadRow(const TableStore& table, ECardRow& row)
{
    TableValue v[kBytes + 1];
    for (int column = 1; column <= kBytes; ++column)
        if (!table.ReadField(column, v[column]))
            return false;
    const std::optional<int32_t> serial = NumberAsInt32(v[kSerial]);
    const std::optional<int32_t> layer = NumberAsInt32(v[kLayer]);
    if (!serial || !layer)
        return false;
    row.category = std::get<QString>(v[kCategory]);
    row.name = std::get<QString>(v[kName]);
    row.serialId = *serial;
    row.layer = *layer;
    row.visible = std::get<bool>(v[kVisible]);
    row.position = std::get<QString>(v[kPosition]);
    row.actions = std::get<QString>(v[kActions]);
    row.texts = std::get<QString>(v[kTexts]);
    row.bytes = std::get<QByteArray>(v[kBytes]);
    return true;
}

bool FieldTypeFits(int column, FieldType type)
{
    switch (column) {
        case kCategory:
        case kName:
        case kPosition:
        case kActions:
        case kTexts: return type == FieldType::Text || type == FieldType::Memo;
        case kVisible: return type == FieldType::Boolean;
        case kBytes: return type == FieldType::Bytes;
        default: return IsNumericField(type);
    }
}

bool TextFits(const QString& text)
{
    return text.size() <= kMostStoredTextChars;
}

bool TextsFit(const std::optional<QStringList>& texts)
{
    return texts && std::all_of(texts->begin(), texts->end(), TextFits);
}

// Whether a row holds no more than the designer makes: every packed list within
// kMostPackedItems items and, with the others, within budget bytes; every text the
// card shows or runs within kMostStoredTextChars characters. Pictures and browsers
// keep a plain text; the card window and graphic buttons a list of pictures.
bool RowFits(const ECardRow& row, bool windowRow, qint64& budget)
{
    if (!TextFits(row.position))
        return false;
    const std::optional<QStringList> actions = UnpackActionListWithin(row.actions, budget);
    if (!actions)
        return false;
    for (const QString& entry : *actions)
        if (!TextsFit(UnpackFieldListWithin(entry, budget)))
            return false;
    const int kind = windowRow ? 0 : KindNumberFromCode(row.category);
    if (kind == int(ComponentKind::Picture) || kind == int(ComponentKind::Browser)) {
        if (!TextFits(row.texts))
            return false;
    } else if (!TextsFit(UnpackFieldListWithin(row.texts, budget)))
        return false;
    return !(windowRow || kind == int(ComponentKind::GraphicButton)) || UnpackByteListWithin(row.bytes, budget);
}

// What sizes (from table's own) grow to with the snapshot's rows, as
// TableStore::CountRow works them out; false when a row would be refused.
bool CountSnapshotRows(const TableStore& table, const ECardSnapshot& snapshot, TableSizes& sizes)
{
    if (!table.CountRow(ValuesOf(snapshot.window), sizes) || !table.CountRow(ValuesOf(StartupWindowRow()), sizes))
        return false;
    for (const ECardRow& row : snapshot.components)
        if (!table.CountRow(ValuesOf(row), sizes))
            return false;
    return true;
}

// The table of a snapshot (BuildECardDatabase); with shareLarge, one only written, the
// pictures kept as they are in its memo image (TableStore::ShareLargeValues).
std::optional<TableStore> BuildTable(const ECardSnapshot& snapshot, bool shareLarge)
{
    // The program's own values never overlap, so only the counts and lengths bind.
    qint64 unbounded = std::numeric_limits<qint64>::max();
    if (snapshot.components.size() > kMostCardComponents || !RowFits(snapshot.window, true, unbounded))
        return std::nullopt;
    TableStore table(ECardDatabaseFields());
    if (shareLarge) {
        table.ShareLargeValues();
    } else {
        // The pictures are copied into the memo once, into room made for all of them:
        // grown as they came, the memo was copied again at every growth.
        TableSizes sizes = table.Sizes();
        if (!CountSnapshotRows(table, snapshot, sizes))
            return std::nullopt;
        table.Reserve(sizes);
    }
    if (!table.AppendRow(ValuesOf(snapshot.window)) || !table.AppendRow(ValuesOf(StartupWindowRow())))
        return std::nullopt;
    for (const ECardRow& row : snapshot.components)
        if (!RowFits(row, false, unbounded) || !table.AppendRow(ValuesOf(row)))
            return std::nullopt;
    return table;
}

} // namespace

const std::vector<TableField>& ECardDatabaseFields()
{
    static const std::vector<TableField> fields = {
        {QStringLiteral("类别"), FieldType::Text, 512},         {QStringLiteral("名称"), FieldType::Text, 20},
        {QStringLiteral("序号ID"), FieldType::Integer},         {QStringLiteral("层次"), FieldType::Integer},
        {QStringLiteral("是否可见"), FieldType::Boolean},       {QStringLiteral("位置"), FieldType::Memo},
        {QStringLiteral("点击事件列表"), FieldType::Memo},      {QStringLiteral("文本数据多内容"), FieldType::Memo},
        {QStringLiteral("字节集数据多内容"), FieldType::Bytes},
    };
    return fields;
}

QString FlagText(bool on)
{
    return on ? QStringLiteral("真") : QStringLiteral("假");
}

bool FlagFromText(const QString& text)
{
    return text == QStringLiteral("真");
}

QString PositionText(int left, int top, int width, int height)
{
    return QStringLiteral("%1;%2;%3;%4").arg(left).arg(top).arg(width).arg(height);
}

std::array<int32_t, 4> PositionFromText(const QString& text)
{
    std::array<int32_t, 4> out{};
    const QStringList parts = text.split(QLatin1Char(';'));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        out[size_t(i)] = LeadingInteger(parts[i]);
    return out;
}

ECardRow StartupWindowRow()
{
    ECardRow row;
    row.category = QStringLiteral("窗口");
    row.name = QStringLiteral("启动窗口");
    row.position = QStringLiteral("0;0;0;0");
    return row;
}

ECardRow MakeWindowRow(const ECardWindowSettings& s)
{
    ECardRow row;
    row.category = QStringLiteral("窗口");
    row.name = QStringLiteral("主窗口");
    row.position = PositionText(0, 0, s.width, s.height);
    row.actions = QString::number(s.pageCount);
    row.texts = EncodeFieldList({s.title, QString::number(s.pictureMode), FlagText(s.closeBox), FlagText(s.minimiseBox),
                                 QString::number(s.border), QString::number(s.background),
                                 QString::number(s.windowKind), QString::number(s.transparentColour),
                                 FlagText(s.shapeEnabled), QString::number(s.shapeIndex)});
    row.bytes = EncodeByteList({s.backgroundPicture, s.shapePicture});
    return row;
}

std::optional<TableStore> BuildECardDatabase(const ECardSnapshot& snapshot)
{
    return BuildTable(snapshot, false);
}

std::optional<ECardSnapshot> ReadECardDatabase(const TableStore& source)
{
    if (source.FieldCount() != kBytes)
        return std::nullopt;
    for (int column = 1; column <= kBytes; ++column)
        if (!FieldTypeFits(column, source.Fields()[size_t(column - 1)].type))
            return std::nullopt;
    // The window row, the start-up row and the components.
    if (source.RowCount() > kMostCardComponents + 2)
        return std::nullopt;
    TableStore table = source;
    qint64 budget = ExpansionBudget(table.TableBytes().size() + table.MemoBytes().size());
    ECardSnapshot snapshot;
    snapshot.hasWindowRow = false;
    for (int row = 1; row <= table.RowCount(); ++row) {
        if (row == 2)
            continue;
        ECardRow values;
        if (!table.GoToRow(row) || !ReadRow(table, values) || !RowFits(values, row == 1, budget))
            return std::nullopt;
        if (row == 1) {
            snapshot.window = values;
            snapshot.hasWindowRow = true;
        } else
            snapshot.components.append(values);
    }
    return snapshot;
}

std::optional<ProjectContainer> ECardProjectContainer(const ECardSnapshot& snapshot)
{
    // The pictures go into the file from where they lie: written whole, the memo was a
    // copy of them all (fresh memory, most of the save of a card of photos).
    const std::optional<TableStore> table = BuildTable(snapshot, true);
    if (!table)
        return std::nullopt;
    ProjectContainer container;
    container.SetCell(kTableCell, table->TableBytes());
    container.SetCellPieces(kMemoCell, table->MemoPieces());
    return container;
}

std::optional<qint64> ECardProjectStoredSize(const ECardSnapshot& snapshot)
{
    if (snapshot.components.size() > kMostCardComponents)
        return std::nullopt;
    const TableStore table(ECardDatabaseFields());
    TableSizes sizes = table.Sizes();
    if (!CountSnapshotRows(table, snapshot, sizes))
        return std::nullopt;
    return ProjectContainer::StoredSizeHolding(sizes.table + sizes.memo);
}

QByteArray BuildECardContainer(const ECardSnapshot& snapshot)
{
    const std::optional<ProjectContainer> container = ECardProjectContainer(snapshot);
    return container ? container->ToBytes() : QByteArray();
}

std::optional<ECardSnapshot> ReadECardContainer(QByteArray containerBytes)
{
    // The container hands its two images to the table and lets go of them.
    std::optional<TableStore> table;
    {
        ProjectContainer container;
        if (!container.FromBytes(std::move(containerBytes)))
            return std::nullopt;
        table = TableStore::Open(container.TakeCell(kTableCell), container.TakeCell(kMemoCell));
    }
    if (!table)
        return std::nullopt;
    return ReadECardDatabase(*table);
}

QByteArray BuildECardProjectFile(const ECardSnapshot& snapshot)
{
    const std::optional<ProjectContainer> container = ECardProjectContainer(snapshot);
    return container ? SealProjectContainer(*container, kElectronicProjectAlgorithm) : QByteArray();
}

std::optional<ECardSnapshot> ReadECardProjectFile(QByteArray fileBytes)
{
    bool ok = false;
    QByteArray container = DecipherProject(std::move(fileBytes), kElectronicProjectAlgorithm, &ok);
    if (!ok)
        return std::nullopt;
    return ReadECardContainer(std::move(container));
}
