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
#include <iterator>
#include <map>
#include <thread>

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

std::string cannotRead(const QString& what, const QString& why)
{
    return stdString(QStringLiteral("The page cannot be read (%1: %2).").arg(what, why));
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
    return unreadablePage(stdString(QStringLiteral("The page cannot be fetched (%1).").arg(why)));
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
            return Unexpected(std::string("not fetched"));
        return found->second;
    };
}

ImageReader localImageReader(const QString& mirrorRoot)
{
    return [mirrorRoot](const std::string& address) -> ImageBytes {
        const QUrl url(fromShiftJis(address));
        if (!url.isLocalFile())
            return Unexpected(std::string("not a local file"));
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
        ? Unexpected(QStringLiteral("a folder holds no page of its own"))
        : readFile(source.path);
    if (!bytes) {
        page.report = unreadablePage(cannotRead(source.name, bytes.error()));
        return page;
    }
    page.report = checkPage(*bytes, stdString(page.address), m_screen, localImageReader(source.mirrorRoot));
    page.links = pageLinks(*bytes, stdString(page.address));
    page.siteRoot = source.mirrorRoot;
    return page;
}

CheckedPage SiteCheck::checkFetched(const Source& source) const
{
    CheckedPage page {source.name, source.address, {}};
    std::string bytes;
    if (source.address == QLatin1String("-")) {
        const FetchResult in = LocalPageReader().readStandardInput();
        if (!in) {
            page.report = unreadablePage(cannotRead(QStringLiteral("standard input"), in.error().reason));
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
    const QByteArray body = m_source ? m_source->pageBytes(*fetched, kMaxPageBytes) : *fetched;
    bytes.assign(body.constData(), std::size_t(body.size()));
    std::map<std::string, ImageBytes> images;
    for (const std::string& address : imageAddresses(bytes, stdString(source.address)))
        images.insert_or_assign(address, fetchedImage(fetcher.fetchAndWait(from(QUrl(fromShiftJis(address))))));
    page.report = checkPage(bytes, stdString(source.address), m_screen, fetchedImageReader(std::move(images)));
    page.links = pageLinks(bytes, stdString(given.address().toString()));
    return page;
}

std::vector<CheckedPage> SiteCheck::crawled(const Source& source) const
{
    // Page after page by the site's links, breadth first, on the host it
    // starts on; a link to a page that cannot be had is a fault of the page
    // with the link.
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
            for (const From& from : linkedFrom[address]) {
                Finding broken {from.link.line, Severity::Error, "link",
                    stdString(
                        QStringLiteral("The link leads to %1, which cannot be had (%2).")
                            .arg(fromShiftJis(from.link.written), fromShiftJis(page.report.findings.front().message))),
                    {}, "site.link-broken", from.link.column};
                pages[from.page].report.findings.push_back(std::move(broken));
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
        pages.push_back(std::move(page));
    }
    for (CheckedPage& page : pages)
        std::stable_sort(page.report.findings.begin(), page.report.findings.end(),
            [](const Finding& a, const Finding& b) { return a.line < b.line; });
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

void SiteCheck::checkSites(std::vector<CheckedPage>& pages)
{
    QSet<QString> linkedTo;
    for (CheckedPage& page : pages) {
        if (page.siteRoot.isEmpty())
            continue;
        const QString self = QFileInfo(QUrl(page.address).toLocalFile()).absoluteFilePath();
        for (const PageLink& link : page.links) {
            const QString file = siteFile(link, page.siteRoot);
            if (file.isEmpty())
                continue;
            const QString shown = QDir(page.siteRoot).relativeFilePath(file);
            if (!link.picture && file != self)
                linkedTo.insert(QFileInfo(file).isDir() ? file + QStringLiteral("/index.html") : file);
            if (isPageThere(file))
                continue;
            if (link.picture) {
                // Said once, as an error: the core's note of a picture it
                // could not read on that line goes.
                std::erase_if(page.report.findings, [&](const Finding& f) {
                    return f.line == link.line && f.severity == Severity::Note && f.kind == "read";
                });
                page.report.findings.push_back({link.line, Severity::Error, "image",
                    stdString(QStringLiteral("The picture %1 is not in the site.").arg(shown)), {},
                    "site.image-missing", link.column});
            } else {
                page.report.findings.push_back({link.line, Severity::Error, "link",
                    stdString(QStringLiteral("The link leads to %1, which is not in the site.").arg(shown)), {},
                    "site.link-broken", link.column});
            }
        }
    }
    for (CheckedPage& page : pages) {
        if (page.siteRoot.isEmpty())
            continue;
        const QString self = QFileInfo(QUrl(page.address).toLocalFile()).absoluteFilePath();
        const bool top = QFileInfo(self).absolutePath() == QFileInfo(page.siteRoot).absoluteFilePath()
            && QFileInfo(self).completeBaseName() == QLatin1String("index");
        if (!top && !linkedTo.contains(self))
            page.report.findings.push_back({0, Severity::Warning, "link",
                stdString(QStringLiteral("No page of the site links to this page.")), {}, "site.orphan", 0});
        std::stable_sort(page.report.findings.begin(), page.report.findings.end(),
            [](const Finding& a, const Finding& b) { return a.line < b.line; });
    }
}

std::vector<CheckedPage> SiteCheck::run(int threads) const
{
    std::vector<CheckedPage> pages(m_sources.size());
    // Fetches and standard input here, in order; local files on every core.
    std::vector<std::size_t> local;
    std::map<std::size_t, std::vector<CheckedPage>> crawls;
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        if (m_sources[k].crawlLimit > 0)
            crawls[k] = crawled(m_sources[k]);
        else if (m_sources[k].path.isEmpty())
            pages[k] = checkFetched(m_sources[k]);
        else
            local.push_back(k);
    }
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(1, local.size())));
    std::atomic<std::size_t> next {0};
    const auto work = [&] {
        for (std::size_t at = next++; at < local.size(); at = next++)
            pages[local[at]] = checkFile(m_sources[local[at]]);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    checkSites(pages);
    if (crawls.empty())
        return pages;
    // A crawl's pages in the place of its address.
    std::vector<CheckedPage> all;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (const auto crawl = crawls.find(k); crawl != crawls.end())
            std::move(crawl->second.begin(), crawl->second.end(), std::back_inserter(all));
        else
            all.push_back(std::move(pages[k]));
    }
    return all;
}

} // namespace orvane
