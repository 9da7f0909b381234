#pragma once
// One end-to-end scenario's fixture: a local test server started afresh for
// each scenario, the real program started by the scenario, and on a failure
// the program's window and output kept for a person to look at.

#include "support/RunningHandset.h"
#include "support/TestHttpServer.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace orvane::test {

class HandsetScenario : public QObject {
    Q_OBJECT

protected slots:
    void init();
    void cleanup();

protected:
    // Starts the program; false (and why, in the log) when its window did
    // not come up.
    bool start(const RunningHandset::Options& options = {});
    // Types an address into the box, replacing its text.
    void typeAddress(const QString& address);
    QImage screen() const { return m_app->grab(RunningHandset::WebBrowser); }
    // The screen once it looks the same twice running (or after 3 s).
    QImage settledScreen() const;
    // Waits until the screen shows a bar of `barLength` squares (the pages of
    // EndToEndSupport.h's barPage); the window is kept as a picture either way.
    // rightMargin: pixels at the screen's right edge left out (a long page's
    // scroll bar, whose arrow would lengthen the bar).
    bool shows(int barLength, const QString& name, int rightMargin = 0);
    // Keeps the program's window as a picture named after the scenario and `name`.
    void save(const QString& name) const;
    QString url(const char* path) const { return m_server->url(QString::fromLatin1(path)); }
    // Requests for a path, by the program's own fetch and by the view.
    int requests(const char* path) const { return m_server->requestCount(QString::fromLatin1(path)); }

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<RunningHandset> m_app;
};

} // namespace orvane::test
