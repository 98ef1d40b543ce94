// The server login: what the driver really sends, watched by a fake TDS server on
// 127.0.0.1 that decodes the login packet, and the failure paths of the dialog.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <QListWidget>

#include "answers.h"
#include "batch/dbconnect.h"
#include "batch/dbdialogs.h"
#include "batch/state.h"
#include "dbsupport.h"
#include "scopedhook.h"
#include "shell/controltag.h"
#include "shell/state.h"
#include "testsupport.h"

namespace {
// What a LOGIN7 packet carried.
struct Login7 {
    quint32 version = 0; // TDSVersion, 0x7n...... for TDS 7.n
    QString host, user, password, app, server, database;
};

quint16 Le16(const QByteArray& b, int at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

QString Utf16At(const QByteArray& b, int offset, int chars)
{
    if (offset + chars * 2 > b.size())
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + offset), chars);
}

Login7 DecodeLogin7(const QByteArray& payload)
{
    Login7 login;
    login.version = quint32(Le16(payload, 6)) << 16 | Le16(payload, 4);
    auto field = [&](int at) { return Utf16At(payload, Le16(payload, at), Le16(payload, at + 2)); };
    login.host = field(36);
    login.user = field(40);
    // The password travels with each byte's nibbles swapped and XORed with 0xA5.
    QByteArray password = payload.mid(Le16(payload, 44), Le16(payload, 46) * 2);
    for (char& c : password) {
        const quint8 x = quint8(c) ^ 0xA5;
        c = char(quint8((x << 4) | (x >> 4)));
    }
    login.password = QString::fromUtf16(reinterpret_cast<const char16_t*>(password.constData()), password.size() / 2);
    login.app = field(48);
    login.server = field(52);
    login.database = field(68);
    return login;
}

// A TCP socket bound to a free port of 127.0.0.1.
int LoopbackSocket(quint16* port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

QByteArray Packet(quint8 type, const QByteArray& payload)
{
    QByteArray packet;
    packet.append(char(type)).append(char(1));
    const int length = 8 + int(payload.size());
    packet.append(char(length >> 8)).append(char(length & 0xFF));
    packet.append(4, '\0');
    return packet + payload;
}

// Answers the pre-login (no encryption), records the login and hangs up; every
// packet is recorded. A silent server accepts connections and never answers (until
// it ends); a hanging-up one hangs up after the first packet of each connection.
class FakeTdsServer {
public:
    enum class Manner { Answering, Silent, HangingUp };
    explicit FakeTdsServer(Manner manner = Manner::Answering) : manner_(manner)
    {
        fd_ = LoopbackSocket(&port_);
        listen(fd_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeTdsServer()
    {
        stop_ = true;
        thread_.join();
        for (const int client : silentClients_)
            close(client);
        close(fd_);
    }
    quint16 port() const { return port_; }
    std::vector<Login7> logins()
    {
        std::lock_guard lock(mutex_);
        return logins_;
    }
    std::vector<quint8> packetTypes()
    {
        std::lock_guard lock(mutex_);
        return types_;
    }
    QByteArray received()
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int accepted() const { return accepted_; }

private:
    static bool ReadPacket(int client, quint8* type, QByteArray* payload)
    {
        char header[8];
        if (recv(client, header, 8, MSG_WAITALL) != 8)
            return false;
        *type = quint8(header[0]);
        const int length = (quint8(header[2]) << 8) | quint8(header[3]);
        payload->resize(length - 8);
        return length <= 8 || recv(client, payload->data(), length - 8, MSG_WAITALL) == length - 8;
    }

    void Serve()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0)
                continue;
            ++accepted_;
            if (manner_ == Manner::Silent) {
                silentClients_.push_back(client);
                continue;
            }
            timeval timeout{5, 0};
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            quint8 type = 0;
            QByteArray payload;
            while (ReadPacket(client, &type, &payload)) {
                {
                    std::lock_guard lock(mutex_);
                    types_.push_back(type);
                    received_ += payload;
                }
                if (manner_ == Manner::HangingUp)
                    break;
                if (type == 0x12) {
                    // VERSION (6 bytes) and ENCRYPTION = not supported.
                    QByteArray options = QByteArray::fromHex("00000B0006"
                                                             "0100110001"
                                                             "FF");
                    options += QByteArray::fromHex("0F0007D00000") + QByteArray::fromHex("02");
                    const QByteArray reply = Packet(0x04, options);
                    send(client, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
                } else if (type == 0x10) {
                    std::lock_guard lock(mutex_);
                    logins_.push_back(DecodeLogin7(payload));
                    break;
                } else {
                    break;
                }
            }
            close(client);
        }
    }

    const Manner manner_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Login7> logins_;
    std::vector<quint8> types_;
    QByteArray received_;
    std::vector<int> silentClients_; // the server thread's own
};

// A port nobody listens on.
quint16 ClosedPort()
{
    quint16 port = 0;
    close(LoopbackSocket(&port));
    return port;
}

const QString kFailed = QStringLiteral("连接失败,请确认您输入的信息是正确的");

// Fills the login into the dialog's boxes and presses "确认".
void TypeLogin(QDialog& dialog, const QString& server, const QString& database, const QString& user,
               const QString& password)
{
    const QString boxes[] = {QStringLiteral("编辑框1"), QStringLiteral("编辑框4"), QStringLiteral("编辑框2"),
                             QStringLiteral("编辑框3")};
    const QString texts[] = {server, database, user, password};
    for (int i = 0; i < 4; ++i) {
        dialog.findChild<QLineEdit*>(boxes[i])->setText(texts[i]);
    }
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框3"))->echoMode(), QLineEdit::Password);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
}

QWidget* BusyBox(QDialog& dialog)
{
    return dialog.findChild<QWidget*>(QStringLiteral("外形框1"));
}

// Fills the login dialog, presses "确认", waits for the answer and reports whether
// the dialog stayed open.
bool TypeLoginAndConfirm(const QString& server, const QString& database, const QString& user, const QString& password)
{
    bool stayed = false;
    ScriptedAnswers answers;
    answers.HandleModal([&](QDialog& dialog) {
        TypeLogin(dialog, server, database, user, password);
        EXPECT_TRUE(QTest::qWaitFor([&] { return BusyBox(dialog)->isHidden(); }, 120000));
        stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        return dialog.result();
    });
    DatabaseLoginDialog dialog;
    RunModal(dialog);
    EXPECT_EQ(answers.messages(), QStringList{kFailed});
    EXPECT_TRUE(answers.asked.size() == 1 && answers.asked.front().title.isEmpty());
    return stayed;
}
} // namespace

class ServerLogin : public StateTest {};

TEST_F(ServerLogin, TheDriverSendsTheTypedValuesUnchanged)
{
    FakeTdsServer server;
    gDialogText = QStringLiteral("/some/file.mdb");
    const QString host = QStringLiteral("127.0.0.1,%1").arg(server.port());
    EXPECT_TRUE(
        TypeLoginAndConfirm(host, QStringLiteral("名片库"), QStringLiteral("张三"), QStringLiteral("密码;b}c=1")));
    const std::vector<Login7> logins = server.logins();
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.front().user, QStringLiteral("张三"));
    EXPECT_EQ(logins.front().password, QStringLiteral("密码;b}c=1"));
    EXPECT_EQ(logins.front().database, QStringLiteral("名片库"));
    EXPECT_TRUE(logins.front().server.startsWith(QStringLiteral("127.0.0.1"))) << logins.front().server.toStdString();
    // A failed login changes nothing of the route.
    EXPECT_EQ(gSqlServerLogin, DatabaseConnectionSettings{});
    EXPECT_EQ(gDialogText, QStringLiteral("/some/file.mdb"));
}

TEST_F(ServerLogin, AClosedPortFailsAndTheDialogStays)
{
    const QString host = QStringLiteral("127.0.0.1,%1").arg(ClosedPort());
    EXPECT_TRUE(TypeLoginAndConfirm(host, QStringLiteral("db"), QStringLiteral("sa"), QStringLiteral("x")));
    EXPECT_EQ(gSqlServerLogin, DatabaseConnectionSettings{});
}

TEST_F(ServerLogin, AValueTheDriverCannotCarryIsRefusedBeforeConnecting)
{
    FakeTdsServer server;
    const QString host = QStringLiteral("127.0.0.1,%1").arg(server.port());
    EXPECT_TRUE(TypeLoginAndConfirm(host, QStringLiteral("db"), QStringLiteral("sa"), QStringLiteral("a};b")));
    EXPECT_TRUE(server.logins().empty());
    EXPECT_EQ(gSqlServerLogin, DatabaseConnectionSettings{});
}

TEST_F(ServerLogin, OnlyTds7LoginsAreSentWhateverTheServerDrops)
{
    // A server that hangs up after the login, or already at the pre-login: no older
    // login (whose password travels in clear) may follow.
    for (const auto manner : {FakeTdsServer::Manner::Answering, FakeTdsServer::Manner::HangingUp}) {
        SCOPED_TRACE(int(manner));
        FakeTdsServer server(manner);
        const QString host = QStringLiteral("127.0.0.1,%1").arg(server.port());
        EXPECT_TRUE(TypeLoginAndConfirm(host, QStringLiteral("db"), QStringLiteral("sa"), QStringLiteral("secret")));
        for (const Login7& login : server.logins()) {
            EXPECT_EQ(login.version >> 28, 7u) << std::hex << login.version;
            EXPECT_EQ(login.password, QStringLiteral("secret"));
        }
        if (manner == FakeTdsServer::Manner::Answering) {
            EXPECT_FALSE(server.logins().empty());
        }
        // Pre-login (0x12) and TDS 7 login (0x10) only: never a TDS 4.2/5.0 login (0x02).
        ASSERT_FALSE(server.packetTypes().empty());
        for (const quint8 type : server.packetTypes())
            EXPECT_TRUE(type == 0x12 || type == 0x10) << int(type);
        EXPECT_FALSE(server.received().contains("secret"));
    }
}

TEST_F(ServerLogin, ASilentServerKeepsTheDialogResponsiveAndCancelReturnsAtOnce)
{
    ScriptedAnswers answers;
    {
        FakeTdsServer server(FakeTdsServer::Manner::Silent);
        const QString host = QStringLiteral("127.0.0.1,%1").arg(server.port());
        answers.HandleModal([&](QDialog& dialog) {
            TypeLogin(dialog, host, QStringLiteral("db"), QStringLiteral("sa"), QStringLiteral("x"));
            // "确认" has returned while the driver waits on the server.
            EXPECT_FALSE(BusyBox(dialog)->isHidden());
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.accepted() > 0; }, 60000));
            EXPECT_EQ(ConnectsUnderway(), 1);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("超级按钮3")), Qt::LeftButton);
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_TRUE(BusyBox(dialog)->isHidden());
            return dialog.result();
        });
        DatabaseLoginDialog dialog;
        EXPECT_EQ(RunModal(dialog), QDialog::Rejected);
        EXPECT_EQ(ConnectsUnderway(), 1); // still inside the driver
        // The server ends: the driver gives up and the worker ends by itself.
    }
    QTRY_COMPARE_WITH_TIMEOUT(ConnectsUnderway(), 0, 120000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Its late failure is dropped: nothing is shown and nothing changes.
    EXPECT_TRUE(answers.asked.isEmpty());
    EXPECT_EQ(gSqlServerLogin, DatabaseConnectionSettings{});
}

TEST_F(ServerLogin, ASilentServerFailsWhenTheLoginTimeRunsOut)
{
    ScopedHook<int> wait(DatabaseLoginDialog::WaitSecondsHook(), 1);
    {
        FakeTdsServer server(FakeTdsServer::Manner::Silent);
        const QString host = QStringLiteral("127.0.0.1,%1").arg(server.port());
        EXPECT_TRUE(TypeLoginAndConfirm(host, QStringLiteral("db"), QStringLiteral("sa"), QStringLiteral("x")));
        EXPECT_EQ(gSqlServerLogin, DatabaseConnectionSettings{});
        // The window is gone without waiting for the worker, still inside the driver
        // (nothing that ends the program waits for it either).
        EXPECT_EQ(ConnectsUnderway(), 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(ConnectsUnderway(), 0, 120000);
}

TEST_F(ServerLogin, NoAccessCodePageIsSetWhileALoginIsInsideTheDriver)
{
    // The drivers read the environment while they connect, so the code page of an
    // Access file is not set meanwhile: the file is refused rather than misread.
    // The code page an Access file of an earlier test left set goes first, as in a
    // program that has opened none yet.
    qunsetenv("MDB_JET3_CHARSET");
    ScopedHook<int> wait(DatabaseLoginDialog::WaitSecondsHook(), 1);
    NwindCopy nwind;
    const auto chooseNwind = [&](QStringList* messages) {
        ScriptedAnswers answers;
        gDialogText = nwind.path();
        TableChooserDialog chooser;
        QStringList tables;
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("列表框1"));
        for (int i = 0; i < list->count(); ++i)
            tables << list->item(i)->text();
        *messages = answers.messages();
        return tables;
    };
    QStringList messages;
    {
        FakeTdsServer server(FakeTdsServer::Manner::Silent);
        const QString host = QStringLiteral("127.0.0.1,%1").arg(server.port());
        EXPECT_TRUE(TypeLoginAndConfirm(host, QStringLiteral("db"), QStringLiteral("sa"), QStringLiteral("x")));
        ASSERT_EQ(ConnectsUnderway(), 1);
        EXPECT_TRUE(chooseNwind(&messages).isEmpty());
        EXPECT_EQ(messages, QStringList{QStringLiteral("无法读取数据表:另一个数据库连接尚未结束,请稍后再试")});
        EXPECT_TRUE(qgetenv("MDB_JET3_CHARSET").isEmpty());
    }
    QTRY_COMPARE_WITH_TIMEOUT(ConnectsUnderway(), 0, 120000);
    const QStringList tables = chooseNwind(&messages);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(tables.size(), 9);
    EXPECT_EQ(tables.last(), QStringLiteral("Umsätze"));
}
