#include "pipeline/FormCatcher.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QRandomGenerator>

namespace orvane {

FormCatcher::FormCatcher(QObject* parent)
    : QObject(parent)
{
}

FormCatcher::~FormCatcher() = default;

bool FormCatcher::listen()
{
    if (m_port != 0)
        return true;
    // Made with the first form: a session without one opens nothing.
    if (!m_server) {
        m_server = new QHttpServer(this);
        route();
    }
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

void FormCatcher::route()
{
    m_server->route(QStringLiteral("/form/<arg>"), [this](quint64 number, const QHttpServerRequest& request) {
        const QUrl target = m_waiting.take(number);
        if (target.isEmpty())
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        SentForm form;
        form.method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET";
        form.body = request.body();
        form.contentType = request.value("Content-Type");
        // After the answer: the screen's request is done with first.
        QMetaObject::invokeMethod(
            this, [this, target, form] { emit formSent(target, form); }, Qt::QueuedConnection);
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
    });
}

QUrl FormCatcher::catchingAddress(const QUrl& target)
{
    // One form at a time: a newer one makes an older still on its way moot.
    m_waiting.clear();
    const quint64 number = QRandomGenerator::global()->generate64();
    m_waiting.insert(number, target);
    return QUrl(QStringLiteral("http://127.0.0.1:%1/form/%2").arg(m_port).arg(number));
}

bool FormCatcher::isCatchingAddress(const QUrl& address) const
{
    return m_port != 0 && address.scheme() == QLatin1String("http") && address.host() == QLatin1String("127.0.0.1")
        && address.port() == m_port && address.path().startsWith(QLatin1String("/form/"));
}

} // namespace orvane
