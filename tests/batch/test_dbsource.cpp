// The record sources: the real Access file through the ODBC driver, connection
// strings and quoted names.
#include <QDir>
#include <QFile>
#include <QImage>
#include <sys/stat.h>

#include <QListWidget>

#include "batch/dbconnstring.h"
#include "batch/dbdialogs.h"
#include "batch/dbodbc.h"
#include "dbsupport.h"
#include "platform/imagebytes.h"
#include "shell/state.h"
#include "testsupport.h"

namespace {
// Opens the file as a data source and then one table; when the open fails, the driver's text goes
// to error if one is given and null comes back, so a caller tells the two failures apart only by
// that text.
std::unique_ptr<RecordSet> OpenNwindTable(const QString& path, const QString& table, QString* error = nullptr)
{
    OdbcDataSource source({path, {}});
    QString text;
    if (!source.Open(&text)) {
        if (error)
            *error = text;
        return nullptr;
    }
    // A missing table also comes back as null, with OpenTable's own text in error, which
    // OpenFailureCarriesTheDriverText relies on.
    return source.OpenTable(table, error);
}

QStringList Tables(const QString& path, bool* ok = nullptr, QString* error = nullptr)
{
    OdbcDataSource source({path, {}});
    std::vector<TableEntry> entries;
    QString text;
    // The && stops at a failed Open, so text then holds Open's message and entries stay empty; ok
    // is true only when both steps succeed.
    const bool listed = source.Open(&text) && source.ListTables(&entries, &text);
    if (ok)
        *ok = listed;
    if (error)
        *error = text;
    QStringList names;
    // Each entry gives its shown name, so a failed listing returns an empty list.
    for (const TableEntry& entry : entries)
        names << entry.Shown();
    return names;
}
} // namespace

TEST(AccessSource, ListsTheUserTablesInFileOrder)
{
    NwindCopy nwind;
    bool ok = false;
    const QStringList tables = Tables(nwind.path(), &ok);
    ASSERT_TRUE(ok);
    // The order is the file's own, not sorted; the last name is not ASCII, which is what the
    // code-page test reads under two code pages.
    const QStringList expected = {
        QStringLiteral("Order Details"), QStringLiteral("Orders"),     QStringLiteral("Products"),
        QStringLiteral("Shippers"),      QStringLiteral("Categories"), QStringLiteral("Customers"),
        QStringLiteral("Employees"),     QStringLiteral("Suppliers"),  QStringLiteral("Umsätze")};
    // QStringList equality checks the count too, nine here, which later checks on the same file
    // assume.
    EXPECT_EQ(tables, expected);
}

namespace {
// RC4, as Jet enciphers its header page from 0x18 on with the key C7 DA 39 6B.
void Rc4(QByteArray& bytes, int from, int size)
{
    const quint8 key[] = {0xC7, 0xDA, 0x39, 0x6B};
    quint8 box[256];
    for (int i = 0; i < 256; ++i)
        box[i] = quint8(i);
    // Key scheduling: box starts as the identity permutation and is shuffled with the four key
    // bytes taken in turn through i % 4.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + box[i] + key[i % 4]) & 0xFF;
        std::swap(box[i], box[j]);
    }
    // Keystream: each output byte is XORed into the range in place; box is rebuilt on every call,
    // so two calls over the same range cancel and give back the original bytes.
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + box[i]) & 0xFF;
        std::swap(box[i], box[j]);
        bytes[from + n] = char(quint8(bytes[from + n]) ^ box[(box[i] + box[j]) & 0xFF]);
    }
}

// Rewrites the code page a Jet 3 file records in its header (16 bits at 0x3C).
int PatchCodePage(const QString& path, int codePage)
{
    QFile file(path);
    // Returns -1 when the file cannot be opened for both reading and writing; otherwise it returns
    // the code page stored before the change.
    if (!file.open(QIODevice::ReadWrite))
        return -1;
    // Reads 0x18 plain bytes and the 126 enciphered ones after them, 150 in all; the field at 0x3C
    // lies 36 bytes into the enciphered range.
    QByteArray header = file.read(0x18 + 126);
    // Deciphers in place so the field can be read and set as plain bytes.
    Rc4(header, 0x18, 126);
    // Little-endian, low byte first.
    const int stored = quint8(header[0x3C]) | (quint8(header[0x3D]) << 8);
    // For 936 (0x03A8) this puts 0xA8 at 0x3C and 0x03 at 0x3D.
    header[0x3C] = char(codePage & 0xFF);
    header[0x3D] = char(codePage >> 8);
    // Enciphering again with the same keystream leaves every other header byte as it was.
    Rc4(header, 0x18, 126);
    // The read left the position at 150; rewinding makes the write land over the header rather
    // than after it.
    file.seek(0);
    file.write(header);
    return stored;
}

class AccessCodePage : public StateTest {};
} // namespace

TEST_F(AccessCodePage, EachJet3FileIsReadInTheCodePageItsHeaderNames)
{
    NwindCopy western;
    NwindCopy chinese(QStringLiteral("gbk.mdb"));
    // The copy is written as code page 1252, so getting that back shows the patch hit the field
    // before 936 went in.
    ASSERT_EQ(PatchCodePage(chinese.path(), 936), 1252);
    // The western file comes again after the patched one, so a code page carried over from the
    // previous file would show up as wrong text.
    const struct {
        QString path;
        QString table;
        QString company;
    } cases[] = {
        {western.path(), QStringLiteral("Umsätze"), QStringLiteral("Antonio Moreno Taquería")},
        {chinese.path(), QStringLiteral("Ums鋞ze"), QStringLiteral("Antonio Moreno Taquer韆")},
        {western.path(), QStringLiteral("Umsätze"), QStringLiteral("Antonio Moreno Taquería")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // The table chooser lists what the driver read.
        gDialogText = c.path;
        TableChooserDialog chooser;
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("列表框1"));
        // Item 8 is the ninth and last table, the one whose name reads differently under each code
        // page.
        ASSERT_EQ(list->count(), 9);
        EXPECT_EQ(list->item(8)->text(), c.table);
        // And the batch reads the records the same way.
        std::unique_ptr<RecordSet> customers = OpenNwindTable(c.path, QStringLiteral("Customers"));
        ASSERT_TRUE(customers);
        QString company;
        // Scans every row for the ANTON key instead of relying on row order; company stays empty
        // if no row matches, and the comparison then fails.
        for (int row = 0; row < customers->RecordCount(); ++row) {
            customers->MoveTo(row);
            if (customers->ReadText(QStringLiteral("CustomerID")) == QStringLiteral("ANTON"))
                company = customers->ReadText(QStringLiteral("CompanyName"));
        }
        EXPECT_EQ(company, c.company);
    }
}

TEST(AccessSource, PathsWithSemicolonsAndChineseOpenThroughTheDriver)
{
    // A bare semicolon would end a key in a connection string; both names must still open and list
    // all nine tables.
    for (const QString& name : {QStringLiteral("a;b.mdb"), QStringLiteral("名片;数据.mdb")}) {
        NwindCopy nwind(name);
        bool ok = false;
        const QStringList tables = Tables(nwind.path(), &ok);
        EXPECT_TRUE(ok) << name.toStdString();
        EXPECT_EQ(tables.size(), 9) << name.toStdString();
    }
}

TEST(AccessSource, MissingFileAndFifoAreRefusedWithThePath)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
    // ok starts true so that a failure visibly turns it false; the error text is just the path.
    bool ok = true;
    QString error;
    Tables(missing, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, missing);

    // A FIFO would block the driver for ever: it is refused before the driver sees it.
    const QString fifo = dir.filePath(QStringLiteral("pipe.mdb"));
    // The fifo is made inside the temporary directory; if mkfifo fails, the test stops before
    // Tables could block on it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Tables(fifo, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, fifo);
}

TEST(AccessSource, EmployeesFieldsTypesAndValues)
{
    NwindCopy nwind;
    std::unique_ptr<RecordSet> employees = OpenNwindTable(nwind.path(), QStringLiteral("Employees"));
    ASSERT_TRUE(employees);
    EXPECT_EQ(employees->RecordCount(), 9);
    QStringList text, bytes;
    // A field can fall in neither list; names are collected in field order, which the comparisons
    // then fix.
    for (int i = 0; i < employees->FieldCount(); ++i) {
        if (IsTextFieldType(employees->FieldType(i)))
            text << employees->FieldName(i);
        if (IsByteFieldType(employees->FieldType(i)))
            bytes << employees->FieldName(i);
    }
    EXPECT_EQ(text, (QStringList{"LastName", "FirstName", "Title", "TitleOfCourtesy", "Address", "City", "Region",
                                 "PostalCode", "Country", "HomePhone", "Extension", "Notes"}));
    EXPECT_EQ(bytes, QStringList{QStringLiteral("Photo")});

    employees->MoveTo(0);
    EXPECT_EQ(employees->ReadText(QStringLiteral("FirstName")), QStringLiteral("Nancy"));
    EXPECT_EQ(employees->ReadText(QStringLiteral("LastName")), QStringLiteral("Davolio"));
    // An unknown field reads as an empty QString and does not fail.
    EXPECT_EQ(employees->ReadText(QStringLiteral("NoSuchField")), QString());
    const QByteArray photo = employees->ReadBytes(QStringLiteral("Photo"));
    // The photo comes back at this size, and its first "BM" is at offset 78, not at the start.
    EXPECT_EQ(photo.size(), 21626);
    EXPECT_EQ(photo.indexOf("BM"), 78);
    // Row 8 is the last of the nine records.
    employees->MoveTo(8);
    EXPECT_EQ(employees->ReadText(QStringLiteral("LastName")), QStringLiteral("Dodsworth"));
}

TEST(AccessSource, OpenFailureCarriesTheDriverText)
{
    NwindCopy nwind;
    QString error;
    EXPECT_FALSE(OpenNwindTable(nwind.path(), QStringLiteral("NoSuchTable"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AccessSource, TableNamesAreQuotedNotSpliced)
{
    NwindCopy nwind;
    // The name is one quoted identifier: a second statement inside it is no statement.
    QString error;
    // Quoting doubles the embedded quote, so the whole string is one identifier that names no
    // table and the open fails, where splicing would have opened Shippers with an empty filter.
    EXPECT_FALSE(OpenNwindTable(nwind.path(), QStringLiteral("Shippers\" WHERE 1=0 --"), &error));
    std::unique_ptr<RecordSet> details = OpenNwindTable(nwind.path(), QStringLiteral("Order Details"));
    ASSERT_TRUE(details);
    // A name with a space opens too; more than 2000 rows shows the table was read whole.
    EXPECT_GT(details->RecordCount(), 2000);
}

TEST(ConnectionStrings, ServerValuesAreBracedOrRefused)
{
    // Each value is put in braces; a lone ";" or "}" inside a value is kept, while both refused
    // values contain "};", which would close the brace early and let the rest be read as a new
    // key.
    struct Case {
        DatabaseConnectionSettings login;
        bool ok;
        QString expected;
    } cases[] = {
        {{"srv", "db", "sa", "pw"},
         true,
         "DRIVER={FreeTDS};TDS_Version=7.4;SERVER={srv};DATABASE={db};UID={sa};PWD={pw};"},
        {{"host,1433", "名片", "用户", "a;b}c"},
         true,
         "DRIVER={FreeTDS};TDS_Version=7.4;SERVER={host,1433};DATABASE={名片};UID={用户};PWD={a;b}c};"},
        {{"h\\inst", "d", "u", ""},
         true,
         "DRIVER={FreeTDS};TDS_Version=7.4;SERVER={h\\inst};DATABASE={d};UID={u};PWD={};"},
        {{"h", "d", "u", "a};b"}, false, ""},
        {{"h};DRIVER={x", "d", "u", "p"}, false, ""},
    };
    for (const Case& c : cases) {
        // out starts non-empty, so the empty expectations prove that a refused login clears it.
        QString out = QStringLiteral("untouched");
        EXPECT_EQ(BuildServerConnectionString(c.login, &out), c.ok) << c.login.password.toStdString();
        EXPECT_EQ(out, c.expected);
    }
    // The file path goes in without braces, Chinese characters and all.
    EXPECT_EQ(BuildAccessConnectionString(QStringLiteral("/tmp/名片.mdb")),
              QStringLiteral("DRIVER={MDBTools};DBQ=/tmp/名片.mdb"));
}

TEST(ConnectionStrings, TableNamesQuotedPartByPart)
{
    // Quotes wrap the name and any inner quote is doubled: a"b becomes "a""b".
    EXPECT_EQ(QuoteAccessName(QStringLiteral("Order Details")), QStringLiteral("\"Order Details\""));
    EXPECT_EQ(QuoteAccessName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // SplitShownTableName cuts at the dot and each part is bracketed on its own, with an inner "]"
    // doubled; a name without a dot gives one bracketed part.
    EXPECT_EQ(QuoteServerTable(SplitShownTableName(QStringLiteral("dbo.T"))), QStringLiteral("[dbo].[T]"));
    EXPECT_EQ(QuoteServerTable(SplitShownTableName(QStringLiteral("dbo.a]b"))), QStringLiteral("[dbo].[a]]b]"));
    EXPECT_EQ(QuoteServerTable(SplitShownTableName(QStringLiteral("T"))), QStringLiteral("[T]"));
}

TEST(RecordSets, AdoCodesOfOdbcTypes)
{
    const struct {
        int odbc;
        int ado;
    } cases[] = {{1, 129}, {12, 200}, {-1, 201}, {-8, 130}, {-9, 202}, {-10, 203}, {-2, 128}, {-3, 204}, {-4, 205}};
    // Each pair is an ODBC type code and the ADO code AdoTypeFromOdbc must give for it; a failure
    // prints the ODBC code.
    for (const auto& c : cases)
        EXPECT_EQ(AdoTypeFromOdbc(c.odbc), c.ado) << c.odbc;
    // Only some ADO types count as text: Char and Integer do not, BStr does.
    EXPECT_FALSE(IsTextFieldType(AdoType::Char));
    EXPECT_FALSE(IsTextFieldType(AdoType::Integer));
    EXPECT_TRUE(IsTextFieldType(AdoType::BStr));
}
