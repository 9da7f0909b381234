#pragma once
// A stand-in web archive on 127.0.0.1 that answers as the Wayback Machine
// documents its forms: /web/<timestamp>[id_]/<original> (a redirect to the
// nearest capture unless the time stamp is one's own), a body kept as the
// original server packed it (gzip, with no Content-Encoding said), the CDX
// list as JSON, a 404 for an address it does not hold, and a 429 when told
// to be busy.

#include "support/Packed.h"
#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QUrlQuery>

#include <cstdlib>

namespace orvane::test {

class WaybackStandIn {
public:
    explicit WaybackStandIn(TestHttpServer& server)
        : m_server(server)
    {
        m_server.setResolver([this](const TestHttpServer::Request& request) { return answer(request); });
    }

    // A capture of `original` at `timestamp` (14 digits); packed: its body
    // kept gzipped, as the original server sent it.
    void capture(const QString& original, const QString& timestamp, const TestHttpServer::Response& response,
        bool packed = false)
    {
        TestHttpServer::Response kept = response;
        if (packed)
            kept.body = orvane::test::packed(response.body, 1);
        m_captures[original][timestamp] = kept;
    }
    // Addresses the archive refuses for now, with a 429.
    void busyFor(const QString& original) { m_busy.insert(original); }

    QString server() const { return m_server.url(QString()); }

private:
    std::optional<TestHttpServer::Response> answer(const TestHttpServer::Request& request)
    {
        const QString target = QString::fromUtf8(request.target);
        if (request.path == "/cdx/search/cdx")
            return captures(QUrlQuery(QUrl(target).query()));
        static const QRegularExpression form(QStringLiteral("^/web/(\\d{4,14})(id_)?/(https?://.*)$"));
        const auto match = form.match(target);
        if (!match.hasMatch())
            return std::nullopt;
        const QString timestamp = match.captured(1);
        const QString original = match.captured(3);
        if (m_busy.contains(original)) {
            TestHttpServer::Response busy;
            busy.status = 429;
            busy.headers = {{"Retry-After", "120"}};
            busy.body = "<html><body>Too Many Requests</body></html>";
            return busy;
        }
        const auto held = m_captures.constFind(original);
        if (held == m_captures.constEnd())
            return std::nullopt;
        if (const auto exact = held->constFind(timestamp); exact != held->constEnd())
            return *exact;
        TestHttpServer::Response moved;
        moved.status = 302;
        moved.redirectTo = QStringLiteral("/web/%1%2/%3").arg(nearest(*held, timestamp), match.captured(2), original);
        return moved;
    }

    TestHttpServer::Response captures(const QUrlQuery& query) const
    {
        const QString original = query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
        QJsonArray rows {QJsonArray {"urlkey", "timestamp", "original", "mimetype", "statuscode", "digest", "length"}};
        // Every capture of the site's other pages stands in for "nearest"
        // here: the stand-in holds few.
        for (auto page = m_captures.constBegin(); page != m_captures.constEnd(); ++page) {
            if (page.key() != original && !m_listAll)
                continue;
            for (const QString& timestamp : page->keys())
                rows.append(QJsonArray {page.key(), timestamp, page.key(), "text/html", "200", "X", "1"});
        }
        TestHttpServer::Response list;
        list.headers = {{"Content-Type", "application/json"}};
        list.body = QJsonDocument(rows).toJson(QJsonDocument::Compact);
        return list;
    }

public:
    // The CDX list names every capture held, whatever address it is asked for.
    void listEveryCapture() { m_listAll = true; }

private:
    static QString nearest(const QMap<QString, TestHttpServer::Response>& held, const QString& wanted)
    {
        const QString padded = wanted + QString(14 - wanted.size(), QLatin1Char('0'));
        QString best;
        long long bestGap = -1;
        for (const QString& timestamp : held.keys()) {
            const long long gap = std::llabs(timestamp.toLongLong() - padded.toLongLong());
            if (bestGap < 0 || gap < bestGap) {
                best = timestamp;
                bestGap = gap;
            }
        }
        return best;
    }

    TestHttpServer& m_server;
    QMap<QString, QMap<QString, TestHttpServer::Response>> m_captures;
    QSet<QString> m_busy;
    bool m_listAll = false;
};

} // namespace orvane::test
