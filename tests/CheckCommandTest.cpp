// Runs the built "orvane check" as a child process, the way authors and
// scripts use it: on files, folders, standard input and addresses.

#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using orvane::test::TestHttpServer;

namespace {

// A 1 x 1 GIF.
const QByteArray kGif = QByteArray::fromHex("474946383961010001008000"
                                            "00ff0000000000"
                                            "2c00000000010001000002024401003b");

class CheckCommand : public orvane::test::ScratchFolder {
protected:
    orvane::test::ChildOutcome check(const QStringList& args, const QByteArray* input = nullptr)
    {
        return orvane::test::runChild(
            QStringLiteral(ORVANE_EXE), QStringList {QStringLiteral("check")} + args, dir.path(), input);
    }
};

TEST_F(CheckCommand, SampleSiteHasNoErrors)
{
    const auto r = check({QStringLiteral(ORVANE_SAMPLE_DIR)});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData();
    // Every page uses <font>, which came with 2.0; the logo is counted.
    EXPECT_TRUE(r.out.contains("6 pages: 0 errors, 6 warnings")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("1,364 with its 1 image")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("fortune/today.html\n")) << r.out.constData();
}

TEST_F(CheckCommand, FolderIsCheckedPageByPageInNameOrderAndBadPagesDoNotStopIt)
{
    write(QStringLiteral("site/b.html"), "<table><tr><td>x</td></tr></table>");
    write(QStringLiteral("site/a/c.HTM"), "<p>fine</p>");
    write(QStringLiteral("site/notes.txt"), "<table>");
    write(QStringLiteral("site/z.chtml"), "<p>\x80</p>");
    const auto r = check({QStringLiteral("site"), QStringLiteral("missing.html")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    QList<QByteArray> pages;
    for (const QByteArray& line : lines)
        if (!line.startsWith(' ') && !line.isEmpty())
            pages << line;
    ASSERT_EQ(pages.size(), 5) << r.out.constData();
    EXPECT_EQ(pages[0], "site/a/c.HTM");
    EXPECT_EQ(pages[1], "site/b.html");
    EXPECT_EQ(pages[2], "site/z.chtml");
    EXPECT_EQ(pages[3], "missing.html");
    EXPECT_TRUE(pages[4].startsWith("4 pages: 3 errors, 0 warnings")) << pages[4].constData();
    EXPECT_TRUE(r.out.contains("  page: error: The page cannot be read (missing.html: ")) << r.out.constData();
    EXPECT_TRUE(r.out.contains(
        "  1: error: <table> is a table, which no i-mode version has: a 501i shows only the text inside, "
        "unformatted (3 times on the page).\n"))
        << r.out.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
}

TEST_F(CheckCommand, JsonIsOneObjectPerPage)
{
    write(QStringLiteral("p.html"), "<body>\n<a href=\"a.html\" accesskey=\"1\">A</a><img src=\"i.gif\">");
    write(QStringLiteral("i.gif"), kGif);
    const QByteArray input = "<font>x</font>";
    const auto r = check({QStringLiteral("--json"), QStringLiteral("p.html"), QStringLiteral("-")}, &input);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.out.constData();
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("page").toString(), "p.html");
    EXPECT_EQ(first.value("image_bytes").toInt(), kGif.size());
    const QJsonObject key = first.value("access_keys").toArray().at(0).toObject();
    EXPECT_EQ(key.value("key").toString(), "1");
    EXPECT_EQ(key.value("text").toString(), "A");
    EXPECT_TRUE(key.value("target").toString().endsWith("/a.html"));
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second.value("page").toString(), "-");
    const QJsonArray findings = second.value("findings").toArray();
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings.at(1).toObject().value("kind").toString(), "html");
    EXPECT_EQ(findings.at(1).toObject().value("line").toInt(), 1);
}

TEST_F(CheckCommand, AddressIsFetchedWithItsImagesAsTheModel)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setRoute(
        QStringLiteral("/i/p.html"), TestHttpServer::shiftJisPage("<body><img src=\"big.gif\"><img src=\"gone.gif\">"));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = kGif + QByteArray(6000, '\0');
    server.setRoute(QStringLiteral("/i/big.gif"), gif);
    const auto r = check({QStringLiteral("--model"), QStringLiteral("n"), server.url(QStringLiteral("/i/p.html")),
        server.url(QStringLiteral("/nothing.html"))});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("with its 1 image, over the 5,120-byte limit")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("Image gone.gif could not be read")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("page: error: The page cannot be fetched")) << r.out.constData();
    ASSERT_GE(server.requests().size(), 3);
    EXPECT_EQ(server.requests().first().header("User-Agent"), "DoCoMo/1.0/N501i");
}

TEST_F(CheckCommand, BadCommandLinesGiveOneLineAndStatusTwo)
{
    const struct {
        QStringList args;
        const char* says;
    } rows[] = {
        {{}, "orvane check: no SOURCE given\n"},
        {{QStringLiteral("--model"), QStringLiteral("X"), QStringLiteral("p.html")},
            "orvane check: unknown model X (use D, P or N)\n"},
        {{QStringLiteral("--nope"), QStringLiteral("p.html")}, "orvane check: unknown option --nope\n"},
        {{QStringLiteral("-"), QStringLiteral("-")}, "orvane check: standard input (-) given more than once\n"},
    };
    for (const auto& row : rows) {
        const auto r = check(row.args);
        EXPECT_EQ(r.exitCode, 2) << row.says;
        EXPECT_EQ(r.err, row.says);
        EXPECT_TRUE(r.out.isEmpty());
    }
    const auto help = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
        {QStringLiteral("check"), QStringLiteral("--help")}, dir.path(), nullptr, 60000, [] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            return env;
        }());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: orvane check [--model D|P|N] [--json] SOURCE...\n"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
