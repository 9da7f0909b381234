// Runs the built "orvane shot" (and "orvane convert --model") as child
// processes against a local server: the picture of each model's screen, the
// identity sent, and the failures.

#include "support/ChildProcess.h"
#include "support/FileOpens.h"
#include "support/FullDisk.h"
#include "support/MadeGif.h"
#include "support/Packed.h"
#include "support/TestHttpServer.h"
#include "support/WaybackStandIn.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using orvane::test::TestHttpServer;

namespace {

using Outcome = orvane::test::ChildOutcome;

// A fresh fixture is made for each TEST_F, so every test gets its own empty temporary directory
// and its own listening server, and request counts never carry over between tests.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs, so no test works in a directory
        // or against a server that failed to start.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.listen());
        TestHttpServer::Response page;
        // The Shift_JIS charset header comes with the body, so the child reads the page in that
        // encoding rather than guessing.
        page.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}};
        // Dark bars from edge to edge, so every model's screen has dark pixels.
        page.body = "<html><body><div style=\"background:#000;height:40px\">&nbsp;</div>"
                    "<a href=\"next.html\" accesskey=\"1\">NEXT</a> &#63647;</body></html>";
        // Only /i/index.html is routed here; tests that need other pages add their own routes, so
        // a page asked for by mistake is not answered with this one.
        server.setRoute(QStringLiteral("/i/index.html"), page);
    }

    // Builds the absolute path for a name inside the temporary directory; tests pass bare names
    // such as "out.png" to the child, which runs in this directory, and read the result back
    // through this.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Runs the command in the temporary directory while this thread's event
    // loop keeps serving.
    Outcome run(const QStringList& args)
    {
        // The child runs with the temporary directory as its working directory, so relative output
        // names and the converted work.htm land there.
        const Outcome result = orvane::test::runChild(QStringLiteral(ORVANE_EXE), args, dir.path(), nullptr, 60000);
        // A hang is recorded as a failure, but the outcome is still returned so the caller's own
        // checks also report what went wrong.
        if (result.hung)
            ADD_FAILURE() << "orvane did not finish: " << args.join(QLatin1Char(' ')).toStdString();
        return result;
    }

    // Gathers the User-Agent of every request since the last clearRequests; tests clear before
    // each run, so the list holds only that run's requests.
    QList<QByteArray> userAgents() const
    {
        QList<QByteArray> agents;
        for (const auto& request : server.requests())
            agents << request.header("User-Agent");
        return agents;
    }

    QTemporaryDir dir;
    TestHttpServer server;
};

// Two pages times three models gives six shots, each saved under a name such as "faults-D.png" and
// compared with the approved file of the same name.
TEST_F(CommandLine, HandsetScreenShotsAreAsApproved)
{
    // A page of everything a 501i did not show (colour, a marquee, a table,
    // style, a colour picture, a JPEG, <meta> refresh) and the sample site,
    // whole, on each model's dot screen: pixel for pixel as approved.
    for (const char* page : {"faults", "sample"}) {
        // "faults" is a single HTML file, while "sample" is a whole folder that the command serves
        // as a site.
        const QString given = QLatin1String(page) == QLatin1String("faults")
            ? QStringLiteral(ORVANE_TEST_DATA_DIR "/handset/faults.html")
            : QStringLiteral(ORVANE_SAMPLE_DIR);
        for (const char* model : {"D", "P", "N"}) {
            const QString name = QStringLiteral("%1-%2.png").arg(QLatin1String(page), QLatin1String(model));
            const Outcome r = run({QStringLiteral("shot"), QStringLiteral("--screen"), QStringLiteral("handset"),
                QStringLiteral("--whole-page"), QStringLiteral("--model"), QLatin1String(model), given,
                QStringLiteral("-o"), path(name)});
            ASSERT_EQ(r.exitCode, 0) << name.toStdString() << ": " << r.err.constData();
            const QImage shot(path(name));
            const QImage approved(QStringLiteral(ORVANE_TEST_DATA_DIR "/handset/approved/") + name);
            ASSERT_FALSE(approved.isNull()) << name.toStdString();
            // Both pictures are converted to RGB32 first, so only the pixels are compared and not
            // how each PNG happened to store them.
            EXPECT_TRUE(shot.convertToFormat(QImage::Format_RGB32) == approved.convertToFormat(QImage::Format_RGB32))
                << name.toStdString() << " differs from the approved picture; this run's is "
                << path(name).toStdString();
        }
    }
    // Several pages at once go to a folder, a picture each.
    const Outcome r = run({QStringLiteral("shot"), QStringLiteral("--screen"), QStringLiteral("handset"),
        QStringLiteral("-o"), path(QStringLiteral("many")), QStringLiteral(ORVANE_SAMPLE_DIR "/news.html"),
        QStringLiteral(ORVANE_SAMPLE_DIR "/weather.html")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    // With several addresses, -o names a folder, and each picture takes its page's base name with
    // .png.
    EXPECT_EQ(QDir(path(QStringLiteral("many"))).entryList(QDir::Files),
        (QStringList {QStringLiteral("news.png"), QStringLiteral("weather.png")}));
    // --whole-page without --screen handset is refused as a usage error, exit 2, before any page
    // is fetched.
    const Outcome refused = run({QStringLiteral("shot"), QStringLiteral("--whole-page"),
        QStringLiteral(ORVANE_SAMPLE_DIR "/news.html"), QStringLiteral("-o"), path(QStringLiteral("x.png"))});
    EXPECT_EQ(refused.exitCode, 2) << refused.err.constData();
}

// Each model's shot must match its screen size and be fetched with its own identity; with no
// --model the P screen and the P identity are used.
TEST_F(CommandLine, ShotOfEachModelIsItsScreenSize)
{
    struct Case {
        const char* model; // nullptr: the default
        QSize size;
        QByteArray userAgent;
    };
    const Case cases[] = {
        {"D", {225, 161}, "DoCoMo/1.0/D501i"},
        {"N", {265, 249}, "DoCoMo/1.0/N501i"},
        {nullptr, {225, 225}, "DoCoMo/1.0/P501i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model ? c.model : "default");
        // Cleared first so that userAgents() sees only this model's requests.
        server.clearRequests();
        const QString out = QStringLiteral("shot-%1.png").arg(QLatin1String(c.model ? c.model : "default"));
        QStringList args
            = {QStringLiteral("shot"), server.url(QStringLiteral("/i/index.html")), QStringLiteral("-o"), out};
        if (c.model)
            args << QStringLiteral("--model") << QLatin1String(c.model);
        const Outcome result = run(args);
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // A successful shot writes nothing to standard error, not even warnings.
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();

        const QImage shot(path(out));
        ASSERT_FALSE(shot.isNull()) << "no PNG at " << out.toStdString();
        EXPECT_EQ(shot.size(), c.size);
        // Counts pixels darker than grey 64; for the 225-wide shots more than 225 × 20 = 4500 dark
        // pixels are needed, about twenty full rows of the black bar.
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 64;
        EXPECT_GT(dark, shot.width() * 20) << "the page's dark bar is not on the picture";
        // The same bound on the light pixels makes sure the picture is not simply black.
        EXPECT_GT(shot.width() * shot.height() - dark, shot.width() * 20) << "nothing but dark";

        // The converted page is left where the window leaves it.
        QFile work(path(QStringLiteral("work.htm")));
        ASSERT_TRUE(work.open(QIODevice::ReadOnly));
        // The relative link next.html must appear resolved to the server's full address in the
        // converted page.
        EXPECT_TRUE(work.readAll().contains(server.url(QStringLiteral("/i/next.html")).toUtf8()));

        ASSERT_FALSE(userAgents().isEmpty());
        for (const QByteArray& agent : userAgents())
            EXPECT_EQ(agent.toStdString(), c.userAgent.toStdString());
    }
}

// Covers three pictures per model: a local file that must never be opened, a small GIF that must
// be fetched once, and a GIF claiming a 5000 × 5000 screen with 300 frames that must not stop the
// shot.
TEST_F(CommandLine, HandsetShotAsksForPicturesAsTheScreenDoes)
{
    // A web page names a file of ours as its picture, beside a picture of
    // its own and the GIF that attacked the dot screen: the file is never
    // opened, the page and its picture are asked for with the model's
    // identity, and the shot is made as ever.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString secret = scratch.filePath(QStringLiteral("secret.gif"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(orvane::test::MadeGif {.screenWidth = 8, .screenHeight = 8}.bytes());
    }
    // FileOpens counts opens of this one path; the local-page run at the end shows that it really
    // notices them.
    orvane::test::FileOpens opens(secret);
    ASSERT_TRUE(opens.watching());
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = orvane::test::MadeGif {.screenWidth = 8, .screenHeight = 8}.bytes();
    server.setRoute(QStringLiteral("/i/dot.gif"), gif);
    // The same Response object is reused, so only its body changes for attack.gif; the headers
    // stay image/gif.
    gif.body = orvane::test::MadeGif {.screenWidth = 5000, .screenHeight = 5000, .frames = 300}.bytes();
    server.setRoute(QStringLiteral("/i/attack.gif"), gif);
    server.setRoute(QStringLiteral("/i/pictures.html"),
        TestHttpServer::shiftJisPage("<html><body><img src=\"" + QUrl::fromLocalFile(secret).toEncoded()
            + "\" alt=\"secret\"><img src=\"dot.gif\" alt=\"dot\"><img src=\"attack.gif\" alt=\"attack\">"
              "</body></html>"));
    const struct {
        const char* model;
        QByteArray userAgent;
    } cases[] = {{"D", "DoCoMo/1.0/D501i"}, {"P", "DoCoMo/1.0/P501i"}, {"N", "DoCoMo/1.0/N501i"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        server.clearRequests();
        // The 20-second bound below shows that the large GIF does not hold the shot up.
        QElapsedTimer clock;
        clock.start();
        const Outcome result = run({QStringLiteral("shot"), QStringLiteral("--screen"), QStringLiteral("handset"),
            QStringLiteral("--model"), QLatin1String(c.model), server.url(QStringLiteral("/i/pictures.html")),
            QStringLiteral("-o"), QStringLiteral("pictures.png")});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_FALSE(QImage(path(QStringLiteral("pictures.png"))).isNull());
        EXPECT_EQ(opens.count(), 0) << "the web page's local picture was opened";
        // Exactly one request for each shows that neither the page nor its picture is fetched
        // twice; attack.gif's count is deliberately left unchecked.
        EXPECT_EQ(server.requestCount(QStringLiteral("/i/dot.gif")), 1);
        EXPECT_EQ(server.requestCount(QStringLiteral("/i/pictures.html")), 1);
        // Every request, picture requests included, must carry the model's identity, not only the
        // page request.
        for (const auto& request : server.requests())
            EXPECT_EQ(request.header("User-Agent").toStdString(), c.userAgent.toStdString()) << request.path.data();
    }

    // A local page of the user's own shows its local picture (which also
    // proves that the watch sees the file opened).
    {
        // page.html sits next to secret.gif, so its relative src resolves to the watched file.
        QFile page(scratch.filePath(QStringLiteral("page.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><img src=\"secret.gif\" alt=\"secret\"></body></html>");
    }
    const Outcome local = run({QStringLiteral("shot"), QStringLiteral("--screen"), QStringLiteral("handset"),
        scratch.filePath(QStringLiteral("page.html")), QStringLiteral("-o"), QStringLiteral("local.png")});
    ASSERT_TRUE(local.finished);
    EXPECT_EQ(local.exitCode, 0) << local.err.toStdString();
    // Here the open is expected, which proves that a zero count above means the file was not
    // opened, not that the watch is blind.
    EXPECT_GT(opens.count(), 0);
}

// The archive server gets its own TestHttpServer, so requests to the archive and to the original
// site are counted apart.
TEST_F(CommandLine, ShotOfAnArchivedPageAndOfAFolder)
{
    // --archive: the page as the archive kept it, the site itself never
    // asked; a folder: served as a site, its top page shown.
    TestHttpServer archiveServer;
    ASSERT_TRUE(archiveServer.listen());
    orvane::test::WaybackStandIn archive(archiveServer);
    const QString original = server.url(QStringLiteral("/i/index.html"));
    TestHttpServer::Response kept;
    kept.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}};
    kept.body = "<html><body><div style=\"background:#000;height:40px\">&nbsp;</div>archived</body></html>";
    // The capture is stored under the page's original address; --archive 2001 below names only a
    // year, and the archive is expected to resolve it to this capture.
    archive.capture(original, QStringLiteral("20010605120000"), kept);
    server.clearRequests();
    const Outcome archived = run({QStringLiteral("shot"), original, QStringLiteral("-o"), QStringLiteral("a.png"),
        QStringLiteral("--archive"), QStringLiteral("2001"), QStringLiteral("--archive-server"), archive.server()});
    ASSERT_TRUE(archived.finished);
    EXPECT_EQ(archived.exitCode, 0) << archived.err.toStdString();
    EXPECT_FALSE(QImage(path(QStringLiteral("a.png"))).isNull());
    // An empty request list on the original server shows that the site itself was never contacted.
    EXPECT_TRUE(server.requests().isEmpty());
    // The archive is asked with id_ after the timestamp and the original address appended.
    EXPECT_GE(archiveServer.requestCount(QStringLiteral("/web/20010605120000id_/") + original), 1);

    QDir(dir.path()).mkpath(QStringLiteral("site"));
    QFile top(path(QStringLiteral("site/index.html")));
    ASSERT_TRUE(top.open(QIODevice::WriteOnly));
    // The folder's index.html reuses the archived body, so its 40-pixel black bar must show at row
    // 20 of the shot.
    top.write(kept.body);
    top.close();
    const Outcome folder
        = run({QStringLiteral("shot"), QStringLiteral("site"), QStringLiteral("-o"), QStringLiteral("f.png")});
    ASSERT_TRUE(folder.finished);
    EXPECT_EQ(folder.exitCode, 0) << folder.err.toStdString();
    const QImage shot(path(QStringLiteral("f.png")));
    ASSERT_FALSE(shot.isNull());
    EXPECT_LT(qGray(shot.pixel(shot.width() / 2, 20)), 64) << "the folder's page is on the picture";
}

// Two captures: one that redirects to a different server, and one whose packed body unpacks to 5
// << 20 = 5,242,880 spaces.
TEST_F(CommandLine, ArchiveAnswersStayInTheArchive)
{
    // A capture that redirects to another server's capture is not followed
    // there, and a capture packed to unpack beyond a page's limit is an
    // error: neither is pictured as the page.
    TestHttpServer archiveServer;
    ASSERT_TRUE(archiveServer.listen());
    TestHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    orvane::test::WaybackStandIn archive(archiveServer);
    const QString moved = server.url(QStringLiteral("/i/moved.html"));
    TestHttpServer::Response away;
    away.redirectTo = elsewhere.url(QStringLiteral("/web/20010605120000id_/") + moved);
    archive.capture(moved, QStringLiteral("20010605120000"), away);
    const QString bomb = server.url(QStringLiteral("/i/bomb.html"));
    TestHttpServer::Response big;
    big.headers = {{"Content-Type", "text/html"}};
    big.body = QByteArray(5 << 20, ' ');
    // The fourth argument marks this capture as the packed one; the plain-text body above is what
    // it unpacks to.
    archive.capture(bomb, QStringLiteral("20010605120000"), big, true);
    const struct {
        QString original;
        const char* said;
    } rows[] = {
        {moved, "redirected to a server other than itself"},
        {bomb, "compression is broken or too large"},
    };
    for (const auto& row : rows) {
        const Outcome shot = run({QStringLiteral("shot"), row.original, QStringLiteral("-o"), QStringLiteral("x.png"),
            QStringLiteral("--archive"), QStringLiteral("20010605120000"), QStringLiteral("--archive-server"),
            archive.server()});
        ASSERT_TRUE(shot.finished);
        EXPECT_NE(shot.exitCode, 0) << row.said;
        EXPECT_TRUE(shot.err.contains(row.said)) << shot.err.toStdString();
        // On either failure no picture file may be left behind.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.png")))) << row.said;
    }
    // No request reaching the other server shows that the redirect was never followed.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(CommandLine, ShotFailuresSayWhyAndLeaveNoPicture)
{
    // An empty address would mean no refusing port could be found, and the case would test
    // nothing.
    const QString refused = TestHttpServer::refusedUrl(QStringLiteral("/page.html"));
    ASSERT_FALSE(refused.isEmpty());
    const QString page = server.url(QStringLiteral("/i/index.html"));
    TestHttpServer::Response endless = TestHttpServer::shiftJisPage("<p>start</p>");
    // The page is followed by 1 MiB chunks without end, so only a size limit in the command lets
    // the run finish.
    endless.endlessChunkBytes = 1024 * 1024;
    server.setRoute(QStringLiteral("/endless.html"), endless);
    // A gzip body that unpacks to 256 << 20 bytes, 256 MiB.
    TestHttpServer::Response bomb = TestHttpServer::shiftJisPage(orvane::test::bomb(256 << 20));
    bomb.headers.append(TestHttpServer::Header {"Content-Encoding", "gzip"});
    server.setRoute(QStringLiteral("/bomb.html"), bomb);
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        const char* says;
    };
    const QString out = QStringLiteral("out.png");
    // Exit code 2 marks mistakes in the command line itself, and 1 marks failures while fetching,
    // reading or writing.
    const Case cases[] = {
        {.name = "refused connection",
            .args = {refused, QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "connection refused"},
        {.name = "missing local file",
            .args = {path(QStringLiteral("nothere.html")), QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "not found"},
        {.name = "no output file", .args = {page}, .exitCode = 2, .says = "no output file given"},
        {.name = "unknown option",
            .args = {page, QStringLiteral("-o"), out, QStringLiteral("--zoom")},
            .exitCode = 2,
            .says = "unknown option --zoom"},
        {.name = "unknown model",
            .args = {page, QStringLiteral("-o"), out, QStringLiteral("--model"), QStringLiteral("X")},
            .exitCode = 2,
            .says = "unknown model X"},
        {.name = "no address", .args = {QStringLiteral("-o"), out}, .exitCode = 2, .says = "no ADDRESS given"},
        {.name = "endless chunks",
            .args = {server.url(QStringLiteral("/endless.html")), QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "page too large"},
        {.name = "compression bomb",
            .args = {server.url(QStringLiteral("/bomb.html")), QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "compression is broken or too large"},
        // Refused before the screen is made: none of these is a page.
        {.name = "script address",
            .args = {QStringLiteral("javascript:alert(1)"), QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "use an http://, https:// or file:// address, or a local path"},
        {.name = "about:blank",
            .args = {QStringLiteral("about:blank"), QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "use an http://, https:// or file:// address, or a local path"},
        {.name = "web address without a host",
            .args = {QStringLiteral("http://"), QStringLiteral("-o"), out},
            .exitCode = 1,
            .says = "no host"},
        {.name = "output in a missing directory",
            .args = {page, QStringLiteral("-o"), QStringLiteral("missing/out.png")},
            .exitCode = 1,
            .says = "cannot write missing/out.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "shot" is put in front here, so each case lists only the arguments that follow it.
        const Outcome result = run(QStringList {QStringLiteral("shot")} + c.args);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        // Every failure gives exactly one line on standard error with the command's prefix, and
        // nothing on standard output.
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        EXPECT_EQ(lines.size(), 1) << result.err.toStdString();
        EXPECT_TRUE(lines.last().startsWith("orvane shot: ")) << result.err.toStdString();
        EXPECT_TRUE(lines.last().contains(c.says)) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(out)));
        // A failed run must not create the missing directory named in -o.
        EXPECT_FALSE(QDir(path(QStringLiteral("missing"))).exists());
    }
}

// "../" past the root stays at the root, as in the shell: the user's own
// page is shown, not taken for a web page opening a local file.
TEST_F(CommandLine, ShotOfAPathClimbingAboveTheRootShowsThePage)
{
    QFile page(path(QStringLiteral("page.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><div style=\"background:#000;height:40px\">&nbsp;</div></body></html>");
    page.close();
    const QString folder = QDir(dir.path()).absolutePath();
    // With folder "/tmp/abc" (two slashes) this gives five "../" and then "tmp/abc/page.html";
    // climbing past the root stops there, so the path still names the page.
    const QString climb = QStringLiteral("../").repeated(folder.count(QLatin1Char('/')) + 3) + folder.mid(1)
        + QStringLiteral("/page.html");
    const Outcome result = run({QStringLiteral("shot"), climb, QStringLiteral("-o"), QStringLiteral("out.png")});
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage shot(path(QStringLiteral("out.png")));
    ASSERT_FALSE(shot.isNull());
    // Row 10 lies inside the 40-pixel black bar, so a dark pixel there shows the page itself was
    // drawn.
    EXPECT_LT(qGray(shot.pixel(shot.width() / 2, 10)), 64) << "the page's dark bar is not on the picture";
}

TEST_F(CommandLine, ShotOnAFullDiskKeepsTheOldPictureAndSaysSo)
{
    // When a full filesystem cannot be set up here, the test is skipped rather than failed.
    orvane::test::FullDisk disk;
    if (!disk.error().isEmpty())
        GTEST_SKIP() << disk.error().toStdString();
    QImage before(40, 30, QImage::Format_RGB32);
    before.fill(Qt::red);
    QByteArray old;
    {
        QBuffer buffer(&old);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && before.save(&buffer, "PNG"));
    }
    // The old picture is written before the disk is filled, so there is a file the failed run must
    // leave alone.
    ASSERT_TRUE(disk.put(QStringLiteral("shot.png"), old));
    ASSERT_TRUE(disk.fill());

    const QString out = disk.filePath(QStringLiteral("shot.png"));
    const Outcome result
        = run({QStringLiteral("shot"), server.url(QStringLiteral("/i/index.html")), QStringLiteral("-o"), out});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    const QList<QByteArray> lines = result.err.trimmed().split('\n');
    EXPECT_EQ(lines.size(), 1) << result.err.toStdString();
    // The message names the full output path after "cannot write".
    EXPECT_TRUE(lines.last().startsWith("orvane shot: cannot write " + out.toUtf8())) << result.err.toStdString();
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old bytes must survive unchanged: a failed write must not leave the earlier picture
    // truncated or replaced.
    EXPECT_TRUE(kept.readAll() == old) << "the picture before is gone";
    // Nothing else left behind: the filler and the picture.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString(),
        ".filler shot.png");
}

// With no --model the P identity is used, and the model letter is also accepted in lower case.
TEST_F(CommandLine, ConvertFetchesWithTheChosenModelsIdentity)
{
    const struct {
        QStringList model;
        QByteArray userAgent;
    } cases[] = {
        {{}, "DoCoMo/1.0/P501i"},
        {{QStringLiteral("--model"), QStringLiteral("D")}, "DoCoMo/1.0/D501i"},
        {{QStringLiteral("--model"), QStringLiteral("n")}, "DoCoMo/1.0/N501i"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userAgent.toStdString());
        server.clearRequests();
        const Outcome result
            = run(QStringList {QStringLiteral("convert"), QStringLiteral("-o"), QStringLiteral("out.htm")} + c.model
                + QStringList {server.url(QStringLiteral("/i/index.html"))});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Exactly one request per conversion: the page alone, sent with the chosen identity.
        ASSERT_EQ(userAgents().size(), 1);
        EXPECT_EQ(userAgents().first().toStdString(), c.userAgent.toStdString());
    }
    const Outcome bad
        = run({QStringLiteral("convert"), QStringLiteral("--model"), QStringLiteral("Q"), QStringLiteral("x.html")});
    // An unknown model is a usage error, exit 2, and its message lists the accepted letters.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.trimmed().endsWith("orvane convert: unknown model Q (use D, P or N)")) << bad.err.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is made before the tests run, so it exists for every test's servers,
    // child processes and event loops.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
