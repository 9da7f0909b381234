/*
 * Runs a loopback HTTP server that receives the forms the screen submits to addresses it hands
 * out, checks each request and passes the form on by signal. listen opens the server on demand,
 * and catchingAddress registers one target under a random number and builds its address with the
 * run's secret. accept admits connections up to kMostConnections and gives each a deadline. read
 * gathers bytes across readyRead calls until a whole head and body are there, answers anything
 * off-pattern with an error status, and on success answers 204 and queues formSent.
 * catchingAddress needs listen first, since m_port is 0 until then.
 */
#include "pipeline/FormCatcher.h"

#include "core/HttpRequestHead.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace orvane {

namespace {

// Name of the dynamic property on each socket that holds the bytes received so far. read only sees
// what arrived since the last readyRead, so it keeps the rest here.
const char* const kBytesProperty = "orvaneBytes";

// Each word is one 64-bit random value written as 16 hex digits, padded with leading zeros so the
// length is fixed; randomHex(2) gives 32 characters.
QByteArray randomHex(int words)
{
    QByteArray bytes;
    for (int k = 0; k < words; ++k) {
        const quint64 word = QRandomGenerator::system()->generate64();
        bytes += QByteArray::number(word, 16).rightJustified(16, '0');
    }
    return bytes;
}

} // namespace

FormCatcher::FormCatcher(QObject* parent)
    : QObject(parent)
    , m_secret(randomHex(2))
{
}

FormCatcher::~FormCatcher() = default;

bool FormCatcher::listen()
{
    // Already listening: the port is kept, so addresses made earlier still point here.
    if (m_port != 0)
        return true;
    // Made with the first form: a session without one opens nothing.
    if (!m_server) {
        m_server = new QTcpServer(this);
        m_server->setMaxPendingConnections(kMostConnections);
        connect(m_server, &QTcpServer::newConnection, this, &FormCatcher::accept);
    }
    // The system picks the port: nothing about it can be known beforehand.
    if (m_server->listen(QHostAddress::LocalHost, 0))
        m_port = m_server->serverPort();
    // When listen failed, m_port stays 0, so isCatchingAddress matches nothing and a later call
    // tries listening again.
    return m_port != 0;
}

QUrl FormCatcher::catchingAddress(const QUrl& target)
{
    // One form at a time: a newer one makes an older still on its way moot.
    m_waiting.clear();
    // A random 64-bit number, which read later looks up in m_waiting to find the target.
    const quint64 number = QRandomGenerator::system()->generate64();
    m_waiting.insert(number, target);
    return QUrl(QStringLiteral("http://127.0.0.1:%1/form/%2/%3")
                    .arg(m_port)
                    .arg(QString::fromLatin1(m_secret))
                    .arg(number));
}

bool FormCatcher::isCatchingAddress(const QUrl& address) const
{
    // Checks scheme, host, port and the secret prefix but not the number, so the address of a form
    // that has since been replaced still counts as one of ours.
    return m_port != 0 && address.scheme() == QLatin1String("http") && address.host() == QLatin1String("127.0.0.1")
        && address.port() == m_port
        && address.path().startsWith(QStringLiteral("/form/%1/").arg(QString::fromLatin1(m_secret)));
}

void FormCatcher::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Over the limit, the connection is dropped at once without reading anything from it.
        if (m_open >= kMostConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        // Caps what Qt buffers for this socket at the size of the largest request read accepts.
        socket->setReadBufferSize(kMostHeadBytes + kMostFormBytes);
        // The count falls only when the socket object is destroyed, not at disconnect.
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // However slowly it comes, a request has this long.
        QTimer::singleShot(kRequestMs, socket, [socket] { socket->abort(); });
    }
}

void FormCatcher::answer(QTcpSocket* socket, const QByteArray& status)
{
    // Every answer has an empty body and closes the connection, so each connection carries only
    // one request.
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    // Stops readyRead from reaching read, so bytes that arrive after the answer are not handled.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
}

void FormCatcher::read(QTcpSocket* socket)
{
    QByteArray bytes = socket->property(kBytesProperty).toByteArray();
    // Reads at most one byte past the limit. Getting that extra byte is how an oversize request is
    // told apart from one exactly at the limit.
    bytes += socket->read(kMostHeadBytes + kMostFormBytes + 1 - bytes.size());
    if (bytes.size() > kMostHeadBytes + kMostFormBytes)
        return answer(socket, "413 Content Too Large");
    const auto head = readHttpRequestHead(std::string_view(bytes.constData(), std::size_t(bytes.size())),
        std::size_t(kMostHeadBytes));
    if (!head) {
        // The head is not finished yet: keep what came and wait for the next readyRead.
        if (head.error() == RequestFailure::Incomplete) {
            socket->setProperty(kBytesProperty, bytes);
            return;
        }
        return answer(socket, head.error() == RequestFailure::TooLarge ? "431 Request Header Fields Too Large"
                                                                        : "400 Bad Request");
    }
    // Our own address, as the engine names it: a page elsewhere that got a
    // browser to call this port (DNS rebinding) names its own host.
    const QByteArray ownHost = "127.0.0.1:" + QByteArray::number(m_port);
    // Host must match byte for byte, and a request without a Host field also gets 421.
    if (head->field("Host") != ownHost.toStdString())
        return answer(socket, "421 Misdirected Request");
    const QByteArray prefix = "/form/" + m_secret + "/";
    const QByteArray target = QByteArray::fromStdString(head->target);
    bool numbered = false;
    // The rest of the target after the prefix must be a decimal number and nothing else; otherwise
    // numbered stays false and the answer is 404.
    const quint64 number = target.startsWith(prefix) ? target.mid(prefix.size()).toULongLong(&numbered) : 0;
    if (!numbered || !m_waiting.contains(number))
        return answer(socket, "404 Not Found");
    const bool post = head->method == "POST";
    if (!post && head->method != "GET")
        return answer(socket, "405 Method Not Allowed");
    const std::optional<std::size_t> length = head->bodyLength();
    // A head that gives no length, or one over kMostFormBytes, is answered 413.
    if (!length || *length > std::size_t(kMostFormBytes))
        return answer(socket, "413 Content Too Large");
    // bodyStart is the offset just past the head. For example, a 300-byte head with Content-Length
    // 50 needs 350 bytes before the form is taken.
    if (std::size_t(bytes.size()) < head->bodyStart + *length) {
        socket->setProperty(kBytesProperty, bytes); // the rest of the body is on its way
        return;
    }
    SentForm form;
    form.method = post ? "POST" : "GET";
    form.body = bytes.mid(qsizetype(head->bodyStart), qsizetype(*length));
    form.contentType = QByteArray::fromStdString(head->field("Content-Type").value_or(std::string()));
    // take removes the number, so a second request to the same address gets 404.
    const QUrl sentTo = m_waiting.take(number);
    answer(socket, "204 No Content");
    // After the answer: the screen's request is done with first.
    QMetaObject::invokeMethod(
        this, [this, sentTo, form] { emit formSent(sentTo, form); }, Qt::QueuedConnection);
}

} // namespace orvane
