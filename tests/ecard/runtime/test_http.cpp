// The submit action's HTTP requests, captured by a loopback server.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "httpserver.h"
#include "testsupport.h"

#include "ecard/runtime/httpsubmit.h"

namespace {

// Fills only the address, verb and body, so every other field of the request keeps its default.
HttpSubmitRequest Req(const QString& url, const QString& verb, const QString& body = QString())
{
    HttpSubmitRequest request;
    request.url = url;
    request.verb = verb;
    request.body = body;
    return request;
}

// What one send produced, shared between the test and the answer callback.
struct Result {
    bool sent = false; // what SendHttpRequest returned: a request was made
    // Set by the callback. The wait in Send ends on it, even for refused requests, which still get
    // the callback.
    bool called = false;
    // The body the callback received, empty when there was no answer.
    QByteArray body;
};

// Each test gets its own loopback server, whose recorded requests and scripted replies the tests
// read and set.
class HttpTest : public StateTest {
protected:
    // Sends and waits (on the event loop) for the answer.
    Result Send(HttpSubmitRequest request)
    {
        // The callback captures its own reference to the result, so it never writes through a
        // pointer into this stack frame.
        auto result = std::make_shared<Result>();
        // A context object that lives only for this call is handed to the sender along with the
        // callback.
        QObject context;
        result->sent = SendHttpRequest(
            request,
            [result](const QByteArray& body) {
                result->called = true;
                result->body = body;
            },
            &context);
        // The QTRY macros return without a value when they fail, so they run inside a lambda that
        // returns void. The wait turns the event loop for up to 20 seconds until the callback has
        // run.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result->called, 20000); }();
        return *result;
    }
    LoopbackServer server;
};

} // namespace

TEST(HttpUrl, PartsOfTheAddress)
{
    // The scheme is matched without regard to case or may be left out. A missing or empty port
    // gives 80, a port that is not a number gives 0, and a query with no path gets "/" in front of
    // it.
    const struct {
        const char* url;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://example", "example", 80, "/"}, {"HTTP://Host:8080/a?b=1", "Host", 8080, "/a?b=1"},
        {"http://t/x", "t", 80, "/x"},          {"host:81/p?q", "host", 81, "/p?q"},
        {"http://h?q=1", "h", 80, "/?q=1"},     {"http://h:/x", "h", 80, "/x"},
        {"http://h:x/", "h", 0, "/"},
    };
    for (const auto& c : cases) {
        const QString url = QString::fromUtf8(c.url);
        EXPECT_EQ(GetUrlHost(url), QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(GetUrlPort(url), c.port) << c.url;
        EXPECT_EQ(GetUrlObjectPath(url), QString::fromUtf8(c.path)) << c.url;
    }
    // Blanks and line breaks are escaped, an existing escape such as %41 is kept, and the Chinese
    // character becomes two escaped bytes.
    EXPECT_EQ(EncodeUrlBytes(QStringLiteral("/a b\r\n%41中")), QByteArray("/a%20b%0D%0A%41%D6%D0"));
    // In a form value '&' and '=' are escaped, a blank becomes '+', and '~' is left as it is.
    EXPECT_EQ(FormEncodeValue(QStringLiteral("x&y=中 ~")), QByteArray("x%26y%3D%D6%D0+~"));
}

TEST_F(HttpTest, GetSendsTheFourHeadersInOrder)
{
    const Result r = Send(Req(server.url(QStringLiteral("/p?q=1")), QStringLiteral("GET")));
    // The server's default answer body is "ok".
    EXPECT_EQ(r.body, QByteArray("ok"));
    ASSERT_EQ(server.requests.size(), 1);
    // Header lines keep their trailing carriage return, so the request line is compared with "\r"
    // at its end.
    const QList<QByteArray> lines = server.HeaderLines(0);
    EXPECT_EQ(lines[0], QByteArray("GET /p?q=1 HTTP/1.1\r"));
    QList<QByteArray> ours;
    // Only the four headers the sender sets are kept, in the order they arrived, so the comparison
    // also fixes their order.
    for (const QByteArray& line : lines)
        for (const char* name : {"User-Agent:", "Accept:", "Referer:", "Accept-Language:"})
            if (line.startsWith(name))
                ours.append(line.trimmed());
    // The Referer is the address of the request itself.
    const QByteArray referer = "Referer: " + server.url(QStringLiteral("/p?q=1")).toLatin1();
    EXPECT_EQ(ours, (QList<QByteArray>{
                        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                        "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
                        "application/msword, */*",
                        referer, "Accept-Language: zh-cn"}));
    // A GET has no body, so it has no Content-Length.
    EXPECT_FALSE(server.requests[0].contains("Content-Length"));
}

TEST_F(HttpTest, LineBreaksAndBlanksStayEscapedInTheRequestLine)
{
    // An empty verb is sent as a GET, as the request line checked below shows.
    Send(Req(server.url(QStringLiteral("/%41 b\r\nX-Evil: 1")), QString()));
    ASSERT_EQ(server.requests.size(), 1);
    // An escaped letter may arrive as the letter itself: the two are the same address.
    EXPECT_EQ(server.HeaderLines(0)[0], QByteArray("GET /A%20b%0D%0AX-Evil:%201 HTTP/1.1\r"));
    // The CR LF stayed escaped, so no extra header line was formed.
    EXPECT_FALSE(server.requests[0].contains("\nX-Evil"));
}

TEST_F(HttpTest, PostCarriesAFormBodyAndAnEmptyPostNone)
{
    Send(Req(server.url(QStringLiteral("/f")), QStringLiteral("POST"), QStringLiteral("a=1")));
    Send(Req(server.url(QStringLiteral("/g")), QStringLiteral("POST")));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.HeaderLines(0).contains("Content-Type: application/x-www-form-urlencoded\r"));
    // Content-Length counts the three bytes of "a=1".
    EXPECT_TRUE(server.HeaderLines(0).contains("Content-Length: 3\r"));
    EXPECT_EQ(server.Body(0), QByteArray("a=1"));
    EXPECT_EQ(server.HeaderLines(1)[0], QByteArray("POST /g HTTP/1.1\r"));
    // A POST with an empty body gets neither the form type nor a length.
    EXPECT_FALSE(server.requests[1].contains("Content-Type"));
    EXPECT_FALSE(server.requests[1].contains("Content-Length"));
}

TEST_F(HttpTest, NothingIsSentForUnknownVerbsOrBadAddresses)
{
    // An unknown verb, a port above 65535 and an address with no host are each refused.
    for (const HttpSubmitRequest& request :
         std::vector<HttpSubmitRequest>{Req(server.url(QStringLiteral("/")), QStringLiteral("PUT")),
                                        Req(QStringLiteral("http://127.0.0.1:70000/"), QStringLiteral("GET")),
                                        Req(QStringLiteral("http://:%1/").arg(server.port()), QStringLiteral("GET"))}) {
        const Result r = Send(request);
        // Refused before any request was made, so no connection can follow.
        EXPECT_FALSE(r.sent);
        // The callback still runs, with an empty body, so a caller waiting on it is not left
        // waiting.
        EXPECT_TRUE(r.called);
        EXPECT_TRUE(r.body.isEmpty());
    }
}

TEST_F(HttpTest, ErrorAnswersHandBackTheirBodyAndGarbageGivesNothing)
{
    // An error status still hands back its body.
    server.reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone";
    EXPECT_EQ(Send(Req(server.url(QStringLiteral("/")), QStringLiteral("GET"))).body, QByteArray("gone"));
    // An answer that is not HTTP gives an empty body, but the callback is still called.
    server.reply = QByteArray("\x01\x02garbage\r\n\r\n\xff\xfe", 15);
    const Result r = Send(Req(server.url(QStringLiteral("/")), QStringLiteral("GET")));
    EXPECT_TRUE(r.called);
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(HttpTest, ASilentServerRunsIntoTheLimitWhileTheLoopStaysLive)
{
    // With an empty reply the server never answers, so only the time limit can end the request.
    server.reply = QByteArray();
    int ticks = 0;
    QTimer tick;
    // A 10 ms timer counts how often the event loop ran while the request waited.
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    HttpSubmitRequest request = Req(server.url(QStringLiteral("/")), QStringLiteral("GET"));
    // A one-second limit replaces the default.
    request.timeoutSeconds = 1;
    const Result r = Send(request);
    EXPECT_TRUE(r.body.isEmpty());
    // More than five ticks within that second means the sender did not block the thread while it
    // waited.
    EXPECT_GT(ticks, 5) << "other events ran during the wait";
}

TEST_F(HttpTest, CookiesFromAnAnswerGoBackWithTheNextRequest)
{
    // Two cookies come in one answer.
    server.reply = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2; Path=/\r\n"
                   "Content-Length: 0\r\nConnection: close\r\n\r\n";
    Send(Req(server.url(QStringLiteral("/set")), QStringLiteral("GET")));
    Send(Req(server.url(QStringLiteral("/again")), QStringLiteral("GET")));
    ASSERT_EQ(server.requests.size(), 2);
    // Both cookies go back in one Cookie header, in the order they were set.
    EXPECT_TRUE(server.HeaderLines(1).contains("Cookie: a=1; b=2\r")) << server.requests[1].toStdString();
}

TEST_F(HttpTest, LongBodiesAreCut)
{
    // The connection stays open after the reply, so the body can end only by the cut, never by the
    // server closing.
    server.closeAfterReply = false;
    // The header promises 100 MiB but only 3 MiB follow. The test holds only while kHttpBodyCap is
    // no larger than the 3 MiB sent.
    server.reply = "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n" + QByteArray(3 * 1024 * 1024, 'z');
    const Result r = Send(Req(server.url(QStringLiteral("/big")), QStringLiteral("GET")));
    EXPECT_EQ(r.body.size(), kHttpBodyCap);
}

namespace {

// A redirect answer with the given status and target and an empty body, closing the connection
// after it.
QByteArray Redirect(const char* status, const QByteArray& location)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nLocation: " + location +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

bool HasReferer(const QList<QByteArray>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("Referer:"); });
}

} // namespace

TEST_F(HttpTest, RedirectsAreFollowedAndTheRefererStaysWithTheUsersAddress)
{
    // On the same server: followed with the Referer of the user's address.
    server.replies = {Redirect("302 Found", "/next")};
    // The first scripted reply is the redirect, and the request that follows it gets the default
    // "ok" answer.
    EXPECT_EQ(Send(Req(server.url(QStringLiteral("/p")), QStringLiteral("GET"))).body, QByteArray("ok"));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.HeaderLines(1)[0], QByteArray("GET /next HTTP/1.1\r"));
    // The followed request carries the Referer of the address the user asked for, not that of the
    // redirect target.
    EXPECT_TRUE(server.HeaderLines(1).contains("Referer: " + server.url(QStringLiteral("/p")).toLatin1() + '\r'));

    // To another port: followed without it, the other headers kept.
    const struct {
        const char* status;
        const char* line; // the request line that reaches the other server
        bool body;
    } cases[] = {
        {"302 Found", "GET /o HTTP/1.1\r", false},
        {"303 See Other", "GET /o HTTP/1.1\r", false},
        {"307 Temporary Redirect", "POST /o HTTP/1.1\r", true},
        {"308 Permanent Redirect", "POST /o HTTP/1.1\r", true},
    };
    for (const auto& c : cases) {
        // A second loopback server on another port serves as the other host.
        LoopbackServer other;
        server.requests.clear();
        server.replies = {Redirect(c.status, other.url(QStringLiteral("/o")).toLatin1())};
        const Result r = Send(Req(server.url(QStringLiteral("/p")), QStringLiteral("POST"), QStringLiteral("a=1")));
        EXPECT_EQ(r.body, QByteArray("ok")) << c.status;
        ASSERT_EQ(server.requests.size(), 1) << c.status;
        // The first request still carried its Referer; only the request to the other server goes
        // without one.
        EXPECT_TRUE(HasReferer(server.HeaderLines(0)));
        ASSERT_EQ(other.requests.size(), 1) << c.status;
        const QList<QByteArray> lines = other.HeaderLines(0);
        EXPECT_EQ(lines[0], QByteArray(c.line)) << c.status;
        EXPECT_FALSE(HasReferer(lines)) << c.status;
        EXPECT_TRUE(lines.contains("Accept-Language: zh-cn\r")) << c.status;
        // The body reaches the other server only in the cases that keep the POST.
        EXPECT_EQ(other.Body(0), c.body ? QByteArray("a=1") : QByteArray()) << c.status;
    }
}

TEST_F(HttpTest, RedirectsToOtherSchemesAreNotFollowed)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("secret") == 6);
    file.close();
    // A local file holding "secret", an ftp address and a data address: none of them may be
    // followed.
    for (const QByteArray& target : {QUrl::fromLocalFile(secret).toEncoded(), QByteArray("ftp://127.0.0.1/x"),
                                     QByteArray("data:text/plain,secret")}) {
        server.requests.clear();
        server.replies = {Redirect("302 Found", target)};
        const Result r = Send(Req(server.url(QStringLiteral("/p")), QStringLiteral("GET")));
        EXPECT_TRUE(r.called);
        // The secret never reaches the body, and the server saw only the first request.
        EXPECT_FALSE(r.body.contains("secret")) << target.constData();
        EXPECT_EQ(server.requests.size(), 1);
    }
}
