/*
 * Checks the packed list formats for text, actions and bytes. A "$" list is a run of end offsets,
 * each followed by a semicolon, then "$" and the body. Each end is a byte offset into the body
 * counted in the GB code page, and the text after the last end is one more item. A "@" action list
 * reads exactly the items its ends name. The Within readers also take a byte budget, lower it by
 * the bytes they produce, and refuse a value that would exceed it or kMostPackedItems items; the
 * Decode functions fill global scratch lists.
 */
#include <gtest/gtest.h>

#include "ecard/designer/packedlist.h"
#include "ecard/designer/state.h"
#include "platform/bounds.h"
#include "platform/textcodec.h"
#include "testsupport.h"

namespace {

// One case of UnpackFieldList, and of EncodeFieldList when written is set.
struct FieldCase {
    const char* packed;
    QStringList items; // what the "$" decoder reads
    bool written;      // the encoder writes packed from items minus the last (empty) one
};

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(PackedListTest, FieldListsReadBackWithTheirEmptyTail)
{
    // Each item runs from the previous end to the next. An end past the body is held at its
    // length, and a negative or unreadable end is held at 0. An end below the previous one gives
    // an empty item and restarts from that end: 4;2 over abcdef gives abcd, an empty item, then
    // cdef.
    const FieldCase cases[] = {
        {"2;6;$ab中文", {U("ab"), U("中文"), QString()}, true},
        {"0;2;$ab", {QString(), U("ab"), QString()}, true},
        {"0;0;0;$", {QString(), QString(), QString(), QString()}, true},
        {"$", {}, true},
        {"3;$abcXY", {U("abc"), U("XY")}, false},
        {"", {}, false},
        {"ab", {}, false},                                // no marker
        {"$3;abc", {}, false},                            // marker first: nothing before it
        {"x;$ab", {QString(), U("ab")}, false},           // not a number: 0
        {"-9;$ab", {QString(), U("ab")}, false},          // held at 0
        {"99999999999;$ab", {U("ab"), QString()}, false}, // held at the bytes there are
        {"99999999999999999999999999;$ab", {U("ab"), QString()}, false},
        {"4;2;$abcdef", {U("abcd"), QString(), U("cdef")}, false}, // a falling end: empty item
        {"1;;$ab", {U("a"), QString(), U("ab")}, false},           // an empty end reads 0
    };
    for (const FieldCase& c : cases) {
        const QString packed = U(c.packed);
        EXPECT_EQ(UnpackFieldList(packed), c.items) << c.packed;
        // The decoder's trailing empty item is dropped before encoding, because the encoder writes
        // an end after every item it is given.
        if (c.written) {
            QStringList written = c.items;
            if (!written.isEmpty())
                written.removeLast();
            EXPECT_EQ(EncodeFieldList(written), packed) << c.packed;
        }
    }
}

TEST(PackedListTest, EndsCountCodePageBytes)
{
    const QString packed = EncodeFieldList({U("延时操作"), U("0.5")});
    // 延时操作 is 8 bytes in the code page and 0.5 is three more, so the ends are 8 and 11, and the
    // whole value is 6 + 8 + 3 = 17 bytes.
    EXPECT_EQ(packed, U("8;11;$延时操作0.5"));
    EXPECT_EQ(ToGb(packed).size(), 17);
    EXPECT_EQ(UnpackFieldList(U("4;6;$中文ab")), (QStringList{U("中文"), U("ab"), QString()}));
}

TEST(PackedListTest, ActionListsReadExactlyTheirItems)
{
    // An action list has no trailing item; bytes after the last end, such as XYZ, are dropped.
    EXPECT_EQ(UnpackActionList(U("3;5;@abcde")), (QStringList{U("abc"), U("de")}));
    EXPECT_EQ(UnpackActionList(U("3;5;@abcdeXYZ")), (QStringList{U("abc"), U("de")}));
    EXPECT_TRUE(UnpackActionList(U("@")).isEmpty());
    EXPECT_TRUE(UnpackActionList(QString()).isEmpty());
    // Only the first "@" is the marker: a mail address inside an entry is text.
    const QString mail = EncodeFieldList({U("发送邮件"), U("a@b.cn"), U("标题"), U("正文")});
    // The outer list's marker is its first "@", and the mail address sits in the body after it, so
    // the address stays text.
    const QString list = EncodeActionList({mail, U("8;$退出程序")});
    EXPECT_EQ(UnpackActionList(list), (QStringList{mail, U("8;$退出程序")}));
    EXPECT_EQ(EncodeActionList({}), U("@"));
    // The single end 17 is the byte length of the one entry.
    EXPECT_EQ(EncodeActionList({U("8;11;$延时操作0.5")}), U("17;@8;11;$延时操作0.5"));
}

TEST(PackedListTest, ByteListsKeepEveryByte)
{
    const QList<QByteArray> items = {QByteArray("a\0b", 3), QByteArray("$;@"), QByteArray(), QByteArray("\xff\x00", 2)};
    const QByteArray packed = EncodeByteList(items);
    // Ends 3, 6, 6, 8 lie over an 8-byte body: the repeated 6 makes the empty third item, and the
    // null and 0xFF bytes pass unchanged.
    EXPECT_EQ(packed, QByteArray("3;6;6;8;$a\0b$;@\xff\x00", 17));
    // Unpacking adds the empty remainder after the last end, as it does for text lists.
    EXPECT_EQ(UnpackByteList(packed), items + QList<QByteArray>{QByteArray()});
    EXPECT_TRUE(UnpackByteList(QByteArray("$")).isEmpty());
    EXPECT_EQ(UnpackByteList(QByteArray("-9;$ab")), (QList<QByteArray>{QByteArray(), QByteArray("ab")}));
}

TEST(PackedListTest, OverlappingItemsStayWithinTheirBudget)
{
    // Falling ends make the next item start over: small overlaps read by the rules.
    EXPECT_EQ(UnpackFieldList(U("3;0;3;$abc")), (QStringList{U("abc"), QString(), U("abc"), QString()}));
    qint64 budget = 100;
    EXPECT_EQ(UnpackFieldListWithin(U("3;0;3;$abc"), budget), (QStringList{U("abc"), QString(), U("abc"), QString()}));
    // The four items total 3 + 0 + 3 + 0 = 6 bytes, which are taken from the budget of 100.
    EXPECT_EQ(budget, 94);

    // 200 items each naming the whole 100 KB body: 20 MB from a value of 100 KB.
    QByteArray header;
    for (int i = 0; i < 200; ++i)
        header += "100000;0;";
    const QByteArray value = header + '$' + QByteArray(100000, 'x');
    // 400 ends give 401 items. The unchecked reader keeps a first item of the full 100000 bytes,
    // yet its total stays within ExpansionBudget for the value's length. Both checked readers,
    // given that same budget, refuse the value.
    const QList<QByteArray> items = UnpackByteList(value);
    ASSERT_EQ(items.size(), 401);
    qint64 total = 0;
    for (const QByteArray& item : items)
        total += item.size();
    EXPECT_LE(total, ExpansionBudget(value.size()));
    EXPECT_EQ(items[0].size(), 100000);
    EXPECT_TRUE(items.last().isEmpty());
    budget = ExpansionBudget(value.size());
    EXPECT_FALSE(UnpackByteListWithin(value, budget));
    EXPECT_FALSE(UnpackFieldListWithin(FromGb(value), budget));
}

TEST(PackedListTest, CheckedReadersTakeAtMostTheMostItems)
{
    qint64 budget = 1 << 20;
    // A "$" list of n items reads as n + 1.
    EXPECT_EQ(UnpackFieldListWithin(EncodeFieldList(QStringList(kMostPackedItems - 1, U("a"))), budget)->size(),
              kMostPackedItems);
    // Encoding kMostPackedItems text items reads back one item over the limit, so it is refused.
    // Action lists read exactly their count, so only kMostPackedItems + 1 entries are refused, and
    // byte lists behave like text lists.
    EXPECT_FALSE(UnpackFieldListWithin(EncodeFieldList(QStringList(kMostPackedItems, U("a"))), budget));
    EXPECT_EQ(UnpackActionListWithin(EncodeActionList(QStringList(kMostPackedItems, U("8;$退出程序"))), budget)->size(),
              kMostPackedItems);
    EXPECT_FALSE(UnpackActionListWithin(EncodeActionList(QStringList(kMostPackedItems + 1, U("8;$退出程序"))), budget));
    EXPECT_FALSE(UnpackByteListWithin(EncodeByteList(QList<QByteArray>(kMostPackedItems, "b")), budget));
}

class PackedListStateTest : public StateTest {};

TEST_F(PackedListStateTest, DecodersReplaceTheirScratchLists)
{
    // Each decoder replaces its global list rather than appending to it: the old entry is gone,
    // and a bare "$" leaves the list empty.
    gUnpackedTexts = {U("old")};
    DecodeFieldList(U("2;$ab"));
    EXPECT_EQ(gUnpackedTexts, (QStringList{U("ab"), QString()}));
    DecodeFieldList(U("$"));
    EXPECT_TRUE(gUnpackedTexts.isEmpty());
    DecodeActionList(U("1;@x"));
    EXPECT_EQ(gActionTexts, QStringList{U("x")});
    DecodeByteList(QByteArray("1;$z"));
    EXPECT_EQ(gUnpackedBlobs, (QList<QByteArray>{QByteArray("z"), QByteArray()}));
}
