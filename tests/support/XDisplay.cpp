/*
 * Brings up an Xvfb server and then an openbox window manager, and leaves the reason in m_error if
 * either step fails. The server asks Xvfb to report a free display number on its standard output,
 * builds the display name from it and exports DISPLAY, which openbox and later child processes
 * inherit. The manager is started only after the server is up, and is counted as ready once xprop
 * finds its check window on the root. The destructor stops the manager first, then the server,
 * each by terminate and, after 3 s, kill.
 */
#include "XDisplay.h"

#include <QDeadlineTimer>
#include <QThread>

namespace orvane::test {

XDisplay::XDisplay()
{
    if (startServer())
        startWindowManager();
}

XDisplay::~XDisplay()
{
    // The manager goes first so it does not lose its display while still running; a process that
    // never started is skipped.
    for (QProcess* p : {&m_windowManager, &m_server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

bool XDisplay::startServer()
{
    // The server picks a free display number and writes it to its standard
    // output once it accepts connections.
    m_server.start(QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        return false;
    }
    QByteArray number;
    const QDeadlineTimer deadline(20000);
    // The loop stops at a full line, after 20 s, or when Xvfb exits; a read can arrive in pieces,
    // so the bytes are accumulated.
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = QStringLiteral("Xvfb gave no display number: %1")
                      .arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
        return false;
    }
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    // DISPLAY must be set before openbox and xprop start, because they take it from this process's
    // environment.
    qputenv("DISPLAY", m_name.toLocal8Bit());
    return true;
}

bool XDisplay::startWindowManager()
{
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(10000)) {
        m_error = QStringLiteral("openbox did not start (is the openbox package installed?)");
        return false;
    }
    // The manager announces itself on the root window once it manages.
    const QDeadlineTimer deadline(20000);
    // Probes run every 100 ms for up to 20 s, each xprop bounded to 5 s; the thread blocks
    // meanwhile.
    while (!deadline.hasExpired()) {
        QProcess probe;
        probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        probe.waitForFinished(5000);
        if (probe.readAllStandardOutput().contains("window id"))
            return true;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("openbox did not take over the display");
    return false;
}

} // namespace orvane::test
