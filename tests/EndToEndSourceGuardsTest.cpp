// The page sources as another process on the machine, and hostile pages,
// meet them, with the real program on a real X display: a site folder and
// WARC files are read by the program alone (it listens on no port for
// them); the one port it opens, for the forms the screen sends, holds out
// against a flood from another process; a page never switches the source;
// and an offline archive asks nothing of any server, whatever its pages name.

#include "support/EndToEndSupport.h"
#include "support/HandsetScenario.h"
#include "support/MadeWarc.h"
#include "support/ProcessFacts.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XInput.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
using orvane::test::warcResponse;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;

using orvane::test::e2e::barOf;
using orvane::test::e2e::barPage;
using orvane::test::e2e::kPageWait;
using orvane::test::e2e::looksLikeErrorPage;
using orvane::test::e2e::sjis;

namespace {

// The sample site's logo: its green underline tells that it is drawn.
QByteArray sampleLogo()
{
    QFile logo(QStringLiteral(ORVANE_SAMPLE_DIR "/img/logo.gif"));
    return logo.open(QIODevice::ReadOnly) ? logo.readAll() : QByteArray();
}

bool logoShown(const QImage& screen)
{
    return Picture::countNear(screen, QColor(0, 160, 64), 30) > 5;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class EndToEndSourceGuardsTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void folderAndArchiveAreReadByTheProgramAlone();
    void formPortHoldsAgainstAnotherProcess();
    void pageNeverSwitchesTheSource();
    void offlineArchiveAsksNoServer();

private:
    // Waits for the page with the bar, and for nothing but it on screen.
    bool showsPage(int bar, const QString& name) { return shows(bar, name); }
};

void EndToEndSourceGuardsTest::folderAndArchiveAreReadByTheProgramAlone()
{
    // A folder with a secret beside its pages: the site shows, logo and
    // all, and the program opens no port at all that another process
    // could read the folder through.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString site = QDir(scratch.path()).filePath(QStringLiteral("site"));
    QVERIFY(writeFile(site + QStringLiteral("/index.html"), barPage(1, "<img src=\"/img/logo.gif\">")));
    QVERIFY(writeFile(site + QStringLiteral("/img/logo.gif"), sampleLogo()));
    QVERIFY(writeFile(site + QStringLiteral("/.secret"), "secret"));
    QVERIFY(start({.args = {site}}));
    QVERIFY(RunningHandset::waitFor([&] { return logoShown(screen()); }, kPageWait));
    save(QStringLiteral("folder"));
    QVERIFY2(orvane::test::listeningPorts(m_app->pid()).isEmpty(), "a port is open for the folder");

    // WARC files: the archive's page and its logo, from the archive alone.
    const QString archive = QDir(scratch.path()).filePath(QStringLiteral("site.warc"));
    QVERIFY(writeFile(archive,
        warcResponse("http://imode.example.jp/", "2001-06-05T12:00:00Z", "text/html",
            barPage(1, "<img src=\"/img/logo.gif\">"))
            + warcResponse("http://imode.example.jp/img/logo.gif", "2001-06-05T12:00:01Z", "image/gif", sampleLogo())));
    QVERIFY(start({.args = {QStringLiteral("--warc"), archive, QStringLiteral("http://imode.example.jp/")}}));
    QVERIFY(showsPage(1, QStringLiteral("warc-page")));
    QVERIFY(RunningHandset::waitFor([&] { return logoShown(screen()); }, kPageWait));
    save(QStringLiteral("warc"));
    QVERIFY2(orvane::test::listeningPorts(m_app->pid()).isEmpty(), "a port is open for the archive");
}

void EndToEndSourceGuardsTest::formPortHoldsAgainstAnotherProcess()
{
    // The screen's form is caught on a port of 127.0.0.1; another process
    // that finds the port and floods it with a header that never ends and
    // bodies without end is cut off, the program keeps its memory, and the
    // next form is still sent.
    m_server->setRoute("/form.html",
        TestHttpServer::shiftJisPage(barPage(1,
            "<form method=\"post\" action=\"sent.html\"><input type=\"text\" name=\"q\" value=\"a\"></form>"
            "<a href=\"other.html\">other</a>")));
    m_server->setRoute("/sent.html", TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start({.args = {url("/form.html")}}));
    QVERIFY(showsPage(1, QStringLiteral("form")));
    const auto sendForm = [&] {
        const QImage unchosen = screen();
        XInput::key(QStringLiteral("Down"));
        (void)RunningHandset::waitFor([&] { return Picture::differingPixels(screen(), unchosen) > 0; }, 3000);
        XInput::key(QStringLiteral("Return"));
    };
    sendForm();
    QVERIFY(showsPage(2, QStringLiteral("sent")));
    QCOMPARE(m_server->requestCount(QStringLiteral("/sent.html")), 1);
    const QSet<int> ports = orvane::test::listeningPorts(m_app->pid());
    QCOMPARE(ports.size(), 1);
    const quint16 port = quint16(*ports.begin());
    const qint64 before = orvane::test::residentBytes(m_app->pid());

    // Five connections at once: endless headers and endless bodies, sent as
    // fast as the program takes them, for a few seconds.
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int k = 0; k < 5; ++k) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket->waitForConnected(2000));
        socket->write(k % 2 ? "POST /form/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999999999\r\n\r\n"
                            : "GET / HTTP/1.1\r\nX-Flood: ");
        flood.push_back(std::move(socket));
    }
    const QByteArray filler(64 * 1024, 'a');
    qint64 written = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 4000) {
        for (auto& socket : flood) {
            if (socket->state() != QAbstractSocket::ConnectedState)
                continue;
            if (socket->bytesToWrite() < 1 << 20)
                written += socket->write(filler);
            socket->waitForBytesWritten(5);
        }
        QTest::qWait(1);
    }
    int stillOpen = 0;
    for (auto& socket : flood) {
        socket->waitForDisconnected(1000);
        stillOpen += socket->state() == QAbstractSocket::ConnectedState;
    }
    const qint64 after = orvane::test::residentBytes(m_app->pid());
    qInfo("flood: %lld bytes offered; the program held %lld MB before, %lld MB after", written, before >> 20,
        after >> 20);
    QCOMPARE(stillOpen, 0);
    QVERIFY2(after - before < 100 << 20, "the flood made the program grow");

    // Back to the form: it is sent as before.
    m_app->click(RunningHandset::Control::CmdBack);
    QVERIFY(showsPage(1, QStringLiteral("form-again")));
    sendForm();
    QVERIFY(RunningHandset::waitFor([&] { return m_server->requestCount(QStringLiteral("/sent.html")) == 2; }, kPageWait));
}

void EndToEndSourceGuardsTest::pageNeverSwitchesTheSource()
{
    // A page that refreshes to another server's address in the Wayback
    // Machine's form: that server is an ordinary web server, asked once for
    // that address; the title never says an archive, and the next typed
    // address goes where it points.
    TestHttpServer attacker;
    QVERIFY(attacker.listen());
    const QByteArray trap = attacker.url(QStringLiteral("/web/2001/http://imode.example.jp/")).toLatin1();
    attacker.setResolver([](const TestHttpServer::Request&) {
        return std::optional(TestHttpServer::shiftJisPage(barPage(3)));
    });
    m_server->setRoute(
        "/refresh.html", TestHttpServer::shiftJisPage(barPage(1, "<meta http-equiv=\"refresh\" content=\"0;url=" + trap + "\">")));
    m_server->setRoute("/next.html", TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start({.args = {url("/refresh.html")}}));
    QVERIFY(showsPage(3, QStringLiteral("refreshed")));
    QVERIFY2(!m_app->title().contains(QStringLiteral("アーカイブ")), qPrintable(m_app->title()));
    QCOMPARE(attacker.requests().size(), 1);
    QCOMPARE(attacker.requests().first().target, QByteArray("/web/2001/http://imode.example.jp/"));

    typeAddress(url("/next.html"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(showsPage(2, QStringLiteral("typed")));
    QCOMPARE(m_server->requestCount(QStringLiteral("/next.html")), 1);
    QCOMPARE(attacker.requests().size(), 1);
    QVERIFY2(!m_app->title().contains(QStringLiteral("アーカイブ")), qPrintable(m_app->title()));
}

void EndToEndSourceGuardsTest::offlineArchiveAsksNoServer()
{
    // A WARC page whose picture and link name another archive's captures
    // (a server on this machine standing in for it): the page shows, its
    // link leads to the archive's own answer, and that server never hears
    // from the program.
    TestHttpServer elsewhere;
    QVERIFY(elsewhere.listen());
    elsewhere.setResolver([](const TestHttpServer::Request&) {
        TestHttpServer::Response gif;
        gif.headers = {{"Content-Type", "image/gif"}};
        gif.body = sampleLogo();
        return std::optional(gif);
    });
    const QByteArray picture = elsewhere.url(QStringLiteral("/web/2001id_/http://imode.example.jp/logo.gif")).toLatin1();
    const QByteArray link = elsewhere.url(QStringLiteral("/web/2001/http://imode.example.jp/next.html")).toLatin1();
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString archive = QDir(scratch.path()).filePath(QStringLiteral("site.warc"));
    QVERIFY(writeFile(archive,
        warcResponse("http://imode.example.jp/", "2001-06-05T12:00:00Z", "text/html",
            barPage(1, "<img src=\"" + picture + "\"><br><a href=\"" + link + "\" accesskey=\"1\">next</a>"))));
    QVERIFY(start({.args = {QStringLiteral("--warc"), archive, QStringLiteral("http://imode.example.jp/")}}));
    QVERIFY(showsPage(1, QStringLiteral("page")));
    QTest::qWait(1500); // time for any picture request to go out
    save(QStringLiteral("no-picture"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(RunningHandset::waitFor([this] { return looksLikeErrorPage(screen()); }, kPageWait));
    save(QStringLiteral("link-not-in-archive"));
    QVERIFY2(m_app->title().contains(QStringLiteral("WARC")), qPrintable(m_app->title()));
    QCOMPARE(elsewhere.requests().size(), 0);
}

} // namespace

ORVANE_E2E_MAIN(EndToEndSourceGuardsTest)

#include "EndToEndSourceGuardsTest.moc"
