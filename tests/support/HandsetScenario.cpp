/*
 * Gives each scenario test a fresh local HTTP server in init, and start launches the program as a
 * RunningHandset and parks the pointer. When a test fails, cleanup saves a screenshot and the
 * program's output, then tears down the program and then the server. settledScreen and shows read
 * the screen, and shows saves a picture each time.
 */
#include "HandsetScenario.h"

#include "support/EndToEndSupport.h"
#include "support/XInput.h"

#include <QTest>

namespace orvane::test {

void HandsetScenario::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
}

void HandsetScenario::cleanup()
{
    if (m_app && QTest::currentTestFailed()) {
        RunningHandset::savePicture(m_app->window(), QString::fromLatin1(QTest::currentTestFunction()) + "-failed");
        qWarning().noquote() << "orvane's output:\n" << m_app->log();
    }
    // The program goes first, then the server it was fetching from.
    m_app.reset();
    m_server.reset();
}

QImage HandsetScenario::settledScreen() const
{
    // Polls every 150 ms, at most 20 times (about three seconds), and returns the first picture
    // equal to the one before it, or else the last taken.
    QImage last = screen();
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(150);
        const QImage now = screen();
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

bool HandsetScenario::shows(int barLength, const QString& name, int rightMargin)
{
    e2e::Bar bar;
    const bool ok = RunningHandset::waitFor(
        [&] {
            const QImage picture = screen();
            // rightMargin crops that many columns off the right edge before measuring: width 800
            // with margin 100 measures columns 0 to 799 minus 100, that is 0 to 699.
            bar = e2e::barOf(
                rightMargin > 0 ? picture.copy(0, 0, picture.width() - rightMargin, picture.height()) : picture);
            return bar.length == barLength;
        },
        e2e::kPageWait);
    // Saved whether or not the bar came, so a failed wait leaves its picture too.
    save(name);
    if (!ok)
        qWarning() << "screen shows a bar of" << bar.length << "where" << barLength << "was expected";
    return ok;
}

void HandsetScenario::save(const QString& name) const
{
    RunningHandset::savePicture(m_app->window(), QString::fromLatin1(QTest::currentTestFunction()) + '-' + name);
}

bool HandsetScenario::start(const RunningHandset::Options& options)
{
    m_app = std::make_unique<RunningHandset>(options);
    if (!m_app->error().isEmpty()) {
        qWarning().noquote() << m_app->error();
        return false;
    }
    XInput::parkPointer();
    return true;
}

void HandsetScenario::typeAddress(const QString& address)
{
    m_app->click(RunningHandset::CmbUrl);
    // Selects the address already in the box so the typing replaces it.
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(address);
}

} // namespace orvane::test
