#pragma once
// Start-up shared by the tests that open windows: a web view needs a shared
// GL context set before the application exists, and every test runs in a
// scratch working directory with a scratch settings store.

#include "HeadlessWebEngine.h"
#include "platform/JapaneseFont.h"
#include "core/PageConverter.h"
#include "platform/ShiftJisCodec.h"
#include "core/UrlBases.h"
#include "pipeline/WorkFile.h"
#include "pipeline/EmojiPictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

#include <cstdlib>

namespace orvane::test {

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

// The messages on screen, newest last.
inline QList<QMessageBox*> visibleMessages()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// Whether box shows text where the user can select it with the mouse or the
// keyboard, to copy it.
inline bool showsCopyable(QMessageBox* box, const QString& text)
{
    for (QLabel* label : box->findChildren<QLabel*>()) {
        const Qt::TextInteractionFlags flags = label->textInteractionFlags();
        if (label->isVisible() && label->text().contains(text) && flags.testFlag(Qt::TextSelectableByMouse)
            && flags.testFlag(Qt::TextSelectableByKeyboard))
            return true;
    }
    return false;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the converter makes of a page fetched from this address, on a fresh
// state, after the work file's charset line: the bytes the work file must hold.
inline QByteArray convertedFrom(const QString& url, const QByteArray& body)
{
    const auto bases = orvane::deriveUrlBases(orvane::toShiftJis(url));
    if (!bases)
        return {};
    orvane::PageState state;
    state.SiteRoot = bases->SiteRoot;
    state.BaseDir = bases->BaseDir;
    return QByteArray::fromStdString(std::string(orvane::kWorkFileCharset)
        + orvane::ConvertPageText(std::string_view(body.constData(), std::size_t(body.size())), state));
}

// What the converter last wrote, as bytes.
inline QByteArray readWorkFile()
{
    return readFile(orvane::workFilePath());
}

} // namespace orvane::test

#define ORVANE_GUI_TEST_MAIN(TestObject)                     \
    int main(int argc, char* argv[])                         \
    {                                                        \
        orvane::test::prepareWebEngineEnvironment();         \
        EmojiPictures::registerScheme();                     \
        QApplication app(argc, argv);                        \
        JapaneseFont::useAsApplicationFont();                \
        TestObject test;                                     \
        return QTest::qExec(&test, argc, argv);              \
    }
