#include "check/SiteCheck.h"

#include "pipeline/GivenAddress.h"
#include "pipeline/LocalPageReader.h"
#include "pipeline/PageFetcher.h"
#include "platform/ShiftJisCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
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

CheckedPage SiteCheck::checkFile(const Source& source) const
{
    CheckedPage page {source.name, fileAddress(source.path), {}};
    const Expected<std::string, QString> bytes = QFileInfo(source.path).isDir()
        ? Unexpected(QStringLiteral(QT_TRANSLATE_NOOP("Finding", "a folder holds no page of its own")))
        : readFile(source.path);
    if (!bytes) {
        page.report = unreadablePage(cannotRead(source.name, bytes.error()));
        return page;
    }
    page.report = checkPage(*bytes, stdString(page.address), m_screen, localImageReader(source.mirrorRoot));
    page.links = pageLinks(*bytes, stdString(page.address));
    page.siteRoot = source.mirrorRoot;
    if (!page.siteRoot.isEmpty())
        checkSiteLinks(page);
    return page;
}

CheckedPage SiteCheck::checkFetched(const Source& source) const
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
    std::map<std::string, ImageBytes> images;
    for (const std::string& address : imageAddresses(bytes, stdString(source.address)))
        images.insert_or_assign(address, fetchedImage(fetcher.fetchAndWait(from(QUrl(fromShiftJis(address))))));
    page.report = checkPage(bytes, stdString(source.address), m_screen, fetchedImageReader(std::move(images)));
    page.links = pageLinks(bytes, stdString(given.address().toString()));
    return page;
}

std::vector<CheckedPage> SiteCheck::crawled(
    const Source& source, const PageChecked& checked, std::vector<SiteFinding>& broken) const
{
    // Page after page by the site's links, breadth first, on the host it
    // starts on; a link to a page that cannot be had is a fault of the page
    // with the link, told once the crawl is over.
    const QUrl start = GivenAddress::of(source.address, QDir::currentPath()).address();
    const auto key = [](const QUrl& url) { return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments); };
    std::vector<CheckedPage> pages;
    std::vector<QUrl> queue {key(start)};
    QSet<QUrl> seen {key(start)};
    struct From {
        std::size_t page;
        PageLink link;
    };
    std::map<QString, std::vector<From>> linkedFrom;
    for (std::size_t next = 0; next < queue.size() && int(pages.size()) < source.crawlLimit; ++next) {
        const QString address = queue[next].toString();
        CheckedPage page = checkFetched({address, {}, address, {}});
        page.name = address;
        const bool missing
            = !page.report.findings.empty() && page.report.findings.front().kind == "read" && linkedFrom.count(address);
        if (missing) {
            // Told on the pages that link here, not as a page of its own.
            const Finding& why = page.report.findings.front();
            for (const From& from : linkedFrom[address]) {
                broken.push_back({from.page,
                    siteFinding(from.link.line, from.link.column, Severity::Error, "link", "site.link-broken",
                        withPhrase({ORVANE_TRANSLATE_NOOP("Finding", "The link leads to %1, which cannot be had (%2)."),
                                       {from.link.written}},
                            2, why.wording.text.empty() ? MessageText {why.message} : why.wording))});
            }
            continue;
        }
        for (const PageLink& link : page.links) {
            const QUrl target = key(QUrl(fromShiftJis(link.address)));
            if (link.picture || target.host() != start.host() || target.scheme() != start.scheme())
                continue;
            linkedFrom[target.toString()].push_back({pages.size(), link});
            if (!seen.contains(target)) {
                seen.insert(target);
                queue.push_back(target);
            }
        }
        byLine(page.report.findings);
        if (checked)
            checked(page, false);
        pages.push_back(std::move(page));
    }
    return pages;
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

} // namespace

void SiteCheck::checkSiteLinks(CheckedPage& page)
{
    for (const PageLink& link : page.links) {
        const QString file = siteFile(link, page.siteRoot);
        if (file.isEmpty() || isPageThere(file))
            continue;
        const std::string shown = stdString(QDir(page.siteRoot).relativeFilePath(file));
        if (link.picture) {
            // Said once, as an error: the core's note of a picture it could
            // not read on that line goes.
            std::erase_if(page.report.findings, [&](const Finding& f) {
                return f.line == link.line && f.severity == Severity::Note && f.kind == "read";
            });
            page.report.findings.push_back(
                siteFinding(link.line, link.column, Severity::Error, "image", "site.image-missing",
                    {ORVANE_TRANSLATE_NOOP("Finding", "The picture %1 is not in the site."), {shown}}));
        } else {
            page.report.findings.push_back(
                siteFinding(link.line, link.column, Severity::Error, "link", "site.link-broken",
                    {ORVANE_TRANSLATE_NOOP("Finding", "The link leads to %1, which is not in the site."), {shown}}));
        }
    }
    byLine(page.report.findings);
}

std::vector<SiteCheck::SiteFinding> SiteCheck::orphans(const std::vector<CheckedPage>& pages)
{
    QSet<QString> linkedTo;
    for (const CheckedPage& page : pages) {
        if (page.siteRoot.isEmpty())
            continue;
        const QString self = QFileInfo(QUrl(page.address).toLocalFile()).absoluteFilePath();
        for (const PageLink& link : page.links) {
            const QString file = siteFile(link, page.siteRoot);
            if (!file.isEmpty() && !link.picture && file != self)
                linkedTo.insert(QFileInfo(file).isDir() ? file + QStringLiteral("/index.html") : file);
        }
    }
    std::vector<SiteFinding> found;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const CheckedPage& page = pages[k];
        if (page.siteRoot.isEmpty())
            continue;
        const QString self = QFileInfo(QUrl(page.address).toLocalFile()).absoluteFilePath();
        const bool top = QFileInfo(self).absolutePath() == QFileInfo(page.siteRoot).absoluteFilePath()
            && QFileInfo(self).completeBaseName() == QLatin1String("index");
        if (!top && !linkedTo.contains(self))
            found.push_back({k,
                siteFinding(0, 0, Severity::Warning, "link", "site.orphan",
                    {ORVANE_TRANSLATE_NOOP("Finding", "No page of the site links to this page.")})});
    }
    return found;
}

std::vector<CheckedPage> SiteCheck::run(int threads, const PageChecked& checked) const
{
    // Local files on every core, from the start; fetches, standard input
    // and crawls on this thread, in order, which also tells of each page
    // in order as soon as it and those before it are checked.
    std::vector<std::size_t> local;
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        if (m_sources[k].crawlLimit <= 0 && !m_sources[k].path.isEmpty())
            local.push_back(k);
    }
    std::vector<std::vector<CheckedPage>> given(m_sources.size()); // a source's pages
    std::vector<char> done(m_sources.size());
    std::mutex doneLock;
    std::condition_variable doneChanged;
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<std::size_t>(std::size_t(threads), local.size()));
    std::atomic<std::size_t> next {0};
    const auto work = [&] {
        for (std::size_t at = next++; at < local.size(); at = next++) {
            CheckedPage page = checkFile(m_sources[local[at]]);
            const std::lock_guard hold(doneLock);
            given[local[at]].push_back(std::move(page));
            done[local[at]] = 1;
            doneChanged.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);

    std::vector<std::pair<std::size_t, std::vector<SiteFinding>>> broken; // by source
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        const Source& source = m_sources[k];
        if (source.crawlLimit > 0) {
            std::vector<SiteFinding> found;
            given[k] = crawled(source, checked, found);
            broken.emplace_back(k, std::move(found));
            continue;
        }
        if (source.path.isEmpty()) {
            given[k].push_back(checkFetched(source));
        } else {
            std::unique_lock wait(doneLock);
            doneChanged.wait(wait, [&] { return done[k] != 0; });
        }
        if (checked)
            checked(given[k].front(), false);
    }
    for (std::thread& worker : workers)
        worker.join();

    // Every source's pages in its place; the site's findings on them.
    std::vector<CheckedPage> pages;
    std::vector<std::size_t> firstOf(m_sources.size());
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        firstOf[k] = pages.size();
        std::move(given[k].begin(), given[k].end(), std::back_inserter(pages));
    }
    std::vector<SiteFinding> siteWide = orphans(pages);
    for (auto& [source, found] : broken) {
        for (SiteFinding& one : found)
            siteWide.push_back({firstOf[source] + one.page, std::move(one.finding)});
    }
    std::map<std::size_t, CheckedPage> told; // each page with only these
    for (SiteFinding& one : siteWide) {
        CheckedPage& page = pages[one.page];
        page.report.findings.push_back(one.finding);
        const auto [alone, added] = told.try_emplace(one.page, page);
        if (added)
            alone->second.report.findings.clear();
        alone->second.report.findings.push_back(std::move(one.finding));
    }
    for (auto& [at, alone] : told) {
        byLine(pages[at].report.findings);
        byLine(alone.report.findings);
        if (checked)
            checked(alone, true);
    }
    return pages;
}

} // namespace orvane
