#include "source/WarcServer.h"

#include "core/CdxjIndex.h"
#include "core/GzipMembers.h"
#include "core/HttpMessage.h"
#include "core/PageLimit.h"
#include "core/PageTitle.h"
#include "core/WarcIndexer.h"
#include "core/WarcRecords.h"
#include "platform/ShiftJisCodec.h"
#include "source/LocalSources.h"
#include "source/SortedIndexWriter.h"
#include "source/WaybackAddress.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrlQuery>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

#include <sys/mman.h>
#include <unistd.h>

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

// The start of the memory page that holds a mapped byte: what madvise takes.
char* pageStart(const char* at)
{
    static const auto pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(at) & ~(pageSize - 1));
}

// Tells the kernel how a mapped stretch is read; MADV_DONTNEED lets its pages go.
void advise(std::string_view bytes, int advice)
{
    if (bytes.empty())
        return;
    char* const start = pageStart(bytes.data());
    ::madvise(start, std::size_t(bytes.data() + bytes.size() - start), advice);
}

// Pages of a mapped file that a single pass has read are let go as it goes
// on, so that reading a file of any size takes no more memory than a
// stretch of it.
class ReadOnce {
public:
    explicit ReadOnce(std::string_view bytes)
        : m_bytes(bytes)
    {
        advise(bytes, MADV_SEQUENTIAL);
    }
    ~ReadOnce()
    {
        advise(m_bytes, MADV_NORMAL); // the pages are read here and there from now on
    }
    ReadOnce(const ReadOnce&) = delete;
    ReadOnce& operator=(const ReadOnce&) = delete;
    void doneUpTo(std::size_t at)
    {
        char* const start = pageStart(m_bytes.data());
        char* const end = pageStart(m_bytes.data() + std::min(at, m_bytes.size()));
        if (end - start > kStretch + std::ptrdiff_t(m_released)) {
            ::madvise(start, std::size_t(end - start), MADV_DONTNEED);
            m_released = std::size_t(end - start);
        }
    }

private:
    static constexpr std::ptrdiff_t kStretch = 8 * 1024 * 1024;
    std::string_view m_bytes;
    std::size_t m_released = 0;
};

// The pages of a mapped file that an answer touched, let go once it is
// sent: each touch maps a large stretch of the file, and they would add up
// with the archive's size. Read again, they come from the file cache.
void letGo(std::string_view bytes)
{
    advise(bytes, MADV_DONTNEED);
}

// Text from the archive written into our own page: no markup of its own.
// (Shift-JIS trail bytes are never below 0x40, so these bytes are always
// characters of their own.) A title's own entities stay as written.
std::string escaped(std::string_view text, bool keepEntities = false)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += keepEntities ? "&" : "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A time stamp of 4 to 14 digits as a moment: what it leaves out is the
// start of the year, month or day it names.
QDateTime momentOf(const QString& timestamp)
{
    static const QString kStart = QStringLiteral("00000101000000");
    const QString whole = timestamp.left(14) + kStart.mid(std::min<qsizetype>(14, timestamp.size()));
    QDateTime moment = QDateTime::fromString(whole, QStringLiteral("yyyyMMddHHmmss"));
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

// How far apart in time a capture is from the date asked for.
qint64 gapBetween(const std::string& timestamp, const QString& wanted)
{
    const QDateTime at = momentOf(QString::fromStdString(timestamp));
    QDateTime asked = momentOf(wanted);
    if (!asked.isValid()) // 99991231 and the like: later than anything kept
        asked = QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
    return at.isValid() ? std::llabs(at.secsTo(asked)) : std::numeric_limits<qint64>::max();
}

} // namespace

struct WarcServer::Archive {
    QString path;
    QFile file;
    QFile index;
    std::string_view bytes;
    std::string_view lines;
};

WarcServer::WarcServer() = default;

WarcServer::~WarcServer()
{
    LocalSources::remove(this);
}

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

QString WarcServer::currentIndexFor(const QString& archive)
{
    // Beside the archive (ours, or another tool's), else ours in the cache;
    // either only while it is newer than the archive.
    const QDateTime changed = QFileInfo(archive).lastModified();
    const QString candidates[]
        = {QFileInfo(archive).absoluteFilePath() + QStringLiteral(".cdxj"), indexPathFor(archive)};
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.lastModified() >= changed)
            return path;
    }
    return {};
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
    SortedIndexWriter out(indexPathFor(archive));
    ReadOnce pages(bytes);
    const WarcIndex index = indexWarc(
        bytes, QFileInfo(archive).fileName().toStdString(), [&](CdxjEntry&& entry) { out.add(cdxjLine(entry)); },
        [&](std::size_t read) {
            pages.doneUpTo(read);
            if (progress)
                progress(int(read * 100 / bytes.size()));
        });
    if (const auto written = out.finish(); !written)
        return Unexpected(QStringLiteral("cannot write the index: %1").arg(written.error()));
    return index;
}

Expected<void, QString> WarcServer::sortIndex(const QString& from, std::string_view lines, const QString& to)
{
    SortedIndexWriter out(to);
    ReadOnce pages(lines);
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos)
            end = lines.size();
        if (end > at)
            out.add(std::string(lines.substr(at, end - at)));
        at = end + 1;
        pages.doneUpTo(at);
    }
    if (const auto written = out.finish(); !written)
        return Unexpected(QStringLiteral("cannot sort the index %1: %2").arg(from, written.error()));
    return {};
}

Expected<void, QString> WarcServer::indexWhereNeeded(const QStringList& given, const Progress& progress)
{
    for (const QString& name : archiveFiles(given)) {
        if (!currentIndexFor(name).isEmpty())
            continue;
        QFile file(name);
        const auto bytes = mapArchive(file);
        if (!bytes)
            return Unexpected(bytes.error());
        const auto index = writeIndex(name, *bytes, [&](int percent) {
            if (progress)
                progress(name, percent);
        });
        if (!index)
            return Unexpected(index.error());
        if (index->entries == 0 && index->fault)
            return Unexpected(QStringLiteral("%1: %2").arg(name, QString::fromStdString(*index->fault)));
    }
    return {};
}

Expected<std::unique_ptr<WarcServer>, QString> WarcServer::open(const QStringList& given, const Progress& progress)
{
    if (const auto indexed = indexWhereNeeded(given, progress); !indexed)
        return Unexpected(indexed.error());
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
        const QString indexPath = currentIndexFor(name);
        if (indexPath.isEmpty())
            return Unexpected(QStringLiteral("no index of %1").arg(name)); // changed while it was opened
        archive->index.setFileName(indexPath);
        if (!archive->index.open(QIODevice::ReadOnly))
            return Unexpected(
                QStringLiteral("cannot read the index %1: %2").arg(indexPath, archive->index.errorString()));
        archive->lines = mapped(archive->index);
        const bool sorted = cdxjLooksSorted(archive->lines);
        letGo(archive->lines); // the samples it read are spread over the whole index
        if (!sorted) {
            // Another tool's index in the order of the file: sorted once, for
            // the binary search.
            if (const auto sorted = sortIndex(indexPath, archive->lines, indexPathFor(name)); !sorted)
                return Unexpected(sorted.error());
            archive->index.close();
            archive->index.setFileName(indexPathFor(name));
            if (!archive->index.open(QIODevice::ReadOnly))
                return Unexpected(QStringLiteral("cannot read the index %1: %2")
                                      .arg(archive->index.fileName(), archive->index.errorString()));
            archive->lines = mapped(archive->index);
        }
        server->m_archives.push_back(std::move(archive));
    }
    const QFileInfo first(given.first());
    server->m_openedAs = first.canonicalFilePath().isEmpty() ? first.absoluteFilePath() : first.canonicalFilePath();
    server->m_address = LocalSources::add(server.get());
    return server;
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

LocalAnswer WarcServer::respond(const QUrl& request) const
{
    // However the answer goes: the mapped pages it read are let go after it.
    const std::unique_ptr<const WarcServer, void (*)(const WarcServer*)> afterwards(this, [](const WarcServer* server) {
        for (const auto& archive : server->m_archives) {
            letGo(archive->bytes);
            letGo(archive->lines);
        }
    });
    const LocalAnswer notFound {404, "text/html", "<html><body>Not in the archive</body></html>", {}};
    if (request.path() == QLatin1String("/"))
        return {200, "text/html; charset=Shift_JIS", contents(), {}};
    if (request.path() == QLatin1String("/cdx/search/cdx")) {
        const QString address = QUrlQuery(request).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
        // An address with its scheme and host, or nothing: an empty one
        // would list the whole archive.
        const QUrl asked(address, QUrl::StrictMode);
        if (!asked.isValid() || asked.host().isEmpty()
            || (asked.scheme() != QLatin1String("http") && asked.scheme() != QLatin1String("https")))
            return {400, "text/html", "<html><body>No address to look up</body></html>", {}};
        std::vector<CdxjEntry> rows = captures(address, false);
        if (rows.empty())
            rows = captures(address, true); // what the host has, to go on from
        QJsonArray list {QJsonArray {"urlkey", "timestamp", "original", "mimetype", "statuscode", "digest", "length"}};
        for (const CdxjEntry& e : rows)
            list.append(QJsonArray {QString::fromStdString(e.key), QString::fromStdString(e.timestamp),
                QString::fromStdString(e.url), QString::fromStdString(e.mime), QString::fromStdString(e.status),
                QString::fromStdString(e.digest), QString::number(e.length)});
        return {200, "application/json", QJsonDocument(list).toJson(QJsonDocument::Compact), {}};
    }
    const auto asked = WaybackAddress::parse(request);
    if (!asked)
        return notFound;
    const QString wanted = asked->timestamp;
    const QString address = asked->original.toString(QUrl::FullyEncoded);
    const std::vector<CdxjEntry> held = captures(address, false);
    if (held.empty())
        return notFound;
    const auto nearest = std::min_element(held.begin(), held.end(), [&](const CdxjEntry& a, const CdxjEntry& b) {
        return gapBetween(a.timestamp, wanted) < gapBetween(b.timestamp, wanted);
    });
    if (QString::fromStdString(nearest->timestamp) != wanted) {
        // As the Wayback Machine does: to the capture itself.
        const WaybackAddress capture {root(), QString::fromStdString(nearest->timestamp), asked->original};
        return {302, {}, {}, capture.raw().toEncoded()};
    }
    return serveCapture(*nearest, address);
}

Expected<std::string, const char*> WarcServer::recordAt(const CdxjEntry& entry) const
{
    const auto archive = std::find_if(
        m_archives.begin(), m_archives.end(), [&](const auto& a) { return a->path.toStdString() == entry.filename; });
    // Checked so that no offset or length, however large, wraps around.
    if (archive == m_archives.end() || entry.offset > (*archive)->bytes.size()
        || entry.length > (*archive)->bytes.size() - entry.offset)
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
        page += "<hr>" + escaped(host) + "<br>";
        for (const auto& [url, entry] : pages) {
            std::string title = pageTitle(pageOf(entry));
            if (title.empty()) // the page's place on its host, short enough for the screen
                title = QUrl(QString::fromStdString(url)).path().toStdString();
            page += "<a href=\"" + escaped(url) + "\"";
            if (key < 9)
                page += " accesskey=\"" + std::to_string(++key) + "\"";
            page += ">" + escaped(title, true) + "</a> " + entry.timestamp.substr(0, 4) + "/" + entry.timestamp.substr(4, 2) + "/"
                + entry.timestamp.substr(6, 2) + "<br>";
        }
    }
    if (hosts.empty())
        page += toShiftJis(QStringLiteral("HTML のページはありません。"));
    page += "</body></html>";
    return QByteArray::fromStdString(page);
}

LocalAnswer WarcServer::serveCapture(const CdxjEntry& entry, const QString& address) const
{
    const auto failed = [](const char* why) {
        return LocalAnswer {500, "text/html", QByteArray("<html><body>") + why + "</body></html>", {}};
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
        return {200, mime ? QByteArray::fromStdString(*mime) : QByteArray("application/octet-stream"),
            QByteArray(record->block.data(), qsizetype(record->block.size())), {}};
    }
    if (type && sameFieldName(*type, "revisit")) {
        // The same payload as an earlier capture: served from that one,
        // which must itself be a capture and not another revisit.
        const std::string* refersTo = record->field("WARC-Refers-To-Target-URI");
        const std::string* refersDate = record->field("WARC-Refers-To-Date");
        const QString original = refersTo ? QString::fromStdString(*refersTo) : address;
        for (const CdxjEntry& earlier : captures(original, false)) {
            if (earlier.mime == "warc/revisit" || (refersDate && earlier.timestamp != warcTimestamp(*refersDate)))
                continue;
            if (earlier.offset == entry.offset && earlier.filename == entry.filename)
                continue;
            // The index may say otherwise: the record itself is asked.
            const auto text = recordAt(earlier);
            if (!text)
                continue;
            const auto head = WarcRecords::head(*text);
            if (!head)
                continue;
            if (const std::string* kind = head->field("WARC-Type"); kind && sameFieldName(*kind, "revisit"))
                continue;
            return serveCapture(earlier, original);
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
        const WaybackAddress capture {root(), QString::fromStdString(entry.timestamp), to};
        return {response->status, {}, {}, capture.raw().toEncoded()};
    }
    return {response->status, contentType.isEmpty() ? QByteArray("text/html") : contentType,
        QByteArray::fromStdString(response->body), {}};
}

} // namespace orvane
