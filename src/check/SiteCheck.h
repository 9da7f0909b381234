#pragma once
// Checks many pages at once: files, standard input, addresses and folders
// of a site mirror. Local pages are checked on every core; addresses are
// fetched first, one after another, with the chosen model's identity.

#include "core/PageCheck.h"
#include "core/PageLinks.h"
#include "pipeline/FetchResult.h"
#include "source/PageSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

struct CheckedPage {
    QString name; // as given, or the file's path inside a folder given
    QString address; // the page's own address
    PageReport report;
    // Where its links and pictures lead, for the checks of a whole site.
    std::vector<PageLink> links = {};
    QString siteRoot = {}; // the folder given, for a page of a site folder
};

class SiteCheck {
public:
    // userAgent: the identity addresses are fetched with.
    SiteCheck(const facts::ScreenFact& screen, const QByteArray& userAgent);

    // Addresses (and their pictures) from this source; null: the live web.
    void setSource(std::shared_ptr<const PageSource> source) { m_source = std::move(source); }

    // A file, "-", an http/https/file address, or a folder (every .htm,
    // .html and .chtml file below it, in name order, checked as a site:
    // links from its root against the folder, broken links and missing
    // pictures, pages nothing links to; this program's own work.htm and
    // gif/ left out).
    void add(const QString& source);
    // A site from an address: its pages found by following its links on
    // the same host, at most `limit` of them, from the source in use.
    static constexpr int kCrawlLimit = 500;
    void crawl(const QString& address, int limit = kCrawlLimit);

    // Told of each page as soon as it is checked, in the order added, on
    // the thread that runs the check (siteWide false); once every page is,
    // of each page that the checks of the whole site found more on (pages
    // nothing links to, a crawl's links to pages that cannot be had), with
    // those findings alone (siteWide true).
    using PageChecked = std::function<void(const CheckedPage& page, bool siteWide)>;

    // Checks every page added, in the order added; needs a QCoreApplication
    // when an address was added. threads 0: one per core. Returns every
    // page with all its findings.
    std::vector<CheckedPage> run(int threads = 0, const PageChecked& checked = {}) const;

    // The file:// address of a local file, as the converter is given it.
    static QString fileAddress(const QString& path);

private:
    struct Source {
        QString name;
        QString path; // a local file
        QString address; // else an address to fetch, or "-"
        QString mirrorRoot; // the folder given, for a file found below it
        int crawlLimit = 0; // above 0: the address's site, followed link by link
    };

    // A finding for the whole site, on one of the pages run() returns.
    struct SiteFinding {
        std::size_t page;
        Finding finding;
    };

    CheckedPage checkFile(const Source& source) const;
    CheckedPage checkFetched(const Source& source) const;
    // The crawl's pages, each told of as it is checked; its links to pages
    // that cannot be had go to `broken`, by the page's place in the crawl.
    std::vector<CheckedPage> crawled(
        const Source& source, const PageChecked& checked, std::vector<SiteFinding>& broken) const;
    // A site folder's page: its links to files the folder lacks.
    static void checkSiteLinks(CheckedPage& page);
    // The site folders' pages that no other page links to.
    static std::vector<SiteFinding> orphans(const std::vector<CheckedPage>& pages);

    const facts::ScreenFact& m_screen;
    QByteArray m_userAgent;
    std::shared_ptr<const PageSource> m_source;
    std::vector<Source> m_sources;
};

// Reads images of local pages from disk by their file:// address. Pages
// of a mirror folder name images from the site's root ("/img/a.gif"): one
// not found at its address is looked for below mirrorRoot as well.
ImageReader localImageReader(const QString& mirrorRoot = {});

// What the check makes of a fetch, for `orvane check` and the page windows
// alike: the page it brought, or why none (a failure, or an HTTP status
// saying so); the report of a page that none came of; an image as the
// check reads it; and a reader of images fetched beforehand.
Expected<QByteArray, QString> fetchedPage(const FetchResult& result);
PageReport unfetchedPage(const QString& why);
ImageBytes fetchedImage(const FetchResult& result);
ImageReader fetchedImageReader(std::map<std::string, ImageBytes> images);

} // namespace orvane
