#include "source/WarcServer.h"

#include "core/CdxjIndex.h"
#include "core/GzipMembers.h"
#include "core/HttpMessage.h"
#include "core/PageLimit.h"
#include "core/PageTitle.h"
#include "core/WarcIndexer.h"
#include "core/WarcRecords.h"
#include "platform/ShiftJisCodec.h"
#include "platform/WholeFileWriter.h"
#include "source/WaybackAddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrlQuery>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace orvane {

namespace {

// A record is read no further than a page may be, with room for its headers.
constexpr std::size_t kLargestRecord = std::size_t(kMaxPageBytes) + 64 * 1024;

std::string_view mapped(QFile& file)
{
    const qint64 size = file.size();
    if (size <= 0)
        return {};
    const uchar* bytes = file.map(0, size);
    return bytes ? std::string_view(reinterpret_cast<const char*>(bytes), std::size_t(size)) : std::string_view();
}

QStringList archiveFiles(const QStringList& given)
{
    QStringList files;
    for (const QString& name : given) {
        if (!QFileInfo(name).isDir()) {
            files << name;
            continue;
        }
        QStringList found;
        QDirIterator it(
            name, {QStringLiteral("*.warc"), QStringLiteral("*.warc.gz")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        files << found;
    }
    return files;
}

long long gapBetween(const std::string& timestamp, const QString& wanted)
{
    const QString padded = wanted + QString(14 - std::min<qsizetype>(14, wanted.size()), QLatin1Char('0'));
    return std::llabs(std::atoll(timestamp.c_str()) - padded.left(14).toLongLong());
}

} // namespace

struct WarcServer::Archive {
    QString path;
    QFile file;
    QFile index;
    std::string_view bytes;
    std::string_view lines;
};

WarcServer::WarcServer()
    : m_server(new QHttpServer(this))
{
    m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        answer(request, std::move(responder));
    });
}

WarcServer::~WarcServer() = default;

QString WarcServer::indexPathFor(const QString& archive)
{
    const QFileInfo info(archive);
    if (QFileInfo(info.absolutePath()).isWritable())
        return info.absoluteFilePath() + QStringLiteral(".cdxj");
    // One index per archive there, named after where the archive is.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                               .filePath(QStringLiteral("orvane/indexes"));
    const QByteArray where
        = QCryptographicHash::hash(info.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(folder).filePath(QStringLiteral("%1-%2.cdxj").arg(info.fileName(), QString::fromLatin1(where)));
}

Expected<std::string_view, QString> WarcServer::mapArchive(QFile& file)
{
    // A plain file only: a pipe or a device has no records to find again.
    if (const QFileInfo info(file.fileName()); info.exists() && !info.isFile())
        return Unexpected(QStringLiteral("%1 is not a plain file").arg(file.fileName()));
    if (!file.open(QIODevice::ReadOnly))
        return Unexpected(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const std::string_view bytes = mapped(file);
    if (bytes.empty())
        return Unexpected(QStringLiteral("%1 is empty or cannot be mapped").arg(file.fileName()));
    return bytes;
}

Expected<WarcIndex, QString> WarcServer::writeIndex(
    const QString& archive, std::string_view bytes, const std::function<void(int)>& progress)
{
    WarcIndex index = indexWarc(bytes, QFileInfo(archive).fileName().toStdString(), [&](std::size_t read) {
        if (progress)
            progress(int(read * 100 / bytes.size()));
    });
    const QString path = indexPathFor(archive);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const auto written = WholeFileWriter(path, WholeFileWriter::Link::Replace).write(cdxjText(index)); !written)
        return Unexpected(QStringLiteral("cannot write the index %1: %2").arg(path, written.error()));
    return index;
}

Expected<std::unique_ptr<WarcServer>, QString> WarcServer::open(const QStringList& given, const Progress& progress)
{
    std::unique_ptr<WarcServer> server(new WarcServer);
    const QStringList files = archiveFiles(given);
    if (files.isEmpty())
        return Unexpected(QStringLiteral("no WARC file in %1").arg(given.join(QStringLiteral(", "))));
    for (const QString& name : files) {
        auto archive = std::make_unique<Archive>();
        archive->path = name;
        archive->file.setFileName(name);
        auto bytes = mapArchive(archive->file);
        if (!bytes)
            return Unexpected(bytes.error());
        archive->bytes = *bytes;
        const QString indexPath = indexPathFor(name);
        const QFileInfo indexInfo(indexPath);
        if (!indexInfo.exists() || indexInfo.lastModified() < QFileInfo(name).lastModified()) {
            const auto index = writeIndex(name, archive->bytes, [&](int percent) {
                if (progress)
                    progress(name, percent);
            });
            if (!index)
                return Unexpected(index.error());
            if (index->entries.empty() && index->fault)
                return Unexpected(QStringLiteral("%1: %2").arg(name, QString::fromStdString(*index->fault)));
        }
        archive->index.setFileName(indexPath);
        if (!archive->index.open(QIODevice::ReadOnly))
            return Unexpected(
                QStringLiteral("cannot read the index %1: %2").arg(indexPath, archive->index.errorString()));
        archive->lines = mapped(archive->index);
        server->m_archives.push_back(std::move(archive));
    }
    server->m_port = server->m_server->listen(QHostAddress::LocalHost, 0);
    if (!server->m_port)
        return Unexpected(QStringLiteral("no port free on 127.0.0.1 to serve the archive"));
    return server;
}

QUrl WarcServer::root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QString WarcServer::name() const
{
    const QString first = QFileInfo(m_archives.front()->path).fileName();
    return m_archives.size() == 1 ? first : QStringLiteral("%1 ほか %2 個").arg(first).arg(m_archives.size() - 1);
}

std::vector<CdxjEntry> WarcServer::captures(const QString& address, bool wholeHost) const
{
    std::string key = surtKey(address.toStdString());
    if (wholeHost)
        key = key.substr(0, key.find(')') + 1);
    // The address with and without a closing slash is the same page.
    std::vector<std::string> keys {key};
    if (!wholeHost && key.size() > 1)
        keys.push_back(key.back() == '/' ? key.substr(0, key.size() - 1) : key + '/');
    std::vector<CdxjEntry> found;
    for (const auto& archive : m_archives) {
        for (const std::string& k : keys) {
            for (const std::string_view line : cdxjLinesFor(archive->lines, k, wholeHost)) {
                if (auto entry = cdxjEntryOf(line)) {
                    entry->filename = archive->path.toStdString(); // which file: ours, whatever the index says
                    found.push_back(std::move(*entry));
                }
            }
        }
    }
    return found;
}

void WarcServer::answer(const QHttpServerRequest& request, QHttpServerResponder&& responder) const
{
    const QString target = QString::fromUtf8(request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    const auto notFound = [&] {
        responder.write(QByteArray("<html><body>Not in the archive</body></html>"), "text/html",
            QHttpServerResponder::StatusCode::NotFound);
    };
    if (request.url().path() == QLatin1String("/")) {
        responder.write(contents(), "text/html; charset=Shift_JIS");
        return;
    }
    if (request.url().path() == QLatin1String("/cdx/search/cdx")) {
        const QString address = QUrlQuery(request.url()).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
        std::vector<CdxjEntry> rows = captures(address, false);
        if (rows.empty())
            rows = captures(address, true); // what the host has, to go on from
        QJsonArray list {QJsonArray {"urlkey", "timestamp", "original", "mimetype", "statuscode", "digest", "length"}};
        for (const CdxjEntry& e : rows)
            list.append(QJsonArray {QString::fromStdString(e.key), QString::fromStdString(e.timestamp),
                QString::fromStdString(e.url), QString::fromStdString(e.mime), QString::fromStdString(e.status),
                QString::fromStdString(e.digest), QString::number(e.length)});
        responder.write(QJsonDocument(list).toJson(QJsonDocument::Compact), "application/json");
        return;
    }
    QString ours = root().toString(QUrl::FullyEncoded);
    ours.chop(1);
    const auto asked = WaybackAddress::parse(QUrl(ours + target));
    if (!asked)
        return notFound();
    const QString wanted = asked->timestamp;
    const QString address = asked->original.toString(QUrl::FullyEncoded);
    const std::vector<CdxjEntry> held = captures(address, false);
    if (held.empty())
        return notFound();
    const auto nearest = std::min_element(held.begin(), held.end(), [&](const CdxjEntry& a, const CdxjEntry& b) {
        return gapBetween(a.timestamp, wanted) < gapBetween(b.timestamp, wanted);
    });
    if (QString::fromStdString(nearest->timestamp) != wanted) {
        // As the Wayback Machine does: to the capture itself.
        const WaybackAddress capture {root(), QString::fromStdString(nearest->timestamp), asked->original};
        responder.write(
            QByteArray(), {{"Location", capture.raw().toEncoded()}}, QHttpServerResponder::StatusCode::Found);
        return;
    }
    serveCapture(*nearest, address, std::move(responder));
}

Expected<std::string, const char*> WarcServer::recordAt(const CdxjEntry& entry) const
{
    const auto archive = std::find_if(
        m_archives.begin(), m_archives.end(), [&](const auto& a) { return a->path.toStdString() == entry.filename; });
    if (archive == m_archives.end() || entry.offset + entry.length > (*archive)->bytes.size())
        return Unexpected("The index does not match its archive.");
    const std::string_view stored = (*archive)->bytes.substr(entry.offset, entry.length);
    if (!startsGzip(stored)) {
        if (stored.size() > kLargestRecord)
            return Unexpected("The record is larger than a page may be.");
        return std::string(stored);
    }
    auto member = inflateMember(stored, kLargestRecord);
    if (!member)
        return Unexpected(member.error() == GzipFailure::TooLarge ? "The record is larger than a page may be."
                                                                  : "The record cannot be unpacked.");
    return std::move(member->bytes);
}

std::string WarcServer::pageOf(const CdxjEntry& entry) const
{
    const auto text = recordAt(entry);
    if (!text)
        return {};
    const auto record = WarcRecords::head(*text);
    if (!record)
        return {};
    const auto response = readHttpResponse(record->block, kLargestRecord);
    return response ? response->body : std::string();
}

QByteArray WarcServer::contents() const
{
    // Every page of the archive once (its newest capture), by host; the
    // first pages listed are one key away, as on a handset's menu.
    constexpr std::size_t kListed = 300;
    std::map<std::string, std::map<std::string, CdxjEntry>> hosts;
    std::size_t listed = 0;
    for (const auto& archive : m_archives) {
        std::string_view rest = archive->lines;
        while (!rest.empty() && listed < kListed) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            auto entry = cdxjEntryOf(line);
            if (!entry || entry->mime != "text/html" || entry->status != "200")
                continue;
            entry->filename = archive->path.toStdString();
            const std::string host = QUrl(QString::fromStdString(entry->url)).host().toStdString();
            auto& pages = hosts[host];
            if (!pages.count(entry->url))
                ++listed;
            pages[entry->url] = std::move(*entry); // sorted by time: the newest stays
        }
    }
    std::string page = "<html><head><title>" + toShiftJis(QStringLiteral("アーカイブの中身")) + "</title></head><body>";
    page += toShiftJis(QStringLiteral("%1 のページ:").arg(name())) + "<br>";
    int key = 0;
    for (const auto& [host, pages] : hosts) {
        page += "<hr>" + host + "<br>";
        for (const auto& [url, entry] : pages) {
            std::string title = pageTitle(pageOf(entry));
            if (title.empty()) // the page's place on its host, short enough for the screen
                title = QUrl(QString::fromStdString(url)).path().toStdString();
            page += "<a href=\"" + url + "\"";
            if (key < 9)
                page += " accesskey=\"" + std::to_string(++key) + "\"";
            page += ">" + title + "</a> " + entry.timestamp.substr(0, 4) + "/" + entry.timestamp.substr(4, 2) + "/"
                + entry.timestamp.substr(6, 2) + "<br>";
        }
    }
    if (hosts.empty())
        page += toShiftJis(QStringLiteral("HTML のページはありません。"));
    page += "</body></html>";
    return QByteArray::fromStdString(page);
}

void WarcServer::serveCapture(const CdxjEntry& entry, const QString& address, QHttpServerResponder&& responder) const
{
    const auto failed = [&](const char* why) {
        responder.write(QByteArray("<html><body>") + why + "</body></html>", "text/html",
            QHttpServerResponder::StatusCode::InternalServerError);
    };
    const auto unpacked = recordAt(entry);
    if (!unpacked)
        return failed(unpacked.error());
    auto record = WarcRecords::head(*unpacked);
    if (!record)
        return failed("The record cannot be read.");
    const std::string* type = record->field("WARC-Type");
    if (type && sameFieldName(*type, "resource")) {
        const std::string* mime = record->field("Content-Type");
        responder.write(QByteArray(record->block.data(), qsizetype(record->block.size())),
            mime ? QByteArray::fromStdString(*mime) : QByteArray("application/octet-stream"));
        return;
    }
    if (type && sameFieldName(*type, "revisit")) {
        // The same payload as an earlier capture: served from that one.
        const std::string* refersTo = record->field("WARC-Refers-To-Target-URI");
        const std::string* refersDate = record->field("WARC-Refers-To-Date");
        const QString original = refersTo ? QString::fromStdString(*refersTo) : address;
        for (const CdxjEntry& earlier : captures(original, false)) {
            if (earlier.mime != "warc/revisit" && (!refersDate || earlier.timestamp == warcTimestamp(*refersDate)))
                return serveCapture(earlier, original, std::move(responder));
        }
        return failed("The capture this one repeats is not in the archive.");
    }
    auto response = readHttpResponse(record->block, kLargestRecord);
    if (!response)
        return failed("The archived response cannot be read.");
    const QByteArray contentType = QByteArray::fromStdString(response->field("Content-Type"));
    if (response->status >= 300 && response->status < 400 && !response->field("Location").empty()) {
        // A redirect stays in the archive: to the address it names, at this date.
        const QUrl to = QUrl(address).resolved(QUrl(QString::fromStdString(response->field("Location"))));
        responder.write(QByteArray(),
            {{"Location",
                QStringLiteral("/web/%1id_/%2").arg(QString::fromStdString(entry.timestamp), to.toString()).toUtf8()}},
            QHttpServerResponder::StatusCode(response->status));
        return;
    }
    responder.write(QByteArray::fromStdString(response->body),
        contentType.isEmpty() ? QByteArray("text/html") : contentType,
        QHttpServerResponder::StatusCode(response->status));
}

} // namespace orvane
