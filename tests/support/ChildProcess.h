#pragma once
// Runs a built program as a child process while this thread's event loop
// keeps turning, so a TestHttpServer in the same thread can answer it.

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace orvane::test {

struct ChildOutcome {
    bool finished = false; // ended normally (not killed, not failed to start)
    bool hung = false; // still running at the limit, then killed
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// This process's environment in one language: LANG as given and nothing
// that would override it for messages (LC_ALL, LC_MESSAGES, LANGUAGE). By
// default English, which the tests read.
inline QProcessEnvironment environmentIn(const QString& lang = QStringLiteral("C.UTF-8"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), lang);
    return environment;
}

// environment: the child's whole environment (by default this process's, in
// English); inputFile: the child's standard input, when no input is given.
inline ChildOutcome runChild(const QString& program, const QStringList& args, const QString& workingDir,
    const QByteArray* input = nullptr, int limitMs = 60000, const QProcessEnvironment& environment = environmentIn(),
    const QString& inputFile = {})
{
    ChildOutcome result;
    QProcess process;
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    process.setWorkingDirectory(workingDir);
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    // Only so that a stuck child cannot hang the suite.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    process.start(program, args);
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        result.hung = true;
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit && process.error() != QProcess::FailedToStart;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace orvane::test
