#pragma once
// A working directory and settings store of its own, for one test or one
// benchmark run: what the program writes beside itself lands there, and the
// settings it keeps start empty.

#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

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
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace orvane::test
