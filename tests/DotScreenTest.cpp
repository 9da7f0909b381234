// The dot screen on its own: pictures in two tones (an animation's frames
// kept for the model that played them), and the keys: links selected in
// turn and followed to their absolute address, whole-line scrolling.

#include "pipeline/DotScreen.h"
#include "support/GuiTest.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Two frames of one dot, black then white, a tenth of a second each.
const QByteArray kBlinkingDot = QByteArray::fromHex("474946383961010001008000000000"
                                                    "00ffffff"
                                                    "21f90400 0a000000"
                                                    "2c0000000001000100 00"
                                                    "0202440100"
                                                    "21f90400 0a000000"
                                                    "2c0000000001000100 00"
                                                    "02024c0100"
                                                    "3b");

bool darkAt(const QImage& mono, int x, int y)
{
    return qGray(mono.color(mono.pixelIndex(x, y))) < 128;
}

} // namespace

class DotScreenTest : public QObject {
    Q_OBJECT

private slots:
    void picturesComeInTwoTones()
    {
        const auto frames = DotScreen::twoToneFrames(kBlinkingDot, true);
        QCOMPARE(frames.size(), 2);
        QVERIFY(darkAt(frames[0].first, 0, 0));
        QVERIFY(!darkAt(frames[1].first, 0, 0));
        QCOMPARE(frames[0].second, 100);
        // The other models showed the first frame only.
        const QImage first = DotScreen::twoTones(kBlinkingDot, false);
        QCOMPARE(first.size(), QSize(1, 1));
        QVERIFY(darkAt(first, 0, 0));
        // No GIF, no picture: its alt text shows instead.
        QVERIFY(DotScreen::twoTones(QByteArray::fromHex("ffd8ffe000104a464946"), false).isNull());
        QVERIFY(DotScreen::twoToneFrames("GIF89a", true).isEmpty());
    }

    void keysMoveTheSelectionAndTheScreen()
    {
        DotScreen screen;
        screen.setScreen(96, 72, false);
        QByteArray page = "<a href=\"a.html\">a</a><br><a href=\"/b.html\" accesskey=\"2\">b</a><br>";
        for (int k = 0; k < 20; ++k)
            page += "line " + QByteArray::number(k) + "<br>";
        page += "<a href=\"http://other.example/c.html\">c</a>";
        screen.showPage(page, "http://example.co.jp/i/top.html");
        QSignalSpy chosen(&screen, &DotScreen::linkChosen);
        const QImage top = screen.picture();
        QCOMPARE(top.size(), QSize(96 + DotPainter::kMarkWidth, 72));

        screen.pressKey(ScreenKey::NextLink);
        QCOMPARE(screen.selectedLink(), 0);
        QVERIFY(screen.picture() != top); // shown inverted
        screen.pressKey(ScreenKey::NextLink);
        screen.pressKey(ScreenKey::Follow);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("http://example.co.jp/b.html"));
        screen.pressKey(ScreenKey::PreviousLink);
        QCOMPARE(screen.selectedLink(), 0);

        // The last link is far down: selecting it brings the screen there.
        screen.pressKey(ScreenKey::NextLink);
        screen.pressKey(ScreenKey::NextLink);
        QCOMPARE(screen.selectedLink(), 2);
        screen.pressKey(ScreenKey::Follow);
        QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("http://other.example/c.html"));
        QVERIFY(screen.picture() != top);

        // Whole lines: one down and back up is the top again, exactly.
        screen.pressKey(ScreenKey::Top);
        const QImage atTop = screen.picture();
        screen.pressKey(ScreenKey::ScrollDown);
        const QImage down = screen.picture();
        QVERIFY(down != atTop);
        screen.pressKey(ScreenKey::ScrollUp);
        QCOMPARE(screen.picture(), atTop);
        screen.pressKey(ScreenKey::Bottom);
        screen.pressKey(ScreenKey::ScrollDown); // nothing below the bottom
        const QImage bottom = screen.picture();
        screen.pressKey(ScreenKey::ScrollDown);
        QCOMPARE(screen.picture(), bottom);
    }
};

ORVANE_GUI_TEST_MAIN(DotScreenTest)
#include "DotScreenTest.moc"
