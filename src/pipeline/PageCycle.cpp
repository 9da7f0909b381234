#include "pipeline/PageCycle.h"

#include "core/CdxjIndex.h"
#include "core/PageTitle.h"
#include "core/UrlBases.h"
#include "pipeline/ConvertPage.h"
#include "pipeline/DotScreen.h"
#include "pipeline/JapaneseReasons.h"
#include "pipeline/WebBrowser.h"
#include "pipeline/WorkFile.h"
#include "platform/IntervalTimer.h"
#include "platform/ShiftJisCodec.h"
#include "source/RootSlash.h"
#include "pipeline/OlderRunAddress.h"
#include "source/KnownSiteFolders.h"
#include "source/LocalSources.h"
#include "source/SiteFolder.h"
#include "source/SourceChoice.h"
#include "source/WarcArchive.h"
#include "source/WaybackAddress.h"
#include "source/WebArchive.h"
#include "state/Global.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// The reason comes first and a long address wraps anywhere: the screen
// is a handset's, a few characters wide.
QString failurePage(const QString& url, const QString& reason, const QString& moreHtml)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                          "<body style=\"font-size:16pt; overflow-wrap:anywhere\">"
                          "<p>ページを表示できませんでした。</p>"
                          "<p>理由: %1</p><p>アドレス: %2</p>%3</body></html>")
        .arg(reason.toHtmlEscaped(), url.toHtmlEscaped(), moreHtml);
}

bool isLocalAddress(const QString& url)
{
    return QUrl(url).isLocalFile();
}

bool hasScheme(const QString& url, QLatin1String scheme)
{
    return url.startsWith(scheme, Qt::CaseInsensitive) && url.size() > scheme.size()
        && url.at(scheme.size()) == QLatin1Char(':');
}

} // namespace

PageCycle::PageCycle(WebBrowser* view, QObject* parent)
    : QObject(parent)
    , Inet(new orvane::PageFetcher(this))
    , Timer(new IntervalTimer(this))
    , m_view(view)
    , m_sources(new orvane::SourceChoice(this))
{
    m_view->setSources(m_sources);
    connect(m_sources, &orvane::SourceChoice::changed, this, [this] {
        m_captured.clear();
        emit sourceCaptionChanged(sourceCaption());
    });
    connect(m_view, &WebBrowser::BeforeNavigate2, this, &PageCycle::WebBrowser_BeforeNavigate2);
    connect(Timer, &IntervalTimer::tick, this, &PageCycle::Timer_Timer);
    connect(Inet, &orvane::PageFetcher::finished, this, &PageCycle::onFetched);
}

bool PageCycle::isOwnAddress(const QString& url)
{
    return hasScheme(url, QLatin1String("orvane"));
}

void PageCycle::setUserAgent(const QString& userAgent)
{
    Inet->setUserAgent(userAgent.toLatin1());
    m_view->setUserAgent(userAgent);
}

void PageCycle::WebBrowser_BeforeNavigate2(const QString& reported)
{
    QString url = orvane::withOneRootSlash(reported);
    if (orvane::isWorkFileUrl(url, orvane::workFilePath()))
        return; // the view going to the converted page, or to an anchor on it
    // Whatever comes of it, the view does not go there itself: the page is
    // asked for once, by our fetch.
    m_view->RefuseNavigation();
    // Numbers and mail addresses are not pages: the handset offered to
    // call, the desktop's mail program writes.
    if (hasScheme(url, QLatin1String("tel"))) {
        emit phoneLinkChosen(QUrl::fromPercentEncoding(url.mid(4).toUtf8()));
        return;
    }
    if (hasScheme(url, QLatin1String("mailto"))) {
        emit mailLinkChosen(url);
        return;
    }
    if (isOwnAddress(url) && QUrl(url).path() != QUrl(kHomeAddress).path()) {
        // The start page's entries open dialogs and switch the source: the
        // user's, never a page's.
        if (!m_startPageShown && !m_view->navigationIsUsers()) {
            m_ticket = 0;
            Timer->setInterval(0);
            QTimer::singleShot(0, this, [this, url] {
                showFailure(url, orvane::ownEntryFromPageReason(),
                    QStringLiteral("only the start page or the address box opens the program's entries"));
            });
            return;
        }
        // The page the entry opens, if any, is opened from the start page.
        const bool before = std::exchange(m_openingEntry, true);
        emit ownEntryChosen(QUrl(url).path());
        m_openingEntry = before;
        return;
    }
    // Pages run no scripts; an address typed with one is answered below as
    // one that cannot be opened.
    if (hasScheme(url, QLatin1String("javascript")) && !m_view->navigationIsUsers())
        return;
    // A converted page links to its folder's or archive's own addresses:
    // the user sees and keeps the ones that open the page in a later run.
    if (orvane::LocalSources::isSourceAddress(QUrl(url)))
        url = m_sources->current().shownAddress(QUrl(url)).toString();
    if (!chooseSource(url))
        return;
    // A local file opens on the user's word, or from a local page the user
    // opened; a web page never leads to one.
    // The start page is the user's own: its bookmarks may be local files.
    if (isLocalAddress(url) && !m_view->navigationIsUsers() && !isLocalAddress(Global.CurrentUrl)
        && !m_startPageShown) {
        m_ticket = 0;
        Timer->setInterval(0);
        // Shown once the engine has dropped the navigation it is telling us of.
        QTimer::singleShot(0, this, [this, url] {
            showFailure(url, orvane::localFromWebReason(), QStringLiteral("a web page may not open local files"));
        });
        return;
    }

    // A new navigation while a page is fetched is the user's newer choice
    // and takes over.
    Global.WatchNavigate = 0;
    emit addressChanged(url);
    // A page opened from the start page (a link, a dial key, an entry)
    // comes back to it, also to the one shown at launch, which the address
    // box or the bookmark window leave without a trace.
    if (m_startPageShown && !isOwnAddress(url) && (m_openingEntry || !m_view->navigationIsUsers()))
        emit pageLeft(kHomeAddress);
    else if (!Global.CurrentUrl.isEmpty() && Global.PushHistory == 1)
        emit pageLeft(Global.CurrentUrl);
    m_startPageShown = false;
    Global.CurrentUrl = url;
    Global.PushHistory = 1;
    m_fragment = QUrl(url).fragment(QUrl::FullyEncoded);
    m_form.reset();
    if (const orvane::SentForm* form = m_view->navigationForm(); form && form->isPost())
        m_form = *form;

    if (const auto bases = orvane::deriveUrlBases(orvane::toShiftJis(url))) {
        Global.SiteRoot = bases->SiteRoot;
        Global.BaseDir = bases->BaseDir;
        m_basesError.clear();
    } else {
        const QString whyNot = QString::fromStdString(bases.error());
        m_basesError = orvane::noHostReason(whyNot);
        m_basesDetail = whyNot;
    }
    m_ticket = m_capturesTicket = 0; // an older fetch still running is no longer wanted
    // Fetched once the engine is told: never from within its callback.
    Timer->tickSoon();
    m_view->SetVisible(false);
}

bool PageCycle::chooseSource(QString& url)
{
    // The start page is the user's own: its entries are the user's word.
    const bool usersWord = m_view->navigationIsUsers() || m_startPageShown;
    const QUrl address(url);
    const auto* archive = dynamic_cast<const orvane::WebArchive*>(&m_sources->current());
    const auto endHere = [this](const QString& shown, const QString& reason, const QString& detail) {
        m_ticket = 0;
        Timer->setInterval(0);
        // Shown once the engine has dropped the navigation it is telling us of.
        QTimer::singleShot(0, this, [this, shown, reason, detail] { showFailure(shown, reason, detail); });
        return false;
    };
    // A port of this machine that an earlier run served a folder or WARC
    // files on: the folder's page now, or said to be stale. (An address
    // the source in use answers for, such as a site captured on this
    // machine, is the source's business.)
    const auto asked = orvane::WaybackAddress::parse(address);
    const bool direct = asked ? !(archive && archive->isServer(asked->server))
                              : m_sources->current().requestFor(address) == address;
    if (usersWord && direct && orvane::isLoopbackAddress(address) && address.scheme().startsWith(QLatin1String("http"))
        && !orvane::answersNow(address)) {
        if (const QUrl page = orvane::folderPageFor(address); !page.isEmpty()) {
            url = page.toString();
            return chooseSource(url);
        }
        const auto wayback = orvane::WaybackAddress::parse(address);
        if (wayback && archive && !archive->isServer(wayback->server) && dynamic_cast<const orvane::WarcArchive*>(archive)) {
            // The WARC files open now are the best guess at what it was.
            url = orvane::WaybackAddress {archive->server(), wayback->timestamp, wayback->original}.replay().toString();
            return chooseSource(url);
        }
        // An archive there would be the source of every page from now on:
        // said to be stale, the source left as it is. Any other address is
        // fetched and refused as such (a server of the user's own, not
        // started yet), its error page saying what else it may be.
        if (wayback)
            return endHere(url, orvane::staleAddressReason(),
                QStringLiteral("nothing answers on %1:%2").arg(address.host()).arg(address.port()));
    }
    // An archive's address (typed, pasted, kept in a bookmark, or one of
    // its captures chosen from a list): the site's page at that date. Only
    // the user switches to another archive; a page's link, refresh or form
    // may move the date of the archive in use, and is otherwise an address
    // like any other of the source in use.
    if (const auto wayback = orvane::WaybackAddress::parse(address)) {
        const bool inUse = archive && archive->isServer(wayback->server);
        if (inUse && archive->date() != wayback->timestamp)
            m_sources->use(archive->atDate(wayback->timestamp)); // the archive in use: its files stay open
        if (!inUse && usersWord && wayback->server.isLocalFile()) {
            // Archive files kept in the address: opened again by the window.
            const QString file = wayback->server.toLocalFile();
            if (!QFileInfo::exists(file))
                return endHere(url, orvane::missingArchiveReason(file), QStringLiteral("%1 is gone").arg(file));
            QTimer::singleShot(0, this, [this, file, wayback] {
                emit archiveFileWanted(file, wayback->timestamp, wayback->original.toString());
            });
            return false;
        }
        if (!inUse && usersWord)
            m_sources->use(std::make_unique<orvane::WebArchive>(wayback->server, wayback->timestamp));
        if (inUse || usersWord)
            url = wayback->original.toString();
        return true;
    }
    if (!address.isLocalFile() || !usersWord)
        return true;
    const QString path = QDir::cleanPath(address.toLocalFile());
    // A WARC file's own address: its contents, from the files opened again
    // when they are not open now.
    static const QRegularExpression warcName(
        QStringLiteral("\\.warc(\\.gz)?$"), QRegularExpression::CaseInsensitiveOption);
    if (warcName.match(path).hasMatch() && !(archive && archive->isServer(address))) {
        if (!QFileInfo::exists(path))
            return endHere(url, orvane::missingArchiveReason(path), QStringLiteral("%1 is gone").arg(path));
        QTimer::singleShot(0, this, [this, path] { emit archiveFileWanted(path, QString(), QString()); });
        return false;
    }
    // A page of a folder opened as a site before: its site again.
    const QString root = orvane::KnownSiteFolders::holding(path);
    const auto* site = dynamic_cast<const orvane::SiteFolder*>(&m_sources->current());
    if (root.isEmpty() || (site && site->folder() == root))
        return true;
    auto opened = orvane::SiteFolder::open(root);
    if (!opened)
        return endHere(url, orvane::missingFolderReason(root), opened.error());
    m_sources->use(std::move(*opened));
    return true;
}

void PageCycle::Timer_Timer()
{
    Timer->setInterval(0);
    if (isOwnAddress(Global.CurrentUrl)) {
        // The start page is made here, from what the user has now; no source serves it.
        m_captured.clear();
        emit sourceCaptionChanged(sourceCaption());
        showPage(m_homePage ? m_homePage() : QByteArray(), kHomeAddress, 0);
        return;
    }
    // An address of a kind no fetch serves is answered by the fetch with the
    // kinds that it does serve.
    if (!m_basesError.isEmpty() && orvane::isPageAddress(QUrl(Global.CurrentUrl))) {
        showFailure(Global.CurrentUrl, m_basesError, m_basesDetail);
        return;
    }
    // The fetch runs in the background; its result comes to onFetched.
    const orvane::PageSource& source = m_sources->current();
    orvane::PageFetcher::RedirectRule keeps;
    if (source.isArchive()) {
        // An archive's capture may lead to another of its captures, and
        // nowhere else: the rule of the archive the page was asked of.
        const QPointer<orvane::SourceChoice> sources(m_sources);
        const auto* asked = &source;
        keeps = [sources, asked](const QUrl& to) {
            return sources && &sources->current() == asked && asked->keepsRedirect(to);
        };
    }
    m_ticket = Inet->OpenURL(source.requestFor(QUrl(Global.CurrentUrl)), m_form ? &*m_form : nullptr, keeps);
}

void PageCycle::onFetched(quint64 ticket, const orvane::FetchResult& result)
{
    if (ticket && ticket == m_capturesTicket) {
        m_capturesTicket = 0;
        onCaptures(result);
        return;
    }
    if (ticket != m_ticket)
        return; // a newer navigation took over
    m_ticket = 0;
    if (!result) {
        // An archive that does not answer is the archive's fault, not the page's.
        const auto* archive = dynamic_cast<const orvane::WebArchive*>(&m_sources->current());
        const orvane::FetchFailure failure = result.error().failure;
        const bool unreachable = failure == orvane::FetchFailure::Refused
            || failure == orvane::FetchFailure::UnknownHost || failure == orvane::FetchFailure::TimedOut
            || failure == orvane::FetchFailure::Closed || failure == orvane::FetchFailure::Tls;
        if (archive && unreachable && !QUrl(Global.CurrentUrl).isLocalFile()) {
            showFailure(Global.CurrentUrl, orvane::archiveUnreachableReason(archive->server().toString(), result.error()),
                QStringLiteral("the archive %1: %2").arg(archive->server().toString(), result.error().reason));
            return;
        }
        QString reason = orvane::japaneseReason(result.error());
        if (failure == orvane::FetchFailure::Refused && orvane::isLoopbackAddress(QUrl(Global.CurrentUrl)))
            reason += QStringLiteral("。以前の実行で開いたサイトフォルダのアドレスなら、フォルダを開き直してください");
        showFailure(Global.CurrentUrl, reason, result.error().reason);
        return;
    }
    const orvane::PageSource& source = m_sources->current();
    if (source.isArchive() && (result->httpStatus == 429 || result->httpStatus == 503)) {
        // Told once; asking again at once would only prolong the wait.
        showFailure(Global.CurrentUrl, orvane::archiveBusyReason(result->httpStatus, result->retryAfter),
            QStringLiteral("the archive is busy (HTTP %1)").arg(result->httpStatus));
        return;
    }
    if (source.isArchive() && result->httpStatus == 404) {
        m_capturesTicket = Inet->OpenURL(source.capturesFor(QUrl(Global.CurrentUrl)));
        return;
    }
    if (const QString why = source.whyMissing(QUrl(Global.CurrentUrl)); result->httpStatus == 404 && !why.isEmpty()) {
        showFailure(Global.CurrentUrl, why, QStringLiteral("not in the site folder"));
        return;
    }
    // Links are relative to where the page was found, after any redirects,
    // in the site's own terms (an archive's capture: its original address).
    const orvane::SourcedAddress found
        = source.answered(result->address.isEmpty() ? QUrl(Global.CurrentUrl) : result->address);
    m_captured = found.captured;
    emit sourceCaptionChanged(sourceCaption());
    const std::optional<QByteArray> body = source.pageBytes(result->body, orvane::kMaxPageBytes);
    if (!body) {
        const orvane::FetchError broken = orvane::fetchError(orvane::FetchFailure::BadEncoding);
        showFailure(Global.CurrentUrl, orvane::japaneseReason(broken), broken.reason);
        return;
    }
    showPage(*body, found.original.toString(), result->httpStatus);
}

void PageCycle::showPage(const QByteArray& body, const QString& address, int httpStatus)
{
    if (const auto bases = orvane::deriveUrlBases(orvane::toShiftJis(address))) {
        Global.SiteRoot = bases->SiteRoot;
        Global.BaseDir = bases->BaseDir;
    }
    Global.PageUrl = orvane::toShiftJis(QUrl(address).adjusted(QUrl::RemoveFragment).toString());
    m_startPageShown = address == kHomeAddress;
    if (const auto converted = orvane::ConvertPage(body); !converted) {
        showFailure(Global.CurrentUrl, orvane::workFileReason(orvane::workFilePath(), converted.error()),
            QStringLiteral("cannot write %1: %2").arg(orvane::workFilePath(), converted.error()));
        return;
    }
    m_shownPage = body;
    m_shownStatus = httpStatus;
    emit linkModeChosen(Global.LinkMode);
    showWorkFile();
}

void PageCycle::showOnDots() const
{
    if (m_view->handsetScreen())
        m_view->dots()->showPage(m_screenBytes, m_screenUrl);
}

QString PageCycle::shownTitle() const
{
    return orvane::fromShiftJis(
        orvane::pageTitle(std::string_view(m_shownPage.constData(), std::size_t(m_shownPage.size()))));
}

void PageCycle::showWorkFile()
{
    m_failureDetail.clear();
    // The engine takes a load of the address already on show for a reload
    // and keeps its scroll position: each page gets an address of its own.
    QUrl address = QUrl::fromLocalFile(orvane::workFilePath());
    address.setQuery(QString::number(++m_pagesShown));
    if (!m_fragment.isEmpty())
        address.setFragment(m_fragment, QUrl::StrictMode);
    m_view->Navigate(address.toString());
    m_screenBytes = m_shownPage;
    m_screenUrl = Global.PageUrl;
    showOnDots();
    m_view->SetVisible(true);
    m_view->SetFocus();
    Global.WatchNavigate = 1;
    emit pageShown(true);
}

namespace {

// One address however it is spelled: scheme, "www.", letter case, default
// port and a closing slash aside.
std::string addressKey(const QString& address)
{
    std::string key = orvane::surtKey(address.toStdString());
    if (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

} // namespace

void PageCycle::onCaptures(const orvane::FetchResult& result)
{
    const orvane::PageSource& source = m_sources->current();
    const auto* archive = dynamic_cast<const orvane::WebArchive*>(&source);
    const QString reason = orvane::notArchivedReason(source.caption(QString()));
    if (!result) {
        // No list is no answer: the page may well be archived.
        showFailure(Global.CurrentUrl, reason, QStringLiteral("the archive's list of captures: %1").arg(result.error().reason),
            QStringLiteral("<p>保存の一覧を読めませんでした (%1)。</p>")
                .arg(orvane::japaneseReason(result.error()).toHtmlEscaped()));
        return;
    }
    // Rows of the archive's list, after its header: time stamp second,
    // original address third. Captures of the page itself, or, where the
    // archive has none, what it holds of the page's host.
    const QJsonArray rows = QJsonDocument::fromJson(result->body).array();
    const std::string asked = addressKey(Global.CurrentUrl);
    bool ofThePage = false;
    for (qsizetype i = 1; i < rows.size() && !ofThePage; ++i)
        ofThePage = addressKey(rows.at(i).toArray().at(2).toString()) == asked;
    constexpr int kListed = 100;
    QString links;
    QSet<std::string> listed;
    Global.AccessKeyUrl.fill({});
    for (qsizetype i = 1; i < rows.size() && archive && listed.size() < (ofThePage ? 9 : kListed); ++i) {
        const QJsonArray row = rows.at(i).toArray();
        const QString timestamp = row.at(1).toString();
        const QUrl original(row.at(2).toString());
        const std::string key = addressKey(original.toString());
        if (!orvane::WaybackAddress::isTimestamp(timestamp) || !original.isValid() || (ofThePage && key != asked))
            continue;
        if (!ofThePage && listed.contains(key))
            continue; // each address once
        listed.insert(ofThePage ? key + timestamp.toStdString() : key);
        const QString capture = orvane::WaybackAddress {archive->server(), timestamp, original}.replay().toString();
        const int key9 = int(listed.size());
        QString label = orvane::timestampDate(timestamp);
        if (!ofThePage) {
            const QString place
                = original.path() + (original.hasQuery() ? QLatin1Char('?') + original.query() : QString());
            label = QStringLiteral("%1 (%2)").arg(place.toHtmlEscaped(), label);
        }
        if (key9 <= 9) {
            // Each one key away, as on the handset's own pages.
            Global.AccessKeyUrl[std::size_t(key9)] = orvane::toShiftJis(capture);
            links += QStringLiteral("<li><a href=\"%1\" accesskey=\"%2\">%2 %3</a></li>")
                         .arg(capture.toHtmlEscaped())
                         .arg(key9)
                         .arg(label);
        } else {
            links += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(capture.toHtmlEscaped(), label);
        }
    }
    QString more;
    if (links.isEmpty())
        more = QStringLiteral("<p>アーカイブにはこのページの保存がありません。</p>");
    else if (ofThePage)
        more = QStringLiteral("<p>近い日付の保存:</p><ul>%1</ul>").arg(links);
    else
        more = QStringLiteral("<p>このホストで保存されているページ:</p><ul>%1</ul>").arg(links);
    showFailure(Global.CurrentUrl, reason, QStringLiteral("not in the archive at that date"), more);
}

QString PageCycle::sourceCaption() const
{
    return m_sources->current().caption(m_captured);
}

QString PageCycle::bookmarkAddress() const
{
    return m_sources->current().bookmarkAddress(QUrl(Global.CurrentUrl), m_captured);
}

void PageCycle::showFailure(const QString& url, const QString& reason, const QString& detail, const QString& moreHtml)
{
    m_failureDetail = detail;
    m_startPageShown = false;
    m_shownPage.clear();
    m_shownStatus = 0;
    const QString message = failurePage(url, reason, moreHtml);
    m_view->showMessagePage(message);
    m_screenBytes = QByteArray::fromStdString(orvane::toShiftJis(message));
    m_screenUrl.clear();
    showOnDots();
    m_view->SetVisible(true);
    m_view->SetFocus(); // its links are on dial keys, as a page's are
    Global.WatchNavigate = 1;
    emit pageShown(false);
}
