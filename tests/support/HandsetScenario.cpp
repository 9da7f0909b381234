#include "HandsetScenario.h"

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
    m_app.reset();
    m_server.reset();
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
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(address);
}

} // namespace orvane::test
