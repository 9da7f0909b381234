#pragma once
// Start-up shared by the tests that open windows: a web view needs a shared
// GL context set before the application exists, and every test runs in a
// scratch working directory with a scratch settings store.

#include "app/JapaneseFont.h"
#include "pipeline/WorkFile.h"
#include "pipeline/EmojiPictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

#include <cstdlib>
#include <unistd.h>

namespace orvane::test {

inline void prepareWebEngineEnvironment()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EmojiPictures::registerScheme();
}

// A working directory and settings store of its own for one test.
class Sandbox {
public:
    Sandbox()
        : m_previous(QDir::currentPath())
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
        QDir::setCurrent(m_dir.path());
    }
    ~Sandbox() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The page's text and the value of a script run beside the page's own
// (disabled) scripts. The answer may come after the wait gives up, even as
// the page is destroyed: it lands in shared state, never in a dead frame.
inline QString pageText(QWebEnginePage* page, int timeoutMs)
{
    auto answer = std::make_shared<std::optional<QString>>();
    page->toPlainText([answer](const QString& text) { *answer = text; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QString());
}

inline QVariant evaluateInPage(QWebEnginePage* page, const QString& script, int timeoutMs)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& v) { *answer = v; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}

// What the converter last wrote, as bytes.
inline QByteArray readWorkFile()
{
    QFile file(orvane::workFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace orvane::test

#define ORVANE_GUI_TEST_MAIN(TestObject)                     \
    int main(int argc, char* argv[])                         \
    {                                                        \
        orvane::test::prepareWebEngineEnvironment();         \
        QApplication app(argc, argv);                        \
        JapaneseFont::useAsApplicationFont();                \
        TestObject test;                                     \
        return QTest::qExec(&test, argc, argv);              \
    }
