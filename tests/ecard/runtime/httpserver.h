#pragma once
// A loopback HTTP server for tests: records every request's bytes as they arrive and
// answers each connection with a scripted reply (or stays silent).
#include <algorithm>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackServer : public QObject {
public:
    LoopbackServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                requests.append(QByteArray());
                const int index = int(requests.size()) - 1;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
                    requests[index] += socket->readAll();
                    if (answered_.contains(socket) || !Complete(requests[index]))
                        return;
                    answered_.append(socket);
                    const QByteArray answer = replies.isEmpty() ? reply : replies.takeFirst();
                    if (answer.isNull())
                        return; // silent
                    socket->write(answer);
                    if (closeAfterReply)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    // A request the client gave up on (cut short, timed out, or its window gone) is
    // wound down on Qt's network thread: it closes the connection, then lets go of
    // the request's objects a moment later. A test process that exits in between
    // leaves those objects behind, and the sanitizer build reports them as leaks. So
    // the server goes only once every client has closed, and then gives the network
    // thread a moment: no test ends with that work half done.
    ~LoopbackServer() override
    {
        const QDeadlineTimer closed(20000);
        while (AnyClientConnected() && !closed.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QDeadlineTimer settled(200);
        while (!settled.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }

    // The request line and the header lines of request i, without the body.
    QList<QByteArray> HeaderLines(int i) const
    {
        const QByteArray& r = requests.at(i);
        return r.left(r.indexOf("\r\n\r\n")).split('\n');
    }
    QByteArray Body(int i) const
    {
        const QByteArray& r = requests.at(i);
        return r.mid(r.indexOf("\r\n\r\n") + 4);
    }

    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    // Answers to the next requests in turn, before reply serves the rest.
    QList<QByteArray> replies;
    bool closeAfterReply = true;
    QList<QByteArray> requests;
    int connections = 0;

private:
    // Headers complete and, with a Content-Length, the whole body there.
    static bool Complete(const QByteArray& r)
    {
        const qsizetype end = r.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QByteArray head = r.left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        if (at < 0)
            return true;
        const qsizetype eol = head.indexOf('\r', at);
        const int length = head.mid(at + 15, eol < 0 ? -1 : eol - at - 15).trimmed().toInt();
        return r.size() - end - 4 >= length;
    }

    // The accepted connections are the server's children.
    bool AnyClientConnected() const
    {
        const QList<QTcpSocket*> sockets = server_.findChildren<QTcpSocket*>();
        return std::any_of(sockets.begin(), sockets.end(),
                           [](const QTcpSocket* s) { return s->state() != QAbstractSocket::UnconnectedState; });
    }

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> answered_;
};
