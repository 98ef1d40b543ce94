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

QNetworkAccessManager*& Manager()
{
    static QNetworkAccessManager* manager = nullptr;
    return manager;
}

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
    if (QNetworkAccessManager* manager = Manager())
        manager->setCookieJar(new QNetworkCookieJar(manager));
}
[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetSessionState);

bool IsUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void AppendEscaped(QByteArray& out, uchar c)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

} // namespace

QString GetUrlHost(const QString& url)
{
    QString host = HostPart(url);
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        host.truncate(colon);
    return host.trimmed();
}

QString GetUrlObjectPath(const QString& url)
{
    const QString rest = WithoutScheme(url);
    const QString after = rest.mid(HostPartEnd(rest));
    if (after.isEmpty())
        return QStringLiteral("/");
    return after.startsWith(QLatin1Char('?')) ? QLatin1Char('/') + after : after;
}

int GetUrlPort(const QString& url)
{
    const QString host = HostPart(url);
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 80;
    const QString port = host.mid(colon + 1).trimmed();
    return port.isEmpty() ? 80 : LeadingInteger(port);
}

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

bool SendHttpRequest(const HttpSubmitRequest& request, HttpDone done, QObject* context)
{
    auto fail = [&] {
        QTimer::singleShot(0, context, [done] { done({}); });
        return false;
    };
    const QString verb = request.verb;
    const bool post = verb == QStringLiteral("POST");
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

    QNetworkAccessManager* manager = SharedManager();
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Every header value comes from the encoded bytes or our constants: no CR or LF
    // can reach the request.
    req.setRawHeader("User-Agent", kUserAgent);
    req.setRawHeader("Accept", kAccept);
    req.setRawHeader("Referer", EncodeUrlBytes(request.url));
    req.setRawHeader("Accept-Language", "zh-cn");

    const QByteArray body = ToGb(request.body);
    QNetworkReply* reply = nullptr;
    if (post && !body.isEmpty()) {
        req.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        reply = manager->post(req, body);
    } else {
        // Without data: no Content-Length either (post() would add "0").
        reply = manager->sendCustomRequest(req, post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"));
    }

    struct State {
        QByteArray body;
        bool capped = false;
        bool finished = false;
        bool timedOut = false;
    };
    auto state = std::make_shared<State>();
    QPointer<QObject> guard(context);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    const int seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : kDefaultHttpTimeoutSeconds;
    QObject::connect(timer, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    timer->start(std::chrono::seconds(seconds));
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state] {
        if (state->capped)
            return;
        const qint64 room = kHttpBodyCap - state->body.size();
        state->body += reply->read(room);
        if (state->body.size() >= kHttpBodyCap && reply->bytesAvailable() > 0) {
            state->capped = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, timer, guard, done] {
        if (state->finished)
            return;
        state->finished = true;
        timer->stop();
        if (!state->capped && state->body.size() < kHttpBodyCap)
            state->body += reply->read(kHttpBodyCap - state->body.size());
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const bool transportFailed = !answered && reply->error() != QNetworkReply::NoError;
        const QByteArray result = state->timedOut || (transportFailed && !state->capped) ? QByteArray() : state->body;
        reply->deleteLater();
        if (guard)
            done(result);
    });
    return true;
}
