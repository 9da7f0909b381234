/*
 * Drives the display through xdotool, running one child process per action and waiting for it.
 * After each action the helpers pause with QTest::qWait, which keeps processing events so the
 * program under test can react before the next step. The helpers ignore xdotool's result; only
 * direct callers of xdotool see it.
 */
#include "XInput.h"

#include "XDisplay.h"

#include <QProcess>
#include <QTest>

namespace orvane::test::XInput {

namespace {
// Lets the program under test take the input before the next step, the
// way a person's keystrokes are spaced.
void settle()
{
    QTest::qWait(150);
}
} // namespace

bool xdotool(const QStringList& args, QByteArray* output)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    // A hung xdotool is killed after 30 s and reaped, and the call reports failure.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    // Output is read whatever happened; success means a normal exit with code 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void click(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(50);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    settle();
}

void doubleClick(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(50);
    // Button 1 is pressed twice, 80 ms apart, so the two clicks land as a double-click.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
        QStringLiteral("80"), QStringLiteral("1")});
    settle();
}

void key(const QString& keys)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
    settle();
}

void type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    settle();
}

void parkPointer()
{
    // With 1280 by 1024 this puts the pointer at 1275, 1019, near the bottom-right corner.
    xdotool(
        {QStringLiteral("mousemove"), QString::number(XDisplay::kWidth - 5), QString::number(XDisplay::kHeight - 5)});
    QTest::qWait(50);
}

} // namespace orvane::test::XInput
