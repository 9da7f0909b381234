#include "check/SiteCheck.h"

#include "pipeline/GivenAddress.h"
#include "pipeline/LocalPageReader.h"
#include "pipeline/PageFetcher.h"
#include "platform/ShiftJisCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <atomic>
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
    for (const QString& path : found)
        m_sources.push_back({QDir::cleanPath(path), path, {}, root});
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
    return page;
}

std::vector<CheckedPage> SiteCheck::run(int threads) const
{
    std::vector<CheckedPage> pages(m_sources.size());
    // Fetches and standard input here, in order; local files on every core.
    std::vector<std::size_t> local;
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        if (m_sources[k].path.isEmpty())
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
    return pages;
}

} // namespace orvane
