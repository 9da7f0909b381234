// Soak of the real main window's page cycle, headless: many pages in a row
// against a local HTTP server this program starts, to catch what a short test
// cannot: a screen left hidden, a crash of the program or of the web
// engine's processes, memory that keeps climbing.
//
//   orvane_soak [--cycles=N] [--cycle-limit=S] [--max-minutes=M] [--no-settle] [--verbose]
//
// The pages, taken in turn: the converter fuzz corpus' inputs (their first
// line is the address the fuzzer converts them for; the rest is the body),
// the sample site, generated pages (many links, dense emoji, references,
// broken markup, a 1 MB portal page), and failures: a 404 and a 500 page, a
// route that closes mid-body and one that never answers (with a short fetch
// time-out). Every 50th cycle goes to a port nothing listens on.
//
// Each cycle: Navigate,
// wait for pageShown (limit --cycle-limit, 20 s), then for the shown page's
// own load (5 s) so that every page really goes through the engine; with
// --no-settle the next address comes at once, over the work file's load. A cycle
// without pageShown is "stuck"; the screen must not be left hidden then.
// Memory: the sum of VmRSS over this process and every process below it,
// every 100 cycles. Exits 0 unless the server cannot start; the verdict is
// printed, the caller watches the exit status for crashes.

#include "BenchSupport.h"

#include "handset/FrmMain.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "state/Global.h"
#include "support/HandsetApplication.h"
#include "support/TestHttpServer.h"

#include <QDirIterator>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using orvane::test::TestHttpServer;

namespace {

struct Args {
    int cycles = 1000;
    int cycleLimitMs = 20000;
    int maxMinutes = 30;
    bool verbose = false;
    bool settle = true; // wait for the shown page's own load
};

Args parse(const QStringList& args)
{
    Args a;
    for (const QString& arg : args.mid(1)) {
        if (arg.startsWith(QLatin1String("--cycles=")))
            a.cycles = arg.mid(9).toInt();
        else if (arg.startsWith(QLatin1String("--cycle-limit=")))
            a.cycleLimitMs = arg.mid(14).toInt() * 1000;
        else if (arg.startsWith(QLatin1String("--max-minutes=")))
            a.maxMinutes = arg.mid(14).toInt();
        else if (arg == QLatin1String("--verbose"))
            a.verbose = true;
        else if (arg == QLatin1String("--no-settle"))
            a.settle = false;
        else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(arg));
            std::exit(2);
        }
    }
    return a;
}

// What a cycle is expected to end in.
enum class Expect { Page, ErrorPage };

struct Target {
    std::string kind; // the row of the summary
    QString path; // route asked for (empty: the refused port)
    Expect expect = Expect::Page;
    QString detail; // for error pages: failureDetail() should contain this
    bool shortTimeout = false;
};

constexpr int kShortTimeoutMs = 500;
constexpr int kSettleMs = 5000;

// ------------------------------------------------------------ the pages

QByteArray manyLinksPage()
{
    static const char* const kKeys = "1234567890*#";
    QByteArray page = "<html><head><title>\x83\x8A\x83\x93\x83N</title></head><body>\r\n"; // リンク
    for (int n = 0; n < 600; ++n) {
        const QByteArray id = QByteArray::number(n);
        switch (n % 4) {
        case 0:
            page += "<a href=\"p" + id + ".html\" accesskey=\"" + kKeys[n % 12] + "\">";
            break;
        case 1:
            page += "<A HREF=/i/top/p" + id + ".html>";
            break;
        case 2:
            page += "<a href=\"http://example.org/x/" + id + "\">";
            break;
        default:
            page += "<a href=\"../up/" + id + ".html?a=1&amp;b=2\" accesskey=" + kKeys[n % 12] + ">";
            break;
        }
        page += "&#" + QByteArray::number(63879 + n % 10) + ";\x83\x8A\x83\x93\x83N" + id + "</a><br>\r\n";
    }
    return page + "</body></html>\r\n";
}

QByteArray denseEmojiPage()
{
    QByteArray page = "<html><body>\r\n";
    for (int n = 0; n < 4000; ++n) {
        // Raw two-byte codes across both lead bytes, and references to them.
        const int lead = (n % 2) ? 0xF9 : 0xF8;
        const int trail = 0x40 + n % 0xBC;
        if (trail == 0x7F)
            continue;
        page += char(lead);
        page += char(trail);
        if (n % 3 == 0)
            page += "&#" + QByteArray::number(63647 + n % 250) + ";";
        if (n % 40 == 39)
            page += "<br>\r\n";
    }
    return page + "</body></html>\r\n";
}

QByteArray referencesPage()
{
    QByteArray page = "<html><body>\r\n";
    static const char* const kOdd[] = {"&#;", "&#x;", "&#99999999999;", "&#63647", "&#6364>", "&amp;", "&lt;&gt;",
        "&nbsp;", "&#x F89F;", "&#xF89F;", "&#0;", "&#-1;", "&&#63648;", "&#636470;", "&#12354;"};
    for (int n = 0; n < 3000; ++n) {
        page += kOdd[n % (sizeof kOdd / sizeof *kOdd)];
        page += "&#" + QByteArray::number(63647 + n % 300) + ";";
        if (n % 20 == 19)
            page += "<br>\r\n";
    }
    return page + "</body></html>\r\n";
}

// Markup cut anywhere, stray lead bytes, a NUL, a line with no '>' at all.
QByteArray brokenPage()
{
    QByteArray page = "<html><body><a href=\"x.html\" accesskey=\"1\">\x82</a><img src=\"a.gif\"<br>";
    static const char kOdd[] = "\x00\xF8\xF9<p \x81\x40HREF=\"y\">";
    page += QByteArray(kOdd, sizeof kOdd - 1);
    page += QByteArray(20000, 'a');
    page += "<a href=\"z.html\" accesskey=\"";
    page += "\xF8";
    return page;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The path part of a corpus' first-line address, made safe to send as it is:
// the address names odd bytes on purpose (quotes, raw Shift-JIS).
QString corpusPath(const QByteArray& address)
{
    QByteArray path = "/";
    const int scheme = address.indexOf("://");
    if (scheme >= 0) {
        const int slash = address.indexOf('/', scheme + 3);
        if (slash >= 0)
            path = address.mid(slash);
    }
    return QString::fromLatin1(path.toPercentEncoding("/!$&'()*+,;=:@-._~"));
}

struct Site {
    std::vector<Target> rotation; // taken in turn
    Target refused;
};

Site buildSite(TestHttpServer& server, quint16 refusedPort, QString& refusedUrl)
{
    Site site;
    TestHttpServer::Response page;
    page.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}};
    const auto add = [&](const std::string& kind, const QString& path, const QByteArray& body) {
        page.body = body;
        server.setRoute(path, page);
        site.rotation.push_back(Target {kind, path, Expect::Page, {}, false});
    };

    // Fuzz corpus: served under the path its address names.
    QDir corpus(QStringLiteral(ORVANE_FUZZ_CORPUS_DIR "/converter"));
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        const QByteArray all = fileBytes(corpus.filePath(name));
        const int newline = all.indexOf('\n');
        const QByteArray address = all.left(newline < 0 ? all.size() : newline).trimmed();
        const QByteArray body = newline < 0 ? QByteArray() : all.mid(newline + 1);
        add("corpus", QStringLiteral("/corpus/") + name + corpusPath(address), body);
    }

    // The sample site under /i/, with its logo where its pages look for it.
    QDirIterator sample(
        QStringLiteral(ORVANE_SAMPLE_DIR), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    std::vector<QString> samples;
    while (sample.hasNext())
        samples.push_back(sample.next());
    std::sort(samples.begin(), samples.end());
    for (const QString& file : samples)
        add("sample", QStringLiteral("/i/") + QDir(QStringLiteral(ORVANE_SAMPLE_DIR)).relativeFilePath(file),
            fileBytes(file));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = fileBytes(QStringLiteral(ORVANE_SAMPLE_DIR "/img/logo.gif"));
    for (const char* path : {"/i/img/logo.gif", "/img/logo.gif", "/logo.gif"})
        server.setRoute(QString::fromLatin1(path), gif);

    // Generated.
    add("generated", QStringLiteral("/gen/links.html"), manyLinksPage());
    add("generated", QStringLiteral("/gen/emoji.html"), denseEmojiPage());
    add("generated", QStringLiteral("/gen/refs.html"), referencesPage());
    add("generated", QStringLiteral("/gen/broken.html"), brokenPage());
    add("generated", QStringLiteral("/gen/empty.html"), QByteArray());
    add("generated", QStringLiteral("/gen/portal5k.html"), bench::portalPage(5 * 1024, 'A'));
    add("generated", QStringLiteral("/gen/portal100k.html"), bench::portalPage(100 * 1024, 'C'));
    add("generated", QStringLiteral("/gen/portal1m.html"), bench::portalPage(1024 * 1024, 'E'));

    // Failures. A server's own error page is still a page: it is converted
    // and shown like any other, not replaced by ours.
    site.rotation.push_back(Target {"http 404", QStringLiteral("/nowhere/missing.html"), Expect::Page, {}, false});
    TestHttpServer::Response error = page;
    error.status = 500;
    error.body = "<html><body>\x83G\x83\x89\x81[ 500 &#63647;</body></html>"; // エラー
    server.setRoute(QStringLiteral("/fail/500.html"), error);
    site.rotation.push_back(Target {"http 500", QStringLiteral("/fail/500.html"), Expect::Page, {}, false});
    TestHttpServer::Response cut = page;
    cut.body = bench::portalPage(20 * 1024, 'G');
    cut.closeMidBody = true;
    server.setRoute(QStringLiteral("/fail/cut.html"), cut);
    site.rotation.push_back(Target {
        "closed mid-body", QStringLiteral("/fail/cut.html"), Expect::ErrorPage, QStringLiteral("closed"), false});
    TestHttpServer::Response silent;
    silent.neverAnswer = true;
    server.setRoute(QStringLiteral("/fail/silent.html"), silent);
    site.rotation.push_back(
        Target {"time-out", QStringLiteral("/fail/silent.html"), Expect::ErrorPage, QStringLiteral("timed out"), true});

    site.refused = Target {"refused port", QString(), Expect::ErrorPage, QStringLiteral("refused"), false};
    refusedUrl = QStringLiteral("http://127.0.0.1:%1/i/index.html").arg(refusedPort);
    return site;
}

// A port on 127.0.0.1 that was free a moment ago and has nothing listening.
quint16 refusedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// --------------------------------------------------------------- counting

struct Row {
    int cycles = 0;
    int pages = 0; // pageShown(true)
    int errorPages = 0; // pageShown(false)
    int unexpected = 0; // the other one of the two, or the wrong reason
    int stuck = 0; // no pageShown within the limit
    int stuckHidden = 0; // ... and the screen left hidden
    int hiddenAfter = 0; // pageShown, yet the screen hidden
    int notSettled = 0; // the shown page's own load did not finish
    int routeMisses = 0; // our fetch did not ask for the route meant
    double totalMs = 0, maxMs = 0;
};

struct MemorySample {
    int cycle;
    double seconds;
    bench::TreeMemory memory;
    std::string parts; // each process's share, to tell which one grows
};

// "main 180.1, renderer 95.3, zygote 20.0, ...": VmRSS in MiB of each process
// below this one, named by the web engine's --type= (or its command name).
std::string treeParts()
{
    const std::vector<long> tree = bench::processTree();
    std::string out;
    for (long pid : tree) {
        const std::string p = std::to_string(pid);
        std::string name = pid == long(getpid()) ? "main" : "";
        if (name.empty()) {
            std::ifstream in("/proc/" + p + "/cmdline");
            std::string arg;
            while (std::getline(in, arg, '\0'))
                if (arg.rfind("--type=", 0) == 0)
                    name = arg.substr(7);
        }
        if (name.empty()) {
            std::ifstream in("/proc/" + p + "/comm");
            std::getline(in, name);
        }
        char figure[32];
        std::snprintf(figure, sizeof figure, " %.1f", double(bench::statusKiB(p, "VmRSS")) / 1024.0);
        out += (out.empty() ? "" : ", ") + name + "[" + p + "]" + figure;
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    orvane::test::HandsetApplication handset(argc, argv);
    const Args args = parse(handset.app().arguments());

    const bench::ScratchPlace scratch;

    TestHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    QString refusedUrl;
    const quint16 deadPort = refusedPort();
    const Site site = buildSite(server, deadPort, refusedUrl);

    Global = GlobalState {};
    FrmMain window;
    window.Form_Load();
    window.show();
    PageCycle* cycle = window.cycle;
    WebBrowser* screen = window.browser();
    QWebEngineView* view = screen->view();
    const int defaultTimeout = cycle->Inet->timeout();

    // Per-cycle state, filled by the signals.
    bool shown = false, shownOk = false, settled = false;
    QString wantedPath;
    bool routeHit = false;
    int renderCrashes = 0;
    std::vector<std::string> notes; // first few oddities, printed at the end

    QObject::connect(cycle, &PageCycle::pageShown, [&](bool ok) {
        shown = true;
        shownOk = ok;
    });
    // The hidden view's own load of the address may end (aborted) after
    // pageShown; only the page put on screen counts: the work file's own
    // load, or the failure page.
    QObject::connect(screen, &WebBrowser::DocumentComplete, [&](const QUrl& url, bool ok) {
        if (shown && shownOk && ok && url.isLocalFile())
            settled = true;
    });
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) {
        if (shown && !shownOk && view->url().scheme() != QLatin1String("http"))
            settled = true;
    });
    QObject::connect(&server, &TestHttpServer::requestReceived, [&](const TestHttpServer::Request& r) {
        // Our fetch carries no Sec-Fetch-Mode; the view's own request does.
        if (!r.hasHeader("Sec-Fetch-Mode") && QString::fromLatin1(r.path) == wantedPath)
            routeHit = true;
    });
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated,
        [&](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
            ++renderCrashes;
            if (notes.size() < 20)
                notes.push_back("render process terminated, status " + std::to_string(int(status)) + " code "
                    + std::to_string(code));
        });

    std::map<std::string, Row> rows;
    std::vector<std::string> order; // rows in first-seen order
    std::vector<MemorySample> memory;
    QElapsedTimer total;
    total.start();
    const qint64 deadlineMs = qint64(args.maxMinutes) * 60 * 1000;
    int done = 0;
    std::size_t next = 0;

    std::printf("soak: %d cycles, %zu pages in turn, refused port %u every 50th, cycle limit %d s%s\n", args.cycles,
        site.rotation.size(), unsigned(deadPort), args.cycleLimitMs / 1000,
        args.settle ? "" : ", next address without waiting for the shown page's load");
    std::fflush(stdout);

    for (int i = 1; i <= args.cycles; ++i) {
        if (total.elapsed() > deadlineMs) {
            std::printf("stopped at the %d-minute limit\n", args.maxMinutes);
            break;
        }
        const Target& target = (i % 50 == 0) ? site.refused : site.rotation[next++ % site.rotation.size()];
        // A query that changes every cycle: no two addresses in a row alike.
        const QString url = target.path.isEmpty() ? refusedUrl + QStringLiteral("?c=%1").arg(i)
                                                  : server.url(target.path) + QStringLiteral("?c=%1").arg(i);
        if (!rows.count(target.kind))
            order.push_back(target.kind);
        Row& row = rows[target.kind];
        ++row.cycles;

        cycle->Inet->setTimeout(target.shortTimeout ? kShortTimeoutMs : defaultTimeout);
        shown = shownOk = settled = false;
        server.clearRequests(); // the server keeps every request: not ours to count as growth
        wantedPath = target.path;
        routeHit = false;

        QElapsedTimer clock;
        clock.start();
        screen->Navigate(url);
        const bool gotShown = bench::spinUntil([&] { return shown; }, args.cycleLimitMs);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        std::string what;
        if (!gotShown) {
            ++row.stuck;
            const bool hidden = !screen->isVisible();
            row.stuckHidden += hidden;
            what = std::string("stuck, screen ") + (hidden ? "HIDDEN" : "visible");
        } else {
            row.totalMs += ms;
            row.maxMs = std::max(row.maxMs, ms);
            (shownOk ? row.pages : row.errorPages)++;
            bool wrong = (target.expect == Expect::Page) != shownOk;
            if (!shownOk && !target.detail.isEmpty() && !cycle->failureDetail().contains(target.detail))
                wrong = true;
            if (wrong) {
                ++row.unexpected;
                what = std::string(shownOk ? "page shown" : "error page shown (")
                    + (shownOk ? "" : qPrintable(cycle->failureDetail() + QLatin1Char(')')));
            }
            if (!screen->isVisible()) {
                ++row.hiddenAfter;
                what += " screen hidden after pageShown";
            }
            if (args.settle && !bench::spinUntil([&] { return settled; }, kSettleMs)) {
                ++row.notSettled;
                what += " shown page not loaded in 5 s (view at " + view->url().toString().left(80).toStdString() + ")";
            }
        }
        if (!target.path.isEmpty() && !routeHit) {
            ++row.routeMisses;
            what += " our fetch did not ask for " + target.path.toStdString();
        }
        if (!what.empty() && notes.size() < 20)
            notes.push_back("cycle " + std::to_string(i) + " " + target.kind + " " + url.toStdString() + ": " + what);
        if (args.verbose)
            std::printf("%4d %-16s %7.1f ms %s%s\n", i, target.kind.c_str(), ms,
                gotShown ? (shownOk ? "page" : "error page") : "STUCK", what.c_str());
        ++done;

        if (i % 100 == 0) {
            // The engine swaps render processes between pages; let the one
            // just left exit so that a sample does not count two.
            bench::spinUntil([] { return false; }, 1500);
            const MemorySample s {i, double(total.elapsed()) / 1000.0, bench::treeMemory(), treeParts()};
            memory.push_back(s);
            std::printf("cycle %4d  %6.1f s  VmRSS sum %7.1f MiB over %d processes\n", s.cycle, s.seconds,
                s.memory.rssMiB, s.memory.processes);
            std::fflush(stdout);
        }
    }
    cycle->Inet->setTimeout(defaultTimeout);
    const double seconds = double(total.elapsed()) / 1000.0;

    // ---------------------------------------------------------- summary
    std::printf("\n%-16s %6s %6s %6s %6s %6s %6s %6s %6s %6s %8s %8s\n", "kind", "cycles", "page", "error", "unexp",
        "stuck", "stHid", "hidAft", "unsetl", "miss", "mean ms", "max ms");
    Row sum;
    for (const std::string& kind : order) {
        const Row& r = rows[kind];
        const int answered = r.pages + r.errorPages;
        std::printf("%-16s %6d %6d %6d %6d %6d %6d %6d %6d %6d %8.0f %8.0f\n", kind.c_str(), r.cycles, r.pages,
            r.errorPages, r.unexpected, r.stuck, r.stuckHidden, r.hiddenAfter, r.notSettled, r.routeMisses,
            answered ? r.totalMs / answered : 0.0, r.maxMs);
        sum.cycles += r.cycles, sum.pages += r.pages, sum.errorPages += r.errorPages, sum.unexpected += r.unexpected;
        sum.stuck += r.stuck, sum.stuckHidden += r.stuckHidden, sum.hiddenAfter += r.hiddenAfter;
        sum.notSettled += r.notSettled, sum.routeMisses += r.routeMisses;
        sum.totalMs += r.totalMs, sum.maxMs = std::max(sum.maxMs, r.maxMs);
    }
    std::printf("%-16s %6d %6d %6d %6d %6d %6d %6d %6d %6d %8.0f %8.0f\n", "all", sum.cycles, sum.pages, sum.errorPages,
        sum.unexpected, sum.stuck, sum.stuckHidden, sum.hiddenAfter, sum.notSettled, sum.routeMisses,
        (sum.pages + sum.errorPages) ? sum.totalMs / (sum.pages + sum.errorPages) : 0.0, sum.maxMs);
    std::printf("(page / error: pageShown(true) / pageShown(false); unexp: not the outcome the kind calls for;"
                " stHid: stuck with the screen hidden; hidAft: hidden after pageShown; unsetl: shown page not"
                " loaded in 5 s; miss: our fetch asked for another path)\n");

    std::printf("\nmemory, VmRSS sum over the process tree:\n");
    for (const MemorySample& s : memory)
        std::printf("  cycle %4d  %7.1f MiB  (%d processes: %s)\n", s.cycle, s.memory.rssMiB, s.memory.processes,
            s.parts.c_str());
    if (memory.size() >= 2) {
        const MemorySample& first = memory.front();
        const MemorySample& last = memory.back();
        // Steady climb: most steps after the first go up.
        int rises = 0;
        for (std::size_t k = 1; k < memory.size(); ++k)
            rises += memory[k].memory.rssMiB > memory[k - 1].memory.rssMiB;
        std::printf("  growth cycle %d -> %d: %+.1f MiB (%+.1f%%), %d of %zu steps up\n", first.cycle, last.cycle,
            last.memory.rssMiB - first.memory.rssMiB,
            100.0 * (last.memory.rssMiB - first.memory.rssMiB) / first.memory.rssMiB, rises, memory.size() - 1);
    }

    std::printf("\nSUMMARY\n");
    std::printf("  cycles done                 %d of %d in %.0f s (%.0f ms per cycle)\n", done, args.cycles, seconds,
        done ? 1000.0 * seconds / done : 0.0);
    std::printf("  converted pages shown       %d\n", sum.pages);
    std::printf(
        "  error pages shown           %d (unexpected outcomes, either way: %d)\n", sum.errorPages, sum.unexpected);
    std::printf("  stuck cycles                %d (screen hidden: %d)\n", sum.stuck, sum.stuckHidden);
    std::printf("  render process terminations %d\n", renderCrashes);
    if (!notes.empty()) {
        std::printf("\nfirst oddities:\n");
        for (const std::string& n : notes)
            std::printf("  %s\n", n.c_str());
    }
    std::fflush(stdout);
    return 0;
}
