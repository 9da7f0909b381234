// The page windows on a real X display: the built program opens a page,
// the user opens 表示 > ページ情報 and ソース表示 from the keyboard through the
// X server, and the windows are judged by their pixels.

#include "support/EndToEndSupport.h"
#include "support/HandsetScenario.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include "platform/ShiftJisCodec.h"

#include <QGuiApplication>
#include <QTest>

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
    // A finding's mark is a square of 10 x 10.
    return Picture::countNear(picture, colour, 20) / 80;
}

class EndToEndCheckTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void pageInformationShowsFindingsAndKeysAndFollowsThePage();
};

void EndToEndCheckTest::pageInformationShowsFindingsAndKeysAndFollowsThePage()
{
    // One error (a table), three warnings (<font>; a single-quoted link
    // that the screen leaves relative and whose key it loses), three keys.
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
        return squares(picture, kErrorRed) == 1 && squares(picture, kWarningAmber) == 3;
    });
    RunningHandset::savePicture(picture, QStringLiteral("pageInformation-findings"));
    QVERIFY2(marked,
        qPrintable(QStringLiteral("one error and three warnings marked; seen %1 and %2")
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

} // namespace

ORVANE_E2E_MAIN(EndToEndCheckTest)

#include "EndToEndCheckTest.moc"
