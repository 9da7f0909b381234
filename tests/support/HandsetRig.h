#pragma once
// A window test's world: fresh shared state, a scratch working directory and
// settings store, a local HTTP server, and the main window as the program
// starts it. Members go in this order and leave in the reverse one.
// With it, the waits every page test needs: for the page cycle to put a page
// on the screen, for the view to finish loading the work file, and for the
// cycle to take navigations again.

#include "GuiTest.h"
#include "TestHttpServer.h"
#include "handset/FrmMain.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "state/Global.h"

#include <QSignalSpy>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvane::test {

// Generous: a loaded shared machine.
constexpr int kPageWait = 20000;

struct RigOptions {
    bool formLoad = true; // run the start-up that reads the settings (a first run here)
    bool show = true; // put the main window on the screen
};

// What a wait for a page checks besides the page's coming.
struct PageExpect {
    std::optional<bool> converted; // the converted page (true) or the error page (false)
    bool visible = false; // the screen shows once it has come
    bool workFileLoaded = false; // and the view has finished loading the work file
};

class HandsetRig {
public:
    using Options = RigOptions;
    using Expect = PageExpect;

    // What came on the screen within kPageWait.
    enum class Shown { Nothing, Page, ErrorPage };

    HandsetRig()
        : HandsetRig(Options {})
    {
    }
    explicit HandsetRig(const Options& options)
    {
        listening = server.listen();
        if (options.formLoad)
            window.Form_Load();
        if (options.show)
            window.show();
    }

    QString url(const QString& path) const { return server.url(path); }

    // The text on the screen, and a script's value run beside the page's own.
    QString screenText() { return pageText(window.browser()->page(), kPageWait); }
    QVariant evaluate(const QString& script) { return evaluateInPage(window.browser()->page(), script, kPageWait); }

    // Does `action` and waits until the cycle has put one page on the screen,
    // then checks what `expect` asks for.
    void showAndWait(const std::function<void()>& action, const Expect& expect = {})
    {
        QSignalSpy shown(window.cycle, &PageCycle::pageShown);
        QSignalSpy complete(window.browser(), &WebBrowser::DocumentComplete);
        action();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kPageWait);
        if (expect.converted)
            QCOMPARE(shown.first().first().toBool(), *expect.converted);
        if (expect.visible)
            QVERIFY(window.browser()->Visible());
        // The work file itself, with everything in it, has been loaded.
        // (Not the end of the hidden view's own load, which may come later.)
        if (expect.workFileLoaded)
            QTRY_VERIFY_WITH_TIMEOUT(
                !complete.isEmpty() && complete.last().at(0).toUrl().isLocalFile() && complete.last().at(1).toBool(),
                kPageWait);
    }
    void showAndWait(const QString& address, const Expect& expect = {})
    {
        showAndWait([&] { window.browser()->Navigate(address); }, expect);
    }

    // Does `action` and says what the cycle put on the screen, without
    // failing the test: for tests that judge it themselves.
    Shown shownAfter(const std::function<void()>& action, const QString& what)
    {
        QSignalSpy shown(window.cycle, &PageCycle::pageShown);
        action();
        if (!QTest::qWaitFor([&] { return shown.count() == 1; }, kPageWait)) {
            qWarning("no page shown for %s", qPrintable(what));
            return Shown::Nothing;
        }
        return shown.first().first().toBool() ? Shown::Page : Shown::ErrorPage;
    }

private:
    struct FreshState {
        FreshState() { Global = GlobalState {}; }
    } m_fresh;

public:
    Sandbox sandbox;
    TestHttpServer server;
    FrmMain window;
    bool listening = false;
};

} // namespace orvane::test
