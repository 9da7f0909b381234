// The page cycle in the real main window, headless: from Navigate of an
// address to the converted page painted on the screen. The page comes from a
// local HTTP server this program starts; plain_view.cpp does the same with a
// plain web view so that run_all.sh can put the two side by side.
//
//   orvane_bench_cycle [--runs=N] [--warmup=N] [--trace] [--samples] [--gif]   timed cycles, 5 KB and 100 KB
//   orvane_bench_cycle --memory[=A:B:...]                  tree memory after A, B, ... cycles (20, 200, 400)
//   orvane_bench_cycle --warc=FILE [--pages=URL1,URL2] [--runs=N]   two pages of a WARC archive against the
//                                                          same bytes from the local server
//
// Painted: the load of the work file completed, then the first grab of the view
// that shows text and differs from the previous page's (pages alternate
// between two variants that differ at the top, so the old page cannot pass
// for the new). The cycles follow each other as a user's pages do: the
// screen goes from one converted page to the next address.

#include "BenchSupport.h"
#include "WarcBenchSupport.h"

#include "handset/FrmMain.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "source/WarcArchive.h"
#include "source/WarcServer.h"
#include "state/Global.h"
#include "support/HandsetApplication.h"
#include "support/TestHttpServer.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <memory>
#include <optional>

#include <cstring>
#include <vector>

using orvane::test::TestHttpServer;

namespace {

struct Args {
    int runs = 50;
    int warmup = 3;
    bool trace = false;
    bool samples = false; // one line per cycle, for a look at the spread
    bool gif = false;
    std::vector<int> memoryAt; // page counts to read memory after; none: timed mode
    QString warc; // an archive to compare with the live server
    QStringList pages; // its pages to show; none: the first two of its index
};

Args parse(const QStringList& args)
{
    Args a;
    for (const QString& arg : args.mid(1)) {
        if (arg.startsWith(QLatin1String("--runs=")))
            a.runs = arg.mid(7).toInt();
        else if (arg.startsWith(QLatin1String("--warmup=")))
            a.warmup = arg.mid(9).toInt();
        else if (arg == QLatin1String("--trace"))
            a.trace = true;
        else if (arg == QLatin1String("--samples"))
            a.samples = true;
        else if (arg == QLatin1String("--gif"))
            a.gif = true;
        else if (arg.startsWith(QLatin1String("--warc=")))
            a.warc = arg.mid(7);
        else if (arg.startsWith(QLatin1String("--pages=")))
            a.pages = arg.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (arg == QLatin1String("--memory"))
            a.memoryAt = {20, 200, 400};
        else if (arg.startsWith(QLatin1String("--memory="))) {
            for (const QString& count : arg.mid(9).split(QLatin1Char(':')))
                a.memoryAt.push_back(count.toInt());
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(arg));
            std::exit(2);
        }
    }
    return a;
}

// Step times of one cycle, in ms from Navigate; -1 when not seen.
struct Trace {
    double before = -1, viewRequest = -1, fetchRequest = -1, fetched = -1, shown = -1, workStarted = -1,
           workLoaded = -1, painted = -1;
};

class CycleBench {
public:
    CycleBench(FrmMain& window, TestHttpServer& server)
        : m_window(window)
        , m_server(server)
    {
        QWebEngineView* view = m_window.browser()->view();
        // The work file's own load, not the end of the hidden view's load of
        // the address, which may come after the work file was asked for.
        QObject::connect(m_window.browser(), &WebBrowser::DocumentComplete, [this](const QUrl& url, bool ok) {
            if (ok && url.isLocalFile()) {
                m_workLoaded = true;
                m_trace.workLoaded = ms();
                m_trace.workStarted = m_lastStarted;
            }
        });
        // The view emits loadStarted once per burst of loading: the hidden
        // navigation starts it and the work file rides on it.
        QObject::connect(view, &QWebEngineView::loadStarted, [this] { m_lastStarted = ms(); });
        QObject::connect(m_window.browser(), &WebBrowser::BeforeNavigate2, [this](const QString&) {
            if (m_trace.before < 0)
                m_trace.before = ms();
        });
        QObject::connect(m_window.cycle->Inet, &orvane::PageFetcher::finished, [this] { m_trace.fetched = ms(); });
        QObject::connect(m_window.cycle, &PageCycle::pageShown, [this](bool ok) {
            m_trace.shown = ms();
            m_failed = m_failed || !ok;
        });
        QObject::connect(&m_server, &TestHttpServer::requestReceived, [this](const TestHttpServer::Request& r) {
            if (!r.path.startsWith("/i/portal"))
                return;
            // The view's own navigation says what it fetches for; our fetch does not.
            if (r.hasHeader("Sec-Fetch-Mode"))
                m_trace.viewRequest = ms();
            else
                m_trace.fetchRequest = ms();
        });
    }

    // One timed cycle; returns ms from Navigate to painted, -1 on failure.
    double run(const QString& url)
    {
        m_trace = Trace {};
        m_lastStarted = -1;
        m_workLoaded = false;
        m_failed = false;
        QWebEngineView* view = m_window.browser()->view();
        m_clock.start();
        m_window.browser()->Navigate(url);
        const bool ok = bench::spinUntil([&] { return m_workLoaded && m_painted(view); });
        m_painted.keep();
        m_trace.painted = ms();
        if (!ok || m_failed) {
            // What the page holds, against what the screen shows.
            // Shared state: the answer may come after the wait gave up.
            auto answer = std::make_shared<std::optional<QString>>();
            view->page()->toPlainText([answer](const QString& t) { *answer = t; });
            bench::spinUntil([&] { return answer->has_value(); }, 2000);
            const QString text = answer->value_or(QString());
            std::fprintf(stderr,
                "cycle failed for %s: work file loaded %d, failure page %d, screen %s, view at %s,"
                " page starts %s\n",
                qPrintable(url), m_workLoaded, m_failed, m_painted.state().c_str(), qPrintable(view->url().toString()),
                qPrintable(text.left(16).simplified()));
            return -1;
        }
        return m_trace.painted;
    }

    const Trace& trace() const { return m_trace; }

private:
    double ms() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    FrmMain& m_window;
    TestHttpServer& m_server;
    QElapsedTimer m_clock;
    Trace m_trace;
    bool m_workLoaded = false;
    double m_lastStarted = -1;
    bench::PaintedTest m_painted;
    bool m_failed = false;
};

void printTrace(const char* name, const std::vector<Trace>& traces)
{
    const auto column = [&](double Trace::*field) {
        std::vector<double> v;
        for (const Trace& t : traces)
            if (t.*field >= 0)
                v.push_back(t.*field);
        return bench::stats(v).median;
    };
    std::printf(
        "TRACE %s median ms from Navigate: BeforeNavigate2 %.1f | view request %.1f | our fetch request %.1f"
        " | fetched %.1f | pageShown %.1f | view loadStarted %.1f | work file loadFinished %.1f | painted %.1f\n",
        name, column(&Trace::before), column(&Trace::viewRequest), column(&Trace::fetchRequest),
        column(&Trace::fetched), column(&Trace::shown), column(&Trace::workStarted), column(&Trace::workLoaded),
        column(&Trace::painted));
    std::fflush(stdout);
}

// Pages of a WARC archive shown through the archive (as `orvane --warc`
// shows them, the newest capture, so by the archive's redirect to it)
// against the same bytes, and the same pictures, from the local server.
// The cycles go archive A, archive B, live A, live B, ...: every page
// follows the other one, and both sides share the machine's ups and downs.
int compareWithArchive(const Args& args, FrmMain& window, TestHttpServer& server, CycleBench& bench)
{
    auto opened = orvane::WarcServer::open({args.warc});
    if (!opened) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(args.warc), qPrintable(opened.error()));
        return 1;
    }
    const auto archive = std::make_unique<orvane::WarcArchive>(std::move(*opened), QString());
    QStringList pages = args.pages;
    if (pages.isEmpty())
        for (const orvane::CdxjEntry& entry : warcbench::firstPages(orvane::WarcServer::indexPathFor(args.warc), 2))
            pages << QString::fromStdString(entry.url);
    if (pages.size() != 2) {
        std::fprintf(stderr, "--warc needs two pages of the archive (--pages=URL1,URL2)\n");
        return 2;
    }

    QNetworkAccessManager network;
    // The archive's answer served by the local server at the same path.
    const auto copy = [&](const QUrl& original) -> std::optional<QByteArray> {
        const warcbench::Fetched got = warcbench::fetch(network, archive->requestFor(original));
        if (got.status != 200)
            return std::nullopt;
        TestHttpServer::Response response;
        response.headers = {{"Content-Type", got.contentType}};
        response.body = got.body;
        server.setRoute(original.path(), response);
        return got.body;
    };
    static const QRegularExpression picture(
        QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
    QStringList live;
    for (const QString& page : pages) {
        const QUrl original(page);
        const auto body = copy(original);
        if (!body) {
            std::fprintf(stderr, "the archive has no page %s\n", qPrintable(page));
            return 1;
        }
        for (auto found = picture.globalMatch(QString::fromLatin1(*body)); found.hasNext();) {
            const QUrl image = original.resolved(QUrl(found.next().captured(1)));
            if (image.host() != original.host())
                continue;
            if (copy(image))
                std::printf("PICTURE %s\n", qPrintable(image.toString()));
            else
                std::fprintf(stderr, "the archive has no picture %s\n", qPrintable(image.toString()));
        }
        live << server.url(original.path());
        std::printf("PAGE %s live %s\n", qPrintable(page), qPrintable(live.back()));
    }
    if (live[0] == live[1]) {
        std::fprintf(stderr, "the two pages need different paths for the local server\n");
        return 2;
    }

    const auto cycle = [&](bool fromArchive, int page) {
        window.useSource(
            // The same files each time: their server stays open between turns.
            fromArchive ? std::unique_ptr<orvane::PageSource>(archive->atDate(archive->date())) : nullptr);
        return bench.run(fromArchive ? pages[page] : live[page]);
    };
    for (int i = 0; i < args.warmup; ++i)
        for (bool fromArchive : {true, false})
            for (int page : {0, 1})
                cycle(fromArchive, page);
    std::vector<double> times[2];
    std::vector<Trace> traces[2];
    int failures[2] = {0, 0};
    for (int round = 0; round < std::max(1, args.runs / 2); ++round)
        for (bool fromArchive : {true, false})
            for (int page : {0, 1}) {
                const double t = cycle(fromArchive, page);
                if (t < 0) {
                    ++failures[fromArchive];
                    continue;
                }
                times[fromArchive].push_back(t);
                traces[fromArchive].push_back(bench.trace());
            }
    window.useSource(nullptr); // before the archive goes
    bench::printResult("cycle_warc", times[1]);
    bench::printResult("cycle_live", times[0]);
    bench::printValue("cycle_warc_minus_live", bench::stats(times[1]).median - bench::stats(times[0]).median);
    std::printf("FAILURES cycle_warc %d\nFAILURES cycle_live %d\n", failures[1], failures[0]);
    if (args.trace) {
        printTrace("warc", traces[1]);
        printTrace("live", traces[0]);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The headless set-up first, so that a memory run's flag adds to it.
    orvane::test::prepareWebEngineEnvironment();
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--memory", 8) == 0)
            bench::exposeGarbageCollector();
    orvane::test::HandsetApplication handset(argc, argv);
    const Args args = parse(handset.app().arguments());

    // --gif puts pictures in gif/; by default the program draws the emoji.
    const bench::ScratchPlace scratch;
    if (args.gif)
        for (int code : bench::portalEmojiCodes())
            QFile::copy(QStringLiteral(ORVANE_SAMPLE_DIR "/img/logo.gif"), QStringLiteral("gif/%1.gif").arg(code));

    TestHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    bench::serveSite(server);

    Global = GlobalState {};
    FrmMain window;
    window.Form_Load();
    window.show();
    CycleBench bench(window, server);
    const auto small = [&](int run) { return server.url(bench::pagePath(5, run)); };
    const auto large = [&](int run) { return server.url(bench::pagePath(100, run)); };

    if (!args.warc.isEmpty())
        return compareWithArchive(args, window, server, bench);

    const auto load = [&](const QString& url) { return bench.run(url); };
    if (!args.memoryAt.empty()) {
        bench::measureMemory(load, server, args.memoryAt, [&] { bench::collectGarbage(window.browser()->page()); });
        return 0;
    }

    for (int i = 0; i < args.warmup; ++i) {
        bench.run(small(i));
        bench.run(large(i));
    }
    // The screen's size once laid out, for the plain view to match.
    std::printf("SCREEN %dx%d\n", window.browser()->view()->width(), window.browser()->view()->height());
    std::vector<Trace> traces;
    bench::measureSizes(
        load, server, args.runs,
        [&](const char* name) {
            traces.push_back(bench.trace());
            if (args.samples) {
                const Trace& t = traces.back();
                std::printf("SAMPLE %s before %.1f view_req %.1f fetch_req %.1f fetched %.1f started %.1f loaded %.1f "
                            "painted %.1f\n",
                    name, t.before, t.viewRequest, t.fetchRequest, t.fetched, t.workStarted, t.workLoaded, t.painted);
            }
        },
        [&](const char* name) {
            if (args.trace)
                printTrace(name, traces);
            traces.clear();
        });
    return 0;
}
