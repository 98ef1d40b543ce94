/*
 * Reads an Access file or the server over ODBC. Open builds the connection string, readies an
 * Access path and its character set, then allocates the environment and connection handles and
 * connects. ListTables and OpenTable run catalog and SELECT statements on that connection,
 * connecting first when it is not open. ReadColumn reads each value whole in chunks, and OpenTable
 * keeps the entire table in memory as a RecordSet. For a Jet 3 file, the helpers decipher the
 * header page to find its code page and hand it to the driver through the environment, which must
 * stay unchanged while another connect runs.
 */
#include "batch/dbodbc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iconv.h>
#include <sql.h>
#include <sqlext.h>

#include "batch/dbconnect.h"
#include "batch/dbconnstring.h"

namespace {
// The header page of a Jet file: the version byte (0 for Jet 3), where the cipher
// starts, the code page and the end of the enciphered part of a Jet 3 header.
constexpr int kJetVersionAt = 0x14;
constexpr int kJetCipherFrom = 0x18;
constexpr int kJetCodePageAt = 0x3C;
constexpr int kJet3HeaderEnd = kJetCipherFrom + 126;
// The environment variable from which the Access driver takes a Jet 3 file's character set.
constexpr char kJet3CharsetVariable[] = "MDB_JET3_CHARSET";

bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

std::u16string Utf16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// A statement handle freed on every path.
struct Statement {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    ~Statement()
    {
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
};

// TooLarge means one value would pass kMaxFieldBytes.
enum class ReadResult { Ok, Failed, TooLarge };

// Reads column (1-based) of the fetched row whole, in chunks: as UTF-8 (narrow), as
// UTF-16 (wide) or as bytes. null receives whether the value is NULL.
ReadResult ReadColumn(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, QByteArray* out, bool* null)
{
    out->clear();
    *null = false;
    // Text reads keep room for the terminator the driver writes into each chunk: one byte for
    // UTF-8, two for UTF-16 and none for bytes.
    const int terminator = cType == SQL_C_CHAR ? 1 : cType == SQL_C_WCHAR ? 2 : 0;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, cType, chunk.data(), SQLLEN(chunk.size()), &indicator);
        if (rc == SQL_NO_DATA)
            return ReadResult::Ok;
        if (!Succeeded(rc))
            return ReadResult::Failed;
        if (indicator == SQL_NULL_DATA) {
            *null = true;
            return ReadResult::Ok;
        }
        // Example: a 100000-byte UTF-8 value in 65536-byte chunks has a room of 65535. The first
        // call reports 100000 > room with info, so 65535 bytes are kept and another call follows.
        // The second call reports 34465 ≤ room, those bytes are kept, and the loop ends.
        const qsizetype room = chunk.size() - terminator;
        qsizetype got = room;
        bool more = false;
        // When no total is known, a full chunk is kept and the with-info code alone says whether
        // more follows.
        if (indicator == SQL_NO_TOTAL) {
            more = rc == SQL_SUCCESS_WITH_INFO;
        } else if (indicator > room) {
            more = rc == SQL_SUCCESS_WITH_INFO;
        } else {
            got = qsizetype(indicator);
        }
        // Checked before appending, so out never grows past the limit.
        if (out->size() + got > kMaxFieldBytes)
            return ReadResult::TooLarge;
        out->append(chunk.constData(), got);
        if (!more)
            return ReadResult::Ok;
    }
}

// RC4 over data in place (Jet enciphers part of its header page with it).
void Rc4(const QByteArray& key, char* data, qsizetype size)
{
    quint8 state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // Key schedule. The data is then XORed with the key stream, so the same call both
        // enciphers and deciphers.
        j = (j + state[i] + quint8(key[i % key.size()])) & 0xFF;
        std::swap(state[i], state[j]);
    }
    for (qsizetype n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        data[n] = char(quint8(data[n]) ^ state[(state[i] + state[j]) & 0xFF]);
    }
}

bool ConverterKnows(const QByteArray& charset)
{
    // A name counts as known when a converter from it to UTF-8 can be opened; the test converter
    // is closed at once.
    const iconv_t converter = iconv_open("UTF-8", charset.constData());
    if (converter == iconv_t(-1))
        return false;
    iconv_close(converter);
    return true;
}

// The character set of an Access file's texts as the driver's converter names it:
// the code page that a Jet 3 (Access 97) file records in its header, or CP936 when
// it records none the converter knows. Empty for a Jet 4 file (its texts are
// Unicode) or one that cannot be read.
QByteArray Jet3Charset(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray header = file.read(kJet3HeaderEnd);
    // Only a file long enough to hold the enciphered part, with the Jet signature at byte 4 and
    // version byte 0, counts as Jet 3. Any other file, Jet 4 included, gets no character set.
    if (header.size() < kJet3HeaderEnd || header.mid(4, 15) != QByteArray("Standard Jet DB") ||
        header.at(kJetVersionAt) != 0)
        return {};
    // From 0x18 on, the header page is enciphered with a fixed key.
    Rc4(QByteArray::fromHex("C7DA396B"), header.data() + kJetCipherFrom, kJet3HeaderEnd - kJetCipherFrom);
    // The code page is two bytes, low byte first, in the deciphered header. Bytes A8 03 give
    // 0x03A8, which is 936, and so the name "CP936".
    const int codePage = quint8(header[kJetCodePageAt]) | (quint8(header[kJetCodePageAt + 1]) << 8);
    const QByteArray charset = "CP" + QByteArray::number(codePage);
    // A zero code page, or one the converter does not know, falls back to CP936.
    return codePage != 0 && ConverterKnows(charset) ? charset : QByteArrayLiteral("CP936");
}

// Hands the driver the character set of the Jet 3 file at path (it reads it from the
// environment as it opens a file). One the user set before the program started wins.
// False when it would have to change while another connection is being made (the
// drivers read the environment then).
bool SetJet3Charset(const QString& path)
{
    // Read once, at the first call, before this function has ever set the variable. It therefore
    // holds only a value set from outside the program.
    static const QByteArray userCharset = qgetenv(kJet3CharsetVariable);
    if (!userCharset.isEmpty())
        return true;
    const QByteArray charset = Jet3Charset(path);
    // Nothing changes when the file needs no character set or the variable already holds this one.
    // So a file with the same code page opens even while another connect runs.
    if (charset.isEmpty() || qgetenv(kJet3CharsetVariable) == charset)
        return true;
    // The environment is not changed while a worker's driver may be reading it. Open turns this
    // false into its busy message.
    if (ConnectsUnderway() > 0)
        return false;
    qputenv(kJet3CharsetVariable, charset);
    return true;
}
} // namespace

OdbcDataSource::OdbcDataSource(BatchSource origin) : origin_(std::move(origin)) {}

OdbcDataSource::~OdbcDataSource()
{
    Close();
}

void OdbcDataSource::Close()
{
    // The connection handle is freed before its environment, and disconnect is called only after a
    // connect succeeded.
    if (dbc_) {
        if (connected_)
            SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = nullptr;
    }
    if (env_) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = nullptr;
    }
    connected_ = false;
    // The temporary link folder is removed only after the handles that used the file are freed.
    linkDir_.reset();
}

QString OdbcDataSource::Diagnostics(int handleType, void* handle) const
{
    QStringList texts;
    // Reads at most eight diagnostic records and stops at the first that cannot be read. A null
    // handle gives an empty text.
    for (SQLSMALLINT record = 1; handle && record <= 8; ++record) {
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (Wide()) {
            SQLWCHAR state[6] = {};
            SQLWCHAR message[1024] = {};
            if (!Succeeded(SQLGetDiagRecW(SQLSMALLINT(handleType), handle, record, state, &native, message,
                                          SQLSMALLINT(std::size(message)), &length)))
                break;
            // length is the full message length, which can exceed the buffer, so it is clamped to
            // what was written before the terminator.
            texts << QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
                                        qMin<qsizetype>(length, std::size(message) - 1));
        } else {
            SQLCHAR state[6] = {};
            SQLCHAR message[1024] = {};
            if (!Succeeded(SQLGetDiagRec(SQLSMALLINT(handleType), handle, record, state, &native, message,
                                         SQLSMALLINT(sizeof(message)), &length)))
                break;
            texts << QString::fromUtf8(reinterpret_cast<const char*>(message),
                                       qMin<qsizetype>(length, sizeof(message) - 1));
        }
    }
    texts.removeAll(QString());
    return texts.join(QLatin1Char('\n'));
}

bool OdbcDataSource::Open(QString* error)
{
    // Closing first lets Open be repeated. Each failure through fail also frees whatever was
    // allocated and removes any link folder.
    Close();
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        Close();
        return false;
    };
    QString connection;
    if (origin_.IsAccess()) {
        // The driver gives no text for a missing file: the path is the message then.
        if (!IsRegularDatabaseFile(origin_.accessPath))
            return fail(origin_.accessPath);
        // Made absolute before linking, so the link works from inside the temporary folder.
        QString path = QFileInfo(origin_.accessPath).absoluteFilePath();
        if (path.contains(QLatin1Char(';'))) {
            // ";" would end the driver's DBQ value: open through a link in a fresh folder.
            linkDir_ = std::make_unique<QTemporaryDir>();
            const QString link = linkDir_->filePath(QStringLiteral("source.mdb"));
            // The folder's own path must not hold ";" either, or the link would not help.
            if (!linkDir_->isValid() || link.contains(QLatin1Char(';')) || !QFile::link(path, link))
                return fail(origin_.accessPath);
            path = link;
        }
        // Set before connecting, since the driver reads the character set as it opens the file.
        if (!SetJet3Charset(path))
            return fail(QStringLiteral("另一个数据库连接尚未结束,请稍后再试"));
        connection = BuildAccessConnectionString(path);
    } else if (!BuildServerConnectionString(origin_.login, &connection)) {
        return fail(QStringLiteral("};"));
    }

    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
        return fail(QStringLiteral("ODBC"));
    // ODBC 3 behaviour must be requested before a connection handle is allocated from this
    // environment.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)))
        return fail(Diagnostics(SQL_HANDLE_ENV, env_));
    // This is the driver's own bound on the login. The dialog's timer covers a server that accepts
    // the connection and never answers.
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLLEN(kLoginTimeoutSeconds)), 0);

    SQLRETURN rc;
    if (Wide()) {
        std::u16string text = Utf16(connection);
        rc = SQLDriverConnectW(dbc_, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQLSMALLINT(text.size()),
                               nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    } else {
        QByteArray text = connection.toUtf8();
        rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQLSMALLINT(text.size()), nullptr,
                              0, nullptr, SQL_DRIVER_NOPROMPT);
    }
    if (!Succeeded(rc)) {
        QString text = Diagnostics(SQL_HANDLE_DBC, dbc_);
        // When the driver gives no diagnostic for an Access file, the path becomes the message.
        if (text.isEmpty() && origin_.IsAccess())
            text = origin_.accessPath;
        return fail(text);
    }
    // connected_ is set only here, so after a failed Open, ListTables and OpenTable try to connect
    // again.
    connected_ = true;
    return true;
}

bool OdbcDataSource::ListTables(std::vector<TableEntry>* tables, QString* error)
{
    tables->clear();
    if (!connected_ && !Open(error))
        return false;
    Statement stmt;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt.handle))) {
        if (error)
            *error = Diagnostics(SQL_HANDLE_DBC, dbc_);
        return false;
    }
    SQLRETURN rc;
    if (Wide()) {
        std::u16string type = u"TABLE";
        rc = SQLTablesW(stmt.handle, nullptr, 0, nullptr, 0, nullptr, 0, reinterpret_cast<SQLWCHAR*>(type.data()),
                        SQL_NTS);
    } else {
        SQLCHAR type[] = "TABLE";
        rc = SQLTables(stmt.handle, nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS);
    }
    if (!Succeeded(rc)) {
        if (error)
            *error = Diagnostics(SQL_HANDLE_STMT, stmt.handle);
        return false;
    }
    const SQLSMALLINT cType = Wide() ? SQL_C_WCHAR : SQL_C_CHAR;
    auto text = [&](SQLUSMALLINT column) {
        QByteArray bytes;
        bool null = false;
        // A failed or NULL read gives an empty string, so a type column that cannot be read drops
        // its row.
        if (ReadColumn(stmt.handle, column, cType, &bytes, &null) != ReadResult::Ok || null)
            return QString();
        return Wide() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                      : QString::fromUtf8(bytes);
    };
    // The driver may ignore the type filter: only rows of type exactly "TABLE" count.
    while (Succeeded(rc = SQLFetch(stmt.handle))) {
        // Columns 2, 3 and 4 of the catalog result are schema, name and type; the catalog column
        // is not read.
        const QString schema = text(2);
        const QString name = text(3);
        if (text(4) == QLatin1String("TABLE"))
            tables->push_back({schema, name});
    }
    // Any end other than running out of rows is a failure, and the tables already read are
    // discarded.
    if (rc != SQL_NO_DATA) {
        if (error)
            *error = Diagnostics(SQL_HANDLE_STMT, stmt.handle);
        tables->clear();
        return false;
    }
    return true;
}

std::unique_ptr<RecordSet> OdbcDataSource::OpenTable(const QString& shownName, QString* error)
{
    auto fail = [&](const QString& text) -> std::unique_ptr<RecordSet> {
        if (error)
            *error = text;
        return nullptr;
    };
    if (!connected_ && !Open(error))
        return nullptr;
    Statement stmt;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt.handle)))
        return fail(Diagnostics(SQL_HANDLE_DBC, dbc_));
    // The shown name is quoted in the source's own dialect: "name" for Access, and
    // [schema].[name], split at the first dot, for the server.
    const QString quoted =
        origin_.IsAccess() ? QuoteAccessName(shownName) : QuoteServerTable(SplitShownTableName(shownName));
    const QString query = QStringLiteral("SELECT * FROM ") + quoted;
    SQLRETURN rc;
    if (Wide()) {
        std::u16string text = Utf16(query);
        rc = SQLExecDirectW(stmt.handle, reinterpret_cast<SQLWCHAR*>(text.data()), SQLINTEGER(text.size()));
    } else {
        QByteArray text = query.toUtf8();
        rc = SQLExecDirect(stmt.handle, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size()));
    }
    if (!Succeeded(rc))
        return fail(Diagnostics(SQL_HANDLE_STMT, stmt.handle));

    SQLSMALLINT columns = 0;
    if (!Succeeded(SQLNumResultCols(stmt.handle, &columns)))
        return fail(Diagnostics(SQL_HANDLE_STMT, stmt.handle));
    std::vector<FieldInfo> fields;
    std::vector<SQLSMALLINT> cTypes;
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        QString name;
        if (Wide()) {
            SQLWCHAR buffer[512] = {};
            SQLDescribeColW(stmt.handle, SQLUSMALLINT(c), buffer, SQLSMALLINT(std::size(buffer)), &nameLength, &sqlType,
                            &size, &digits, &nullable);
            name = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer),
                                      qMin<qsizetype>(nameLength, std::size(buffer) - 1));
        } else {
            SQLCHAR buffer[1024] = {};
            SQLDescribeCol(stmt.handle, SQLUSMALLINT(c), buffer, SQLSMALLINT(sizeof(buffer)), &nameLength, &sqlType,
                           &size, &digits, &nullable);
            name = QString::fromUtf8(reinterpret_cast<const char*>(buffer),
                                     qMin<qsizetype>(nameLength, sizeof(buffer) - 1));
        }
        const int ado = AdoTypeFromOdbc(sqlType);
        fields.push_back({name, ado});
        // Byte fields are read raw. Every other column is read as text in the connection's width,
        // whatever its SQL type.
        if (IsByteFieldType(ado))
            cTypes.push_back(SQL_C_BINARY);
        else if (Wide())
            cTypes.push_back(SQL_C_WCHAR);
        else
            cTypes.push_back(SQL_C_CHAR);
    }

    std::vector<std::vector<FieldValue>> rows;
    qint64 total = 0;
    while (Succeeded(rc = SQLFetch(stmt.handle))) {
        std::vector<FieldValue> row(fields.size());
        for (size_t c = 0; c < fields.size(); ++c) {
            QByteArray bytes;
            bool null = false;
            const ReadResult read = ReadColumn(stmt.handle, SQLUSMALLINT(c + 1), cTypes[c], &bytes, &null);
            if (read == ReadResult::TooLarge)
                return fail(QStringLiteral("字段“%1”的值超过16MB").arg(fields[c].name));
            if (read == ReadResult::Failed)
                return fail(Diagnostics(SQL_HANDLE_STMT, stmt.handle));
            // Every value read counts toward the table limit, with NULLs adding nothing; passing
            // it fails the whole table.
            total += bytes.size();
            if (total > kMaxTableBytes)
                return fail(QStringLiteral("数据表超过1GB"));
            // A NULL value leaves its slot default-constructed in the row.
            if (null)
                continue;
            if (cTypes[c] == SQL_C_BINARY)
                row[c] = BytesValue(bytes);
            else if (cTypes[c] == SQL_C_WCHAR)
                row[c] = TextValue(
                    QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2));
            else
                row[c] = TextValue(QString::fromUtf8(bytes));
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQL_NO_DATA)
        return fail(Diagnostics(SQL_HANDLE_STMT, stmt.handle));
    return std::make_unique<RecordSet>(std::move(fields), std::move(rows));
}

InstalledHook<DataSourceFactory>& DataSourceFactoryHook()
{
    static InstalledHook<DataSourceFactory>& hook = MakeHook<DataSourceFactory>();
    return hook;
}

std::unique_ptr<DataSource> MakeDataSource(const BatchSource& origin)
{
    // An installed factory replaces ODBC for every origin, Access and server alike.
    if (const DataSourceFactory& factory = DataSourceFactoryHook().Get())
        return factory(origin);
    return std::make_unique<OdbcDataSource>(origin);
}
