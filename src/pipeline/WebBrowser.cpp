#include "pipeline/WebBrowser.h"

#include "pipeline/DotScreen.h"
#include "pipeline/EmojiPictures.h"
#include "pipeline/SourcePictures.h"
#include "pipeline/FetchIndicator.h"
#include "pipeline/FormCatcher.h"
#include "pipeline/GivenAddress.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/PageFetcher.h"
#include "pipeline/ScreenRequests.h"
#include "platform/JapaneseFont.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedLayout>

#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

void WebBrowser::applyScreenSettings(QWebEngineSettings* settings)
{
    // i-mode pages have no scripts. Local pages must reach the work file's
    // emoji pictures, so the engine lets them load files; EmojiPictures
    // refuses every other file a page asks for. The work file is a local
    // page whose pictures are on the page's own server: it must reach them.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false); // failures show our own page
    settings->setDefaultTextEncoding(QStringLiteral("Shift_JIS"));
    // i-mode pages name a Windows gothic face; where it is missing a Japanese
    // gothic must stand in, or the page shows in a serif face.
    const QString gothic = orvane::japanesefont::gothicFamily();
    if (!gothic.isEmpty()) {
        settings->setFontFamily(QWebEngineSettings::StandardFont, gothic);
        settings->setFontFamily(QWebEngineSettings::SansSerifFont, gothic);
        settings->setFontFamily(QWebEngineSettings::SerifFont, gothic);
        settings->setFontFamily(QWebEngineSettings::FixedFont, gothic);
    }
}

WebBrowser::WebBrowser(QWidget* parent)
    : QWidget(parent)
    , m_profile(new QWebEngineProfile(this)) // off the record: nothing kept on disk
    , m_catcher(new orvane::FormCatcher(this))
    , m_page(new NavigationPage(m_profile, m_catcher, this))
    , m_view(new QWebEngineView(this))
    , m_cover(new FetchIndicator(this))
{
    new EmojiPictures(m_profile, this);
    new SourcePictures(m_profile, this);
    m_requests = new ScreenRequests(m_catcher, EmojiPictures::schemeRegistered(), this);
    m_profile->setUrlRequestInterceptor(m_requests);
    connect(m_catcher, &orvane::FormCatcher::formSent, this, &WebBrowser::onFormSent);
    // Our own fetch gets every page afresh anyway; an in-memory cache here
    // would only grow with each page the view loads.
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    applyScreenSettings(m_page->settings());
    m_view->setPage(m_page);
    // While a page is fetched the screen is covered rather than hidden: a
    // hidden engine view stops drawing, and once shown again it may keep
    // the previous page's picture until the window is activated anew.
    auto* layout = new QStackedLayout(this);
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->addWidget(m_cover);
    m_dots = new DotScreen(this);
    layout->addWidget(m_dots);
    layout->setCurrentWidget(m_view);
    connect(m_dots, &DotScreen::linkChosen, this, [this](const QString& address) { Navigate(address); });
    // Takes its place in the window's tab order like any control.
    m_view->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);
    connect(m_page, &NavigationPage::navigationStarting, this, [this](const QUrl& url, bool isRedirect) {
        m_engineAsks = true;
        onNavigationStarting(url, isRedirect);
        m_engineAsks = false;
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoadingChanged);
}

WebBrowser::~WebBrowser()
{
    // The page must go before its profile.
    m_view->setPage(nullptr);
    delete m_page;
}

void WebBrowser::Navigate(const QString& address, bool byUser)
{
    if (address.trimmed().isEmpty())
        return;
    // An anchor of the page on screen ("#b", a link or a dial key): the
    // screen scrolls there, nothing is fetched.
    if (address.startsWith(QLatin1Char('#'))) {
        QUrl here = m_view->url();
        if (here.isEmpty())
            return;
        here.setFragment(address.mid(1), QUrl::StrictMode);
        m_view->setUrl(here);
        return;
    }
    // A path is resolved as the shell would, an address with its scheme is
    // taken as it stands ("tel:" too), anything else as a browser takes a
    // typed address ("example.com" is a web address).
    const orvane::GivenAddress given = orvane::GivenAddress::of(address, QDir::currentPath());
    QUrl url;
    if (given.kind() == orvane::GivenAddress::Kind::LocalPath && QFileInfo::exists(given.path()))
        url = given.address();
    else if (given.kind() == orvane::GivenAddress::Kind::Address)
        url = given.address();
    else if (given.kind() == orvane::GivenAddress::Kind::Refused && orvane::GivenAddress::startsWithScheme(address)) {
        // No page is loaded from "tel:", "mailto:" and their kind: the engine
        // would hand them to the desktop unseen. Told as a navigation, they
        // are ours to answer.
        const QUrl other(address);
        if (!orvane::isPageAddress(other) && other.scheme() != QLatin1String("data")) {
            m_waitingKeys.clear();
            m_usersAddress = byUser ? other : QUrl();
            onNavigationStarting(other, false);
            return;
        }
        url = other;
    } else
        url = QUrl::fromUserInput(address, QDir::currentPath());
    if (!url.isValid() || (!url.isLocalFile() && url.host().isEmpty())) {
        // No address at all: told as it was given, so that it is answered
        // with why it cannot be opened.
        m_waitingKeys.clear();
        m_users = byUser;
        m_reported = address;
        emit BeforeNavigate2(address);
        m_users = m_refusedNow = false;
        return;
    }
    // Keys still waiting were meant for the page being left.
    m_waitingKeys.clear();
    // Told before the engine sets off: a page that is fetched by our own
    // means costs no round trip through the engine, and the engine is
    // only sent where nobody refused.
    m_usersAddress = byUser ? url : QUrl();
    m_awaited = url;
    onNavigationStarting(url, false);
    if (m_awaited.isEmpty())
        return; // refused
    m_reportedAhead = url;
    m_view->setUrl(url);
}

void WebBrowser::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus || m_awaited.isEmpty())
        return;
    if (info.url().adjusted(QUrl::NormalizePathSegments) != m_awaited.adjusted(QUrl::NormalizePathSegments))
        return; // an earlier load ending, such as the hidden one of a page now converted
    const QUrl url = std::exchange(m_awaited, QUrl());
    const QList<PageKey> keys = std::exchange(m_waitingKeys, {});
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        repaintWhole(m_page);
    for (PageKey key : keys)
        runKey(key);
    emit DocumentComplete(url, info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
}

void WebBrowser::repaintWhole(QWebEnginePage* page)
{
    // Now and then the engine finishes a load without handing the new
    // page's picture to the screen, which keeps showing the page before. A
    // change of the page's background, undone two frames later, makes it
    // draw the whole page again. The colour moves one step from the one the
    // page shows, too little to see even while it lasts.
    page->runJavaScript(
        QStringLiteral("(function () {"
                       "  var root = document.documentElement;"
                       "  if (!root) return;"
                       "  var shown = function (e) { return e ? getComputedStyle(e).backgroundColor : ''; };"
                       "  var c = shown(root);"
                       "  if (!c || c === 'transparent' || /, 0\\)$/.test(c)) c = shown(document.body);"
                       "  var m = /^rgba?\\((\\d+), (\\d+), (\\d+)(, ([\\d.]+))?\\)$/.exec(c || '');"
                       "  var rgb = (m && (m[5] === undefined || +m[5] > 0)) ? [+m[1], +m[2], +m[3]] : [255, 255, 255];"
                       "  rgb[2] += rgb[2] > 0 ? -1 : 1;"
                       "  var was = root.style.backgroundColor;"
                       "  root.style.backgroundColor = 'rgb(' + rgb.join(',') + ')';"
                       "  requestAnimationFrame(function () { requestAnimationFrame(function () {"
                       "    root.style.backgroundColor = was; }); });"
                       "})();"),
        QWebEngineScript::ApplicationWorld);
}

void WebBrowser::setSources(orvane::SourceChoice* sources)
{
    m_requests->setSources(sources);
    m_dots->setSources(sources);
}

void WebBrowser::setHandsetScreen(bool on)
{
    if (on == m_dotsOn)
        return;
    m_dotsOn = on;
    // The engine's view would draw through the dot screen; hidden, it goes
    // on loading, and shown again it draws its page afresh.
    m_view->setVisible(!on);
    if (!on)
        repaintWhole(m_page);
    SetVisible(m_shown);
}

void WebBrowser::RefuseNavigation()
{
    m_page->refuseNavigation();
    m_refusedNow = true;
}

void WebBrowser::Stop()
{
    m_view->stop();
}

void WebBrowser::SetFocus()
{
    if (m_shown)
        (m_dotsOn ? static_cast<QWidget*>(m_dots) : m_view)->setFocus(Qt::OtherFocusReason);
}

bool WebBrowser::focusNextPrevChild(bool next)
{
    // One Tab in the view can ask twice to move on: once as the key goes
    // by, once more when the engine has found no further link to take. The
    // second finds the focus gone already and must not move it again.
    QWidget* focused = QApplication::focusWidget();
    if (focused != this && !isAncestorOf(focused))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void WebBrowser::SetVisible(bool shown)
{
    m_shown = shown;
    auto* stack = static_cast<QStackedLayout*>(layout());
    stack->setCurrentWidget(shown ? (m_dotsOn ? static_cast<QWidget*>(m_dots) : m_view) : m_cover);
    if (shown)
        m_cover->stop();
    else
        m_cover->start(m_reported);
    // A covered screen takes no keys, as a hidden one would not.
    if (!shown && m_view->hasFocus())
        m_view->clearFocus();
}

void WebBrowser::showMessagePage(const QString& html)
{
    // The view's own load of the page that failed may still be under way;
    // its end (a blank page, for one) must not come in over the message.
    m_view->stop();
    m_expectMessagePage = true;
    m_view->setHtml(html);
}

void WebBrowser::setUserAgent(const QString& userAgent)
{
    m_profile->setHttpUserAgent(userAgent);
    m_dots->setUserAgent(userAgent.toLatin1());
}

void WebBrowser::pressKey(PageKey key)
{
    // Until the page asked for has arrived, the document on show is the one
    // being left: the key waits for the new one.
    if (!m_awaited.isEmpty()) {
        m_waitingKeys.append(key);
        return;
    }
    runKey(key);
}

void WebBrowser::runKey(PageKey key)
{
    if (m_dotsOn) {
        m_dots->pressKey(key);
        return;
    }
    // Runs apart from the page's own scripts, which stay off. Links and form
    // fields are taken in document order, as Tab takes them; at either end
    // the focus stays where it is, as on the handset. The engine may focus a
    // link by itself when the view first takes the focus, so a page counts
    // as having a selected link only once these keys have chosen one.
    static const QString kCommon
        = QStringLiteral("var all = Array.prototype.filter.call(document.querySelectorAll("
                         "  'a[href], area[href], input:not([type=hidden]), select, textarea, button, [tabindex]'),"
                         "  function (e) { return !e.disabled && e.tabIndex >= 0 && e.getClientRects().length > 0; });"
                         "var now = window.orvaneChosen ? document.activeElement : null;"
                         "if (now === document.body) now = null;"
                         "var at = all.indexOf(now);"
                         "function choose(e) { if (e) { window.orvaneChosen = true; e.focus(); } }");
    // The screen moves by whole lines of its font, as the handset's did: the
    // top line is never cut. Lines are counted from the top of the body's
    // text; the first one up from there is the page's very top.
    static const QString kLines = QStringLiteral(
        "var body = document.body;"
        "var probe = document.createElement('div');"
        "probe.style.cssText = 'position:absolute; visibility:hidden; left:0; top:0; margin:0; padding:0';"
        "probe.innerHTML = '\u3042<br>\u3042';"
        "(body || document.documentElement).appendChild(probe);"
        "var lineHeight = probe.getBoundingClientRect().height / 2;"
        "probe.remove();"
        "if (!(lineHeight > 0)) lineHeight = 20;"
        "var origin = body ? body.getBoundingClientRect().top + window.scrollY"
        "  + (parseFloat(getComputedStyle(body).paddingTop) || 0) : 0;"
        "var screenLines = Math.max(1, Math.floor(window.innerHeight / lineHeight));"
        "function lines(n) {"
        "  var at = Math.round((window.scrollY - origin) / lineHeight);"
        "  var to = at + n;"
        "  window.scrollTo(0, to <= 0 && n < 0 ? 0 : origin + Math.max(to, 0) * lineHeight);"
        "}");
    QString script;
    switch (key) {
    case PageKey::NextLink:
        script = QStringLiteral(
            "choose(at >= 0 ? all[at + 1] : all.find(function (e) {"
            "  return !now || (now.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING); }));");
        break;
    case PageKey::PreviousLink:
        script = QStringLiteral("var prev = at > 0 ? all[at - 1] : null;"
                                "if (at < 0 && now) all.forEach(function (e) {"
                                "  if (now.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_PRECEDING) prev = e; });"
                                "choose(prev);");
        break;
    case PageKey::ScrollUp:
        script = kLines + QStringLiteral("lines(-1);");
        break;
    case PageKey::ScrollDown:
        script = kLines + QStringLiteral("lines(1);");
        break;
    case PageKey::ScreenUp:
        script = kLines + QStringLiteral("lines(-screenLines);");
        break;
    case PageKey::ScreenDown:
        script = kLines + QStringLiteral("lines(screenLines);");
        break;
    case PageKey::Top:
        script = QStringLiteral("window.scrollTo(0, 0);");
        break;
    case PageKey::Bottom:
        script = QStringLiteral("window.scrollTo(0, document.documentElement.scrollHeight);");
        break;
    case PageKey::Follow:
        script = QStringLiteral(
            "if (now) {"
            "  var t = (now.type || '').toLowerCase();"
            "  if (now.tagName === 'A' || now.tagName === 'AREA' || now.tagName === 'BUTTON'"
            "      || ['submit', 'image', 'button', 'reset', 'checkbox', 'radio'].indexOf(t) >= 0) now.click();"
            "  else if (now.form) { if (now.form.requestSubmit) now.form.requestSubmit(); else now.form.submit(); }"
            "}");
        break;
    }
    m_page->runJavaScript(QStringLiteral("(function () {") + kCommon + script + QStringLiteral("})();"),
        QWebEngineScript::ApplicationWorld);
}

void WebBrowser::onNavigationStarting(const QUrl& url, bool isRedirect)
{
    if (m_expectMessagePage && url.scheme() == QLatin1String("data")) {
        m_expectMessagePage = false;
        return;
    }
    const auto plain = [](const QUrl& u) { return u.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment); };
    // The engine setting off for an address Navigate has reported already.
    if (!isRedirect && !m_reportedAhead.isEmpty()
        && plain(std::exchange(m_reportedAhead, QUrl())).adjusted(QUrl::StripTrailingSlash)
            == plain(url).adjusted(QUrl::StripTrailingSlash))
        return;
    // Under the dot screen the view goes nowhere of its own accord: a 501i
    // ignored <meta> refresh, and only the work file's loads are ours.
    if (m_dotsOn && m_engineAsks && !url.isLocalFile()) {
        m_page->refuseNavigation();
        return;
    }
    m_users = !isRedirect && !m_usersAddress.isEmpty() && plain(url) == plain(m_usersAddress);
    if (m_users)
        m_usersAddress.clear();
    m_reported = url.toString();
    m_refusedNow = false;
    emit BeforeNavigate2(m_reported);
    // A navigation that does not happen never loads: nothing waits for it.
    if (m_refusedNow && !m_awaited.isEmpty() && plain(url) == plain(m_awaited)) {
        m_awaited.clear();
        m_waitingKeys.clear();
    }
    m_refusedNow = false;
    m_users = false;
}

void WebBrowser::onFormSent(const QUrl& target, const orvane::SentForm& form)
{
    // Reported as any navigation is, with the form to send.
    m_form = &form;
    m_reported = target.toString();
    emit BeforeNavigate2(m_reported);
    m_form = nullptr;
    m_refusedNow = false;
}
