/*
 * Starts a ShellOpening for each target. The opening is answered at once by a replacement opener
 * installed through setOpener, or otherwise by running xdg-open on the target.
 */
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Shell {

namespace {

std::function<bool(const QString&)>& opener()
{
    // One replacement serves the whole program; it stays empty until setOpener supplies one.
    static std::function<bool(const QString&)> instance;
    return instance;
}

// An address as it is sent, or a file by its full path.
QString openerArgument(const QString& target)
{
    const QUrl asUrl(target);
    // A scheme longer than one letter marks an address. A single-letter scheme, as in "C:/x", or
    // none at all, means a path resolved against the current directory.
    if (asUrl.isValid() && asUrl.scheme().size() > 1)
        return asUrl.toString(QUrl::FullyEncoded);
    return QFileInfo(QDir::current(), target).absoluteFilePath();
}

} // namespace

ShellOpening* Run(const QString& target)
{
    auto* opening = new ShellOpening(target);
    // The replacement receives the target as given, not the resolved argument.
    if (opener())
        opening->answer(opener()(target));
    else
        opening->start(QString::fromLatin1(kOpener), {openerArgument(target)});
    return opening;
}

void setOpener(std::function<bool(const QString&)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace Shell
