#pragma once
// Electronic project files (".vte"), bytes only.
//
// The file is the project container enciphered as a whole under the electronic
// algorithm. Cell 1 holds the image of the project table, cell 2 its memo image.
// The table (ECardDatabaseFields) has one row for the card window, one reserved
// row ("启动窗口") and one row per component, bottom of the stack first. The
// window row and the component rows keep their kind-specific values in two fields:
// 文本数据多内容, a "$" packed list of texts (or a plain text for pictures and
// browsers), and 字节集数据多内容, a byte list (or the picture bytes).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/projectcontainer.h"
#include "platform/tablestore.h"

// The nine fields of the project table, in order.
const std::vector<TableField>& ECardDatabaseFields();

// One row of the table as stored.
struct ECardRow {
    QString category; // 类别: "窗口", or the component kind "1".."9"
    QString name;     // 名称, at most 20 bytes
    int32_t serialId = 0;
    int32_t layer = -1; // 层次: the page, -1 on all pages
    bool visible = true;
    QString position; // "left;top;width;height"
    QString actions;  // 点击事件列表
    QString texts;    // 文本数据多内容
    QByteArray bytes; // 字节集数据多内容

    friend bool operator==(const ECardRow&, const ECardRow&) = default;
};

// The card as the file holds it: the window row and the component rows.
struct ECardSnapshot {
    ECardRow window;
    bool hasWindowRow = true; // false for a table without rows

    QList<ECardRow> components;
};

// The window row's values from the card window's settings.
struct ECardWindowSettings {
    int32_t width = 380, height = 250; // outer size
    int32_t pageCount = 1;
    QString title = QStringLiteral("我的电子名片");
    int32_t pictureMode = 0;
    bool closeBox = true;
    bool minimiseBox = true;
    int32_t border = 2;
    int32_t background = 0xFFFFFF;
    int32_t windowKind = 0;
    int32_t transparentColour = 0;
    bool shapeEnabled = false;
    int32_t shapeIndex = 0;
    QByteArray backgroundPicture;
    QByteArray shapePicture;
};
ECardRow MakeWindowRow(const ECardWindowSettings& settings);
// The reserved second row ("启动窗口"), written as it is and skipped when read.
ECardRow StartupWindowRow();

// "真" / "假" and back (only "真" is true).
QString FlagText(bool on);
bool FlagFromText(const QString& text);
// "left;top;width;height".
QString PositionText(int left, int top, int width, int height);
// Four numbers of a position text; missing or non-numeric parts are 0.
std::array<int32_t, 4> PositionFromText(const QString& text);

// The table of a snapshot; nothing when a value does not fit its field (a name over
// 20 bytes, a category over 512 bytes, a NUL in either) or the card holds more than
// the designer makes (platform/bounds.h): more than kMostCardComponents components,
// a packed list of more than kMostPackedItems items, a text of more than
// kMostStoredTextChars characters.
std::optional<TableStore> BuildECardDatabase(const ECardSnapshot& snapshot);
// The snapshot of a table; nothing when it is not a project table of this kind
// (field count or types) or holds more than the writer stores, or when its memo
// values and packed lists expand past ExpansionBudget of the table's size. Row 2 is
// skipped, whatever it holds; a table without rows gives a snapshot whose window
// row is empty.
std::optional<ECardSnapshot> ReadECardDatabase(const TableStore& table);

// The container of a project file: its table and memo cells; nothing when the
// snapshot does not fit the table (BuildECardDatabase).
std::optional<ProjectContainer> ECardProjectContainer(const ECardSnapshot& snapshot);
// The size of that container's stored form, worked out from the snapshot without
// making the container (no picture's bytes are copied); nothing when a row does not
// fit its table fields. A snapshot BuildECardDatabase refuses for holding more than
// the designer makes may still be given a size.
std::optional<qint64> ECardProjectStoredSize(const ECardSnapshot& snapshot);
// Whole files: the enciphered container, and back; the file is empty, too, when it
// would pass ProjectFileLimit(). Reading refuses anything that is not an intact
// electronic project (nothing is half-read). Bytes handed over
// (moved in) are deciphered where they lie and each stage lets go of what the next
// took over, so the read holds the file's bytes at most twice; bytes the caller
// keeps are first copied once.
QByteArray BuildECardProjectFile(const ECardSnapshot& snapshot);
std::optional<ECardSnapshot> ReadECardProjectFile(QByteArray fileBytes);
// The same on the plain container.
QByteArray BuildECardContainer(const ECardSnapshot& snapshot);
std::optional<ECardSnapshot> ReadECardContainer(QByteArray containerBytes);
