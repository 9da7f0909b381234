// Peak memory of "orvane convert" and "orvane check" when the page comes from
// a server or a file that would take all a machine's memory if let: endless
// bodies (chunked, fast), compression bombs, a redirect loop, a link to
// /dev/zero, endless standard input, a 2 GB file, a crawl of a site whose
// pages hold 113,000 links each (once 3 GB within 28 pages) or a thousand
// pictures. Beside them, the same command fetching an honest 3 MB page, the
// most a page may need, and crawling an honest site of 28 pages. Each case
// runs RUNS times (default 3); peak RSS is the kernel's own count for the
// child (wait4's ru_maxrss), the median first.
//
//   cmake --build build -j2 --target orvane fetch_bounds_bench
//   build/bench/fetch_bounds_bench [--runs=N] [--only=TEXT]
// --only runs the cases whose names hold TEXT ("crawl", "gzip", ...).

#include "support/Packed.h"
#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using orvane::test::TestHttpServer;

namespace {

struct Run {
    long peakKb = 0;
    int status = -1; // exit status, or -1 when killed
    double seconds = 0;
};

// Runs the program with its standard input from inputFile (or /dev/null),
// output to /dev/null, while the event loop serves; kills it after limitMs.
Run runChild(const QStringList& args, const QString& workingDir, const QString& inputFile, int limitMs)
{
    std::vector<std::string> words;
    words.push_back(ORVANE_EXE);
    for (const QString& a : args)
        words.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string input = inputFile.isEmpty() ? std::string("/dev/null") : inputFile.toStdString();
    const std::string folder = workingDir.toStdString();

    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        int status = 0;
        struct rusage usage {};
        if (clock.elapsed() > limitMs)
            kill(pid, SIGKILL);
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            run.peakKb = usage.ru_maxrss;
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            loop.quit();
        }
    });
    poll.start(5);
    loop.exec();
    run.seconds = double(clock.elapsed()) / 1000.0;
    return run;
}

struct Case {
    const char* name;
    QStringList args; // after the program's name
    QString input; // standard input from this file
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    const char* only = "";
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[k] + 7));
        else if (std::strncmp(argv[k], "--only=", 7) == 0)
            only = argv[k] + 7;
    }

    TestHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    // An honest page of 3 MB: Shift-JIS text in paragraphs.
    QByteArray big;
    const QByteArray line = "<p>" + QByteArray("\x82\xa0").repeated(40) + "</p>\r\n";
    while (big.size() < 3 * 1024 * 1024)
        big += line;
    server.setRoute(QStringLiteral("/page-3MB.html"), TestHttpServer::shiftJisPage(big));
    const auto chunks = [](qint64 size) {
        TestHttpServer::Response r = TestHttpServer::shiftJisPage("<p>start</p>");
        r.endlessChunkBytes = size;
        return r;
    };
    server.setRoute(QStringLiteral("/chunks-1MiB"), chunks(1024 * 1024));
    server.setRoute(QStringLiteral("/chunks-8KB"), chunks(8 * 1024));
    TestHttpServer::Response endless = TestHttpServer::shiftJisPage("<p>start</p>");
    endless.endless = true;
    server.setRoute(QStringLiteral("/endless"), endless);
    for (const auto& [path, coding, bits] : {std::tuple {"/gzip-bomb", "gzip", 16 + MAX_WBITS},
             std::tuple {"/deflate-bomb", "deflate", MAX_WBITS}}) {
        TestHttpServer::Response bomb = TestHttpServer::shiftJisPage(orvane::test::bomb(qint64(1) << 30, bits));
        bomb.headers.append(TestHttpServer::Header {"Content-Encoding", coding});
        server.setRoute(QString::fromLatin1(path), bomb);
    }
    TestHttpServer::Response loop;
    loop.redirectTo = server.url(QStringLiteral("/loop"));
    server.setRoute(QStringLiteral("/loop"), loop);

    // Sites made as they are asked for: /crawl/KIND/N.html, each page with
    // links to ten (honest) or 113,000 (links) pages of the same kind, or
    // with ten links and a thousand pictures (pictures).
    server.setResolver([](const TestHttpServer::Request& request) -> std::optional<TestHttpServer::Response> {
        const QList<QByteArray> parts = request.path.split('/');
        if (parts.size() != 4 || parts[1] != "crawl")
            return std::nullopt;
        if (parts[2] == "picture") {
            TestHttpServer::Response gif;
            gif.headers = {{"Content-Type", "image/gif"}};
            gif.body = QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");
            return gif;
        }
        const qint64 n = parts[3].left(parts[3].indexOf('.')).toLongLong();
        const qint64 links = parts[2] == "links" ? 113000 : 10;
        const qint64 pictures = parts[2] == "pictures" ? 1000 : 0;
        QByteArray body = "<html><body>\r\n";
        for (qint64 k = 0; k < links; ++k)
            body += "<a href=\"" + QByteArray::number(n * 1000000 + k + 1) + ".html\">x</a>\r\n";
        for (qint64 k = 0; k < pictures; ++k)
            body += "<img src=\"../picture/" + QByteArray::number(n) + "-" + QByteArray::number(k) + ".gif\">\r\n";
        return TestHttpServer::shiftJisPage(body + "</body></html>");
    });

    QTemporaryDir folder;
    QFile::link(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("zero.htm")));
    {
        QFile sparse(folder.filePath(QStringLiteral("huge.htm")));
        if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(qint64(2) << 30))
            std::fprintf(stderr, "cannot make the 2 GB file\n");
    }
    const auto convert = [](const QString& source) {
        return QStringList {QStringLiteral("convert"), QStringLiteral("-o"), QStringLiteral("out.htm"), source};
    };
    const auto check = [](const QString& source) { return QStringList {QStringLiteral("check"), source}; };
    const auto crawl = [&server](const char* kind) {
        return QStringList {QStringLiteral("check"), QStringLiteral("--crawl"),
            server.url(QStringLiteral("/crawl/%1/1.html").arg(QLatin1String(kind))), QStringLiteral("--max-pages"),
            QStringLiteral("28")};
    };
    const QString page = server.url(QStringLiteral("/page-3MB.html"));
    const std::vector<Case> cases = {
        {"convert, 3 MB page (reference)", convert(page), {}},
        {"convert, endless chunks of 1 MiB", convert(server.url(QStringLiteral("/chunks-1MiB"))), {}},
        {"convert, endless chunks of 8 KB", convert(server.url(QStringLiteral("/chunks-8KB"))), {}},
        {"convert, endless body, no chunks", convert(server.url(QStringLiteral("/endless"))), {}},
        {"convert, gzip bomb (1 MB -> 1 GiB)", convert(server.url(QStringLiteral("/gzip-bomb"))), {}},
        {"convert, deflate bomb (1 MB -> 1 GiB)", convert(server.url(QStringLiteral("/deflate-bomb"))), {}},
        {"convert, redirect loop", convert(server.url(QStringLiteral("/loop"))), {}},
        {"convert, link to /dev/zero", convert(QStringLiteral("zero.htm")), {}},
        {"convert, 2 GB sparse file", convert(QStringLiteral("huge.htm")), {}},
        {"convert, - < /dev/zero", convert(QStringLiteral("-")), QStringLiteral("/dev/zero")},
        {"check, 3 MB page (reference)", check(page), {}},
        {"check, endless chunks of 1 MiB", check(server.url(QStringLiteral("/chunks-1MiB"))), {}},
        {"check, gzip bomb (1 MB -> 1 GiB)", check(server.url(QStringLiteral("/gzip-bomb"))), {}},
        {"check, link to /dev/zero", check(QStringLiteral("zero.htm")), {}},
        {"check, - < /dev/zero", check(QStringLiteral("-")), QStringLiteral("/dev/zero")},
        {"check --crawl, 28 honest pages (reference)", crawl("honest"), {}},
        {"check --crawl, pages of 113,000 links", crawl("links"), {}},
        {"check --crawl, pages of 1,000 pictures", crawl("pictures"), {}},
    };

    std::printf("%-40s %10s %s\n", "case", "peak MB", "(every run, MB; exit status; seconds)");
    double reference = 0;
    for (const Case& c : cases) {
        if (!std::strstr(c.name, only))
            continue;
        std::vector<Run> done;
        for (int k = 0; k < runs; ++k)
            done.push_back(runChild(c.args, folder.path(), c.input, 90000));
        std::vector<long> peaks;
        for (const Run& r : done)
            peaks.push_back(r.peakKb);
        std::sort(peaks.begin(), peaks.end());
        const double median = double(peaks[peaks.size() / 2]) / 1024.0;
        if (std::strstr(c.name, "(reference)"))
            reference = median;
        std::printf("%-40s %10.1f  x%.2f  (", c.name, median, reference > 0 ? median / reference : 0.0);
        for (const Run& r : done)
            std::printf(" %.1f; %d; %.2f s ", double(r.peakKb) / 1024.0, r.status, r.seconds);
        std::printf(")\n");
        std::fflush(stdout);
    }
    return 0;
}
