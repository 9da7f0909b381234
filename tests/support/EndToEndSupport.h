#pragma once
// What every end-to-end suite shares: its main() on an X display of its own,
// Shift-JIS page text, the bar of black squares at a test page's top by
// which a screenshot tells one page from another, and the error page told
// from the test pages.

#include "support/Files.h"
#include "support/ScreenPicture.h"
#include "support/XDisplay.h"

#include "platform/ShiftJisCodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QTest>

#include <cstdio>

namespace orvane::test::e2e {

// Generous: a loaded shared machine.
constexpr int kPageWait = 20000;

inline QByteArray sjis(const char* utf8)
{
    return QByteArray::fromStdString(orvane::toShiftJis(QString::fromUtf8(utf8)));
}

// The bar on screen: its length in squares and the row its top is on.
struct Bar {
    int length = 0;
    int top = -1;
};

inline Bar barOf(const QImage& screen)
{
    namespace Picture = orvane::test::ScreenPicture;
    const auto bands = Picture::darkBands(screen);
    if (bands.isEmpty())
        return {};
    const auto [first, last] = bands.first();
    int left = screen.width(), right = -1;
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (Picture::isDark(screen.pixel(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    // A square of the 16-point gothic is about 21 pixels wide.
    return {int((right - left + 1) / 21.3 + 0.5), first};
}

// A page whose first line is a bar of `length` black squares: its mark on
// screen, readable from a screenshot. More lines may follow (Shift-JIS), and
// a line of Japanese text ends it (unless `japaneseLine` is false).
inline QByteArray barPage(int length, const QByteArray& more = {}, bool japaneseLine = true)
{
    QByteArray bar;
    for (int i = 0; i < length; ++i)
        bar += "■";
    return sjis("<html><body>") + sjis(bar.constData()) + sjis("<br>") + more
        + (japaneseLine ? sjis("<br>日本語の文字です") : QByteArray()) + sjis("</body></html>");
}

// The same, the further lines given as UTF-8 text.
inline QByteArray barPage(int length, const char* more, bool japaneseLine = true)
{
    return barPage(length, sjis(more), japaneseLine);
}

// The error page: lines of text from the screen's left edge to its right,
// where every test page starts with a short bar.
inline bool looksLikeErrorPage(const QImage& screen)
{
    return ScreenPicture::darkBands(screen).size() >= 3 && barOf(screen).length >= 8;
}

// An xdg-open in `bin` that writes each address it is asked for to
// bin/asked, a line each, and exits with `exitStatus`. False when it could
// not be written.
inline bool writeOpener(const QString& bin, int exitStatus)
{
    QFile opener(QDir(bin).filePath(QStringLiteral("xdg-open")));
    if (!opener.open(QIODevice::WriteOnly))
        return false;
    opener.write("#!/bin/sh\necho \"$1\" >> \"" + QDir(bin).filePath(QStringLiteral("asked")).toLocal8Bit() + "\"\n");
    if (exitStatus != 0)
        opener.write("echo \"xdg-open: no method available for opening '$1'\" >&2\n");
    opener.write("exit " + QByteArray::number(exitStatus) + "\n");
    opener.close();
    return opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// An xdg-open in `bin` that finds no program for anything, as on a desktop
// without one: it writes each address it is asked for to bin/asked, then
// fails.
inline bool writeFailingOpener(const QString& bin)
{
    return writeOpener(bin, 3);
}

// Runs a suite on an X display of its own. The display comes first: the
// test itself reads the screen through it.
template <typename Suite> int runOnOwnDisplay(int argc, char* argv[])
{
    orvane::test::XDisplay display;
    if (!display.error().isEmpty()) {
        std::fprintf(stderr, "no X display for the end-to-end suite: %s\n", qPrintable(display.error()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    Suite test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace orvane::test::e2e

#define ORVANE_E2E_MAIN(Suite)                                                                                         \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        return orvane::test::e2e::runOnOwnDisplay<Suite>(argc, argv);                                                  \
    }
