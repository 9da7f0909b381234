// The page windows on a real X display: the built program opens a page,
// the user opens 表示 > ページ情報 and ソース表示 from the keyboard through the
// X server, and the windows are judged by their pixels (and a file that
// must never be opened by the kernel's count of its opens).

#include "support/EndToEndSupport.h"
#include "support/FileOpens.h"
#include "support/HandsetScenario.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include "platform/ShiftJisCodec.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <memory>

using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;
using C = RunningHandset::Control;

using orvane::test::e2e::kPageWait;
using orvane::test::e2e::sjis;

namespace {

// The marks of the windows: an error's red, a warning's amber.
const QColor kErrorRed(220, 30, 30);
const QColor kWarningAmber(235, 160, 0);

int squares(const QImage& picture, const QColor& colour)
{
    // A finding's mark is a square of 10 x 10, its edge not always whole.
    return qRound(Picture::countNear(picture, colour, 20) / 95.0);
}

class EndToEndCheckTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void pageInformationShowsFindingsAndKeysAndFollowsThePage();
    void pageInformationAgreesWithTheCheckCommand();
    void pageInformationNeverOpensAWebPagesLocalPicture();
    void sourceShowsKanaAndEmojiAsTheScreenDoes();
};

struct Counts {
    int errors = 0;
    int warnings = 0;
};

// What `orvane check` reports for the address and model.
Counts checkCommand(const QString& address, const char* model)
{
    const auto r = orvane::test::runChild(RunningHandset::program(),
        {QStringLiteral("check"), QStringLiteral("--json"), QStringLiteral("--model"), QLatin1String(model), address},
        QDir::tempPath());
    Counts counts;
    const QJsonObject page = QJsonDocument::fromJson(r.out.trimmed()).object();
    for (const QJsonValue& finding : page.value(QStringLiteral("findings")).toArray()) {
        const QString severity = finding.toObject().value(QStringLiteral("severity")).toString();
        counts.errors += severity == QLatin1String("error") ? 1 : 0;
        counts.warnings += severity == QLatin1String("warning") ? 1 : 0;
    }
    return counts;
}

// Runs of rows, top to bottom, that hold at least `least` pixels near the colour.
QList<std::pair<int, int>> colourBands(const QImage& picture, const QColor& colour, int least = 4)
{
    QList<std::pair<int, int>> bands;
    int start = -1;
    for (int y = 0; y <= picture.height(); ++y) {
        int near = 0;
        for (int x = 0; y < picture.height() && x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            near += (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                        + std::abs(c.blue() - colour.blue()))
                    < 40
                ? 1
                : 0;
        }
        if (near >= least && start < 0)
            start = y;
        else if (near < least && start >= 0) {
            bands.append({start, y - 1});
            start = -1;
        }
    }
    return bands;
}

// A GIF header of the given size in dots: all the check reads of it.
QByteArray gifOf(int width, int height)
{
    QByteArray gif = QByteArray::fromHex("474946383961010001008000"
                                         "00ff0000000000"
                                         "2c00000000010001000002024401003b");
    for (int at : {6, 24}) {
        gif[at] = char(width & 0xFF);
        gif[at + 1] = char(width >> 8);
        gif[at + 2] = char(height & 0xFF);
        gif[at + 3] = char(height >> 8);
    }
    return gif;
}

void EndToEndCheckTest::pageInformationShowsFindingsAndKeysAndFollowsThePage()
{
    // Three errors (a table's three tags), one warning (<font>), three
    // keys; what the screen makes of a single-quoted link is only a note.
    m_server->setRoute(QStringLiteral("/i/check.html"),
        TestHttpServer::shiftJisPage(sjis(
            "<html><body>\n■■■<br>\n<font color=\"red\">赤い字</font>\n<table><tr><td>表</td></tr></table>\n"
            "<a href=\"one.html\" accesskey=\"1\">一番</a><br>\n<a href=\"two.html\" accesskey=\"2\">二番</a><br>\n"
            "<a href='three.html' accesskey=\"3\">三番</a>\n</body></html>")));
    m_server->setRoute(QStringLiteral("/i/clean.html"),
        TestHttpServer::shiftJisPage(
            sjis("<html><body>\n■<br>\n<a href=\"check.html\" accesskey=\"0\">戻る</a>\n</body></html>")));
    RunningHandset::Options options;
    options.args = {m_server->url(QStringLiteral("/i/check.html"))};
    // The windows beside the handset, not over it.
    options.settings
        = QStringLiteral("MainLeft=300\nMainTop=300\nInfoLeft=5000\nInfoTop=300\nSourceLeft=5000\nSourceTop=7800\n");
    m_app = std::make_unique<RunningHandset>(options);
    QVERIFY2(m_app->error().isEmpty(), qPrintable(m_app->error()));
    XInput::parkPointer();
    QVERIFY2(RunningHandset::waitFor(
                 [&] { return m_server->requestCount(QStringLiteral("/i/check.html")) >= 1; }, kPageWait),
        "the page was fetched");
    // On the screen (its mark and its link), then taken over again.
    (void)RunningHandset::waitFor(
        [&] { return !Picture::darkBands(m_app->grab(RunningHandset::WebBrowser)).isEmpty(); }, kPageWait);

    m_app->activate();
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("i"));
    const QRect info = m_app->findWindow(QStringLiteral("ページ情報"));
    QVERIFY2(!info.isEmpty(), "ページ情報 opened");
    QImage picture;
    const bool marked = RunningHandset::waitFor([&] {
        picture = RunningHandset::grab(info);
        return squares(picture, kErrorRed) == 3 && squares(picture, kWarningAmber) == 1;
    });
    RunningHandset::savePicture(picture, QStringLiteral("pageInformation-findings"));
    QVERIFY2(marked,
        qPrintable(QStringLiteral("three errors and one warning marked; seen %1 and %2")
                       .arg(squares(picture, kErrorRed))
                       .arg(squares(picture, kWarningAmber))));
    // The key map, the lower part of the window: its header and three rows.
    const QImage keys = picture.copy(0, picture.height() * 62 / 100, picture.width(), picture.height() * 38 / 100);
    QVERIFY2(Picture::darkBands(keys, 6).size() >= 4,
        qPrintable(QStringLiteral("key map rows: %1").arg(Picture::darkBands(keys, 6).size())));

    // The source, its table line marked in the margin. The menu is the
    // handset window's: back to it first.
    m_app->activate();
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("s"));
    QRect source;
    QVERIFY2(RunningHandset::waitFor(
                 [&] {
                     for (const QRect& window : m_app->windows()) {
                         if (window != info && window != m_app->frame() && !window.intersects(m_app->frame()))
                             source = window;
                     }
                     return !source.isEmpty();
                 },
                 10000),
        "ソース表示 opened, a window of its own");
    QImage sourcePicture;
    const bool sourceMarked = RunningHandset::waitFor([&] {
        sourcePicture = RunningHandset::grab(source);
        return Picture::countNear(sourcePicture, kErrorRed, 20) > 40;
    });
    RunningHandset::savePicture(sourcePicture, QStringLiteral("pageInformation-source"));
    RunningHandset::savePicture(
        RunningHandset::grab(QRect(0, 0, 1280, 1024)), QStringLiteral("pageInformation-desktop"));
    QVERIFY2(sourceMarked, "the table's line is marked red");

    // Another page: both windows follow it.
    m_app->click(C::CmbUrl);
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(m_server->url(QStringLiteral("/i/clean.html")));
    XInput::key(QStringLiteral("Return"));
    const bool followed = RunningHandset::waitFor([&] {
        picture = RunningHandset::grab(info);
        return squares(picture, kErrorRed) == 0 && squares(picture, kWarningAmber) == 0
            && m_server->requestCount(QStringLiteral("/i/clean.html")) >= 1;
    });
    RunningHandset::savePicture(picture, QStringLiteral("pageInformation-followed"));
    RunningHandset::savePicture(m_app->window(), QStringLiteral("pageInformation-handset"));
    QVERIFY2(followed, "ページ情報 follows the page shown");
    QVERIFY(
        RunningHandset::waitFor([&] { return Picture::countNear(RunningHandset::grab(source), kErrorRed, 20) < 10; }));
}

void EndToEndCheckTest::pageInformationAgreesWithTheCheckCommand()
{
    // <font> on three lines (a warning each), an image wider
    // than the P501i's screen but not the N501i's (an error for the one, a
    // warning for the other), and, far down, a table (errors).
    QByteArray page = sjis("<html><body>\n■<br>\n<font>a</font><br>\nx<br>\n<font>b</font><br>\nx<br>\n"
                           "<font>c</font><br>\nx<br>\n<img src=\"wide.gif\"><br>\n");
    for (int i = 0; i < 50; ++i)
        page += "x<br>\n";
    page += "<table><tr><td>t</td></tr></table>\n</body></html>";
    m_server->setRoute(QStringLiteral("/i/agree.html"), TestHttpServer::shiftJisPage(page));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = gifOf(110, 10);
    m_server->setRoute(QStringLiteral("/i/wide.gif"), gif);
    m_server->setRoute(QStringLiteral("/i/gone.html"), TestHttpServer::shiftJisPage(sjis("<p>no</p>"), 404));
    const QString address = m_server->url(QStringLiteral("/i/agree.html"));
    const Counts p = checkCommand(address, "P");
    const Counts n = checkCommand(address, "N");
    QVERIFY2(p.errors > n.errors && p.errors > 0, "the image is an error on the P501i only");

    RunningHandset::Options options;
    options.args = {address};
    options.settings
        = QStringLiteral("MainLeft=300\nMainTop=300\nInfoLeft=5000\nInfoTop=300\nSourceLeft=5000\nSourceTop=7800\n");
    QVERIFY(start(options));
    QVERIFY(RunningHandset::waitFor(
        [&] { return orvane::test::e2e::barOf(m_app->grab(C::WebBrowser)).length == 1; }, kPageWait));
    m_app->activate();
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("i"));
    const QRect info = m_app->findWindow(QStringLiteral("ページ情報"));
    QVERIFY(!info.isEmpty());
    const auto shows = [&](const Counts& counts, const char* name) {
        QImage picture;
        const bool same = RunningHandset::waitFor([&] {
            picture = RunningHandset::grab(info);
            return squares(picture, kErrorRed) == counts.errors && squares(picture, kWarningAmber) == counts.warnings;
        });
        RunningHandset::savePicture(picture, QStringLiteral("pageInformationAgrees-%1").arg(QLatin1String(name)));
        if (!same)
            qWarning("%s: the window marks %d errors and %d warnings, the check reports %d and %d", name,
                squares(picture, kErrorRed), squares(picture, kWarningAmber), counts.errors, counts.warnings);
        return same;
    };
    QVERIFY(shows(p, "P501i"));

    // The source: the three <font> lines marked, the table far below.
    m_app->activate();
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("s"));
    const QRect source = m_app->findWindow(QStringLiteral("ソース表示"));
    QVERIFY(!source.isEmpty());
    QImage sourcePicture;
    const bool threeMarked = RunningHandset::waitFor([&] {
        sourcePicture = RunningHandset::grab(source);
        return colourBands(sourcePicture, kWarningAmber).size() == 3;
    });
    RunningHandset::savePicture(sourcePicture, QStringLiteral("pageInformationAgrees-source"));
    QVERIFY2(threeMarked,
        qPrintable(QStringLiteral("amber lines: %1").arg(colourBands(sourcePicture, kWarningAmber).size())));
    QVERIFY(colourBands(sourcePicture, kErrorRed).size() == 1); // the image; the table is out of sight

    // A double click on the table's finding, the lowest red mark of the
    // list, brings its line into the source.
    const QImage listed = RunningHandset::grab(info);
    const auto reds = colourBands(listed, kErrorRed, 6);
    QVERIFY(!reds.isEmpty());
    const int y = info.top() + (reds.last().first + reds.last().second) / 2;
    XInput::xdotool({QStringLiteral("mousemove"), QString::number(info.left() + 120), QString::number(y)});
    XInput::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    QVERIFY2(RunningHandset::waitFor([&] {
        sourcePicture = RunningHandset::grab(source);
        return colourBands(sourcePicture, kErrorRed).size() == 1 && colourBands(sourcePicture, kWarningAmber).isEmpty();
    }),
        "the table's line in sight, the lines at the top out of it");
    RunningHandset::savePicture(sourcePicture, QStringLiteral("pageInformationAgrees-line"));

    // Another model: the report follows it.
    m_app->activate();
    XInput::key(QStringLiteral("alt+t"));
    XInput::key(QStringLiteral("n"));
    QVERIFY(shows(n, "N501i"));

    // A page that came with an error status is one that could not be had.
    m_app->click(C::CmbUrl);
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(m_server->url(QStringLiteral("/i/gone.html")));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(checkCommand(m_server->url(QStringLiteral("/i/gone.html")), "N"), "gone"));

    // Esc closes it.
    XInput::click(info.topLeft() + QPoint(30, 12));
    QTest::qWait(300); // the window manager makes it active
    XInput::key(QStringLiteral("Escape"));
    QVERIFY(
        RunningHandset::waitFor([&] { return m_app->findWindow(QStringLiteral("ページ情報"), 200).isEmpty(); }, 5000));
}

void EndToEndCheckTest::pageInformationNeverOpensAWebPagesLocalPicture()
{
    // A web page naming a picture of this machine, watched for opens:
    // ページ情報 marks it as the page's one error, as `orvane check` does,
    // and neither the screen nor the check ever opens it.
    QTemporaryDir secrets;
    QVERIFY(secrets.isValid());
    const QString secret = secrets.filePath(QStringLiteral("shadow.gif"));
    {
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gifOf(20, 20));
    }
    m_server->setRoute(QStringLiteral("/i/local.html"),
        TestHttpServer::shiftJisPage(
            sjis("<html><body>\n■<br>\n<img src='") + QUrl::fromLocalFile(secret).toEncoded() + "'>\n</body></html>"));
    const QString address = m_server->url(QStringLiteral("/i/local.html"));
    orvane::test::FileOpens opens(secret);
    QVERIFY(opens.watching());
    const Counts checked = checkCommand(address, "P");
    QCOMPARE(checked.errors, 1);
    QCOMPARE(checked.warnings, 0);

    RunningHandset::Options options;
    options.args = {address};
    options.settings
        = QStringLiteral("MainLeft=300\nMainTop=300\nInfoLeft=5000\nInfoTop=300\nSourceLeft=5000\nSourceTop=7800\n");
    QVERIFY(start(options));
    QVERIFY(RunningHandset::waitFor(
        [&] { return orvane::test::e2e::barOf(m_app->grab(C::WebBrowser)).length == 1; }, kPageWait));
    m_app->activate();
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("i"));
    const QRect info = m_app->findWindow(QStringLiteral("ページ情報"));
    QVERIFY2(!info.isEmpty(), "ページ情報 opened");
    QImage picture;
    const bool marked = RunningHandset::waitFor([&] {
        picture = RunningHandset::grab(info);
        return squares(picture, kErrorRed) == 1 && squares(picture, kWarningAmber) == 0;
    });
    RunningHandset::savePicture(picture, QStringLiteral("pageInformation-localPicture"));
    QVERIFY2(marked,
        qPrintable(QStringLiteral("one error marked; seen %1 errors and %2 warnings")
                       .arg(squares(picture, kErrorRed))
                       .arg(squares(picture, kWarningAmber))));
    QTest::qWait(1500); // time for anything still on its way to reach the file
    QCOMPARE(opens.count(), 0);
}

void EndToEndCheckTest::sourceShowsKanaAndEmojiAsTheScreenDoes()
{
    // Eight half-width kana take as much room as eight letters, so what
    // follows them lines up; the emoji (the sun, F89F) is drawn in colour.
    m_server->setRoute(QStringLiteral("/i/kana.html"),
        TestHttpServer::shiftJisPage(sjis("<html><body>\n\nｱｲｳｴｵｶｷｸ<br>\n\nabcdefgh<br>\n\n") + QByteArray("\xF8\x9F")
            + sjis("<br>\n\n</body></html>")));
    RunningHandset::Options options;
    options.args = {m_server->url(QStringLiteral("/i/kana.html"))};
    options.settings = QStringLiteral("MainLeft=300\nMainTop=300\nSourceLeft=5000\nSourceTop=300\n");
    QVERIFY(start(options));
    QVERIFY(RunningHandset::waitFor(
        [&] { return m_server->requestCount(QStringLiteral("/i/kana.html")) >= 1; }, kPageWait));
    QTest::qWait(500);
    m_app->activate();
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("s"));
    const QRect source = m_app->findWindow(QStringLiteral("ソース表示"));
    QVERIFY(!source.isEmpty());
    QImage picture;
    QList<std::pair<int, int>> lines;
    // The text, right of the line numbers; blank lines keep its lines apart.
    const auto text = [](const QImage& window) { return window.copy(47, 40, window.width() - 100, 140); };
    QVERIFY(RunningHandset::waitFor([&] {
        picture = RunningHandset::grab(source);
        lines = Picture::darkBands(text(picture), 1);
        return lines.size() >= 4;
    }));
    RunningHandset::savePicture(picture, QStringLiteral("sourceShowsKanaAndEmoji"));
    const QImage shown = text(picture);
    const auto rightmostInk = [&](const std::pair<int, int>& band) {
        int right = -1;
        for (int y = band.first; y <= band.second; ++y)
            for (int x = 0; x < shown.width(); ++x)
                right = Picture::isDark(shown.pixel(x, y)) ? std::max(right, x) : right;
        return right;
    };
    const int kana = rightmostInk(lines[1]);
    const int letters = rightmostInk(lines[2]);
    QVERIFY2(std::abs(kana - letters) <= 1,
        qPrintable(QStringLiteral("<br> ends at %1 after kana, %2 after letters").arg(kana).arg(letters)));
    int coloured = 0;
    for (int y = lines[3].first; y <= lines[3].second; ++y)
        for (int x = 0; x < shown.width(); ++x)
            coloured += shown.pixelColor(x, y).hsvSaturation() > 120 ? 1 : 0;
    QVERIFY2(coloured > 20, qPrintable(QStringLiteral("coloured pixels of the emoji: %1").arg(coloured)));
}

} // namespace

ORVANE_E2E_MAIN(EndToEndCheckTest)

#include "EndToEndCheckTest.moc"
