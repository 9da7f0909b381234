// The form catcher on 127.0.0.1, as any other process on the machine meets
// it: only a request for an address it made, with its own Host, is taken;
// whatever else comes is answered at once or cut off within its bounds.

#include "pipeline/FormCatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using orvane::FormCatcher;

namespace {

// What the catcher did with a request: its status line, or "closed" when it
// cut the connection off without one.
QByteArray answerTo(quint16 port, const QByteArray& request, int waitMs = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return "no connection";
    socket.write(request);
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        socket.waitForReadyRead(20);
        got += socket.readAll();
    }
    got += socket.readAll();
    if (got.isEmpty())
        return socket.state() == QAbstractSocket::ConnectedState ? "still open" : "closed";
    return got.left(got.indexOf("\r\n"));
}

} // namespace

class FormCatcherTest : public QObject {
    Q_OBJECT

private slots:
    void takesOnlyTheFormItWaitsFor();
    void boundsWhatItReads();
    void boundsConnections();
};

void FormCatcherTest::takesOnlyTheFormItWaitsFor()
{
    FormCatcher catcher;
    QVERIFY(catcher.listen());
    const QUrl address = catcher.catchingAddress(QUrl("http://example.co.jp/cgi/search"));
    QVERIFY(catcher.isCatchingAddress(address));
    const QByteArray path = address.path().toLatin1();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(catcher.port());
    const QByteArray secret = path.split('/').value(2);
    QVERIFY(secret.size() >= 32);

    const struct {
        const char* what;
        QByteArray request;
        QByteArray status;
    } rows[] = {
        {"a guessed address", "GET /form/1 HTTP/1.1\r\nHost: " + host + "\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"the secret with another number", "GET /form/" + secret + "/12345 HTTP/1.1\r\nHost: " + host + "\r\n\r\n",
            "HTTP/1.1 404 Not Found"},
        {"another host (DNS rebinding)", "GET " + path + " HTTP/1.1\r\nHost: attacker.example:" + QByteArray::number(catcher.port()) + "\r\n\r\n",
            "HTTP/1.1 421 Misdirected Request"},
        {"no host", "GET " + path + " HTTP/1.1\r\n\r\n", "HTTP/1.1 421 Misdirected Request"},
        {"two hosts", "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nHost: " + host + "\r\n\r\n",
            "HTTP/1.1 421 Misdirected Request"},
        {"not HTTP", "hello\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a chunked body", "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\nTransfer-Encoding: chunked\r\n\r\n",
            "HTTP/1.1 413 Content Too Large"},
        {"a body too long", "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 18446744073709551616\r\n\r\n",
            "HTTP/1.1 413 Content Too Large"},
    };
    QSignalSpy sent(&catcher, &FormCatcher::formSent);
    for (const auto& row : rows)
        QVERIFY2(answerTo(catcher.port(), row.request) == row.status, row.what);
    QCOMPARE(sent.count(), 0);

    // The engine's own request: taken once, and only once.
    const QByteArray form = "POST " + path + " HTTP/1.1\r\nHost: " + host
        + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 8\r\n\r\nq=%82%A0";
    QCOMPARE(answerTo(catcher.port(), form), QByteArray("HTTP/1.1 204 No Content"));
    QTRY_COMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toUrl(), QUrl("http://example.co.jp/cgi/search"));
    const auto got = sent.at(0).at(1).value<orvane::SentForm>();
    QCOMPARE(got.method, QByteArray("POST"));
    QCOMPARE(got.body, QByteArray("q=%82%A0"));
    QCOMPARE(got.contentType, QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(answerTo(catcher.port(), form), QByteArray("HTTP/1.1 404 Not Found"));
}

void FormCatcherTest::boundsWhatItReads()
{
    FormCatcher catcher;
    QVERIFY(catcher.listen());
    const QByteArray path = catcher.catchingAddress(QUrl("http://example.co.jp/")).path().toLatin1();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(catcher.port());
    // A header that never ends, and a body longer than any form.
    const QByteArray flood = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nX: " + QByteArray(1 << 20, 'a');
    QCOMPARE(answerTo(catcher.port(), flood), QByteArray("HTTP/1.1 431 Request Header Fields Too Large"));
    const QByteArray body = "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 1000000\r\n\r\n"
        + QByteArray(1000000, 'a');
    QCOMPARE(answerTo(catcher.port(), body), QByteArray("HTTP/1.1 413 Content Too Large"));
    // A request that never finishes is cut off when its time is up.
    QCOMPARE(answerTo(catcher.port(), "GET " + path + " HTTP/1.1\r\n", FormCatcher::kRequestMs + 3000),
        QByteArray("closed"));
}

void FormCatcherTest::boundsConnections()
{
    FormCatcher catcher;
    QVERIFY(catcher.listen());
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int k = 0; k < FormCatcher::kMostConnections + 4; ++k) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, catcher.port());
        QVERIFY(idle.back()->waitForConnected(2000));
        idle.back()->write("G");
    }
    // Those past the bound are closed at once; the others stay until their time is up.
    QTRY_COMPARE_WITH_TIMEOUT(
        std::count_if(idle.begin(), idle.end(),
            [](const auto& s) {
                s->waitForReadyRead(1);
                return s->state() != QAbstractSocket::ConnectedState;
            }),
        std::ptrdiff_t(4), 5000);
}

QTEST_GUILESS_MAIN(FormCatcherTest)
#include "FormCatcherTest.moc"
