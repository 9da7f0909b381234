#include "check/SiteCheck.h"

#include "pipeline/PageFetcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace orvane {

namespace {

bool isAddress(const QString& source)
{
    const QString scheme = QUrl(source).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

std::string stdString(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The whole file, or the reason it cannot be read.
bool readFile(const QString& path, std::string& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    bytes.assign(all.constData(), std::size_t(all.size()));
    return true;
}

std::string cannotRead(const QString& what, const QString& why)
{
    return stdString(QStringLiteral("The page cannot be read (%1: %2).").arg(what, why));
}

// Why a fetch brought no page: a failure, or an HTTP status saying so.
QString failureOf(const FetchResult& result)
{
    if (!result.ok)
        return result.error;
    if (result.httpStatus >= 400)
        return QStringLiteral("HTTP status %1").arg(result.httpStatus);
    return {};
}

} // namespace

ImageReader localImageReader(const QString& mirrorRoot)
{
    return [mirrorRoot](const std::string& address) {
        const QUrl url(QString::fromStdString(address));
        if (!url.isLocalFile())
            return ImageBytes{false, {}, "not a local file"};
        ImageBytes image;
        QString error;
        const QString path = url.toLocalFile();
        image.ok = readFile(path, image.bytes, error);
        if (!image.ok && !mirrorRoot.isEmpty() && !path.startsWith(mirrorRoot + QLatin1Char('/'))) {
            QString again;
            image.ok = readFile(mirrorRoot + path, image.bytes, again);
        }
        image.error = stdString(error);
        return image;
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
    if (source == QLatin1String("-") || isAddress(source)) {
        m_sources.push_back({source, {}, source, {}});
        return;
    }
    if (!QFileInfo(source).isDir()) {
        m_sources.push_back({source, source, {}, {}});
        return;
    }
    std::vector<QString> found;
    QDirIterator files(source, {QStringLiteral("*.htm"), QStringLiteral("*.html"), QStringLiteral("*.chtml")},
        QDir::Files | QDir::Readable | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.push_back(files.next());
    std::sort(found.begin(), found.end());
    const QString root = QFileInfo(source).absoluteFilePath();
    for (const QString& path : found)
        m_sources.push_back({QDir::cleanPath(path), path, {}, root});
}

CheckedPage SiteCheck::checkFile(const Source& source) const
{
    CheckedPage page{source.name, fileAddress(source.path), {}};
    std::string bytes;
    QString error;
    if (QFileInfo(source.path).isDir())
        error = QStringLiteral("a folder holds no page of its own");
    if (!error.isEmpty() || !readFile(source.path, bytes, error)) {
        page.report = unreadablePage(cannotRead(source.name, error));
        return page;
    }
    page.report = checkPage(bytes, stdString(page.address), m_screen, localImageReader(source.mirrorRoot));
    return page;
}

CheckedPage SiteCheck::checkFetched(const Source& source) const
{
    CheckedPage page{source.name, source.address, {}};
    std::string bytes;
    if (source.address == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            page.report = unreadablePage(cannotRead(QStringLiteral("standard input"), in.errorString()));
            return page;
        }
        const QByteArray all = in.readAll();
        bytes.assign(all.constData(), std::size_t(all.size()));
        page.address = QUrl::fromLocalFile(QDir::currentPath() + QLatin1String("/-")).toString();
        page.report = checkPage(bytes, stdString(page.address), m_screen, localImageReader());
        return page;
    }

    PageFetcher fetcher;
    fetcher.setUserAgent(m_userAgent);
    const FetchResult result = fetcher.fetchAndWait(QUrl(source.address));
    if (const QString why = failureOf(result); !why.isEmpty()) {
        page.report = unreadablePage(stdString(QStringLiteral("The page cannot be fetched (%1).").arg(why)));
        return page;
    }
    bytes.assign(result.body.constData(), std::size_t(result.body.size()));
    std::map<std::string, ImageBytes> images;
    for (const std::string& address : imageAddresses(bytes, stdString(source.address))) {
        const FetchResult image = fetcher.fetchAndWait(QUrl(QString::fromStdString(address)));
        const QString why = failureOf(image);
        images[address] = {why.isEmpty(), image.body.toStdString(), stdString(why)};
    }
    page.report = checkPage(bytes, stdString(source.address), m_screen, [&images](const std::string& address) {
        const auto found = images.find(address);
        return found == images.end() ? ImageBytes{false, {}, "not fetched"} : found->second;
    });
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
    std::atomic<std::size_t> next{0};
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
