#include "check/SiteCheck.h"

#include "core/ShiftJis.h"
#include "pipeline/GivenAddress.h"
#include "pipeline/LocalPageReader.h"
#include "pipeline/PageFetcher.h"
#include "platform/ShiftJisCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace orvane {

namespace {

// Text for the core, which holds page text, addresses and reasons alike in
// Shift-JIS, the pages' own encoding.
std::string stdString(const QString& text)
{
    return toShiftJis(text);
}

// The whole file, or the reason it cannot be read: a page's limit and
// only a plain file, as for a page fetched.
Expected<std::string, QString> readFile(const QString& path)
{
    const FetchResult read = LocalPageReader().readFile(path);
    if (!read)
        return Unexpected(read.error().reason);
    return std::string(read->body.constData(), std::size_t(read->body.size()));
}

// A reason in English, to be said in the user's language where it is one
// of ours (marked for lupdate in context Finding); others stay as they are.
MessageText reason(const QString& why)
{
    return {stdString(why)};
}

MessageText cannotRead(const QString& what, const QString& why)
{
    return withPhrase(
        {ORVANE_TRANSLATE_NOOP("Finding", "The page cannot be read (%1: %2)."), {stdString(what)}}, 2, reason(why));
}

Finding siteFinding(int line, int column, Severity severity, const char* kind, const char* rule, MessageText wording)
{
    std::string message = wording.english();
    return {line, severity, kind, std::move(message), {}, rule, column, std::move(wording)};
}

// In the page's order: by line, then by column.
void byLine(std::vector<Finding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(),
        [](const Finding& a, const Finding& b) { return std::pair(a.line, a.column) < std::pair(b.line, b.column); });
}

} // namespace

Expected<QByteArray, QString> fetchedPage(const FetchResult& result)
{
    if (!result)
        return Unexpected(result.error().reason);
    if (result->httpStatus >= 400)
        return Unexpected(QStringLiteral("HTTP status %1").arg(result->httpStatus));
    return result->body;
}

PageReport unfetchedPage(const QString& why)
{
    return unreadablePage(
        withPhrase({ORVANE_TRANSLATE_NOOP("Finding", "The page cannot be fetched (%1).")}, 1, reason(why)));
}

ImageBytes fetchedImage(const FetchResult& result)
{
    const auto image = fetchedPage(result);
    return image ? ImageBytes(image->toStdString()) : ImageBytes(Unexpected(stdString(image.error())));
}

ImageReader fetchedImageReader(std::map<std::string, ImageBytes> images)
{
    return [images = std::move(images)](const std::string& address) -> ImageBytes {
        const auto found = images.find(address);
        if (found == images.end())
            return Unexpected(std::string(ORVANE_TRANSLATE_NOOP("Finding", "not fetched")));
        return found->second;
    };
}

ImageReader localImageReader(const QString& mirrorRoot)
{
    return [mirrorRoot](const std::string& address) -> ImageBytes {
        const QUrl url(fromShiftJis(address));
        if (!url.isLocalFile())
            return Unexpected(std::string(ORVANE_TRANSLATE_NOOP("Finding", "not a local file")));
        const QString path = url.toLocalFile();
        auto image = readFile(path);
        if (!image && !mirrorRoot.isEmpty() && !path.startsWith(mirrorRoot + QLatin1Char('/'))) {
            if (auto mirrored = readFile(mirrorRoot + path))
                return std::move(mirrored).value();
        }
        if (!image)
            return Unexpected(stdString(image.error())); // the first reason: the address as the page gave it
        return std::move(image).value();
    };
}

bool isPictureFetched(const QUrl& page, const QUrl& picture)
{
    const QString scheme = picture.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("orvane-source"))
        return true;
    return picture.isLocalFile() && page.isLocalFile();
}

ImageBytes refusedPicture(const QUrl& picture)
{
    return Unexpected(std::string(picture.isLocalFile()
            ? ORVANE_TRANSLATE_NOOP("Finding", "a web page's picture is never read from a local file")
            : ORVANE_TRANSLATE_NOOP("Finding", "not an address pictures are fetched from")));
}

// A page as checked, with what the checks of the whole site need of it.
struct SiteCheck::Checked {
    CheckedPage page;
    // A site folder's page: its file, whether it is the folder's own
    // index, and the files of the site it links to, each once.
    QString self = {};
    bool top = false;
    std::vector<QString> linked = {};
};

// The fetches a crawl has left, and whether it left a picture for want of one.
struct SiteCheck::Fetches {
    int left = 0;
    bool pictureLeft = false;
};

// What a run keeps of the pages it has told of: their names, the site
// folders' links for the pages nothing links to, and the findings of the
// whole site until every page is in.
class SiteCheck::Telling {
public:
    explicit Telling(const PageChecked& checked)
        : m_checked(checked)
    {
    }

    std::size_t count() const { return m_told.size(); }

    // Tells of the page, its findings by line; returns its place.
    std::size_t tell(CheckedPage page)
    {
        byLine(page.report.findings);
        const std::size_t place = m_told.size();
        if (m_checked)
            m_checked(page, place, false);
        m_told.emplace_back(std::move(page.name), std::move(page.address));
        return place;
    }
    std::size_t tell(Checked checked)
    {
        const QString self = checked.self;
        const bool top = checked.top;
        for (QString& file : checked.linked)
            m_linkedTo.insert(std::move(file));
        const std::size_t place = tell(std::move(checked.page));
        if (!self.isEmpty())
            m_folderPages.push_back({place, self, top});
        return place;
    }

    // A finding of the whole site on the page told of at `place`.
    void add(std::size_t place, Finding finding) { m_siteWide[place].push_back(std::move(finding)); }

    // Once every page is told of: the pages nothing links to, then every
    // page the site's checks found more on, with those findings alone.
    void finish()
    {
        for (const FolderPage& page : m_folderPages) {
            if (!page.top && !m_linkedTo.contains(page.self))
                add(page.place,
                    siteFinding(0, 0, Severity::Warning, "link", "site.orphan",
                        {ORVANE_TRANSLATE_NOOP("Finding", "No page of the site links to this page.")}));
        }
        for (auto& [place, findings] : m_siteWide) {
            CheckedPage alone {m_told[place].first, m_told[place].second, {}};
            alone.report.findings = std::move(findings);
            byLine(alone.report.findings);
            if (m_checked)
                m_checked(alone, place, true);
        }
        m_siteWide.clear();
    }

private:
    struct FolderPage {
        std::size_t place;
        QString self;
        bool top;
    };

    const PageChecked& m_checked;
    std::vector<std::pair<QString, QString>> m_told; // name and address, by place
    std::vector<FolderPage> m_folderPages;
    QSet<QString> m_linkedTo; // files of the site folders that a page of theirs links to
    std::map<std::size_t, std::vector<Finding>> m_siteWide; // by place
};

SiteCheck::SiteCheck(const facts::ScreenFact& screen, const QByteArray& userAgent)
    : m_screen(screen)
    , m_userAgent(userAgent)
{
}

QString SiteCheck::fileAddress(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
}

void SiteCheck::add(const QString& source)
{
    const GivenAddress given = GivenAddress::of(source, QDir::currentPath());
    if (given.kind() != GivenAddress::Kind::LocalPath) {
        m_sources.push_back({source, {}, source, {}});
        return;
    }
    if (!QFileInfo(given.path()).isDir()) {
        m_sources.push_back({source, given.path(), {}, {}});
        return;
    }
    // Devices, pipes and pages that cannot be read are listed too, to be
    // reported as such rather than passed over.
    std::vector<QString> found;
    QDirIterator files(source, {QStringLiteral("*.htm"), QStringLiteral("*.html"), QStringLiteral("*.chtml")},
        QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.push_back(files.next());
    std::sort(found.begin(), found.end());
    const QString root = QFileInfo(source).absoluteFilePath();
    for (const QString& path : found) {
        // This program's own files when it ran in the folder: the converted
        // page and the emoji pictures.
        const QString inside = QDir(root).relativeFilePath(QFileInfo(path).absoluteFilePath());
        if (QFileInfo(path).fileName() == QLatin1String("work.htm") || inside.startsWith(QLatin1String("gif/")))
            continue;
        m_sources.push_back({QDir::cleanPath(path), path, {}, root});
    }
}

void SiteCheck::crawl(const QString& address, int limit)
{
    m_sources.push_back({address, {}, address, {}, std::max(1, limit)});
}

namespace {

// The file a link of a site folder's page leads to: from the site's root
// for "/...", else as resolved against the page; empty for one leaving
// the site's files (another host).
QString siteFile(const PageLink& link, const QString& root)
{
    const std::string& written = link.written;
    if (written.size() > 1 && written[0] == '/' && written[1] != '/') {
        const std::string path = written.substr(0, written.find_first_of("?#"));
        return QDir::cleanPath(root + QUrl::fromPercentEncoding(QByteArray::fromStdString(path)));
    }
    const QUrl address(fromShiftJis(link.address));
    return address.isLocalFile() ? QDir::cleanPath(address.adjusted(QUrl::RemoveQuery).toLocalFile()) : QString();
}

bool isPageThere(const QString& file)
{
    const QFileInfo info(file);
    if (info.isDir())
        return QFileInfo::exists(file + QStringLiteral("/index.html"))
            || QFileInfo::exists(file + QStringLiteral("/index.htm"));
    return info.isFile();
}

// A site folder's page's links to files the folder lacks, as errors on the
// lines of their tags, the first kMostSiteFindings of each rule; and the
// files of the site it links to (a folder by its index.html), each once.
std::vector<QString> checkSiteLinks(
    const std::vector<PageLink>& links, const QString& root, const QString& self, std::vector<Finding>& findings)
{
    constexpr int kMostSiteFindings = 1000; // as the page check's rules
    std::vector<QString> linked;
    QSet<QString> listed;
    struct LeftOut {
        int count = 0;
        int line = 0;
        int column = 0;
    };
    std::map<std::string, LeftOut> leftOut;
    std::map<std::string, int> told;
    for (const PageLink& link : links) {
        const QString file = siteFile(link, root);
        if (file.isEmpty())
            continue;
        if (isPageThere(file)) {
            const QString page = QFileInfo(file).isDir() ? file + QStringLiteral("/index.html") : file;
            if (!link.picture && file != self && !listed.contains(page)) {
                listed.insert(page);
                linked.push_back(page);
            }
            continue;
        }
        const char* rule = link.picture ? "site.image-missing" : "site.link-broken";
        if (++told[rule] > kMostSiteFindings) {
            LeftOut& more = leftOut[rule];
            if (!more.count++)
                std::tie(more.line, more.column) = std::pair(link.line, link.column);
            continue;
        }
        const std::string shown = stdString(QDir(root).relativeFilePath(file));
        if (link.picture) {
            // Said once, as an error: the core's note of a picture it could
            // not read on that line goes.
            std::erase_if(findings, [&](const Finding& f) {
                return f.line == link.line && f.severity == Severity::Note && f.kind == "read";
            });
            findings.push_back(siteFinding(link.line, link.column, Severity::Error, "image", rule,
                {ORVANE_TRANSLATE_NOOP("Finding", "The picture %1 is not in the site."), {shown}}));
        } else {
            findings.push_back(siteFinding(link.line, link.column, Severity::Error, "link", rule,
                {ORVANE_TRANSLATE_NOOP("Finding", "The link leads to %1, which is not in the site."), {shown}}));
        }
    }
    for (const auto& [rule, more] : leftOut)
        findings.push_back(siteFinding(more.line, more.column, Severity::Error,
            rule == "site.link-broken" ? "link" : "image", rule.c_str(),
            {ORVANE_TRANSLATE_NOOP("Finding", "%1 more findings of %2 from here on are left out."),
                {std::to_string(more.count), rule}}));
    return linked;
}

} // namespace

SiteCheck::Checked SiteCheck::checkFile(const Source& source) const
{
    Checked checked {{source.name, fileAddress(source.path), {}}};
    CheckedPage& page = checked.page;
    const Expected<std::string, QString> bytes = QFileInfo(source.path).isDir()
        ? Unexpected(QStringLiteral(QT_TRANSLATE_NOOP("Finding", "a folder holds no page of its own")))
        : readFile(source.path);
    if (!bytes) {
        page.report = unreadablePage(cannotRead(source.name, bytes.error()));
        return checked;
    }
    page.report = checkPage(*bytes, stdString(page.address), m_screen, localImageReader(source.mirrorRoot));
    if (!source.mirrorRoot.isEmpty()) {
        const QFileInfo self(QUrl(page.address).toLocalFile());
        checked.self = self.absoluteFilePath();
        checked.top = self.absolutePath() == QFileInfo(source.mirrorRoot).absoluteFilePath()
            && self.completeBaseName() == QLatin1String("index");
        checked.linked = checkSiteLinks(
            pageLinks(*bytes, stdString(page.address)), source.mirrorRoot, checked.self, page.report.findings);
    }
    return checked;
}

CheckedPage SiteCheck::checkFetched(const Source& source, Fetches* fetches, std::vector<PageLink>* links) const
{
    CheckedPage page {source.name, source.address, {}};
    std::string bytes;
    if (source.address == QLatin1String("-")) {
        const FetchResult in = LocalPageReader().readStandardInput();
        if (!in) {
            page.report = unreadablePage(
                withPhrase(cannotRead({}, in.error().reason), 1, {ORVANE_TRANSLATE_NOOP("Finding", "standard input")}));
            return page;
        }
        bytes.assign(in->body.constData(), std::size_t(in->body.size()));
        page.address = QUrl::fromLocalFile(QDir::currentPath() + QLatin1String("/-")).toString();
        page.report = checkPage(bytes, stdString(page.address), m_screen, localImageReader());
        return page;
    }

    const GivenAddress given = GivenAddress::of(source.address, QDir::currentPath());
    if (given.kind() == GivenAddress::Kind::Refused) {
        page.report = unfetchedPage(given.refusal());
        return page;
    }
    PageFetcher fetcher;
    fetcher.setUserAgent(m_userAgent);
    // Asked for where the source keeps it, checked as the site's own.
    const auto from = [this](const QUrl& address) { return m_source ? m_source->requestFor(address) : address; };
    const auto fetched = fetchedPage(fetcher.fetchAndWait(from(given.address())));
    if (!fetched) {
        page.report = unfetchedPage(fetched.error());
        return page;
    }
    const std::optional<QByteArray> body = m_source ? m_source->pageBytes(*fetched, kMaxPageBytes) : *fetched;
    if (!body) {
        page.report = unfetchedPage(fetchError(FetchFailure::BadEncoding).reason);
        return page;
    }
    bytes.assign(body->constData(), std::size_t(body->size()));
    // Each picture fetched as the check asks for it, so that no more than
    // one is held at a time; a web page's only from the web.
    const QUrl pageAddress = given.address();
    const ImageReader pictures = [&](const std::string& address) -> ImageBytes {
        const QUrl picture(fromShiftJis(address));
        const QUrl request = from(picture);
        if (!isPictureFetched(pageAddress, picture) || !isPictureFetched(pageAddress, request))
            return refusedPicture(picture);
        if (fetches) {
            if (fetches->left <= 0) {
                fetches->pictureLeft = true;
                return Unexpected(std::string(ORVANE_TRANSLATE_NOOP(
                    "Finding", "not fetched: the crawl had made the fetches --max-pages allows")));
            }
            --fetches->left;
        }
        return fetchedImage(fetcher.fetchAndWait(request));
    };
    page.report = checkPage(bytes, stdString(source.address), m_screen, pictures);
    if (links)
        *links = pageLinks(bytes, stdString(given.address().toString()));
    return page;
}

namespace {

// A link's value as a finding shows it: the first bytes of a long one.
std::string shownLink(const std::string& written)
{
    constexpr std::size_t kMostShown = 200;
    if (written.size() <= kMostShown)
        return written;
    std::size_t end = 0;
    while (end < written.size()) {
        const std::size_t next = end + sjis::charLength(written, end);
        if (next > kMostShown)
            break;
        end = next;
    }
    return written.substr(0, end) + "...";
}

// A number as the findings write them: 2,048.
std::string grouped(int number)
{
    std::string digits = std::to_string(number);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

Finding brokenLink(int line, int column, const std::string& written, const MessageText& why)
{
    return siteFinding(line, column, Severity::Error, "link", "site.link-broken",
        withPhrase(
            {ORVANE_TRANSLATE_NOOP("Finding", "The link leads to %1, which cannot be had (%2)."), {written}}, 2, why));
}

} // namespace

void SiteCheck::crawled(const Source& source, Telling& telling) const
{
    // Page after page by the site's links, breadth first, on the host it
    // starts on, each fetch one of the limit; a link to a page that cannot
    // be had is a fault of the page with the link, told once the crawl is
    // over when that page was told of before.
    const QUrl start = GivenAddress::of(source.address, QDir::currentPath()).address();
    const auto key
        = [](const QUrl& url) { return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments).toString(); };
    Fetches fetches {source.crawlLimit};
    std::vector<QString> queue {key(start)};
    // Where a link is, kept while the page it leads to waits to be fetched.
    struct Place {
        std::size_t page;
        int line;
        int column;
        std::string written; // as shown
    };
    // The addresses of the queue still to fetch, with the links to them.
    QHash<QString, std::vector<Place>> waiting {{queue.front(), {}}};
    QSet<QString> had; // fetched, pages
    QHash<QString, MessageText> lacking; // fetched, no pages: why
    std::unordered_set<std::size_t> beyond; // found with the queue as long as the fetches left (hashes)
    std::size_t first = telling.count();
    std::size_t next = 0;
    for (; next < queue.size() && fetches.left > 0; ++next) {
        const QString address = queue[next];
        --fetches.left;
        std::vector<PageLink> links;
        CheckedPage page = checkFetched({address, {}, address, {}}, &fetches, &links);
        page.name = address;
        const std::vector<Place> linkedFrom = waiting.take(address);
        const auto unread = std::find_if(page.report.findings.begin(), page.report.findings.end(),
            [](const Finding& f) { return f.rule == "read.page"; });
        if (unread != page.report.findings.end() && next > 0) {
            // Told on the pages that link here, not as a page of its own.
            const MessageText why = unread->wording.text.empty() ? MessageText {unread->message} : unread->wording;
            for (const Place& from : linkedFrom)
                telling.add(from.page, brokenLink(from.line, from.column, from.written, why));
            lacking.insert(address, why);
            continue;
        }
        had.insert(address);
        const std::size_t place = telling.count();
        int followed = 0;
        int leftOut = 0;
        const PageLink* firstLeft = nullptr;
        for (const PageLink& link : links) {
            if (link.picture)
                continue;
            const QUrl target(fromShiftJis(link.address));
            if (target.host() != start.host() || target.scheme() != start.scheme())
                continue;
            if (followed >= kMostLinksFollowed || link.address.size() > std::size_t(kMostAddressBytes)) {
                if (!leftOut++)
                    firstLeft = &link;
                continue;
            }
            ++followed;
            const QString to = key(target);
            if (const auto why = lacking.constFind(to); why != lacking.constEnd()) {
                page.report.findings.push_back(brokenLink(link.line, link.column, shownLink(link.written), *why));
            } else if (const auto later = waiting.find(to); later != waiting.end()) {
                later->push_back({place, link.line, link.column, shownLink(link.written)});
            } else if (!had.contains(to)) {
                // No more waiting than fetches left: the rest could never be had.
                if (queue.size() - next - 1 < std::size_t(fetches.left)) {
                    queue.push_back(to);
                    waiting.insert(to, {{place, link.line, link.column, shownLink(link.written)}});
                } else {
                    beyond.insert(qHash(to));
                }
            }
        }
        if (firstLeft)
            page.report.findings.push_back(siteFinding(firstLeft->line, firstLeft->column, Severity::Warning, "link",
                "site.link-limit",
                {ORVANE_TRANSLATE_NOOP("Finding",
                     "Links of the page not followed, the first here: %1. A crawl follows at most %2 links of a page, to addresses of at most %3 bytes."),
                    {grouped(leftOut), grouped(kMostLinksFollowed), grouped(kMostAddressBytes)}}));
        telling.tell(std::move(page));
    }

    // Told on the crawl's first page: the limit reached with more to do.
    const std::size_t notReached = queue.size() - next + beyond.size();
    if (fetches.left > 0 || (!notReached && !fetches.pictureLeft) || first >= telling.count())
        return;
    const std::string limit = std::to_string(source.crawlLimit);
    telling.add(first,
        siteFinding(0, 0, Severity::Note, "link", "site.crawl-limit",
            notReached
                ? MessageText {ORVANE_TRANSLATE_NOOP("Finding",
                                   "The crawl stopped at its limit of fetches (--max-pages %1). Pages it found and did not check: %2."),
                    {limit, grouped(int(notReached))}}
                : MessageText {
                    ORVANE_TRANSLATE_NOOP("Finding",
                        "The crawl reached its limit of fetches (--max-pages %1): pictures of its pages were left unfetched."),
                    {limit}}));
}

std::size_t SiteCheck::run(int threads, const PageChecked& checked) const
{
    // Local files on every core, from the start, a few pages ahead of
    // those told of at most; fetches, standard input and crawls on this
    // thread, in order, which also tells of each page in order as soon as
    // it and those before it are checked.
    std::vector<std::size_t> local;
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        if (m_sources[k].crawlLimit <= 0 && !m_sources[k].path.isEmpty())
            local.push_back(k);
    }
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<std::size_t>(std::size_t(threads), local.size()));
    const std::size_t ahead = 4 * std::size_t(std::max(threads, 1)) + 16;
    std::vector<std::optional<Checked>> given(m_sources.size()); // a local page checked, not yet told of
    std::size_t taken = 0; // local pages told of
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<std::size_t> next {0};
    const auto work = [&] {
        for (std::size_t at = next++; at < local.size(); at = next++) {
            {
                std::unique_lock wait(lock);
                changed.wait(wait, [&] { return at < taken + ahead; });
            }
            Checked page = checkFile(m_sources[local[at]]);
            const std::lock_guard hold(lock);
            given[local[at]] = std::move(page);
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);

    Telling telling(checked);
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        const Source& source = m_sources[k];
        if (source.crawlLimit > 0) {
            crawled(source, telling);
        } else if (source.path.isEmpty()) {
            telling.tell(checkFetched(source));
        } else {
            std::unique_lock wait(lock);
            changed.wait(wait, [&] { return given[k].has_value(); });
            Checked page = std::move(*given[k]);
            given[k].reset();
            ++taken;
            changed.notify_all();
            wait.unlock();
            telling.tell(std::move(page));
        }
    }
    for (std::thread& worker : workers)
        worker.join();
    telling.finish();
    return telling.count();
}

std::vector<CheckedPage> SiteCheck::run(int threads) const
{
    std::vector<CheckedPage> pages;
    run(threads, [&pages](const CheckedPage& page, std::size_t place, bool siteWide) {
        if (!siteWide) {
            pages.push_back(page);
            return;
        }
        std::vector<Finding>& findings = pages[place].report.findings;
        findings.insert(findings.end(), page.report.findings.begin(), page.report.findings.end());
        byLine(findings);
    });
    return pages;
}

} // namespace orvane
