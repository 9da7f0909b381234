#include "platform/ShellOpening.h"

#include <QProcess>
#include <QTimer>

ShellOpening::ShellOpening(const QString& target)
    : m_target(target)
{
}

void ShellOpening::start(const QString& program, const QStringList& arguments)
{
    // Not a child of this object, which goes once it has answered: an opener
    // still running then goes on with the program it started, and is deleted
    // when it ends.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    // Its messages go where ours go and nothing it writes waits on us, so it
    // never stalls on a full pipe or dies on a closed one.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());

    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    connect(process, &QProcess::finished, this,
        [this](int exitCode, QProcess::ExitStatus status) { answer(status == QProcess::NormalExit && exitCode == 0); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning("orvane: cannot start %s: %s", qPrintable(process->program()), qPrintable(process->errorString()));
            answer(false);
        }
    });
    QTimer::singleShot(kAnswerWithinMs, this, [this] { answer(true); });
    process->start();
}

void ShellOpening::answer(bool ok)
{
    if (m_answered)
        return;
    m_answered = true;
    // Queued: a program that cannot be started is known inside start(),
    // before the caller has connected to the answer.
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            if (ok)
                emit opened();
            else
                emit failed();
            deleteLater();
        },
        Qt::QueuedConnection);
}
