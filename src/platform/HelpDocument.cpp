#include "platform/HelpDocument.h"

#include "platform/DesktopOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvane::helpdocument {

QString installedCopy()
{
    const QString name = QString::fromLatin1(kFileName);
    const QDir appDir(QCoreApplication::applicationDirPath());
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
    const QString failure = QStringLiteral("使い方の説明 (%1) を開けませんでした。").arg(name);
    // The copy here goes by its bare name, as the user would type it.
    QString target;
    QString path;
    if (QFileInfo local(QDir::current(), name); local.isFile()) {
        target = name;
        path = local.absoluteFilePath();
    } else {
        target = path = installedCopy();
    }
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
