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
#include <QUrl>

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
};

// Whether a page's picture is fetched: a web page's only from the web
// (http, https, or "orvane-source:", a source of this run, answered as the
// web is); a local page's (a file or a folder's page the user gave) from
// local files too.
bool isPictureFetched(const QUrl& page, const QUrl& picture);
// A picture isPictureFetched turns down, as the check reads it: why not.
ImageBytes refusedPicture(const QUrl& picture);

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
    // the same host, from the source in use. Every fetch counts toward
    // `limit`: the pages', their pictures' and those of links that lead
    // nowhere alike. Of each page it follows the first kMostLinksFollowed
    // links to the site whose addresses are at most kMostAddressBytes long;
    // a finding tells of the others (site.link-limit), and one on the first
    // page of the limit reached with pages or pictures left (site.crawl-limit).
    // (The rules' summaries, for --rules and the manual page, name the
    // last two numbers.)
    static constexpr int kCrawlLimit = 500;
    static constexpr int kMostLinksFollowed = 300;
    static constexpr int kMostAddressBytes = 2048;
    void crawl(const QString& address, int limit = kCrawlLimit);

    // Told of each page as soon as it is checked, in the order added, on
    // the thread that runs the check, with its place among the pages told
    // (from 0; siteWide false); once every page is, of each page that the
    // checks of the whole site found more on (pages nothing links to, a
    // crawl's links to pages that cannot be had, its limit), with those
    // findings alone and its place again (siteWide true).
    using PageChecked = std::function<void(const CheckedPage& page, std::size_t place, bool siteWide)>;

    // Checks every page added, in the order added, telling `checked` of
    // each; keeps nothing of a page once told but what the checks of the
    // whole site need of it (the pages a folder's page links to, where a
    // crawl's pending links are and which pages it could not have), so
    // that memory stays bounded however many pages there are. Needs a
    // QCoreApplication when an address was added. threads 0: one per core.
    // Returns how many pages were told of.
    std::size_t run(int threads, const PageChecked& checked) const;
    // Every page with all its findings, those of the whole site among them:
    // the run above, every page kept.
    std::vector<CheckedPage> run(int threads = 0) const;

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
    struct Checked; // a page with what the checks of the whole site need of it
    class Telling; // what a run keeps of the pages told of
    struct Fetches; // the fetches a crawl has left

    Checked checkFile(const Source& source) const;
    // An address's page, its pictures fetched as the check asks for them
    // (each one of `fetches` when given); its links to `links` when given.
    CheckedPage checkFetched(
        const Source& source, Fetches* fetches = nullptr, std::vector<PageLink>* links = nullptr) const;
    // The crawl's pages, each told of as it is checked.
    void crawled(const Source& source, Telling& telling) const;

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
