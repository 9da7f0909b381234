#pragma once
// A desktop opener of the test's own: while it lives, PATH is a folder whose
// "xdg-open" records what it was given and exits with the chosen status, or
// a folder with no xdg-open at all.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace orvane::test {

class FakeOpener {
public:
    // exitStatus: what xdg-open exits with; none: there is no xdg-open.
    explicit FakeOpener(std::optional<int> exitStatus)
        : m_path(qgetenv("PATH"))
    {
        if (exitStatus) {
            // Shell built-ins only: nothing else is on this PATH.
            QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
            m_valid = script.open(QIODevice::WriteOnly)
                && script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                                    .arg(argumentsFile())
                                    .arg(*exitStatus)
                                    .toUtf8())
                    > 0
                && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }
    ~FakeOpener() { qputenv("PATH", m_path); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    bool isValid() const { return m_dir.isValid() && m_valid; }

    // One line per argument of the last run, or nothing if it did not run.
    QByteArray arguments() const
    {
        QFile file(argumentsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString argumentsFile() const { return m_dir.filePath(QStringLiteral("arguments")); }

    QTemporaryDir m_dir;
    QByteArray m_path;
    bool m_valid = true;
};

} // namespace orvane::test
