#pragma once
// Root-relative links are joined onto a site root that ends in "/", which
// leaves two slashes after the host ("http://host//top.html"). The page and
// the picture asked for, shown and kept are the ones with one.

#include <QRegularExpression>
#include <QString>
#include <QUrl>

namespace orvane {

inline QString withOneRootSlash(const QString& address)
{
    static const QRegularExpression doubled(
        QStringLiteral("^(https?://[^/?#]*)//+"), QRegularExpression::CaseInsensitiveOption);
    QString one = address;
    return one.replace(doubled, QStringLiteral("\\1/"));
}

inline QUrl withOneRootSlash(const QUrl& address)
{
    const QString encoded = address.toString(QUrl::FullyEncoded);
    const QString one = withOneRootSlash(encoded);
    return one == encoded ? address : QUrl(one, QUrl::StrictMode);
}

} // namespace orvane
