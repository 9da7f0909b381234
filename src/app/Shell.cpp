/*
 * Opens a target with the desktop's handler through QDesktopServices. When a replacement opener
 * has been installed, that opener receives every target instead.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Shell {

namespace {
std::function<bool(const QString&)>& opener()
{
    // A function-local static, so it is built on first use. It stays empty until setOpener() fills
    // it.
    static std::function<bool(const QString&)> instance;
    return instance;
}
} // namespace

bool Run(const QString& target)
{
    if (opener())
        return opener()(target);
    const QUrl asUrl(target);
    // A scheme of two or more letters marks an address. "C:/x" has a one-letter scheme and is
    // opened as a local path.
    const bool isAddress = asUrl.isValid() && asUrl.scheme().size() > 1;
    const QUrl url = isAddress ? asUrl : QUrl::fromLocalFile(QFileInfo(QDir::current(), target).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

void setOpener(std::function<bool(const QString&)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace Shell
