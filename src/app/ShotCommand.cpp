/*
 * Runs `orvane shot`, which writes pages as PNG pictures without a display, in one of two ways.
 * The desktop way loads the address into a WebBrowser driven by a PageCycle, waits for the page to
 * be shown and for the converted work file to load in the view, and grabs the widget once it stops
 * changing. The handset way uses no web engine: it fetches each page through a PageSource, lays it
 * out at the model's dot width, fetches each picture once and makes it two-tone, then paints the
 * dots at double size. prepareEnvironment() sets environment variables that the toolkit and engine
 * read when they start.
 */
#include "app/ShotCommand.h"

#include "app/CommandLine.h"
#include "app/EngineAsRoot.h"
#include "core/HandsetFacts.h"
#include "core/HandsetLayout.h"
#include "core/LinkTarget.h"
#include "core/PageLimit.h"
#include "pipeline/DotPainter.h"
#include "pipeline/DotPictures.h"
#include "pipeline/DotScreen.h"
#include "pipeline/GivenAddress.h"
#include "pipeline/PageCycle.h"
#include "pipeline/PageFetcher.h"
#include "pipeline/WebBrowser.h"
#include "pipeline/WorkFile.h"
#include "platform/ShiftJisCodec.h"
#include "platform/Twips.h"
#include "platform/WholeFileWriter.h"
#include "source/SiteFolder.h"
#include "source/SourceChoice.h"
#include "state/Global.h"
#include "state/HandsetModel.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace orvane {

namespace {

using commandline::kExitFailure;
// The page must have come (or failed) by the fetch's own time-out.
constexpr int kShowWaitMs = PageFetcher::kDefaultTimeoutMs + 10000;
// After the page is shown, the converted work file has this long to finish loading in the view.
constexpr int kLoadWaitMs = 20000;
// How long a painted screen may go on changing (pictures arriving) before
// it is taken as it is.
constexpr int kSettleMs = 3000;
// The gap between grabs while waiting for the screen to settle, giving up to about 30 grabs in
// kSettleMs.
constexpr int kSettleStepMs = 100;

const char* const kUsage = QT_TRANSLATE_NOOP("ShotCommand",
    "usage: orvane shot ADDRESS -o FILE.png [--model D|P|N] [--screen desktop|handset]\n"
    "                  [--archive DATE [--archive-server URL] | --warc FILE]\n"
    "       orvane shot --screen handset ADDRESS... -o FOLDER\n"
    "  ADDRESS    an http://, https:// or file:// address, or a local path\n"
    "             (relative to the current directory), read as the address box reads it;\n"
    "             a folder is served as a site and its top page shown\n"
    "  --archive DATE  the page and its pictures from the web archive at DATE\n"
    "             (YYYY, YYYYMM or YYYYMMDD), the nearest capture taken\n"
    "  --archive-server URL  the archive's address (default https://web.archive.org)\n"
    "  --warc FILE pages and pictures from WARC files\n"
    "  -o FILE    where to write the PNG picture of the handset screen\n"
    "  --model    D (D501i/F501i, 225x161), P (P501i, 225x225, the default)\n"
    "             or N (N501i, 265x249): the screen size and the identity sent\n"
    "  --screen   desktop (the default): the converted page as the window's\n"
    "             view shows it; handset: as the model's own dot screen showed\n"
    "             it (96x72, 96x108 or 120x120 dots, each drawn 2x2), with no web\n"
    "             engine; several ADDRESSes then go to FOLDER, one NAME.png each\n"
    "  --whole-page with --screen handset: the whole page from top to bottom\n"
    "  -h, --help print this help\n"
    "Like the window, it writes the converted page to work.htm in the current\n"
    "directory and takes emoji pictures from gif/ there. It needs no display;\n"
    "set ORVANE_SHOT_VERBOSE=1 to see the toolkit's and web engine's messages.\n");

// Every error line from this file names "shot" and exits 1 unless told otherwise.
int fail(const QString& message, int status = kExitFailure)
{
    return commandline::fail("shot", message, status);
}

// Runs the event loop until done() holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    // Runs a nested event loop in 20 ms slices so queued replies, timers and load signals are
    // delivered while the caller waits. done() is checked before each slice, so a condition that
    // already holds returns at once.
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool isUniform(const QImage& image)
{
    // Compares every pixel with the top-left one; a grab of a single colour counts as not yet
    // painted.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// The screen once it has painted: a grab that is not blank and no longer
// changing, or the last grab when the time is up (a blank page stays blank).
QImage settledGrab(QWidget* screen)
{
    QImage last = screen->grab().toImage();
    const QDeadlineTimer deadline(kSettleMs);
    while (!deadline.hasExpired()) {
        // Since the condition never holds, this just runs the event loop for one step.
        waitUntil([] { return false; }, kSettleStepMs);
        const QImage now = screen->grab().toImage();
        // Settling needs two identical grabs in a row that are not one colour. A blank page
        // therefore runs the full kSettleMs, and its last blank grab is returned.
        const bool settled = now == last && !isUniform(now);
        last = now;
        if (settled)
            break;
    }
    return last;
}

// The toolkit's and the engine's notes about running without a display
// would bury the one line that matters; only real errors get through.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The category is printed only when it is set and is not "default". For example, category "js"
    // gives "orvane shot: js: message".
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orvane shot: %s%s%s\n",
            context.category && qstrcmp(context.category, "default") != 0 ? context.category : "",
            context.category && qstrcmp(context.category, "default") != 0 ? ": " : "", qPrintable(message));
}

} // namespace

std::optional<int> ShotCommand::parse(const QStringList& words)
{
    const QCommandLineOption out(QStringLiteral("o"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption model(QStringLiteral("model"), QString(), QStringLiteral("D|P|N"));
    const QCommandLineOption screen(QStringLiteral("screen"), QString(), QStringLiteral("desktop|handset"));
    const QCommandLineOption whole(QStringLiteral("whole-page"));
    QCommandLineParser parser;
    Expected<void, QString> parsed
        = commandline::parse(parser, QList {out, model, screen, whole} + m_sourceOptions.options(), words);
    const bool help = parsed && commandline::helpAsked(parser);
    if (parsed && !help) {
        const QStringList addresses = parser.positionalArguments();
        // Empty when -o is absent, which the checks below report.
        m_out = parser.value(out);
        m_model = parser.isSet(model) ? HandsetModels::byLetter(parser.value(model)) : &HandsetModels::P;
        const QString screenName = parser.value(screen);
        // Any value other than "handset" means the desktop view; an unknown name is rejected below
        // only when --screen was actually given.
        m_handset = screenName == QLatin1String("handset");
        m_wholePage = parser.isSet(whole);
        // The checks run in order and the first failure is kept. Several addresses are allowed
        // only with the handset screen, and a blank first address counts as none.
        if (!m_model)
            parsed = Unexpected(tr("unknown model %1 (use D, P or N)").arg(parser.value(model)));
        else if (parser.isSet(screen) && !m_handset && screenName != QLatin1String("desktop"))
            parsed = Unexpected(tr("unknown screen %1 (use desktop or handset)").arg(screenName));
        else if (m_wholePage && !m_handset)
            parsed = Unexpected(tr("--whole-page goes with --screen handset"));
        else if (addresses.size() > 1 && !m_handset)
            parsed = Unexpected(tr("more than one ADDRESS given"));
        else if (addresses.isEmpty() || addresses.first().trimmed().isEmpty())
            parsed = Unexpected(tr("no ADDRESS given"));
        else if (m_out.isEmpty())
            parsed = Unexpected(tr("no output file given (-o FILE.png)"));
        else if (parsed = m_sourceOptions.read(parser); parsed) {
            // The desktop path uses only the first address; the handset path uses all of them.
            m_address = addresses.first();
            m_addresses = addresses;
        }
    }
    return commandline::stopForUsage("shot", tr(kUsage), parsed, help);
}

void ShotCommand::prepareEnvironment()
{
    // Messages are filtered unless ORVANE_SHOT_VERBOSE is set to something non-empty.
    if (qEnvironmentVariableIsEmpty("ORVANE_SHOT_VERBOSE"))
        qInstallMessageHandler(quietMessages);
    // The offscreen platform is chosen only when the user has not picked a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    letEngineRunAsRoot();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        flags = (flags + " --disable-gpu").trimmed();
    if (!flags.contains("--log-level"))
        flags += " --log-level=3"; // only its fatal messages: ours are the ones to read
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

int ShotCommand::run() const
{
    // The handset screen never starts the web engine.
    if (m_handset)
        return runHandset();
    const GivenAddress given = GivenAddress::of(m_address, QDir::currentPath());
    if (given.kind() == GivenAddress::Kind::Refused)
        return fail(tr("cannot show %1: %2").arg(m_address, given.refusal()));
    if (given.kind() == GivenAddress::Kind::StandardInput)
        return fail(tr("cannot show standard input: give the page's address or path"));
    const QUrl url = given.address();
    // The work file is rewritten by the conversion, so it cannot also be the page being shown.
    if (isWorkFileUrl(url.toString(), workFilePath()))
        return fail(tr("%1 is the work file itself; give the page it was made from").arg(m_address));

    // Resetting first means no state from earlier carries over; the two flags are then set before
    // the first Navigate.
    Global = GlobalState {};
    Global.WatchNavigate = 1;
    Global.PushHistory = 1;

    WebBrowser screen;
    // The widget takes the model's browser size, converted from twips to pixels.
    screen.setFixedSize(twips::toPixels(m_model->browserWidth), twips::toPixels(m_model->browserHeight));
    PageCycle cycle(&screen);
    cycle.setUserAgent(QString::fromLatin1(m_model->userAgent));
    QUrl shownUrl = url;
    auto source = m_sourceOptions.source();
    if (!source)
        return fail(tr("cannot show %1: %2").arg(m_address, source.error()));
    // A null pointer means no archive or WARC source was asked for, so none is installed.
    if (*source)
        cycle.sources()->use(std::move(*source));
    // A folder is served as a site, and the site's root replaces the address to show.
    if (QFileInfo(m_address).isDir()) {
        auto site = SiteFolder::open(m_address);
        if (!site)
            return fail(tr("cannot show %1: %2").arg(m_address, site.error()));
        shownUrl = (*site)->root();
        cycle.sources()->use(std::move(*site));
    }

    std::optional<bool> shown;
    // Stored in an optional, so "no answer yet" stays distinct from "failed".
    QObject::connect(&cycle, &PageCycle::pageShown, &screen, [&](bool ok) { shown = ok; });
    bool loaded = false;
    // Only a successful load of the work file, after a successful pageShown, counts as loaded;
    // loads of anything else are ignored.
    QObject::connect(screen.view(), &QWebEngineView::loadFinished, &screen, [&](bool ok) {
        if (ok && shown.value_or(false) && isWorkFileUrl(screen.view()->url().toString(), workFilePath()))
            loaded = true;
    });

    screen.show(); // on the off-screen platform: nothing appears
    screen.Navigate(shownUrl.toString(), true);
    // Two waits in turn: the cycle must answer within kShowWaitMs, then the work file must load
    // within kLoadWaitMs.
    if (!waitUntil([&] { return shown.has_value(); }, kShowWaitMs))
        return fail(tr("cannot show %1: no answer in time").arg(m_address));
    if (!*shown)
        return fail(tr("cannot show %1: %2").arg(m_address, cycle.failureDetail()));
    if (!waitUntil([&] { return loaded; }, kLoadWaitMs))
        return fail(tr("cannot show %1: the converted page %2 did not load").arg(m_address, workFilePath()));

    const QImage shot = settledGrab(&screen);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded in memory first, so the file is written only once the whole picture has
    // been made.
    if (!buffer.open(QIODevice::WriteOnly) || !shot.save(&buffer, "PNG"))
        return fail(tr("cannot write %1: the picture could not be made").arg(m_out));
    if (const auto written = WholeFileWriter(m_out, WholeFileWriter::Link::Replace).write(png); !written)
        return fail(tr("cannot write %1: %2").arg(m_out, written.error()));
    return 0;
}

namespace {

// A page's bytes and where it was found, for the dot screen: a local file
// read as it is, anything else fetched through the source.
struct Fetched {
    QByteArray body;
    // The address the source says the answer stands for; pictures on the page are resolved against
    // it.
    QUrl address;
};

Expected<Fetched, QString> fetchThrough(PageFetcher& fetcher, const PageSource& source, const QUrl& original)
{
    // The source rewrites the request and decides which redirects are followed.
    const FetchResult result = fetcher.fetchAndWait(
        source.requestFor(original), [&source](const QUrl& to) { return source.keepsRedirect(to); });
    if (!result)
        return Unexpected(result.error().reason);
    // Any status of 400 or above is a failure, reported for example as "HTTP 404".
    if (result->httpStatus >= 400)
        return Unexpected(QStringLiteral("HTTP %1").arg(result->httpStatus));
    // An empty final address falls back to the address that was asked for.
    const SourcedAddress found = source.answered(result->address.isEmpty() ? original : result->address);
    auto body = source.pageBytes(result->body, kMaxPageBytes);
    if (!body)
        return Unexpected(fetchError(FetchFailure::BadEncoding).reason);
    return Fetched {std::move(*body), found.original};
}

} // namespace

int ShotCommand::runHandset() const
{
    auto sourced = m_sourceOptions.source();
    if (!sourced)
        return fail(sourced.error());
    SourceChoice sources;
    if (*sourced)
        sources.use(std::move(*sourced));
    // The model pointer picks the letter: DF gives 'D', P gives 'P', and any other model gives
    // 'N'. The screen facts for that letter give the dot size.
    const char letter = m_model == &HandsetModels::DF ? 'D' : m_model == &HandsetModels::P ? 'P' : 'N';
    const facts::ScreenFact* screen = facts::screenFor(letter);
    const bool several = m_addresses.size() > 1;
    // The folder is made only for several addresses; with one address, -o names the file itself.
    if (several && !QDir().mkpath(m_out))
        return fail(tr("cannot write to the folder %1").arg(m_out));
    PageFetcher fetcher;
    // The page and its pictures asked for as the model asked for them.
    fetcher.setUserAgent(m_model->userAgent);
    int failures = 0;
    for (const QString& given : m_addresses) {
        // Reports one address's failure and counts it; the loop then goes on with the next
        // address.
        const auto failed = [&](const QString& why) {
            commandline::fail("shot", tr("cannot show %1: %2").arg(given, why));
            ++failures;
        };
        QUrl address = GivenAddress::of(given, QDir::currentPath()).address();
        std::unique_ptr<SiteFolder> site;
        // A folder gets its own SiteFolder, kept in site for this pass because source may refer to
        // it.
        if (QFileInfo(given).isDir()) {
            auto opened = SiteFolder::open(given);
            if (!opened) {
                failed(opened.error());
                continue;
            }
            address = (*opened)->root();
            site = std::move(*opened);
        }
        // The folder's own site takes priority; otherwise the source chosen from the options is
        // used.
        const PageSource& source = site ? static_cast<const PageSource&>(*site) : sources.current();
        const auto page = fetchThrough(fetcher, source, address);
        if (!page) {
            failed(page.error());
            continue;
        }
        // Kept in Shift JIS so it resolves the Shift JIS src values that the layout passes in.
        const std::string base = toShiftJis(page->address.toString());
        // Its pictures, each asked for and made two-tone once, by the
        // screen's rules: a web page's from the web only, within the page's
        // frame budget; a first frame is all a picture shows.
        QHash<QString, dots::TwoTonePicture> pictures;
        // One budget is shared by all the pictures of this page.
        dots::FrameBudget budget;
        const auto lookup = [&](std::string_view src) -> std::optional<PictureFacts> {
            const QString at = fromShiftJis(resolveLink(base, src));
            auto found = pictures.find(at);
            if (found == pictures.end()) {
                const QUrl original(at);
                dots::TwoTonePicture made;
                // mayAsk() decides from the picture's and the page's addresses whether the picture
                // is fetched at all.
                if (dots::mayAsk(original, page->address)) {
                    if (const auto got = fetchThrough(fetcher, source, original))
                        made = dots::twoTonePicture(got->body, screen->animatesGif, false, &budget);
                }
                found = pictures.insert(at, made);
            }
            // A picture that is not shown gives the layout no facts, as if it had none.
            if (!found->shown())
                return std::nullopt;
            return PictureFacts {found->size.width(), found->size.height(), found->bytes};
        };
        const PageLayout layout = layoutPage(
            std::string_view(page->body.constData(), std::size_t(page->body.size())), screen->widthDots, lookup);
        QList<QImage> drawn;
        for (const LayoutPicture& p : layout.pictures)
            drawn << pictures.value(fromShiftJis(resolveLink(base, p.src))).frames.value(0);
        DotPainter::Screen dots;
        dots.widthDots = screen->widthDots;
        // The whole page, as scrolling through it would show it, or its top.
        dots.heightDots = m_wholePage ? std::max(screen->heightDots, layout.heightDots()) : screen->heightDots;
        const QImage picture = DotPainter::paint(layout, dots, &DotScreen::glyphFor, drawn);
        QByteArray png;
        QBuffer buffer(&png);
        // Nearest-pixel doubling draws each dot as 2x2 pixels, so 96x72 dots become 192x144
        // pixels.
        const QImage enlarged = picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!buffer.open(QIODevice::WriteOnly) || !enlarged.save(&buffer, "PNG")) {
            failed(tr("the picture could not be made"));
            continue;
        }
        // With several addresses, each file is named from its address's base name in the folder,
        // so "pages/top.htm" is written as FOLDER/top.png.
        const QString out
            = several ? QDir(m_out).filePath(QFileInfo(given).completeBaseName() + QStringLiteral(".png")) : m_out;
        if (const auto written = WholeFileWriter(out, WholeFileWriter::Link::Replace).write(png); !written)
            failed(tr("cannot write %1: %2").arg(out, written.error()));
    }
    // Every address is tried; the status is 1 if any of them failed.
    return failures ? kExitFailure : 0;
}

} // namespace orvane
