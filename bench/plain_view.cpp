// The peer orvane is measured against: a plain web view, its own window of
// the handset screen's size, loading the page directly by its address. Same
// server, page, painted test and statistics as page_cycle_bench.cpp.
//
//   plain_view [--size=WxH] [--runs=N] [--warmup=N]   timed loads, 5 KB and 100 KB
//   plain_view [--size=WxH] --memory[=A:B:...]        tree memory after A, B, ... loads (20, 200, 400)
//   plain_view [--size=WxH] --show                    shows the view until ended (start-up, timed by run_all.sh)
//   plain_view --converted [--size=WxH] [--runs=N]    timed loads of the same pages converted by
//                                                     orvane, from files on disk, with its emoji
//                                                     pictures and its font: what drawing the
//                                                     converted page costs by itself
//
// Painted: loadFinished(ok) of the address, then the first grab of the view
// that shows text and differs from the previous page's, as in
// page_cycle_bench.cpp; each load follows the previous page directly.

#include "BenchSupport.h"
#include "support/HeadlessWebEngine.h"

#include "core/PageConverter.h"
#include "core/UrlBases.h"
#include "pipeline/EmojiPictures.h"
#include "pipeline/ScreenRequests.h"
#include "pipeline/WebBrowser.h"
#include "pipeline/WorkFile.h"

#include <cstring>
#include <vector>

#include "support/TestHttpServer.h"

#include <QWebEngineProfile>
#include <QWebEngineView>

using orvane::test::TestHttpServer;

namespace {

struct Args {
    QSize size {225, 328};
    int runs = 50;
    int warmup = 3;
    bool show = false;
    bool converted = false;
    std::vector<int> memoryAt; // page counts to read memory after
};

Args parse(const QStringList& args)
{
    Args a;
    for (const QString& arg : args.mid(1)) {
        if (arg.startsWith(QLatin1String("--size="))) {
            const QStringList wh = arg.mid(7).split(QLatin1Char('x'));
            a.size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (arg.startsWith(QLatin1String("--runs=")))
            a.runs = arg.mid(7).toInt();
        else if (arg.startsWith(QLatin1String("--warmup=")))
            a.warmup = arg.mid(9).toInt();
        else if (arg == QLatin1String("--show"))
            a.show = true;
        else if (arg == QLatin1String("--converted"))
            a.converted = true;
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

class LoadBench {
public:
    explicit LoadBench(QWebEngineView& view)
        : m_view(view)
    {
        QObject::connect(&m_view, &QWebEngineView::loadFinished, [this](bool ok) {
            if (ok && m_view.url() == m_target)
                m_loaded = true;
        });
    }

    double run(const QString& url)
    {
        m_target = QUrl(url);
        m_loaded = false;
        QElapsedTimer clock;
        clock.start();
        m_view.load(m_target);
        const bool ok = bench::spinUntil([&] { return m_loaded && m_painted(&m_view); });
        m_painted.keep();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::fprintf(stderr, "load failed for %s (%s)\n", qPrintable(url), m_loaded ? "never painted" : "never loaded");
            return -1;
        }
        return elapsed;
    }

private:
    QWebEngineView& m_view;
    QUrl m_target;
    bool m_loaded = false;
    bench::PaintedTest m_painted;
};

// The pages as orvane's converter writes them, in files of the current
// folder beside an empty gif/ (the pictures are drawn, as orvane draws them).
QString convertedFile(const TestHttpServer& server, int kilobytes, int run)
{
    const QString name = QStringLiteral("converted%1%2.htm").arg(kilobytes).arg(QLatin1Char(bench::pageVariant(kilobytes, run)));
    if (!QFile::exists(name)) {
        orvane::PageState state;
        const auto bases = orvane::deriveUrlBases(server.url(bench::pagePath(kilobytes, run)).toStdString());
        state.SiteRoot = bases->SiteRoot;
        state.BaseDir = bases->BaseDir;
        const QByteArray page = bench::portalPage(std::size_t(kilobytes) * 1024, bench::pageVariant(kilobytes, run));
        const std::string work = std::string(orvane::kWorkFileCharset)
            + orvane::ConvertPageText(std::string_view(page.constData(), std::size_t(page.size())), state);
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(work.data(), qint64(work.size())) != qint64(work.size()))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
    }
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(name)).toString();
}

// The view set as orvane sets its screen: its settings, the emoji
// pictures drawn, and the repaint nudge it gives each page.
void likeTheScreen(QWebEngineView& view)
{
    WebBrowser::applyScreenSettings(view.page()->settings());
    QWebEngineProfile* profile = view.page()->profile();
    // The nudge orvane's screen gives each page it shows.
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view](bool ok) {
        if (ok)
            WebBrowser::repaintWhole(view.page());
    });
    new EmojiPictures(profile, &view);
    profile->setUrlRequestInterceptor(new ScreenRequests(nullptr, EmojiPictures::schemeRegistered(), &view));
}

} // namespace

int main(int argc, char* argv[])
{
    orvane::test::prepareWebEngineEnvironment();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory", 8) == 0)
            bench::exposeGarbageCollector();
        if (std::strcmp(argv[i], "--converted") == 0)
            EmojiPictures::registerScheme(); // before the application, as the engine asks
    }
    QApplication app(argc, argv);
    const Args args = parse(app.arguments());

    QWebEngineView view;
    (void)view.page(); // created now, as orvane creates its page with the window
    view.resize(args.size);
    view.show();

    // Start-up is timed from outside, up to the window's mapping, as orvane's is.
    if (args.show)
        return app.exec();

    TestHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    bench::serveSite(server);
    LoadBench bench(view);
    if (args.converted) {
        QTemporaryDir folder;
        QDir::setCurrent(folder.path());
        QDir().mkdir(QStringLiteral("gif"));
        likeTheScreen(view);
        for (int i = 0; i < args.warmup; ++i) {
            bench.run(convertedFile(server, 5, i));
            bench.run(convertedFile(server, 100, i));
        }
        for (const auto& [name, kilobytes] : {std::pair {"cycle_5KB", 5}, std::pair {"cycle_100KB", 100}}) {
            std::vector<double> times;
            int failures = 0;
            for (int i = 0; i < args.runs; ++i) {
                const double t = bench.run(convertedFile(server, kilobytes, i));
                if (t < 0)
                    ++failures;
                else
                    times.push_back(t);
            }
            bench::printResult(name, times);
            std::printf("FAILURES %s %d\n", name, failures);
        }
        return 0;
    }
    const auto small = [&](int run) { return server.url(bench::pagePath(5, run)); };
    const auto large = [&](int run) { return server.url(bench::pagePath(100, run)); };

    const auto load = [&](const QString& url) { return bench.run(url); };
    if (!args.memoryAt.empty()) {
        bench::measureMemory(load, server, args.memoryAt, [&] { bench::collectGarbage(view.page()); });
        return 0;
    }

    for (int i = 0; i < args.warmup; ++i) {
        bench.run(small(i));
        bench.run(large(i));
    }
    bench::measureSizes(load, server, args.runs);
    return 0;
}
