#pragma once
// Shared by the WARC benchmarks: pages picked from an archive's CDXJ index
// without reading it whole (the index of a large archive is large too, and
// the memory figures are the server's, not ours), a blocking GET, and the
// figures printed as run_all.sh reads them. No web engine here, so that
// warc_open_bench's memory is the archive's server and little else.

#include "BenchFigures.h"
#include "core/CdxjIndex.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace warcbench {

using bench::printResult;
using bench::printValue;

// A field of this process's /proc status, in KiB (VmRSS, VmHWM, RssAnon, RssFile).
inline long selfStatusKiB(const char* key)
{
    return bench::statusKiB("self", key);
}

// `count` HTML pages (status 200), each the first one found from an even
// share of the index on: pages from all over the archive.
inline std::vector<orvane::CdxjEntry> samplePages(const QString& indexPath, int count)
{
    std::vector<orvane::CdxjEntry> found;
    QFile index(indexPath);
    if (count <= 0 || !index.open(QIODevice::ReadOnly))
        return found;
    const qint64 size = index.size();
    for (int k = 0; k < count; ++k) {
        if (!index.seek(size * k / count))
            break;
        if (k > 0)
            index.readLine(); // the rest of the line landed in
        while (!index.atEnd()) {
            const QByteArray line = index.readLine().trimmed();
            const auto entry = orvane::cdxjEntryOf(std::string_view(line.constData(), std::size_t(line.size())));
            if (entry && entry->mime == "text/html" && entry->status == "200"
                && (found.empty() || found.back().url != entry->url)) {
                found.push_back(*entry);
                break;
            }
        }
    }
    return found;
}

// The first `count` HTML pages of the index with different addresses.
inline std::vector<orvane::CdxjEntry> firstPages(const QString& indexPath, int count)
{
    std::vector<orvane::CdxjEntry> found;
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        return found;
    while (int(found.size()) < count && !index.atEnd()) {
        const QByteArray line = index.readLine().trimmed();
        const auto entry = orvane::cdxjEntryOf(std::string_view(line.constData(), std::size_t(line.size())));
        if (entry && entry->mime == "text/html" && entry->status == "200"
            && (found.empty() || found.back().url != entry->url))
            found.push_back(*entry);
    }
    return found;
}

struct Fetched {
    int status = 0; // 0: no answer
    QByteArray body;
    QByteArray contentType;
    QString error;
};

// GET, redirects followed, waiting for the whole answer (at most 30 s).
inline Fetched fetch(QNetworkAccessManager& network, const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Fetched f;
    if (reply->isFinished()) {
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.body = reply->readAll();
        f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (reply->error() != QNetworkReply::NoError)
            f.error = reply->errorString();
    } else {
        f.error = QStringLiteral("no answer within 30 s");
        reply->abort();
    }
    reply->deleteLater();
    return f;
}

} // namespace warcbench
