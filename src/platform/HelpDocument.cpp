/*
 * Finds the help document, preferring the current directory's copy to the installed one. It hands
 * the document to the desktop opener, along with a message the user can follow by hand if opening
 * fails.
 */
#include "platform/HelpDocument.h"

#include "platform/DesktopOpen.h"
#include "platform/InstalledData.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::helpdocument {

QString installedCopy()
{
    return installeddata::file(QString::fromLatin1(kFileName));
}

bool open(QWidget* parent)
{
    const QString name = QString::fromLatin1(kFileName);
    const QString failure = QStringLiteral("使い方の説明 (%1) を開けませんでした。").arg(name);
    // The copy here goes by its bare name, as the user would type it.
    QString target;
    QString path;
    // Only a regular file counts here; a folder of that name falls through to the installed copy.
    if (QFileInfo local(QDir::current(), name); local.isFile()) {
        target = name;
        path = local.absoluteFilePath();
    } else {
        target = path = installedCopy();
    }
    // Empty only when neither copy exists. The failure is then shown at once and nothing is
    // opened.
    if (target.isEmpty()) {
        orvane::desktopopen::showMessage(parent, failure);
        return false;
    }
    orvane::desktopopen::open(parent, target,
        {failure,
            QStringLiteral("HTML ファイルを開くプログラムがデスクトップに設定されていないようです。"
                           "次のファイルをブラウザで開いてください。"),
            QDir::toNativeSeparators(path)});
    return true;
}

} // namespace orvane::helpdocument
