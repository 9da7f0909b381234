// The first start as a user meets it on the real program and a real X
// display: with no address the screen opens on the start page, whose dial
// keys lead to the bookmarks, the bundled sample site (served as a site,
// with its logo), the archive and the help; pages visited come back on it,
// in the next run too; ﾌｧｲﾙ > ホーム and Alt+Home reach it again. Judged by
// the screen's pixels, the requests the local server logs, the windows
// that come up and what the desktop's opener is asked for.

#include "support/EndToEndSupport.h"
#include "support/HandsetScenario.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XInput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;
using C = RunningHandset::Control;
using orvane::test::e2e::barOf;
using orvane::test::e2e::barPage;
using orvane::test::e2e::kPageWait;

namespace {

// The sample site's logo: its green underline.
bool logoShown(const QImage& screen)
{
    return Picture::countNear(screen, QColor(0, 160, 64), 30) > 5;
}

class EndToEndStartTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void startPageLeadsToBookmarksAndBack();
    void startPageEntriesForArchiveAndHelp();
    void startPageEntriesAfterPagesWereVisited();
    void backReturnsToTheStartPageItWasOpenedFrom_data();
    void backReturnsToTheStartPageItWasOpenedFrom();
    void pageCannotOpenTheStartPagesEntries();
    void pagesVisitedComeBackNextRun();
    void installedCopyFromTheMenuOpensOnIt();
    void startPageOnTheDotScreen();
    void pathsAreTakenFromWhereItStarted_data();
    void pathsAreTakenFromWhereItStarted();
    void messageAtLaunchOpensOverTheWindow();

private:
    // A folder to start in, holding site/ (a top page and page1.html) and
    // warcs/site.warc (one page); the data folder is made under dataHome.
    struct StartFolder {
        QTemporaryDir start;
        QTemporaryDir dataHome;
    };
    static bool fill(const StartFolder& folder);
    // The screen once it has stopped changing, and is not blank.
    QImage settled()
    {
        RunningHandset::waitFor([&] { return !Picture::darkBands(screen()).isEmpty(); }, kPageWait);
        return settledScreen();
    }
    // The start page's top, above the pages visited, which change.
    bool showsStartAgain(const QImage& start)
    {
        // Its bookmarks' lines, at the left: a scroll bar, once the page
        // outgrows the screen, narrows the page and moves what is centred.
        const auto top
            = [](const QImage& s) { return s.copy(0, s.height() / 5, s.width() * 35 / 100, s.height() * 3 / 10); };
        return RunningHandset::waitFor(
            [&] { return Picture::differingPixels(top(screen()), top(start)) == 0; }, kPageWait);
    }
    bool showsAgain(const QImage& page)
    {
        return RunningHandset::waitFor([&] { return Picture::differingPixels(screen(), page) == 0; }, kPageWait);
    }
    // The archive window comes up and goes again with Escape.
    bool archiveWindowComesAndGoes(const QString& shot)
    {
        const QRect archive = m_app->findWindow(QStringLiteral("アーカイブから見る"));
        if (archive.isEmpty())
            return false;
        RunningHandset::savePicture(RunningHandset::grab(archive.adjusted(-4, -30, 4, 4)), shot);
        XInput::key(QStringLiteral("Escape"));
        const bool gone = RunningHandset::waitFor(
            [&] { return m_app->findWindow(QStringLiteral("アーカイブから見る"), 0).isEmpty(); });
        m_app->activate();
        return gone;
    }
    // The lines the opener has been asked for so far.
    static QStringList asked(const QString& bin)
    {
        QFile file(QDir(bin).filePath(QStringLiteral("asked")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Nothing moves on the screen for a while: no page was asked for.
    bool staysOn(const QImage& page)
    {
        QTest::qWait(1500);
        return Picture::differingPixels(screen(), page) == 0;
    }
    QString bookmarks() const
    {
        return QStringLiteral("%1,one\r\n%2,two\r\n").arg(url("/s/one.html"), url("/s/two.html"));
    }
};

void EndToEndStartTest::startPageLeadsToBookmarksAndBack()
{
    m_server->setRoute(QStringLiteral("/s/one.html"), TestHttpServer::shiftJisPage(barPage(1)));
    m_server->setRoute(QStringLiteral("/s/two.html"), TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start({.bookmarkFile = bookmarks()}));
    // No address given: the start page, with the bookmarks on it.
    const QImage home = settled();
    save(QStringLiteral("home"));
    QVERIFY2(Picture::darkBands(home).size() >= 6, "the start page's lines");
    QVERIFY(!orvane::test::e2e::looksLikeErrorPage(home));

    // Each bookmark one dial key away.
    XInput::key(QStringLiteral("2"));
    QVERIFY(shows(2, QStringLiteral("bookmark-2")));
    QCOMPARE(requests("/s/two.html"), 1);

    // Alt+Home: the start page again, now with the page just visited.
    XInput::key(QStringLiteral("alt+Home"));
    const QImage again = settled();
    save(QStringLiteral("home-again"));
    QVERIFY2(Picture::differingPixels(again, home) > 0, "the page visited listed");
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(1, QStringLiteral("bookmark-1")));
    QCOMPARE(requests("/s/one.html"), 1);

    // Back (←) returns to the start page; the menu's ホーム reaches it too.
    XInput::key(QStringLiteral("BackSpace"));
    QVERIFY(showsStartAgain(home));
    XInput::key(QStringLiteral("2"));
    QVERIFY(shows(2, QStringLiteral("bookmark-2-again")));
    XInput::key(QStringLiteral("alt+f"));
    XInput::key(QStringLiteral("h"));
    QVERIFY(showsStartAgain(home));
    save(QStringLiteral("home-from-menu"));
    QCOMPARE(requests("/s/two.html"), 2);
}

void EndToEndStartTest::startPageEntriesForArchiveAndHelp()
{
    QTemporaryDir bin;
    QVERIFY(orvane::test::e2e::writeFailingOpener(bin.path()));
    QVERIFY(start({.pathFirst = bin.path()}));
    settled();
    // *: the archive's date, asked in its window.
    XInput::key(QStringLiteral("asterisk"));
    const QRect archive = m_app->findWindow(QStringLiteral("アーカイブから見る"));
    QVERIFY2(!archive.isEmpty(), "the archive window came up");
    RunningHandset::savePicture(RunningHandset::grab(archive.adjusted(-4, -30, 4, 4)),
        QStringLiteral("startPageEntriesForArchiveAndHelp-archive"));
    XInput::key(QStringLiteral("Escape"));
    QVERIFY(
        RunningHandset::waitFor([&] { return m_app->findWindow(QStringLiteral("アーカイブから見る"), 0).isEmpty(); }));
    m_app->activate();

    // #: the help, handed to the desktop's opener.
    XInput::key(QStringLiteral("numbersign"));
    const QString asked = bin.filePath(QStringLiteral("asked"));
    QVERIFY2(RunningHandset::waitFor([&] { return QFile::exists(asked); }, 10000), "the opener was asked");
    QFile file(asked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("orvane.htm"), "the help document");
}

void EndToEndStartTest::startPageEntriesAfterPagesWereVisited()
{
    // The entries are the program's own addresses, which no page's folder
    // may be put before: they work on the start page however it is
    // reached, after a web page and after the sample site alike.
    QTemporaryDir bin;
    QVERIFY(orvane::test::e2e::writeOpener(bin.path(), 0));
    m_server->setRoute(QStringLiteral("/s/one.html"), TestHttpServer::shiftJisPage(barPage(1)));
    QVERIFY(start({.args = {url("/s/one.html")}, .pathFirst = bin.path()}));
    QVERIFY(shows(1, QStringLiteral("page")));

    for (int round = 1; round <= 2; ++round) {
        // Home by Alt+Home from the web page, then by ﾌｧｲﾙ > ホーム from
        // the sample site.
        if (round == 1) {
            XInput::key(QStringLiteral("alt+Home"));
        } else {
            XInput::key(QStringLiteral("alt+f"));
            XInput::key(QStringLiteral("h"));
        }
        QVERIFY(RunningHandset::waitFor([&] { return !logoShown(screen()) && barOf(screen()).length != 1; }, kPageWait));
        const QImage home = settled();
        save(QStringLiteral("home-%1").arg(round));
        QVERIFY2(!orvane::test::e2e::looksLikeErrorPage(home), "the start page");

        // ＊: the archive's window; ＃: the help, to the desktop's opener.
        XInput::key(QStringLiteral("asterisk"));
        QVERIFY2(archiveWindowComesAndGoes(QStringLiteral("startPageEntriesAfterPagesWereVisited-archive-%1").arg(round)),
            "the archive window");
        XInput::key(QStringLiteral("numbersign"));
        QVERIFY2(RunningHandset::waitFor([&] { return asked(bin.path()).size() == round; }, 10000), "the opener was asked");
        QVERIFY2(asked(bin.path()).last().contains(QLatin1String("orvane.htm")), qPrintable(asked(bin.path()).join(' ')));

        // 0: the sample site, with its logo.
        XInput::key(QStringLiteral("0"));
        QVERIFY2(RunningHandset::waitFor([&] { return logoShown(screen()); }, kPageWait), "the sample site");
        const QImage sample = settled();
        save(QStringLiteral("sample-%1").arg(round));
        QVERIFY(!orvane::test::e2e::looksLikeErrorPage(sample));
    }
    // The entries never went to the web server as paths of its site.
    for (const auto& request : m_server->requests())
        QVERIFY2(!request.target.contains("orvane"), request.target.constData());
    QCOMPARE(requests("/s/one.html"), 1);
}

void EndToEndStartTest::backReturnsToTheStartPageItWasOpenedFrom_data()
{
    QTest::addColumn<QString>("key"); // the dial key that opens a page
    QTest::addColumn<QString>("back"); // how Back is asked for
    QTest::newRow("bookmark, Backspace") << QStringLiteral("1") << QStringLiteral("BackSpace");
    QTest::newRow("sample site, the 戻る button") << QStringLiteral("0") << QString();
    QTest::newRow("sample site, Alt+Left") << QStringLiteral("0") << QStringLiteral("alt+Left");
}

void EndToEndStartTest::backReturnsToTheStartPageItWasOpenedFrom()
{
    QFETCH(QString, key);
    QFETCH(QString, back);
    const auto pressBack = [&] {
        if (back.isEmpty())
            m_app->click(C::CmdBack);
        else
            XInput::key(back);
    };
    m_server->setRoute(QStringLiteral("/s/one.html"), TestHttpServer::shiftJisPage(barPage(1)));
    m_server->setRoute(QStringLiteral("/s/two.html"), TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start({.bookmarkFile = bookmarks()}));
    const QImage launch = settled();
    save(QStringLiteral("launch"));

    // Back from the start page shown at launch: there is nothing before it.
    pressBack();
    QVERIFY2(staysOn(launch), "Back on the start page at launch went somewhere");
    QVERIFY(m_server->requests().isEmpty());

    // A page opened from it, then Back: the start page again.
    XInput::key(key);
    if (key == QLatin1String("0"))
        QVERIFY2(RunningHandset::waitFor([&] { return logoShown(screen()); }, kPageWait), "the sample site");
    else
        QVERIFY(shows(1, QStringLiteral("opened")));
    pressBack();
    QVERIFY(RunningHandset::waitFor(
        [&] {
            const QImage now = screen();
            return !logoShown(now) && barOf(now).length != 1 && !Picture::darkBands(now).isEmpty();
        },
        kPageWait));
    const QImage again = settled();
    save(QStringLiteral("back"));
    QVERIFY2(!orvane::test::e2e::looksLikeErrorPage(again), "the start page, not an error");
    // It is the start page: its bookmarks at their places (the sample site
    // adds the source's name above them, so against ホーム's own), and Back
    // once more goes nowhere.
    if (key == QLatin1String("1"))
        QVERIFY(showsStartAgain(launch));
    pressBack();
    QVERIFY2(staysOn(again), "a second Back went somewhere");
    XInput::key(QStringLiteral("alt+Home"));
    QVERIFY(showsStartAgain(again));
    QCOMPARE(requests("/s/one.html"), key == QLatin1String("1") ? 1 : 0);

    // Twice: from the start page Back led to, another bookmark and Back.
    XInput::key(QStringLiteral("2"));
    QVERIFY(shows(2, QStringLiteral("second")));
    pressBack();
    QVERIFY(showsStartAgain(again));
    save(QStringLiteral("back-again"));
}

void EndToEndStartTest::pageCannotOpenTheStartPagesEntries()
{
    // A web page's links to the entries (kept as written, as any address
    // with a scheme is): the sample site does not open, the help is not
    // handed to the desktop; the page says why instead.
    QTemporaryDir bin;
    QVERIFY(orvane::test::e2e::writeOpener(bin.path(), 0));
    m_server->setRoute(QStringLiteral("/s/entries.html"),
        TestHttpServer::shiftJisPage(barPage(1,
            "<a href=\"orvane:sample\" accesskey=\"1\">s</a><br><a href=\"ORVANE:help\" accesskey=\"2\">h</a>")));
    QVERIFY(start({.args = {url("/s/entries.html")}, .pathFirst = bin.path()}));
    QVERIFY(shows(1, QStringLiteral("page")));
    const QString title = m_app->title();
    for (const char* key : {"1", "2"}) {
        if (QByteArray(key) == "2") {
            typeAddress(url("/s/entries.html"));
            XInput::key(QStringLiteral("Return"));
            QVERIFY(shows(1, QStringLiteral("page-again")));
        }
        XInput::key(QString::fromLatin1(key));
        QVERIFY2(RunningHandset::waitFor([&] { return orvane::test::e2e::looksLikeErrorPage(screen()); }, kPageWait),
            key);
        save(QStringLiteral("refused-%1").arg(QLatin1String(key)));
        QVERIFY(!logoShown(screen()));
    }
    QTest::qWait(1000); // time for an opener to be asked
    QVERIFY2(asked(bin.path()).isEmpty(), qPrintable(asked(bin.path()).join(' ')));
    QCOMPARE(m_app->title(), title);
    QVERIFY(m_app->findWindow(QStringLiteral("アーカイブから見る"), 0).isEmpty());
    for (const auto& request : m_server->requests())
        QVERIFY2(!request.target.contains("orvane"), request.target.constData());
}

void EndToEndStartTest::pagesVisitedComeBackNextRun()
{
    m_server->setRoute(QStringLiteral("/s/seen.html"), TestHttpServer::shiftJisPage(barPage(5)));
    QVERIFY(start());
    const QImage empty = settled();
    typeAddress(url("/s/seen.html"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/s/seen.html") == 1; }, kPageWait));
    QVERIFY(shows(5, QStringLiteral("seen")));
    const QString ini = m_app->folder() + QStringLiteral("/config/Velmora/Velmora.ini");
    QSettings kept(ini, QSettings::IniFormat);
    QCOMPARE(kept.value(QStringLiteral("orvane/Recent1")).toString(), url("/s/seen.html"));
    m_app.reset();

    // The next run starts on the start page with the page on it: the first
    // link there, chosen with ↓ and followed with Enter.
    QVERIFY(start({.settings = QStringLiteral("Recent1=%1\n").arg(url("/s/seen.html"))}));
    const QImage home = settled();
    save(QStringLiteral("next-run"));
    QVERIFY2(Picture::differingPixels(home, empty) > 0, "the page visited listed");
    XInput::key(QStringLiteral("Down"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(5, QStringLiteral("followed")));
    QCOMPARE(requests("/s/seen.html"), 2);
}

void EndToEndStartTest::installedCopyFromTheMenuOpensOnIt()
{
    // Installed as the package installs it, started as its menu entry
    // starts it: the start page, and the sample site from it with its logo
    // and its dial keys, from the installed copy alone.
    // The package unpacked (tools/package_check.sh gives it), or else this
    // build installed by the rules the package is made from.
    QTemporaryDir scratch;
    QString root = qEnvironmentVariable("ORVANE_INSTALL_ROOT");
    if (root.isEmpty()) {
        root = scratch.path();
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), root);
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(ORVANE_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(ORVANE_BUILD_DIR), QStringLiteral("--prefix"),
                QStringLiteral("/usr")});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }
    const QString usr = root + QStringLiteral("/usr");

    // The entry's command, its program the installed one, its field codes
    // (an address the desktop may pass) left out.
    QFile entry(usr + QStringLiteral("/share/applications/org.orvane.Orvane.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList command;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            command = QProcess::splitCommand(line.mid(5));
    }
    QVERIFY(!command.isEmpty());
    QCOMPARE(command.takeFirst(), QStringLiteral("orvane"));
    command.removeIf([](const QString& word) { return word.startsWith(QLatin1Char('%')); });

    QTemporaryDir data;
    // For this start only: the program the rig starts, and the user's data folder.
    const auto setFor = [](const char* name, const QString& value) {
        const std::optional<QByteArray> before
            = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, QFile::encodeName(value));
        return [name, before] { before ? (void)qputenv(name, *before) : (void)qunsetenv(name); };
    };
    const auto exeBack = setFor("ORVANE_E2E_EXE", usr + QStringLiteral("/bin/orvane"));
    const auto dataBack = setFor("XDG_DATA_HOME", data.path());
    const bool started = start({.args = command});
    exeBack();
    dataBack();
    QVERIFY(started);
    settled();
    save(QStringLiteral("home"));

    // 0: the bundled sample site, served as a site: its logo, its caption.
    XInput::key(QStringLiteral("0"));
    QImage top;
    QVERIFY(RunningHandset::waitFor([&] { return logoShown(top = screen()); }, kPageWait));
    top = settled();
    save(QStringLiteral("sample"));
    QVERIFY2(m_app->title().contains(QStringLiteral("サイトフォルダ")), qPrintable(m_app->title()));
    // Every dial key of the sample's top page that stays on the site.
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "0", "asterisk", "numbersign"}) {
        XInput::key(QString::fromLatin1(key));
        QImage page;
        const bool moved = RunningHandset::waitFor(
            [&] {
                page = screen();
                return !Picture::darkBands(page).isEmpty()
                    && (Picture::differingPixels(page, top) > 0 || QLatin1String(key) == QLatin1String("0"));
            },
            kPageWait);
        save(QStringLiteral("key-%1").arg(QLatin1String(key)));
        QVERIFY2(moved, key);
        QVERIFY2(!orvane::test::e2e::looksLikeErrorPage(settled()), key);
        // The fortune page's logo, by a relative address and a root-relative one.
        if (QLatin1String(key) == QLatin1String("3") || QLatin1String(key) == QLatin1String("7"))
            QVERIFY2(logoShown(screen()), key);
        XInput::key(QStringLiteral("BackSpace"));
        QVERIFY2(showsAgain(top), key);
    }
}

void EndToEndStartTest::startPageOnTheDotScreen()
{
    // 実機表示 kept from the last run: the start page in the handset's dots,
    // its dial keys as on any page.
    constexpr QRgb kPale = 0xFFC4CEAE;
    constexpr QRgb kDark = 0xFF1C2418;
    const auto dots = [&](const QImage& s) {
        return Picture::countNear(s, QColor(kPale), 4) > s.width() * s.height() / 2
            && Picture::countNear(s, QColor(kDark), 4) > 100;
    };
    QVERIFY(start({.settings = QStringLiteral("HandsetScreen=1\n")}));
    QImage home;
    QVERIFY(RunningHandset::waitFor([&] { return dots(home = screen()); }, kPageWait));
    home = settled();
    save(QStringLiteral("home"));
    XInput::key(QStringLiteral("0"));
    QVERIFY(
        RunningHandset::waitFor([&] { return m_app->title().contains(QStringLiteral("サイトフォルダ")); }, kPageWait));
    QVERIFY(RunningHandset::waitFor(
        [&] { return dots(screen()) && Picture::differingPixels(settled(), home) > 0; }, kPageWait));
    save(QStringLiteral("sample"));
}

bool EndToEndStartTest::fill(const StartFolder& folder)
{
    const QDir start(folder.start.path());
    if (!folder.start.isValid() || !folder.dataHome.isValid() || !start.mkpath(QStringLiteral("site"))
        || !start.mkpath(QStringLiteral("warcs")))
        return false;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(start.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray block = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=Shift_JIS\r\n\r\n" + barPage(3);
    const QByteArray record = "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: http://h.example.jp/i/index.html\r\n"
                              "WARC-Date: 2001-06-05T12:00:00Z\r\nContent-Length: "
        + QByteArray::number(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
    return write("site/index.html", barPage(2)) && write("site/page1.html", barPage(4))
        && write("warcs/site.warc", record);
}

void EndToEndStartTest::pathsAreTakenFromWhereItStarted_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("contentsFirst"); // a WARC's contents, its first page on key 1
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("caption"); // in the title, after "orvane — "

    const QString dataFolder = QStringLiteral("--data-folder");
    const QString warc = QStringLiteral("--warc");
    QTest::newRow("page") << QStringList {dataFolder, QStringLiteral("site/page1.html")} << false << 4 << QString();
    QTest::newRow("folder") << QStringList {dataFolder, QStringLiteral("site")} << false << 2
                            << QStringLiteral("サイトフォルダ");
    QTest::newRow("warc") << QStringList {dataFolder, warc, QStringLiteral("warcs/site.warc")} << true << 3
                          << QStringLiteral("WARC site.warc");
    QTest::newRow("warc, no data folder") << QStringList {warc, QStringLiteral("./warcs/../warcs/site.warc")} << true
                                          << 3 << QStringLiteral("WARC site.warc");
}

void EndToEndStartTest::pathsAreTakenFromWhereItStarted()
{
    // Started from a folder with paths relative to it: they name what is
    // there, however far the program moves to work in its data folder.
    QFETCH(QStringList, args);
    QFETCH(bool, contentsFirst);
    QFETCH(int, bar);
    QFETCH(QString, caption);
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("-"));
    StartFolder folder;
    QVERIFY(fill(folder));
    QVERIFY(start({.args = args, .folder = folder.start.path(), .dataHome = folder.dataHome.path()}));
    if (contentsFirst) {
        QVERIFY(RunningHandset::waitFor([&] { return Picture::darkBands(screen()).size() >= 2; }, kPageWait));
        save(tag + QStringLiteral("-contents"));
        XInput::key(QStringLiteral("1"));
    }
    QVERIFY(shows(bar, tag));
    QVERIFY(!orvane::test::e2e::looksLikeErrorPage(screen()));
    if (caption.isEmpty())
        QCOMPARE(m_app->title(), QStringLiteral("orvane"));
    else
        QVERIFY2(m_app->title().contains(caption), qPrintable(m_app->title()));
    // The page went through the folder it works in.
    const bool inDataFolder = args.contains(QStringLiteral("--data-folder"));
    const QString dataWork = folder.dataHome.filePath(QStringLiteral("orvane/work.htm"));
    const QString startWork = folder.start.filePath(QStringLiteral("work.htm"));
    QCOMPARE(QFile::exists(dataWork), inDataFolder);
    QCOMPARE(QFile::exists(startWork), !inDataFolder);
}

void EndToEndStartTest::messageAtLaunchOpensOverTheWindow()
{
    // A WARC file that is not there, named relative to where it started:
    // the message names it in full, over the window and in front of it,
    // and the window goes on working once it is closed.
    StartFolder folder;
    QVERIFY(fill(folder));
    QVERIFY(
        start({.args = {QStringLiteral("--data-folder"), QStringLiteral("--warc"), QStringLiteral("warcs/gone.warc")},
            .folder = folder.start.path(),
            .dataHome = folder.dataHome.path()}));
    // The message shares the window's title; the window is the larger.
    QRect message;
    QVERIFY(RunningHandset::waitFor(
        [&] {
            message = m_app->findWindow(QStringLiteral("orvane"), 200);
            return !message.isEmpty() && message.height() < m_app->frame().height() / 2;
        },
        kPageWait));
    QTest::qWait(500); // the window manager's last word on the stacking
    const auto topmost = [&] {
        const QList<QRect> stacked = m_app->windowsBottomToTop();
        return stacked.isEmpty() ? QRect() : stacked.last();
    };
    RunningHandset::savePicture(RunningHandset::grab(message.united(m_app->frame()).adjusted(-8, -40, 8, 8)),
        QStringLiteral("messageAtLaunchOpensOverTheWindow-message"));
    QVERIFY2(message.intersects(m_app->frame()), "the message stands over the handset");
    QCOMPARE(topmost(), message);
    // The window brought to the front: the message stays over it, as a
    // dialog of that window does.
    m_app->activate();
    QTest::qWait(300);
    QCOMPARE(topmost(), message);
    const QString missing = QDir(folder.start.path()).filePath(QStringLiteral("warcs/gone.warc"));
    QVERIFY2(m_app->log().contains(missing), qPrintable(m_app->log()));

    XInput::click(QPoint(message.center().x(), message.top() - 10)); // its title bar
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor(
        [&] {
            const QRect left = m_app->findWindow(QStringLiteral("orvane"), 200);
            return left.isEmpty() || left.height() >= m_app->frame().height() / 2;
        },
        5000));
    m_app->activate();
    QVERIFY(RunningHandset::waitFor([&] { return Picture::darkBands(screen()).size() >= 3; }, kPageWait));
    save(QStringLiteral("start-page"));
}

} // namespace

ORVANE_E2E_MAIN(EndToEndStartTest)
#include "EndToEndStartTest.moc"
