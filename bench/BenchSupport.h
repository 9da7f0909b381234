#pragma once
// Shared by the page-cycle benchmark and the plain-view program it is
// compared with: the same page, the same "painted" test, the same waiting,
// the same statistics and the same memory reading, so that the two sides
// differ only in what they measure.

#include "BenchFigures.h"
#include "support/Sandbox.h"
#include "support/TestHttpServer.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

// ---------------------------------------------------------------- the page

// A portal page in Shift-JIS: title, logo, weather with emoji (raw F8 9F /
// F8 A0 / F9 80 and &#NNNNN; references), twelve access-key links per block,
// a search form. Blocks repeat (addresses and emoji vary) up to `target` bytes.
// `variant` shows at the top of the screen, so that two variants paint
// differently and one cannot pass for the other.
inline QByteArray portalPage(std::size_t target, char variant)
{
    static const char* const kTitle = "\x82\xA8\x82\xB5\x82\xE7\x82\xB9\x83|\x81[\x83^\x83\x8B"; // おしらせポータル
    static const char* const kWeather = "\x8D\xA1\x93\xFA\x82\xCC\x93V\x8B"
                                        "C"; // 今日の天気
    static const char* const kTokyo = "\x93\x8C\x8B\x9E \x90\xB0\x82\xEA"; // 東京 晴れ
    static const char* const kOsaka = "\x91\xE5\x8D\xE3 \x93\xDC\x82\xE8"; // 大阪 曇り
    static const char* const kNews = "\x83j\x83\x85\x81[\x83X"; // ニュース
    static const char* const kMore = "\x82\xE0\x82\xC1\x82\xC6\x8C\xA9\x82\xE9"; // もっと見る
    static const char* const kKeys = "1234567890*#";
    std::string head = std::string("<html>\r\n<head>\r\n<title>") + kTitle
        + "</title>\r\n</head>\r\n<body>\r\n<center><img src=\"img/logo.gif\"><br>" + kTitle + " "
        + std::string(6, variant) + "</center>\r\n<hr>\r\n";
    const std::string tail = "<hr>\r\n<form action=\"search.html\" method=\"get\"><input type=\"text\" name=\"q\">"
                             "<input type=\"submit\" value=\"go\"></form>\r\n</body>\r\n</html>\r\n";
    std::string page = head;
    for (int n = 0;; ++n) {
        std::string block;
        block += kWeather;
        block += "<br>\r\n&#" + std::to_string(63647 + n % 4) + ";" + kTokyo + "<br>\r\n";
        block += kOsaka;
        block += (n % 2) ? "\xF8\xA0" : "\xF8\x9F";
        block += "<br>\r\n<hr>\r\n";
        for (int k = 0; k < 12; ++k) {
            if (k < 10)
                block += "&#" + std::to_string(63879 + k) + ";";
            block += "<a href=\"news" + std::to_string(n * 12 + k) + ".html\" accesskey=\"" + kKeys[k] + "\">" + kNews
                + std::to_string(n * 12 + k) + "</a><br>\r\n";
        }
        block += kMore;
        block += "\xF9\x80<br>\r\n";
        if (n > 0 && page.size() + block.size() + tail.size() > target)
            break;
        page += block;
    }
    page += tail;
    return QByteArray::fromStdString(page);
}

// Emoji codes the page above uses, for the pictures in the work folder's gif/.
inline std::vector<int> portalEmojiCodes()
{
    std::vector<int> codes = {63647, 63648, 63649, 63650, 0xF89F, 0xF8A0, 0xF980};
    for (int k = 0; k < 10; ++k)
        codes.push_back(63879 + k);
    return codes;
}

// The site both sides load: the portal page at two sizes, each in two
// variants taken in turn (A, B at 5 KB; C, D at 100 KB), and its logo.
inline char pageVariant(int kilobytes, int run)
{
    return char((kilobytes == 5 ? 'A' : 'C') + run % 2);
}

inline QString pagePath(int kilobytes, int run)
{
    return QStringLiteral("/i/portal%1k%2.html").arg(kilobytes).arg(QLatin1Char(pageVariant(kilobytes, run)));
}

inline void serveSite(orvane::test::TestHttpServer& server)
{
    using orvane::test::TestHttpServer;
    TestHttpServer::Response page;
    page.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}};
    for (int kilobytes : {5, 100})
        for (int run : {0, 1}) {
            page.body = portalPage(std::size_t(kilobytes) * 1024, pageVariant(kilobytes, run));
            server.setRoute(pagePath(kilobytes, run), page);
        }
    QFile logo(QStringLiteral(ORVANE_SAMPLE_DIR "/img/logo.gif"));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    if (logo.open(QIODevice::ReadOnly))
        gif.body = logo.readAll();
    server.setRoute(QStringLiteral("/i/img/logo.gif"), gif);
}

// ------------------------------------------------------------- painted test

// The grab shows text, i.e. enough dark pixels. A blank (white) view has none.
inline bool showsText(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark > 50;
}

// Painted with the new page: text on screen, and not the picture the
// previous page left (the two variants differ at the top).
class PaintedTest {
public:
    bool operator()(QWidget* view)
    {
        m_shot = view->grab().toImage();
        return showsText(m_shot) && m_shot != m_previous;
    }
    // Called once the page counts as painted.
    void keep() { m_previous = m_shot; }
    // Why the last grab did not count, for a failure report.
    std::string state() const
    {
        return std::string(showsText(m_shot) ? "text" : "no text")
            + (m_shot == m_previous ? ", same as before" : ", new");
    }

private:
    QImage m_shot;
    QImage m_previous;
};

// Runs the event loop until `done` holds, checking it every millisecond.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    bool ok = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done()) {
            ok = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    tick.start();
    loop.exec();
    return ok;
}

// -------------------------------------------------------------------- memory

struct TreeMemory {
    double rssMiB = 0; // sum of VmRSS now
    double hwmMiB = 0; // sum of each process's own peak (VmHWM)
    int processes = 0;
};

// This process and every process below it (the web engine's zygote,
// renderers and utility processes are children or grandchildren), parents
// before their children.
inline std::vector<long> processTree()
{
    std::map<long, long> parentOf;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const long pid = name.toLong(&numeric);
        if (!numeric)
            continue;
        std::ifstream in("/proc/" + name.toStdString() + "/stat");
        std::string stat;
        std::getline(in, stat);
        const auto close = stat.rfind(')'); // the command name may hold spaces
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state;
        long ppid = 0;
        rest >> state >> ppid;
        parentOf[pid] = ppid;
    }
    std::vector<long> tree = {long(getpid())};
    for (std::size_t k = 0; k < tree.size(); ++k)
        for (const auto& [pid, ppid] : parentOf)
            if (ppid == tree[k])
                tree.push_back(pid);
    return tree;
}

inline TreeMemory treeMemory()
{
    const std::vector<long> tree = processTree();
    TreeMemory m;
    for (long pid : tree) {
        const std::string p = std::to_string(pid);
        m.rssMiB += double(statusKiB(p, "VmRSS")) / 1024.0;
        m.hwmMiB += double(statusKiB(p, "VmHWM")) / 1024.0;
        ++m.processes;
    }
    return m;
}

// A scratch working folder and settings store for one run, with gif/ empty
// as tools/run.sh leaves it (the emoji are drawn by the program).
class ScratchPlace : public orvane::test::Sandbox {
public:
    ScratchPlace() { QDir().mkdir(QStringLiteral("gif")); }
};

// The web engine's renderer lets the documents of pages gone by pile up until
// its next major garbage collection, some dozens of pages later, so a reading
// of its memory rises and falls with the page count (a saw-tooth of about 50
// MiB). `collect` asks the renderer for a full collection first (the memory
// runs start the engine with --js-flags=--expose-gc), so that the "live"
// reading is what is still held, whatever the phase: what a leak would grow.
inline void collectGarbage(QWebEnginePage* page)
{
    for (int round = 0; round < 2; ++round) { // the second frees what the first's finalisers let go
        bool done = false;
        page->runJavaScript(QStringLiteral("if (typeof gc === 'function') gc();"), QWebEngineScript::ApplicationWorld,
            [&](const QVariant&) { done = true; });
        spinUntil([&] { return done; });
    }
    QElapsedTimer settle; // the allocator hands freed pages back shortly after
    settle.start();
    spinUntil([&] { return settle.elapsed() >= 500; });
}

// Memory runs need the engine's gc() in scripts of our own (not the page's).
inline void exposeGarbageCollector()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--js-flags"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --js-flags=--expose-gc");
}

// Loads small pages one after the other and prints the memory of the process
// tree after each count in `at` (ascending): as found (mem_rss_N, mem_hwm_N)
// and after `collect` (mem_live_N).
inline void measureMemory(const std::function<double(const QString&)>& load, const orvane::test::TestHttpServer& server,
    const std::vector<int>& at, const std::function<void()>& collect)
{
    int failures = 0;
    const int last = at.empty() ? 0 : *std::max_element(at.begin(), at.end());
    for (int i = 0; i < last; ++i) {
        if (load(server.url(pagePath(5, i))) < 0)
            ++failures; // reported; the page was loaded all the same
        if (std::getenv("BENCH_MEMORY_TRACE")) {
            std::printf("MEMTRACE %d", i + 1);
            for (long pid : processTree())
                std::printf(" %.1f", double(statusKiB(std::to_string(pid), "VmRSS")) / 1024.0);
            std::printf("\n");
        }
        if (std::find(at.begin(), at.end(), i + 1) != at.end()) {
            const TreeMemory m = treeMemory();
            const std::string count = std::to_string(i + 1);
            printValue(("mem_rss_" + count).c_str(), m.rssMiB);
            printValue(("mem_hwm_" + count).c_str(), m.hwmMiB);
            printValue(("mem_procs_" + count).c_str(), m.processes);
            collect();
            printValue(("mem_live_" + count).c_str(), treeMemory().rssMiB);
        }
    }
    std::printf("FAILURES memory %d\n", failures);
}

// Times `runs` loads of each page size and prints the figures; `timed` hears
// of every load that counted.
inline void measureSizes(const std::function<double(const QString&)>& load, const orvane::test::TestHttpServer& server,
    int runs, const std::function<void(const char*)>& timed = {}, const std::function<void(const char*)>& sizeDone = {})
{
    for (const auto& [name, kilobytes] : {std::pair {"cycle_5KB", 5}, std::pair {"cycle_100KB", 100}}) {
        std::vector<double> times;
        int failures = 0;
        for (int i = 0; i < runs; ++i) {
            const double t = load(server.url(pagePath(kilobytes, i)));
            if (t < 0) {
                ++failures; // reported, left out of the figures
                continue;
            }
            times.push_back(t);
            if (timed)
                timed(name);
        }
        printResult(name, times);
        std::printf("FAILURES %s %d\n", name, failures);
        if (sizeDone)
            sizeDone(name);
    }
}

} // namespace bench
