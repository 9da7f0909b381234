#include "source/WarcServer.h"

#include "core/CdxjIndex.h"
#include "core/PageTitle.h"
#include "core/WarcIndexer.h"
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
#include <map>

#include <sys/mman.h>
#include <unistd.h>

namespace orvane {

namespace {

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
    // No archive at all is told from its first bytes, and no index made of it.
    if (const auto refused = archiveRefusal(bytes))
        return Unexpected(QStringLiteral("%1: %2").arg(archive, QString::fromStdString(*refused)));
    SortedIndexWriter out(indexPathFor(archive));
    ReadOnce pages(bytes);
    WarcIndex index = indexWarc(
        bytes, QFileInfo(archive).fileName().toStdString(), [&](CdxjEntry&& entry) { out.add(cdxjLine(entry)); },
        [&](std::size_t read) {
            pages.doneUpTo(read);
            if (progress)
                progress(int(read * 100 / bytes.size()));
        });
    if (const auto written = out.finish(); !written)
        return Unexpected(QStringLiteral("cannot write the index: %1").arg(written.error()));
    index.tooLong = out.skipped();
    index.entries -= index.tooLong;
    return index;
}

Expected<std::size_t, QString> WarcServer::sortIndex(const QString& from, std::string_view lines, const QString& to)
{
    SortedIndexWriter out(to);
    ReadOnce pages(lines);
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos)
            end = lines.size();
        if (end > at)
            out.add(lines.substr(at, end - at)); // not copied when too long to be kept
        at = end + 1;
        pages.doneUpTo(at);
    }
    if (const auto written = out.finish(); !written)
        return Unexpected(QStringLiteral("cannot sort the index %1: %2").arg(from, written.error()));
    return out.skipped();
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
        const bool ready = cdxjReadyForSearch(archive->lines);
        letGo(archive->lines); // the samples it read are spread over the whole index
        if (!ready) {
            // Another tool's index in the order of the file, or with lines
            // no entry is as long as: sorted once, for the binary search,
            // without them.
            const auto sorted = sortIndex(indexPath, archive->lines, indexPathFor(name));
            if (!sorted)
                return Unexpected(sorted.error());
            server->m_skippedLines += *sorted;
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
    std::vector<WarcFileBytes> views;
    for (const auto& archive : server->m_archives)
        views.push_back({archive->path.toStdString(), archive->bytes, archive->lines});
    server->m_replay = std::make_unique<WarcReplay>(std::move(views));
    return server;
}

QString WarcServer::name() const
{
    const QString first = QFileInfo(m_archives.front()->path).fileName();
    return m_archives.size() == 1 ? first : QStringLiteral("%1 ほか %2 個").arg(first).arg(m_archives.size() - 1);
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
        std::vector<CdxjEntry> rows = m_replay->captures(address.toStdString(), false);
        if (rows.empty())
            rows = m_replay->captures(address.toStdString(), true); // what the host has, to go on from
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
    const std::string address = asked->original.toString(QUrl::FullyEncoded).toStdString();
    return answered(m_replay->answer(address, asked->timestamp.toStdString()), asked->original);
}

LocalAnswer WarcServer::answered(const ReplayAnswer& answer, const QUrl& asked) const
{
    if (answer.redirect) {
        // To a capture of ours: of the address asked, or of the address an
        // archived redirect names, made absolute against the one it came from.
        const ReplayAnswer::Redirect& to = *answer.redirect;
        const QUrl target = to.address.empty()
            ? asked
            : QUrl(QString::fromStdString(to.base)).resolved(QUrl(QString::fromStdString(to.address)));
        const WaybackAddress capture {root(), QString::fromStdString(to.timestamp), target};
        return {answer.status, {}, {}, capture.raw().toEncoded()};
    }
    return {answer.status, QByteArray::fromStdString(answer.contentType), QByteArray::fromStdString(answer.body), {}};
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
            std::string title = pageTitle(m_replay->pageOf(entry));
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
    if (m_skippedLines > 0) // another tool's index held lines no entry is as long as
        page += "<hr>"
            + toShiftJis(QStringLiteral("索引の %1 行は %2 KB を超えるので読みませんでした。")
                             .arg(m_skippedLines)
                             .arg(kLongestCdxjLine / 1024));
    page += "</body></html>";
    return QByteArray::fromStdString(page);
}

} // namespace orvane
