#include "ecard/runtime/httpsubmit.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "ecard/designer/designergeometry.h"
#include "platform/programstate.h"
#include "platform/textcodec.h"

namespace {

const QByteArray kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
const QByteArray kAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
                           "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

// The text after an optional "http://".
QString WithoutScheme(const QString& url)
{
    return url.left(7).compare(QStringLiteral("http://"), Qt::CaseInsensitive) == 0 ? url.mid(7) : url;
}

// Index of the first "/" or "?" in rest, whichever comes first, and rest.size() when neither
// occurs. For "a.com:81/x?y" it is 8.
qsizetype HostPartEnd(const QString& rest)
{
    qsizetype end = rest.size();
    for (QChar stop : {QLatin1Char('/'), QLatin1Char('?')}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

QString HostPart(const QString& url)
{
    const QString rest = WithoutScheme(url);
    return rest.left(HostPartEnd(rest));
}

// The one manager slot, returned by reference so the destroyed handler can empty it and
// ResetSessionState can look at it without creating a manager.
QNetworkAccessManager*& Manager()
{
    static QNetworkAccessManager* manager = nullptr;
    return manager;
}

// The manager is parented to the application and has proxies turned off. Its destruction empties
// the slot, so a later call builds a new one.
QNetworkAccessManager* SharedManager()
{
    QNetworkAccessManager*& manager = Manager();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setProxy(QNetworkProxy::NoProxy);
        QObject::connect(manager, &QObject::destroyed, [] { Manager() = nullptr; });
    }
    return manager;
}

// A fresh cookie store with every program state reset (start of the program, every test).
void ResetSessionState()
{
    // Only an existing manager gets a new jar, which the manager parents; a manager created later
    // starts with a jar of its own.
    if (QNetworkAccessManager* manager = Manager())
        manager->setCookieJar(new QNetworkCookieJar(manager));
}
// Registers the reset during static initialization; the flag's value itself is never read.
[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetSessionState);

// Bytes above 0x7F (GB18030 lead and trail bytes) are never in this set, so they are always
// escaped.
bool IsUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Upper-case hex, high nibble first: byte 0xC4 becomes "%C4".
void AppendEscaped(QByteArray& out, uchar c)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

} // namespace

// The host part cut at its first ":" and trimmed: "a.com :81/x" gives the host part "a.com :81",
// then "a.com ", then "a.com".
QString GetUrlHost(const QString& url)
{
    QString host = HostPart(url);
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        host.truncate(colon);
    return host.trimmed();
}

// The query is kept: "a.com?q=1" gives "/?q=1", "a.com/x?q" gives "/x?q", and "a.com" gives "/".
QString GetUrlObjectPath(const QString& url)
{
    const QString rest = WithoutScheme(url);
    const QString after = rest.mid(HostPartEnd(rest));
    if (after.isEmpty())
        return QStringLiteral("/");
    return after.startsWith(QLatin1Char('?')) ? QLatin1Char('/') + after : after;
}

// Gives 80 without a ":" or with nothing after it; otherwise the value is whatever LeadingInteger
// reads from the trimmed text after the colon.
int GetUrlPort(const QString& url)
{
    const QString host = HostPart(url);
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 80;
    const QString port = host.mid(colon + 1).trimmed();
    return port.isEmpty() ? 80 : LeadingInteger(port);
}

// Works on GB18030 bytes, so each byte of a multi-byte character becomes its own %XX. A space
// (0x20) becomes "%20", while "%" (0x25) passes unchanged.
QByteArray EncodeUrlBytes(const QString& text)
{
    QByteArray out;
    for (char c : ToGb(text)) {
        const uchar u = uchar(c);
        if (u >= 0x21 && u <= 0x7E)
            out += c;
        else
            AppendEscaped(out, u);
    }
    return out;
}

// Unlike EncodeUrlBytes, this escapes reserved characters such as "&" and "=", so a value cannot
// split a form field: "a b&c" gives "a+b%26c".
QByteArray FormEncodeValue(const QString& text)
{
    QByteArray out;
    for (char c : ToGb(text)) {
        if (IsUnreserved(c))
            out += c;
        else if (c == ' ')
            out += '+';
        else
            AppendEscaped(out, uchar(c));
    }
    return out;
}

namespace {

// Redirects one submit follows at most (what the network layer allows by default).
constexpr int kMostRedirects = 50;

// What one submit keeps across the requests of its redirects.
struct Exchange {
    HttpDone done;
    // Watched, not owned: once the context is gone, done is not called.
    QPointer<QObject> context;
    QUrl userUrl;        // the address the user's action names
    QByteArray verb;     // "GET" or "POST"
    QByteArray formBody; // sent with POST; empty: none
    QByteArray body;     // what the answer has brought so far
    // Set when the body reached kHttpBodyCap with bytes still unread; the reply is then aborted,
    // and that abort does not count as a failure.
    bool capped = false;
    // Makes sure done is called only once, even if a finished signal comes twice.
    bool finished = false;
    bool timedOut = false;
    // Spent on each redirect of the current reply. When it drops below zero the reply is aborted,
    // so at most 50 redirects are followed.
    int redirectsLeft = kMostRedirects;
    // The reply whose signals count. Handlers of earlier replies in the chain find another reply
    // here and return without acting.
    QPointer<QNetworkReply> current;
    QTimer timer; // the whole submit's time limit
};

// With this default, an address that gives no port compares equal to one that names 80 (or 443 for
// https).
int DefaultPort(const QUrl& url)
{
    return url.scheme() == QStringLiteral("https") ? 443 : 80;
}

bool SameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(DefaultPort(a)) == b.port(DefaultPort(b));
}

// A redirect target that may be followed: a web address, never from HTTPS back to HTTP.
bool Followable(const QUrl& from, const QUrl& to)
{
    const QString scheme = to.scheme();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return false;
    return !(from.scheme() == QStringLiteral("https") && scheme == QStringLiteral("http"));
}

void Issue(const std::shared_ptr<Exchange>& exchange, QNetworkRequest request);

// Sends what the redirect of reply to target asks for again, without the Referer:
// it names the user's page and goes to nobody else. 307 and 308 keep the verb and
// the body; the others are followed by a GET.
void FollowElsewhere(const std::shared_ptr<Exchange>& exchange, QNetworkReply* reply, const QUrl& target)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QNetworkRequest next = reply->request();
    next.setUrl(target);
    next.setRawHeader("Referer", QByteArray());
    // Any status other than 307 or 308 turns the request into a GET with no body, and the content
    // headers are dropped along with the body.
    if (status != 307 && status != 308) {
        exchange->verb = "GET";
        exchange->formBody.clear();
        next.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        next.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
    }
    // The new request becomes current before the old reply is aborted, so the aborted reply's
    // finished handler sees a different current and stays silent.
    Issue(exchange, next);
    reply->abort(); // its end is no longer the submit's
}

void Issue(const std::shared_ptr<Exchange>& exchange, QNetworkRequest request)
{
    QNetworkAccessManager* manager = SharedManager();
    // This policy makes every redirect wait for the redirected handler below, which allows it,
    // aborts the reply, or replaces it with a new request.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = nullptr;
    if (exchange->verb == "POST" && !exchange->formBody.isEmpty())
        reply = manager->post(request, exchange->formBody);
    else // Without data: no Content-Length either (post() would add "0").
        reply = manager->sendCustomRequest(request, exchange->verb);
    // From this point on, the handlers of every earlier reply of this exchange ignore their
    // signals.
    exchange->current = reply;

    // The submit's window going away ends the exchange: the reply is aborted and freed.
    if (QObject* context = exchange->context)
        QObject::connect(context, &QObject::destroyed, reply, [reply] {
            reply->abort();
            delete reply;
        });
    // The count is spent before the checks, so the 51st redirect is aborted. A same-origin target
    // is followed by the network layer within this reply; a target of any other origin gets a new
    // request through FollowElsewhere.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, exchange](const QUrl& target) {
        if (reply != exchange->current)
            return;
        if (--exchange->redirectsLeft < 0 || !Followable(reply->url(), target))
            reply->abort();
        else if (SameOrigin(target, exchange->userUrl))
            emit reply->redirectAllowed();
        else
            FollowElsewhere(exchange, reply, target);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, exchange] {
        if (reply != exchange->current || exchange->capped)
            return;
        // Example: with 1,048,000 bytes already kept and 1,000 arriving, room is 576. The body
        // reaches the cap with 424 bytes still available, so capped is set and the reply is
        // aborted.
        const qint64 room = kHttpBodyCap - exchange->body.size();
        exchange->body += reply->read(room);
        if (exchange->body.size() >= kHttpBodyCap && reply->bytesAvailable() > 0) {
            exchange->capped = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, exchange] {
        // Every reply that finishes is scheduled for deletion here, whether or not it is still
        // current.
        reply->deleteLater();
        if (reply != exchange->current || exchange->finished)
            return;
        exchange->finished = true;
        exchange->timer.stop();
        // Takes the bytes that readyRead had not yet taken, up to the cap.
        if (!exchange->capped && exchange->body.size() < kHttpBodyCap)
            exchange->body += reply->read(kHttpBodyCap - exchange->body.size());
        // A status code means a server answered, so an error status such as 404 still hands back
        // its body. Only a reply with no status and an error counts as a transport failure, and an
        // abort caused by the cap does not count.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const bool transportFailed = !answered && reply->error() != QNetworkReply::NoError;
        const bool failed = exchange->timedOut || (transportFailed && !exchange->capped);
        if (exchange->context)
            exchange->done(failed ? QByteArray() : exchange->body);
    });
}

} // namespace

// Each early failure calls done with an empty body on a later event-loop turn, through context,
// and returns false. On success, done is called from the finished handler instead.
bool SendHttpRequest(const HttpSubmitRequest& request, HttpDone done, QObject* context)
{
    auto fail = [&] {
        QTimer::singleShot(0, context, [done] { done({}); });
        return false;
    };
    const QString verb = request.verb;
    const bool post = verb == QStringLiteral("POST");
    // The verb must match exactly: "post" or "Get" is refused, while "" is sent as GET.
    if (!post && !verb.isEmpty() && verb != QStringLiteral("GET"))
        return fail();
    const QString host = GetUrlHost(request.url);
    const int port = GetUrlPort(request.url);
    if (host.isEmpty() || port < 1 || port > 65535)
        return fail();

    const QByteArray target = "http://" + EncodeUrlBytes(host) + ':' + QByteArray::number(port) +
                              EncodeUrlBytes(GetUrlObjectPath(request.url));
    const QUrl url = QUrl::fromEncoded(target, QUrl::StrictMode);
    if (!url.isValid())
        return fail();

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Every header value comes from the encoded bytes or our constants: no CR or LF
    // can reach the request.
    req.setRawHeader("User-Agent", kUserAgent);
    req.setRawHeader("Accept", kAccept);
    req.setRawHeader("Referer", EncodeUrlBytes(request.url));
    req.setRawHeader("Accept-Language", "zh-cn");

    // Each reply handler holds a shared copy. The timer handler holds only a weak one, because the
    // timer lives inside the Exchange and a shared copy would keep the Exchange alive forever.
    auto exchange = std::make_shared<Exchange>();
    exchange->done = std::move(done);
    exchange->context = context;
    // The encoded address that SameOrigin judges every redirect target against.
    exchange->userUrl = url;
    exchange->verb = post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
    // An empty POST body is sent with no Content-Type.
    exchange->formBody = post ? ToGb(request.body) : QByteArray();
    if (!exchange->formBody.isEmpty())
        req.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    exchange->timer.setSingleShot(true);
    QObject::connect(&exchange->timer, &QTimer::timeout, [weak = std::weak_ptr<Exchange>(exchange)] {
        if (const std::shared_ptr<Exchange> exchange = weak.lock()) {
            // timedOut is set before the abort, so the finished handler reports failure with an
            // empty body even if bytes had arrived.
            exchange->timedOut = true;
            if (exchange->current)
                exchange->current->abort();
        }
    });
    // A value of 0 or below means 90 seconds, and the limit covers the whole chain of redirects,
    // not each request.
    const int seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : kDefaultHttpTimeoutSeconds;
    exchange->timer.start(std::chrono::seconds(seconds));
    Issue(exchange, req);
    return true;
}
