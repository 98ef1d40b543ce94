/*
 * Builds and reads the bytes of a paper project: the card's elements as a table with its memo,
 * plus a preview picture and the card size text, each in a container cell. On writing, RowOf turns
 * each element into a row, PaperProjectStoredSize counts those rows to learn the file's size
 * without building anything, and WritePaperProjectFile checks that size before and after the
 * preview is made; only then does PaperProjectContainer build the table and fill the cells. On
 * reading, OpenProjectFile deciphers the container, the card size is checked, and ReadPaperTable
 * checks the column count, each column's type and the row count before reading rows into a fresh
 * list. The caller's outputs change only when every check has passed.
 */
#include "document/paperproject.h"

#include <functional>
#include <optional>
#include <utility>

#include "document/elementlist.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/textcodec.h"

namespace {

// Column numbers (1-based) of the element table.
enum PaperColumn {
    // Starting at 1 makes each enumerator the table's own field number, so kColProcessedPicture is
    // 19, the same as kColumnCount.
    kColKind = 1,
    kColLeft,
    kColTop,
    kColWidth,
    kColHeight,
    kColCategory,
    kColData,
    kColTransparentOn,
    kColTransparentColour,
    kColColour,
    kColFontSize,
    kColContent,
    kColFontStyle,
    kColFontName,
    kColOpacity,
    kColRotation,
    kColStrikeout,
    kColUnderline,
    kColProcessedPicture,
};
// An 18-column table is the same table without its last column (kColProcessedPicture); the reader
// accepts both counts.
constexpr int kOldColumnCount = 18;
constexpr int kColumnCount = 19;

std::vector<TableValue> RowOf(const CardElement& e)
{
    // The values follow PaperColumn's order. Every row is written with TransparentOn false and
    // TransparentColour 0, whatever the element holds.
    return {e.Kind,    e.Rect.Left, e.Rect.Top,  e.Rect.Width, e.Rect.Height,     e.Category,  e.Data,
            false,     int32_t(0),  e.Colour,    e.FontSize,   e.Content,         e.FontStyle, e.FontName,
            e.Opacity, e.Rotation,  e.Strikeout, e.Underline,  e.ProcessedPicture};
}

// What a column must hold for the table to be read; only positions count.
bool ColumnTypeFits(int column, FieldType type)
{
    // The default case covers Left, Top, Width, Height, TransparentColour, Colour, FontSize,
    // Opacity and Rotation, which may be of any numeric field type.
    switch (column) {
        case kColKind:
        case kColCategory:
        case kColContent:
        case kColFontStyle:
        case kColFontName: return type == FieldType::Text || type == FieldType::Memo;
        case kColData:
        case kColProcessedPicture: return type == FieldType::Bytes;
        case kColTransparentOn:
        case kColStrikeout:
        case kColUnderline: return type == FieldType::Boolean;
        default: return IsNumericField(type);
    }
}

// Reads the current row into an element; false when a value cannot be read.
bool ReadElement(const TableStore& table, CardElement& e)
{
    // Slot 0 stays unused so that field numbers index the array directly. ReadPaperTable has
    // already limited FieldCount to 18 or 19, which keeps every index within the 20 slots.
    TableValue values[kColumnCount + 1];
    for (int column = 1; column <= table.FieldCount(); ++column)
        if (!table.ReadField(column, values[column]))
            return false;
    auto text = [&](int column) { return std::get<QString>(values[column]); };
    auto flag = [&](int column) { return std::get<bool>(values[column]); };
    auto bytes = [&](int column) { return std::get<QByteArray>(values[column]); };
    std::optional<int32_t> numbers[kColumnCount + 1];
    // Each numeric column, whatever its numeric type, goes through NumberAsInt32; a value it
    // cannot give fails the whole element. TransparentOn and TransparentColour are read but not
    // kept.
    for (int column : {kColLeft, kColTop, kColWidth, kColHeight, kColColour, kColFontSize, kColOpacity, kColRotation}) {
        numbers[column] = NumberAsInt32(values[column]);
        if (!numbers[column])
            return false;
    }
    e.Kind = text(kColKind);
    e.Rect = {*numbers[kColLeft], *numbers[kColTop], *numbers[kColWidth], *numbers[kColHeight]};
    e.Category = text(kColCategory);
    e.Data = bytes(kColData);
    e.Colour = *numbers[kColColour];
    e.FontSize = *numbers[kColFontSize];
    e.Content = text(kColContent);
    e.FontStyle = text(kColFontStyle);
    e.FontName = text(kColFontName);
    e.Opacity = *numbers[kColOpacity];
    e.Rotation = *numbers[kColRotation];
    e.Strikeout = flag(kColStrikeout);
    e.Underline = flag(kColUnderline);
    // In an 18-column table, ProcessedPicture keeps the value it already had in e.
    if (table.FieldCount() >= kColProcessedPicture)
        e.ProcessedPicture = bytes(kColProcessedPicture);
    return true;
}

bool ReadPaperTable(QByteArray&& tableBytes, QByteArray&& memoBytes, ElementVector& elements)
{
    std::optional<TableStore> table = TableStore::Open(std::move(tableBytes), std::move(memoBytes));
    // Refused when the table cannot be opened, has neither 18 nor 19 columns, or has more rows
    // than kMostPaperElements.
    if (!table || (table->FieldCount() != kOldColumnCount && table->FieldCount() != kColumnCount) ||
        table->RowCount() > kMostPaperElements)
        return false;
    for (int column = 1; column <= table->FieldCount(); ++column)
        if (!ColumnTypeFits(column, table->Fields()[size_t(column - 1)].type))
            return false;
    // The rows go into a local list, so a row that fails partway leaves the caller's elements as
    // they were.
    ElementVector list;
    list.reserve(size_t(table->RowCount()));
    for (int row = 1; row <= table->RowCount(); ++row) {
        CardElement e;
        // Rows are numbered from 1. GoToRow makes a row the current one, and ReadElement reads
        // that current row.
        if (!table->GoToRow(row) || !ReadElement(*table, e))
            return false;
        list.push_back(std::move(e));
    }
    elements = std::move(list);
    return true;
}

} // namespace

const std::vector<TableField>& PaperDatabaseFields()
{
    // These are built once, on the first call, and shared by every table made or sized here. Their
    // order is PaperColumn's, and the names are the column names stored in the file.
    static const std::vector<TableField> fields = {
        {QStringLiteral("图层类别"), FieldType::Text, 512},  {QStringLiteral("OX"), FieldType::Integer},
        {QStringLiteral("OY"), FieldType::Integer},          {QStringLiteral("LX"), FieldType::Integer},
        {QStringLiteral("LY"), FieldType::Integer},          {QStringLiteral("图像类别"), FieldType::Text, 512},
        {QStringLiteral("图像数据"), FieldType::Bytes},      {QStringLiteral("是否启用透明色"), FieldType::Boolean},
        {QStringLiteral("图像透明色"), FieldType::Integer},  {QStringLiteral("图层颜色"), FieldType::Integer},
        {QStringLiteral("文字大小"), FieldType::Integer},    {QStringLiteral("文字内容"), FieldType::Memo},
        {QStringLiteral("文字类型"), FieldType::Text, 512},  {QStringLiteral("文字字体"), FieldType::Text, 512},
        {QStringLiteral("透明度"), FieldType::Integer},      {QStringLiteral("旋转角度"), FieldType::Integer},
        {QStringLiteral("文字_删除线"), FieldType::Boolean}, {QStringLiteral("文字_下划线"), FieldType::Boolean},
        {QStringLiteral("修改图像数据"), FieldType::Bytes},
    };
    return fields;
}

std::optional<ProjectContainer> PaperProjectContainer(const ElementVector& elements, const QString& cardSize,
                                                      const QByteArray& previewJpeg)
{
    // A card with more elements than any reader takes would be written as a file
    // that cannot be opened again.
    if (elements.size() > size_t(kMostPaperElements))
        return std::nullopt;
    TableStore table(PaperDatabaseFields());
    // The photos are copied into the memo once, into room made for all of them.
    TableSizes sizes = table.Sizes();
    // The first pass only adds each row's needs to sizes. A row that cannot fit, such as a text
    // longer than its column, fails here before anything is copied.
    for (const CardElement& e : elements)
        if (!table.CountRow(RowOf(e), sizes))
            return std::nullopt;
    table.Reserve(sizes);
    for (const CardElement& e : elements)
        if (!table.AppendRow(RowOf(e)))
            return std::nullopt;
    ProjectContainer container;
    // The table and memo images from the filled store become their own cells; the card size is
    // stored as GB-encoded text.
    container.SetCell(kTableCell, table.TableBytes());
    container.SetCell(kMemoCell, table.MemoBytes());
    container.SetCell(kPreviewCell, previewJpeg);
    container.SetCell(kCardSizeCell, ToGb(cardSize));
    return container;
}

std::optional<qint64> PaperProjectStoredSize(const ElementVector& elements, const QString& cardSize,
                                             qint64 previewBytes)
{
    if (elements.size() > size_t(kMostPaperElements))
        return std::nullopt;
    // The table stays empty: CountRow only adds to sizes, so no picture bytes are copied.
    const TableStore table(PaperDatabaseFields());
    TableSizes sizes = table.Sizes();
    for (const CardElement& e : elements)
        if (!table.CountRow(RowOf(e), sizes))
            return std::nullopt;
    // The container's stored size is worked out from the sum of its four cells' contents.
    return ProjectContainer::StoredSizeHolding(sizes.table + sizes.memo + previewBytes + ToGb(cardSize).size());
}

SaveOutcome WritePaperProjectFile(const QString& path, const ElementVector& elements, const QString& cardSize,
                                  const std::function<QByteArray()>& makePreview)
{
    // Without its preview first: a card whose own cells pass the limit is refused
    // before the card is drawn for it.
    const std::optional<qint64> withoutPreview = PaperProjectStoredSize(elements, cardSize, 0);
    if (!withoutPreview)
        return SaveOutcome::Failed;
    if (!ProjectFileFits(*withoutPreview))
        return SaveOutcome::TooLarge;
    // makePreview runs only once the card's own cells fit. The second check adds the preview's
    // length, so a card that fits alone can still be TooLarge once its preview is added.
    const QByteArray preview = makePreview();
    if (!ProjectFileFits(*withoutPreview + preview.size()))
        return SaveOutcome::TooLarge;
    const std::optional<ProjectContainer> container = PaperProjectContainer(elements, cardSize, preview);
    // When the container cannot be built, the result is Failed and nothing is written.
    return container ? WriteProjectFile(path, *container, kPaperProjectAlgorithm) : SaveOutcome::Failed;
}

QByteArray BuildPaperProjectContainer(const ElementVector& elements, const QString& cardSize,
                                      const QByteArray& previewJpeg)
{
    const std::optional<ProjectContainer> container = PaperProjectContainer(elements, cardSize, previewJpeg);
    // Empty when the card does not fit the table.
    return container ? container->ToBytes() : QByteArray();
}

QByteArray BuildPaperProjectFile(const ElementVector& elements, const QString& cardSize, const QByteArray& previewJpeg)
{
    const std::optional<ProjectContainer> container = PaperProjectContainer(elements, cardSize, previewJpeg);
    return container ? SealProjectContainer(*container, kPaperProjectAlgorithm) : QByteArray();
}

bool ReadPaperProjectFile(QByteArray fileBytes, ElementVector& elements, QString& cardSize)
{
    // The container hands its two images to the table and lets go of them.
    ProjectContainer container;
    // The moved bytes let the file be deciphered in place, with no copy.
    if (!OpenProjectFile(std::move(fileBytes), kPaperProjectAlgorithm, container))
        return false;
    // The size cell is copied out, while the table and memo cells are taken below.
    const QString size = FromGb(container.Cell(kCardSizeCell));
    ElementVector list;
    // An unknown card size is refused before the table is parsed.
    if (!IsKnownCardSize(size) || !ReadPaperTable(container.TakeCell(kTableCell), container.TakeCell(kMemoCell), list))
        return false;
    elements = std::move(list);
    cardSize = size;
    return true;
}

QByteArray RenderProjectPreview()
{
    // Draws the open card, gElements, over the whole card rectangle.
    return RenderProjectPreview(gElements, WholeCardRect());
}

QByteArray RenderProjectPreview(const ElementVector& elements, const CardRect& card)
{
    const QImage picture = RenderElements(elements, card);
    // The thumbnail, fitted within 180 x 180, is decoded again and then re-encoded as JPEG at
    // quality 80.
    const QByteArray thumbnail = MakeJpegThumbnail(picture, 180, 180);
    return ImageToBytes(ImageFromOwnBytes(thumbnail), "JPEG", 80);
}
