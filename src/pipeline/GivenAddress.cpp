#include "pipeline/GivenAddress.h"

#include "pipeline/FetchResult.h"
#include "pipeline/PageFetcher.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvane {

namespace {

// The path as the system finds it: a ".." at the root stays at the root.
QString resolvedPath(const QString& text, const QString& workingDir)
{
    QString path = QDir::cleanPath(QDir(workingDir).absoluteFilePath(text));
    while (path.startsWith(QLatin1String("/../")))
        path.remove(0, 3);
    if (path == QLatin1String("/.."))
        path = QStringLiteral("/");
    return path;
}

} // namespace

bool GivenAddress::startsWithScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(text).hasMatch();
}

GivenAddress GivenAddress::of(const QString& text, const QString& workingDir)
{
    GivenAddress given;
    if (text == QLatin1String("-")) {
        given.m_kind = Kind::StandardInput;
        return given;
    }
    const QUrl url(text);
    if (startsWithScheme(text) && isPageAddress(url)) {
        if (!url.isValid() || (!url.isLocalFile() && url.host().isEmpty())) {
            given.m_refusal = fetchError(FetchFailure::InvalidAddress, QStringLiteral("no host")).reason;
            return given;
        }
        given.m_kind = Kind::Address;
        given.m_address = url;
        return given;
    }
    const QString path = resolvedPath(text, workingDir);
    // "tel:0312345678" is an address of a kind no fetch serves, unless a
    // file of that name is there.
    if (text.isEmpty() || (startsWithScheme(text) && !QFileInfo::exists(path))) {
        given.m_refusal = fetchError(FetchFailure::UnsupportedScheme).reason;
        return given;
    }
    given.m_kind = Kind::LocalPath;
    given.m_path = path;
    given.m_address = QUrl::fromLocalFile(path);
    return given;
}

} // namespace orvane
