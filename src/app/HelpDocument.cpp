/*
 * Finds and opens the help page. A copy in the current folder comes first; otherwise an installed
 * copy is looked for beside the executable's share folder or in a build-time data folder. The
 * chosen copy is handed to Shell::Run. When nothing opens, a non-modal message box appears and
 * deletes itself when closed.
 */
#include "HelpDocument.h"

#include "Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace HelpDocument {

QString installedCopy()
{
    const QString name = QString::fromLatin1(kFileName);
    const QDir appDir(QCoreApplication::applicationDirPath());
    // Tried in order; the first regular file wins. For a program in /usr/bin, the first candidate
    // is /usr/share/orvane/orvane.htm.
    const QStringList candidates = {
        appDir.filePath(QStringLiteral("../share/orvane/") + name),
#ifdef ORVANE_SOURCE_DATA_DIR
        QDir(QStringLiteral(ORVANE_SOURCE_DATA_DIR)).filePath(name),
#endif
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

bool open(QWidget* parent)
{
    const QString name = QString::fromLatin1(kFileName);
    bool opened = false;
    if (QFileInfo(QDir::current(), name).isFile())
        opened = Shell::Run(name);
    else if (const QString copy = installedCopy(); !copy.isEmpty())
        opened = Shell::Run(copy);
    if (!opened) {
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("orvane"),
            QStringLiteral("使い方の説明 (%1) を開けませんでした。").arg(name), QMessageBox::Ok, parent);
        // Nothing keeps the pointer, so the box frees itself once it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
    return opened;
}

} // namespace HelpDocument
