#pragma once
// The submit action's HTTP request: plain HTTP through one network manager of the
// program (no proxy, cookies kept in memory for the run), answered
// through a callback on the window thread, so the window stays live meanwhile.
#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

// One request: what it sends.
struct HttpSubmitRequest {
    QString url;            // "http://" optional
    QString verb;           // "GET", "POST" or "" (sent as GET); any other sends nothing
    QString body;           // sent with POST as a form body (GB18030 bytes)
    int timeoutSeconds = 0; // total time; 0 means 90
};

// Parts of a URL. The host part runs from after an optional "http://" (any letter
// case) to the first "/" or "?"; a ":" in it starts the port.
QString GetUrlHost(const QString& url);
// The part after the host part; "/" when nothing follows, "/" + the query when the
// host part is followed by "?".
QString GetUrlObjectPath(const QString& url);
// The port; 80 when none or empty is given; 0 for text that is no number.
int GetUrlPort(const QString& url);

// The URL as it goes out: GB18030 bytes, 0x21..0x7E kept, every other byte %XX.
QByteArray EncodeUrlBytes(const QString& text);
// A value put into a query or a form body: GB18030 bytes, letters, digits and
// "-._~" kept, a blank "+", every other byte %XX.
QByteArray FormEncodeValue(const QString& text);

// The largest body kept; the rest is not read.
inline constexpr qint64 kHttpBodyCap = 1024 * 1024;
inline constexpr int kDefaultHttpTimeoutSeconds = 90;

using HttpDone = std::function<void(const QByteArray& body)>;
// Sends the request and calls done once with the body (empty on any failure: no
// host, a port outside 1..65535, an unknown verb, a transport failure or the time
// limit). An answer with an error status still hands back its body. done runs on the
// window thread, never inside this call; it does not run when context is destroyed
// first. Returns false when nothing was sent.
bool SendHttpRequest(const HttpSubmitRequest& request, HttpDone done, QObject* context);
