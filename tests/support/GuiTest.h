#pragma once
// Start-up and helpers shared by the tests that open windows: the
// application starts as the program's does, on the headless web engine, and
// every test runs in a scratch working directory with a scratch settings
// store (Sandbox).

#include "Files.h"
#include "HandsetApplication.h"
#include "Sandbox.h"
#include "core/PageConverter.h"
#include "core/UrlBases.h"
#include "pipeline/WorkFile.h"
#include "platform/ShiftJisCodec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

#include <cstdlib>

namespace orvane::test {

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

// Closes every message on screen and lets the closed ones go.
inline void closeMessages()
{
    for (QMessageBox* box : visibleMessages())
        box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page with this title and body, its text in the bytes given (Shift-JIS
// where they are not ASCII).
inline QByteArray sjisPage(const QByteArray& title, const QByteArray& body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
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

#define ORVANE_GUI_TEST_MAIN(TestObject)                                                                               \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        orvane::test::HandsetApplication app(argc, argv);                                                              \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
