// Runs the built "orvane convert" as a child process, the way scripts use it.

#include "core/PageConverter.h"
#include "support/ChildProcess.h"
#include "support/FullDisk.h"
#include "support/Packed.h"
#include "support/ScratchFolder.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <string>

#include <sys/stat.h>

using orvane::test::TestHttpServer;

namespace {

// "ニュース" in Shift-JIS.
const QByteArray kNews("\x83\x6A\x83\x85\x81\x5B\x83\x58");
// Runs the built convert command as a real child process in a scratch folder and checks what it
// leaves behind. It looks at the written page's bytes, the report on standard output, and the
// single "orvane convert: " line on standard error. The report is plain text, or one JSON line
// with --json. The exit code is 0 on success, 1 when a source or an output fails, and 2 for
// command lines it rejects. The ConvertCommand fixture wraps runChild and parses reports, while a
// TestHttpServer in this thread answers fetches as the child runs, and FullDisk supplies a filled
// file system. kBody holds the converter's kBodyReplacement bytes, which the expected pages show
// where the source had a body tag.
const QByteArray kBody(orvane::kBodyReplacement.data(), qsizetype(orvane::kBodyReplacement.size()));

// Adds a way to split standard error to the child's outcome; it has no fields of its own, so
// copying the base fills it entirely.
struct Outcome : orvane::test::ChildOutcome {

    // Lines of standard error without the final newline.
    QList<QByteArray> errLines() const
    {
        // For "a\nb\n" this gives ["a", "b"]; an empty stream gives an empty list rather than one
        // empty line, so a silent failure is caught by the isEmpty checks.
        QByteArray e = err;
        if (e.endsWith('\n'))
            e.chop(1);
        return e.isEmpty() ? QList<QByteArray> {} : e.split('\n');
    }
};

// The fixture's dir, path() and write() come from ScratchFolder; every relative name here is
// inside that folder.
class ConvertCommand : public orvane::test::ScratchFolder {
protected:
    // Gives "<missing>" when the file cannot be opened, so an absent output shows up as a mismatch
    // in the comparisons instead of as empty bytes.
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Runs the command in the temporary directory. The event loop keeps
    // running meanwhile, so a TestHttpServer in this thread can answer it.
    Outcome convert(const QStringList& args, const QByteArray* input = nullptr, const QString& workingDir = {})
    {
        // The subcommand "convert" is always placed first, and a child still running after 30000
        // ms is reported as hung.
        const orvane::test::ChildOutcome child
            = orvane::test::runChild(QStringLiteral(ORVANE_EXE), QStringList {QStringLiteral("convert")} + args,
                workingDir.isEmpty() ? dir.path() : workingDir, input, 30000);
        // The outcome is still returned after a hang, so callers' own finished and exit-code
        // checks report it too.
        if (child.hung)
            ADD_FAILURE() << "orvane convert did not finish";
        Outcome run;
        // Assigns through the base reference, copying every field of the child's result into run.
        static_cast<orvane::test::ChildOutcome&>(run) = child;
        return run;
    }

    // Parses standard output that must be exactly one JSON object on one line.
    static QJsonObject jsonOf(const Outcome& run)
    {
        // Together with the count below, this requires exactly one newline, and it must be the
        // last byte.
        EXPECT_TRUE(run.out.endsWith('\n'));
        EXPECT_EQ(run.out.count('\n'), 1) << run.out.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        EXPECT_TRUE(doc.isObject());
        return doc.object();
    }

    // The access-key array as strings, checked to have one entry per key.
    static QStringList keysOf(const QJsonObject& json)
    {
        const QJsonArray keys = json.value(QLatin1String("access_keys")).toArray();
        EXPECT_EQ(keys.size(), orvane::kAccessKeySlots);
        QStringList result;
        for (const auto& k : keys) {
            EXPECT_TRUE(k.isString());
            result << k.toString();
        }
        return result;
    }

    static QStringList keysWith(std::initializer_list<std::pair<int, QString>> set)
    {
        // Starts from kAccessKeySlots empty strings and fills only the given slots, e.g.
        // keysWith({{2, u}}) has u at index 2 and empty strings elsewhere.
        QStringList keys(orvane::kAccessKeySlots);
        for (const auto& [slot, value] : set)
            keys[slot] = value;
        return keys;
    }
};

// ASSERT returns from the test function on failure; the do/while (false) wrapper lets the macro
// stand as one statement followed by a semicolon. Standard error must be empty even when the exit
// code is 0.
#define EXPECT_SUCCESS(run)                                                                                            \
    do {                                                                                                               \
        ASSERT_TRUE((run).finished);                                                                                   \
        ASSERT_EQ((run).exitCode, 0) << (run).err.toStdString();                                                       \
        EXPECT_TRUE((run).err.isEmpty()) << (run).err.toStdString();                                                   \
    } while (false)

// Turns Qt strings into std::string so gtest prints readable values; lists are joined with "|", so
// empty key slots show as runs of bars.
std::string str(const QString& s)
{
    return s.toStdString();
}
std::string str(const QStringList& l)
{
    return l.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConvertCommand, ShiftJisFileWithPageUrlGivesExactPageAndJsonReport)
{
    // A relative link, a root-relative link with the key "#", and a numeric character reference
    // that comes out as an image named by its number.
    write(QStringLiteral("menu.html"),
        "<html><body><a href=\"news.html\" accesskey=\"1\">" + kNews
            + "</a><a href=\"/top.html\" accesskey=\"#\">T</a>&#63647;");

    const Outcome run = convert({QStringLiteral("--url"), QStringLiteral("http://host.example/i/menu/index.html"),
        QStringLiteral("--json"), QStringLiteral("-o"), QStringLiteral("out.htm"), QStringLiteral("menu.html")});
    EXPECT_SUCCESS(run);

    // The last piece of a page gets a ">" like every other piece, so the
    // picture is followed by a stray one.
    const QByteArray expected = "<html>" + kBody + "<a href=\"http://host.example/i/menu/news.html\" accesskey=\"1\">"
        + kNews + "</a>" + "<a href=\"http://host.example//top.html\" accesskey=\"#\">T</a>"
        + "<img src='gif/63647.gif'>>";
    EXPECT_EQ(read(QStringLiteral("out.htm")), expected);
    // With -o given, the default work file is not written at all.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("work.htm"))));

    const QJsonObject json = jsonOf(run);
    EXPECT_EQ(json.value(QLatin1String("link_mode")).toInt(-1), 1);
    EXPECT_EQ(json.value(QLatin1String("fresh_page")).toInt(-1), 1);
    EXPECT_EQ(str(json.value(QLatin1String("last_link_url")).toString()), "http://host.example//top.html");
    // Key "1" fills slot 1 and key "#" fills slot 11 of the report's key array.
    EXPECT_EQ(str(keysOf(json)),
        str(keysWith({{1, QStringLiteral("http://host.example/i/menu/news.html")},
            {11, QStringLiteral("http://host.example//top.html")}})));
}

TEST_F(ConvertCommand, FileWithoutPageUrlResolvesAgainstItsDirectoryAndWritesWorkFile)
{
    write(QStringLiteral("site/pages/index.html"), "<a href=\"next.html\" accesskey=\"5\">N</a>");

    const Outcome run = convert({QStringLiteral("site/pages/index.html")});
    EXPECT_SUCCESS(run);

    const QString next = QUrl::fromLocalFile(path(QStringLiteral("site/pages/next.html"))).toString();
    ASSERT_TRUE(next.startsWith(QLatin1String("file:///")));
    EXPECT_EQ(read(QStringLiteral("work.htm")), "<a href=\"" + next.toUtf8() + "\" accesskey=\"5\">N</a>");

    // Without --json the report is plain text: a "link mode:" line and one line per filled key, as
    // in "  5  " followed by its address.
    const QString report = QString::fromUtf8(run.out);
    EXPECT_TRUE(report.contains(QLatin1String("link mode: link\n"))) << str(report);
    EXPECT_TRUE(report.contains(QStringLiteral("  5  ") + next + QLatin1Char('\n'))) << str(report);
    EXPECT_FALSE(report.trimmed().startsWith(QLatin1Char('{')));
}

TEST_F(ConvertCommand, StandardInputWithPageUrl)
{
    const QByteArray page = "<a href=\"x.html\">X</a>";
    // "-" as the source reads the page from standard input, here fed with page.
    const Outcome run
        = convert({QStringLiteral("--url"), QStringLiteral("http://m.example/dir/p.html"), QStringLiteral("--json"),
                      QStringLiteral("-o"), QStringLiteral("out.htm"), QStringLiteral("-")},
            &page);
    EXPECT_SUCCESS(run);
    EXPECT_EQ(read(QStringLiteral("out.htm")), "<a href=\"http://m.example/dir/x.html\">X</a>");
    const QJsonObject json = jsonOf(run);
    EXPECT_EQ(str(json.value(QLatin1String("last_link_url")).toString()), "http://m.example/dir/x.html");
    // The page has no accesskey, so every slot of the report stays empty.
    EXPECT_EQ(str(keysOf(json)), str(keysWith({})));
}

TEST_F(ConvertCommand, LastLinkSeedsAccessKeysOfAPageWithoutLinks)
{
    write(QStringLiteral("keys.html"), "<b accesskey=\"2\">xyz");
    const QString seeded = QStringLiteral("http://prev.example/back.html");

    // --last-link supplies an address from an earlier page; this page has a key but no link.
    const Outcome run = convert(
        {QStringLiteral("--url"), QStringLiteral("http://a.example/k.html"), QStringLiteral("--last-link"), seeded,
            QStringLiteral("--json"), QStringLiteral("-o"), QStringLiteral("out.htm"), QStringLiteral("keys.html")});
    EXPECT_SUCCESS(run);
    const QJsonObject json = jsonOf(run);
    // With no link on the page, link_mode and fresh_page are both 0, last_link_url keeps the
    // seeded address, and key 2 points at it.
    EXPECT_EQ(json.value(QLatin1String("link_mode")).toInt(-1), 0);
    EXPECT_EQ(json.value(QLatin1String("fresh_page")).toInt(-1), 0);
    EXPECT_EQ(str(json.value(QLatin1String("last_link_url")).toString()), str(seeded));
    EXPECT_EQ(str(keysOf(json)), str(keysWith({{2, seeded}})));
}

TEST_F(ConvertCommand, HttpSourceIsFetchedAndResolvedAgainstItsAddress)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    TestHttpServer::Response page;
    page.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}};
    page.body = "<body><a href=\"news.html\" accesskey=\"1\">" + kNews + "</a>";
    server.setRoute(QStringLiteral("/i/menu/index.html"), page);

    // The query string reaches the server unchanged but plays no part in resolving: news.html
    // resolves to /i/menu/news.html without ?uid=1.
    const QString source = server.url(QStringLiteral("/i/menu/index.html?uid=1"));
    const Outcome run = convert({QStringLiteral("--json"), QStringLiteral("-o"), QStringLiteral("out.htm"), source});
    EXPECT_SUCCESS(run);

    const QString news = server.url(QStringLiteral("/i/menu/news.html"));
    EXPECT_EQ(
        read(QStringLiteral("out.htm")), kBody + "<a href=\"" + news.toUtf8() + "\" accesskey=\"1\">" + kNews + "</a>");
    EXPECT_EQ(str(keysOf(jsonOf(run))), str(keysWith({{1, news}})));

    // Exactly one request, a GET with the full target, so the command neither retries nor drops
    // the query.
    ASSERT_EQ(server.requestCount(QStringLiteral("/i/menu/index.html")), 1);
    const TestHttpServer::Request request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/i/menu/index.html?uid=1");
}

TEST_F(ConvertCommand, HttpErrorPageIsStillConverted)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    TestHttpServer::Response gone;
    // A 404 answer still carries a page: the command converts it and exits with 0.
    gone.status = 404;
    gone.body = "<a href=\"/home.html\" accesskey=\"0\">H</a>";
    server.setRoute(QStringLiteral("/gone.html"), gone);

    const Outcome run = convert({QStringLiteral("--json"), QStringLiteral("-o"), QStringLiteral("out.htm"),
        server.url(QStringLiteral("/gone.html"))});
    EXPECT_SUCCESS(run);
    const QString home = server.url(QStringLiteral("//home.html"));
    EXPECT_EQ(read(QStringLiteral("out.htm")), "<a href=\"" + home.toUtf8() + "\" accesskey=\"0\">H</a>");
    EXPECT_EQ(str(keysOf(jsonOf(run))), str(keysWith({{0, home}})));
}

TEST_F(ConvertCommand, FailuresReportOneLineAndWriteNothing)
{
    write(QStringLiteral("page.html"), "<a href=\"a.html\">A</a>");

    // An address on which connections are refused, used to provoke a fetch failure.
    const QString refused = TestHttpServer::refusedUrl(QStringLiteral("/page.html"));
    ASSERT_FALSE(refused.isEmpty());

    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        const char* says;
    };
    const QString out = QStringLiteral("out.htm");
    // Exit code 2 marks a command line that is rejected (unknown option, no source, an option
    // missing its value, two sources); 1 marks a source or output that fails.
    const Case cases[] = {
        {.name = "missing source file",
            .args = {QStringLiteral("nothere.html"), QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "cannot read nothere.html"},
        {.name = "unknown option",
            .args = {QStringLiteral("--frobnicate"), QStringLiteral("page.html"), QStringLiteral("-o"), out},
            .exitCode = 2,
            .says = "unknown option --frobnicate"},
        {.name = "no source", .args = {QStringLiteral("-o"), out}, .exitCode = 2, .says = "no SOURCE given"},
        {.name = "option without value",
            .args = {QStringLiteral("page.html"), QStringLiteral("-o")},
            .exitCode = 2,
            .says = "-o needs a value"},
        {.name = "two sources",
            .args = {QStringLiteral("page.html"), QStringLiteral("page.html"), QStringLiteral("-o"), out},
            .exitCode = 2,
            .says = "more than one SOURCE"},
        {.name = "page url without host",
            .args = {QStringLiteral("--url"), QStringLiteral("nohost"), QStringLiteral("page.html"),
                QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "no host part"},
        {.name = "out in a missing directory",
            .args = {QStringLiteral("page.html"), QStringLiteral("-o"), QStringLiteral("missing/out.htm")},
            .exitCode = 1,
            .says = "cannot write missing/out.htm"},
        {.name = "refused connection",
            .args = {refused, QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "connection refused"},
    };

    // Hidden entries are listed too, so a temporary file left behind after a failure would change
    // the listing.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = convert(c.args);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // A failure prints no report at all: standard output stays empty and the one reason goes
        // to standard error.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();

        const QList<QByteArray> lines = run.errLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.size(), 1) << run.err.toStdString();
        EXPECT_TRUE(lines.last().startsWith("orvane convert: ")) << run.err.toStdString();
        EXPECT_TRUE(lines.last().contains(c.says)) << run.err.toStdString();

        EXPECT_EQ(str(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)), str(before));
    }
}

TEST_F(ConvertCommand, FullDiskKeepsTheOldFileAndSaysSo)
{
    orvane::test::FullDisk disk;
    // Skips when no full file system can be set up here.
    if (!disk.error().isEmpty())
        GTEST_SKIP() << disk.error().toStdString();
    write(QStringLiteral("page.html"), "<html><body>" + QByteArray(3000, 'x') + "</body></html>");
    const QByteArray old = "<html><body>the page before</body></html>";
    // Both files exist with old content before the disk is filled, so each case checks that the
    // old bytes survive.
    ASSERT_TRUE(disk.put(QStringLiteral("out.htm"), old));
    ASSERT_TRUE(disk.put(QStringLiteral("work.htm"), old));
    ASSERT_TRUE(disk.fill());
    // Taken after filling, so each case is compared against the full disk as it was before the
    // command ran.
    const QStringList filesBefore = QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    struct Case {
        const char* name;
        QStringList args;
        QString workingDir;
        QString file;
    };
    // The first case writes through -o to the full disk; the second runs with the full disk as the
    // working folder, so the default work.htm lands there.
    const Case cases[] = {
        {.name = "-o on a full disk",
            .args = {path(QStringLiteral("page.html")), QStringLiteral("-o"), disk.filePath(QStringLiteral("out.htm"))},
            .workingDir = dir.path(),
            .file = QStringLiteral("out.htm")},
        {.name = "work file in a full working folder",
            .args = {path(QStringLiteral("page.html"))},
            .workingDir = disk.path(),
            .file = QStringLiteral("work.htm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = convert(c.args, nullptr, c.workingDir);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        const QList<QByteArray> lines = run.errLines();
        ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
        // The message names the file that could not be written, out.htm or work.htm as the case
        // has it.
        EXPECT_TRUE(lines.first().startsWith("orvane convert: cannot write ")) << run.err.toStdString();
        EXPECT_TRUE(lines.first().contains(c.file.toUtf8())) << run.err.toStdString();

        QFile kept(disk.filePath(c.file));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll().toStdString(), old.toStdString());
        // No temporary file left taking the room either.
        EXPECT_EQ(
            str(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)), str(filesBefore));
    }
}

// A server may send without end, in chunks of any size, or a small body
// that unpacks to gigabytes, or redirect for ever: each fetch ends with its
// reason, nothing is written, and the program took no more than a page's
// worth (the bytes the server got out before the connection was dropped
// include what the two systems' socket buffers hold).
TEST_F(ConvertCommand, HostileServersEndInTheirReasonAndWriteNothing)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    // Builds a page that goes on in chunks of size bytes, optionally one every everyMs
    // milliseconds.
    const auto chunks = [](qint64 size, int everyMs = 0) {
        TestHttpServer::Response r = TestHttpServer::shiftJisPage("<p>start</p>");
        r.endlessChunkBytes = size;
        r.chunkEveryMs = everyMs;
        return r;
    };
    // The same page, with its body declared packed in the given coding.
    const auto packedBody = [](const QByteArray& coding, const QByteArray& body) {
        TestHttpServer::Response r = TestHttpServer::shiftJisPage(body);
        r.headers.append({"Content-Encoding", coding});
        return r;
    };
    const QByteArray page = orvane::test::packed("<p>" + kNews + "</p>", 1);
    TestHttpServer::Response loop;
    // Redirects /loop to itself, so following redirects never reaches a page.
    loop.redirectTo = server.url(QStringLiteral("/loop"));

    struct Case {
        const char* path;
        TestHttpServer::Response response;
        const char* says;
    };
    const Case cases[] = {
        {"/chunks-1MiB", chunks(1024 * 1024), "page too large"},
        {"/chunks-8KB", chunks(8 * 1024), "page too large"},
        {"/chunks-slow", chunks(64 * 1024, 10), "page too large"},
        {"/gzip-bomb", packedBody("gzip", orvane::test::bomb(256 << 20)), "compression is broken or too large"},
        {"/deflate-bomb", packedBody("deflate", orvane::test::bomb(256 << 20, MAX_WBITS)),
            "compression is broken or too large"},
        {"/gzip-cut-short", packedBody("gzip", page.left(page.size() / 2)), "compression is broken"},
        {"/loop", loop, "too many redirects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.setRoute(QString::fromLatin1(c.path), c.response);
        const QString address = server.url(QString::fromLatin1(c.path));
        // Each case uses its own path so that bytesSent counts only that fetch.
        const Outcome run = convert({address, QStringLiteral("-o"), QStringLiteral("out.htm")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        // Fetch failures name the address, then a reason after ": ".
        EXPECT_TRUE(run.err.startsWith("orvane convert: cannot fetch " + address.toUtf8() + ": "))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.htm"))));
        // 48 << 20 is 50,331,648 bytes, well above one page but far below what the endless and
        // packed bodies would yield in full.
        EXPECT_LT(server.bytesSent(QString::fromLatin1(c.path)), 48 << 20);
    }
    // The same page packed whole comes out as the page.
    server.setRoute(QStringLiteral("/gzip"), packedBody("gzip", page));
    const Outcome run = convert({server.url(QStringLiteral("/gzip")), QStringLiteral("-o"), QStringLiteral("out.htm")});
    EXPECT_SUCCESS(run);
    EXPECT_TRUE(read(QStringLiteral("out.htm")).endsWith(kNews + "</p>"))
        << read(QStringLiteral("out.htm")).toStdString();
    // The request for /gzip, the last one made, must offer exactly gzip and deflate.
    EXPECT_EQ(server.requests().last().header("Accept-Encoding"), "gzip, deflate");
}

// Given a device, a pipe nobody writes to, a huge file or endless standard
// input, the command answers at once and reads no more than a page's limit.
TEST_F(ConvertCommand, LocalSourcesAreOnlyPlainFilesOfAPagesSize)
{
    // A link to a device, a FIFO no one writes to, a sparse 2 GB file and a folder, all with .htm
    // names.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.htm"))));
    // Opening a FIFO for reading waits for a writer under POSIX, so this case only finishes if the
    // command rejects the source without opening it in a way that waits.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.htm"))).constData(), 0600), 0);
    {
        QFile sparse(path(QStringLiteral("huge.htm")));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(2) << 30)); // 2 GB, all a hole: no disk used
    }
    // A folder named like a page is also not a regular file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.htm")));
    struct Case {
        QString source;
        QString input; // standard input from this file
        const char* says;
    };
    const Case cases[] = {
        {QStringLiteral("zero.htm"), {}, "not a regular file"},
        {QStringLiteral("/dev/zero"), {}, "not a regular file"},
        {QStringLiteral("pipe.htm"), {}, "not a regular file"},
        {QStringLiteral("folder.htm"), {}, "not a regular file"},
        {QStringLiteral("huge.htm"), {}, "page too large"},
        {QStringLiteral("-"), QStringLiteral("/dev/zero"), "page too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        // Called directly because the last argument names a file to feed as standard input; "-"
        // with /dev/zero as input gives endless zero bytes.
        const orvane::test::ChildOutcome run = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
            {QStringLiteral("convert"), QStringLiteral("-o"), QStringLiteral("out.htm"), c.source}, dir.path(), nullptr,
            30000, orvane::test::environmentIn(), c.input);
        ASSERT_TRUE(run.finished) << "still reading";
        EXPECT_EQ(run.exitCode, 1);
        // Read failures take the form "cannot read SOURCE: reason".
        EXPECT_TRUE(run.err.startsWith("orvane convert: cannot read " + c.source.toUtf8() + ": " + c.says))
            << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.htm"))));
    }
}

// A WARC file with a hostile index beside it (an offset of -1, a line of a
// megabyte, a line of garbage): it opens, its pages convert, and an address
// whose record cannot be had is told in one line; nothing crashes.
TEST_F(ConvertCommand, WarcWithAHostileIndexBesideItOpensAndTellsWhatItCannotRead)
{
    // The HTTP response stored in the record; page wraps it in one WARC response record whose
    // Content-Length is block's size.
    const QByteArray block
        = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>" + kNews + "</body></html>";
    const QByteArray page = "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: http://example.co.jp/i/\r\n"
                            "WARC-Date: 2001-06-05T12:00:00Z\r\nContent-Length: "
        + QByteArray::number(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
    write(QStringLiteral("site.warc"), page);
    // Offset 0 and the whole record's length, shared by the good line and the long line.
    const QByteArray at = "\"offset\":\"0\",\"length\":\"" + QByteArray::number(page.size()) + "\"";
    // Four index lines: offset -1, the good record, a URL with 1 << 20 = 1,048,576 added bytes,
    // and a line that is not an index entry at all.
    write(QStringLiteral("site.warc.cdxj"),
        "jp,co,example)/minus.html 20010605120000 {\"url\":\"http://example.co.jp/minus.html\",\"mime\":\"text/html\","
        "\"status\":\"200\",\"offset\":\"-1\",\"length\":\"100\"}\n"
        "jp,co,example)/i/ 20010605120000 {\"url\":\"http://example.co.jp/i/\",\"mime\":\"text/html\","
        "\"status\":\"200\","
            + at + "}\n" + "jp,co,example)/long.html 20010605120000 {\"url\":\"http://example.co.jp/long.html?"
            + QByteArray(1 << 20, 'a') + "\"," + at + "}\n" + "garbage\n");

    // The address in the good line converts from the archive with exit 0.
    const Outcome good = convert({QStringLiteral("--warc"), QStringLiteral("site.warc"),
        QStringLiteral("http://example.co.jp/i/"), QStringLiteral("-o"), QStringLiteral("out.htm")});
    EXPECT_SUCCESS(good);
    EXPECT_TRUE(read(QStringLiteral("out.htm")).contains(kNews)) << read(QStringLiteral("out.htm")).toStdString();
    // Both broken entries end with exit 1, one line naming the address, and no output file.
    for (const char* address : {"http://example.co.jp/minus.html", "http://example.co.jp/long.html"}) {
        SCOPED_TRACE(address);
        const Outcome bad = convert({QStringLiteral("--warc"), QStringLiteral("site.warc"), QLatin1String(address),
            QStringLiteral("-o"), QStringLiteral("bad.htm")});
        ASSERT_TRUE(bad.finished);
        EXPECT_EQ(bad.exitCode, 1) << bad.err.toStdString();
        ASSERT_EQ(bad.errLines().size(), 1) << bad.err.toStdString();
        EXPECT_TRUE(
            bad.err.startsWith("orvane convert: cannot fetch " + QByteArray(address) + ": the archive answered HTTP "))
            << bad.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("bad.htm"))));
    }
    // The index was sorted once, without the long line.
    EXPECT_LT(QFileInfo(path(QStringLiteral("site.warc.cdxj"))).size(), 4096);
}

// Addresses of kinds no fetch serves are refused at once, naming the kinds
// that work; a path that climbs above the root is the user's own path.
TEST_F(ConvertCommand, AddressesNoFetchServesAreRefusedAtOnce)
{
    const char* const refused[]
        = {"javascript:alert(1)", "tel:0312345678", "mailto:a@example.com", "ftp://127.0.0.1/", "about:blank"};
    for (const char* source : refused) {
        SCOPED_TRACE(source);
        const Outcome run = convert({QString::fromLatin1(source), QStringLiteral("-o"), QStringLiteral("out.htm")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("use an http://, https:// or file:// address, or a local path"))
            << run.err.toStdString();
    }
    const Outcome bare = convert({QStringLiteral("http://"), QStringLiteral("-o"), QStringLiteral("out.htm")});
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_TRUE(bare.err.contains("no host")) << bare.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.htm"))));

    write(QStringLiteral("page.html"), "<p>page</p>");
    // Builds more "../" steps than the folder has levels; e.g. for /tmp/x (two slashes) it gives
    // five "../" and then "tmp/x/page.html". Under POSIX, ".." at the root stays at the root, so
    // the path names the same page.
    QString climb = QString(QDir(dir.path()).absolutePath().count(QLatin1Char('/')) + 3, QLatin1Char('x'));
    climb = QStringLiteral("../").repeated(climb.size()) + QDir(dir.path()).absolutePath().mid(1)
        + QStringLiteral("/page.html");
    EXPECT_SUCCESS(convert({climb, QStringLiteral("-o"), QStringLiteral("out.htm")}));
    EXPECT_TRUE(read(QStringLiteral("out.htm")).endsWith("page</p>"));
}

// The work file is the program's own: a link in its place is replaced by the
// page, whatever the link points at, and what it points at is left alone.
TEST_F(ConvertCommand, LinkInPlaceOfTheOutputIsReplacedNotWrittenThrough)
{
    write(QStringLiteral("page.html"), "<html><body>page</body></html>");
    struct Case {
        const char* name;
        QString link;
        QString target; // relative to the folder; may not exist
        QStringList args;
    };
    // The third link points at a file that does not exist yet; writing through it would create
    // created.txt.
    const Case cases[] = {
        {.name = "work file to a file",
            .link = QStringLiteral("work.htm"),
            .target = QStringLiteral("precious.txt"),
            .args = {QStringLiteral("page.html")}},
        {.name = "-o to a file",
            .link = QStringLiteral("out.htm"),
            .target = QStringLiteral("precious.txt"),
            .args = {QStringLiteral("page.html"), QStringLiteral("-o"), QStringLiteral("out.htm")}},
        {.name = "work file to nothing yet",
            .link = QStringLiteral("work.htm"),
            .target = QStringLiteral("created.txt"),
            .args = {QStringLiteral("page.html")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten every case so precious.txt always holds the user's text before the run.
        write(QStringLiteral("precious.txt"), "the user's own file");
        // Clears the previous case's file or link so that QFile::link can create the new one.
        QFile::remove(path(c.link));
        ASSERT_TRUE(QFile::link(c.target, path(c.link)));
        const Outcome run = convert(c.args);
        EXPECT_SUCCESS(run);

        const QFileInfo written(path(c.link));
        // The page now sits in a regular file where the link was, and neither link target was
        // touched or created.
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_TRUE(read(c.link).contains("page</body>")) << read(c.link).toStdString();
        EXPECT_EQ(read(QStringLiteral("precious.txt")).toStdString(), "the user's own file");
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("created.txt"))));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The child runs and TestHttpServer rely on a Qt event loop, so the application object must
    // exist before any test runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
