// The real program working in a folder on a disk that fills up, driven
// through the X server: what it saves stays whole, and the user is told,
// on the screen, that it was not saved.

#include "support/EndToEndSupport.h"
#include "support/FullDisk.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include "platform/ShiftJisCodec.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <memory>

using orvane::test::FullDisk;
using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;
using C = RunningHandset::Control;

using orvane::test::readFile;
using orvane::test::e2e::barPage;
using orvane::test::e2e::kPageWait;
using orvane::test::e2e::sjis;

namespace {

// The width of the first dark line on screen, in squares of the 16-point
// gothic (about 21 pixels each).
int firstLineSquares(const QImage& screen)
{
    const auto bands = Picture::darkBands(screen);
    if (bands.isEmpty())
        return 0;
    int left = screen.width(), right = -1;
    for (int y = bands.first().first; y <= bands.first().second; ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (Picture::isDark(screen.pixel(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return int((right - left + 1) / 21.3 + 0.5);
}

QByteArray twentyBookmarks()
{
    QByteArray file;
    for (int i = 1; i <= 20; ++i)
        file += "http://example.jp/i/" + QByteArray::number(i) + ".html," + sjis("ページ") + QByteArray::number(i)
            + "\r\n";
    return file;
}

class EndToEndDiskTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bookmarkGetOnAFullDiskKeepsTheFileAndSaysSo();
    void pageOnAFullDiskKeepsTheWorkFileAndShowsTheErrorPage();

private:
    // Starts the program in the full disk's folder; false (and the test
    // skipped or failed) when it cannot.
    bool start(const RunningHandset::Options& options);
    void typeAddressAndEnter(const char* path);
    bool showsBar(int length, const QString& name);
    QImage screen() const { return m_app->grab(C::WebBrowser); }

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FullDisk> m_disk;
    std::unique_ptr<RunningHandset> m_app;
};

void EndToEndDiskTest::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    m_server->setRoute(QStringLiteral("/three.html"), TestHttpServer::shiftJisPage(barPage(3)));
    m_server->setRoute(QStringLiteral("/four.html"), TestHttpServer::shiftJisPage(barPage(4)));
    m_disk = std::make_unique<FullDisk>();
    if (!m_disk->error().isEmpty())
        QSKIP(qPrintable(m_disk->error()));
}

void EndToEndDiskTest::cleanup()
{
    if (m_app && QTest::currentTestFailed()) {
        RunningHandset::savePicture(m_app->window(), QString::fromLatin1(QTest::currentTestFunction()) + "-failed");
        qWarning().noquote() << "orvane's output:\n" << m_app->log();
    }
    m_app.reset(); // the program leaves the folder before the disk goes
    m_disk.reset();
    m_server.reset();
}

bool EndToEndDiskTest::start(const RunningHandset::Options& options)
{
    RunningHandset::Options inDisk = options;
    inDisk.folder = m_disk->path();
    m_app = std::make_unique<RunningHandset>(inDisk);
    if (!m_app->error().isEmpty()) {
        qWarning().noquote() << m_app->error();
        return false;
    }
    XInput::parkPointer();
    return true;
}

void EndToEndDiskTest::typeAddressAndEnter(const char* path)
{
    m_app->click(C::CmbUrl);
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(m_server->url(QString::fromLatin1(path)));
    XInput::key(QStringLiteral("Return"));
}

bool EndToEndDiskTest::showsBar(int length, const QString& name)
{
    int seen = 0;
    const bool ok = RunningHandset::waitFor([&] { return (seen = firstLineSquares(screen())) == length; }, kPageWait);
    RunningHandset::savePicture(m_app->window(), QString::fromLatin1(QTest::currentTestFunction()) + '-' + name);
    if (!ok)
        qWarning() << "screen shows a first line of" << seen << "squares where a bar of" << length << "was expected";
    return ok;
}

void EndToEndDiskTest::bookmarkGetOnAFullDiskKeepsTheFileAndSaysSo()
{
    const QByteArray bookmarks = twentyBookmarks();
    QVERIFY(m_disk->put(QStringLiteral("bookmark.dat"), bookmarks));
    // The main window right of the list, so that neither hides the other.
    RunningHandset::Options options;
    options.bookmarkListOpen = true;
    options.settings = QStringLiteral("MainLeft=6000\n");
    QVERIFY(start(options));
    const QRect list = m_app->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY2(!list.isEmpty(), "the bookmark list opened at start");
    m_app->activate();
    typeAddressAndEnter("/three.html");
    QVERIFY(showsBar(3, QStringLiteral("three")));
    QVERIFY(m_disk->fill());

    // 取得 lies at 2760, 240 twips in the list's client area, 735 x 375.
    const QList<QRect> before = m_app->windows();
    XInput::click(list.topLeft() + QPoint((2760 + 367) / 15, (240 + 187) / 15));
    QRect message;
    QVERIFY2(RunningHandset::waitFor(
                 [&] {
                     for (const QRect& r : m_app->windows()) {
                         if (!before.contains(r) && r.width() > 1 && r.height() > 1)
                             message = r;
                     }
                     return !message.isEmpty();
                 },
                 10000),
        "a message came up");
    // Drawn: its lines of text on it.
    (void)RunningHandset::waitFor(
        [&] { return Picture::darkBands(RunningHandset::grab(message), 6).size() >= 2; }, 5000);
    const QImage picture = RunningHandset::grab(message);
    RunningHandset::savePicture(picture, QStringLiteral("bookmarkGetOnAFullDiskKeepsTheFileAndSaysSo-message"));
    RunningHandset::savePicture(
        RunningHandset::grab(list), QStringLiteral("bookmarkGetOnAFullDiskKeepsTheFileAndSaysSo-list"));
    // Text in it: a few lines of dark writing, and an OK button.
    QVERIFY2(Picture::darkBands(picture, 6).size() >= 2, "the message has text");

    QCOMPARE(readFile(m_disk->filePath(QStringLiteral("bookmark.dat"))), bookmarks);
    QCOMPARE(QDir(m_disk->path()).entryList({QStringLiteral("*bookmark*")}, QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("bookmark.dat")});
}

void EndToEndDiskTest::pageOnAFullDiskKeepsTheWorkFileAndShowsTheErrorPage()
{
    QVERIFY(start({}));
    typeAddressAndEnter("/three.html");
    QVERIFY(showsBar(3, QStringLiteral("three")));
    const QByteArray work = readFile(m_app->filePath(QStringLiteral("work.htm")));
    QVERIFY(work.contains(sjis("日本語の文字です")));
    QVERIFY(m_disk->fill());

    typeAddressAndEnter("/four.html");
    // The error page: several lines of writing, its first a line of text,
    // neither page's bar, and not a blank screen.
    QImage shown;
    const bool errorPage = RunningHandset::waitFor(
        [&] {
            shown = screen();
            return Picture::darkBands(shown).size() >= 3 && firstLineSquares(shown) > 5;
        },
        kPageWait);
    RunningHandset::savePicture(
        m_app->window(), QStringLiteral("pageOnAFullDiskKeepsTheWorkFileAndShowsTheErrorPage-error"));
    QVERIFY2(errorPage,
        qPrintable(QStringLiteral("%1 lines on screen, the first %2 squares wide")
                       .arg(Picture::darkBands(shown).size())
                       .arg(firstLineSquares(shown))));
    QVERIFY(m_server->requestCount(QStringLiteral("/four.html")) >= 1);
    QCOMPARE(readFile(m_app->filePath(QStringLiteral("work.htm"))), work);
}

} // namespace

ORVANE_E2E_MAIN(EndToEndDiskTest)

#include "EndToEndDiskTest.moc"
