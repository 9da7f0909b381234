#pragma once
// The folders the user has opened as sites, kept between runs, so that a
// page of one, kept as its file's address (a bookmark, the start page),
// opens again as a page of its site: root-relative links and pictures
// from the folder's root, not the disk's.

#include <QString>
#include <QStringList>

namespace orvane {

class KnownSiteFolders {
public:
    static constexpr int kKept = 30;

    // The folder (canonical) was opened as a site: first in the list.
    static void remember(const QString& folder);
    static QStringList all();
    // The deepest remembered folder that holds the local file or folder
    // `path` (absolute); empty when none does.
    static QString holding(const QString& path);
    // The port an earlier version of this program served the folder on,
    // when it was free; what its pages' kept addresses still name.
    static quint16 olderPort(const QString& folder);
};

} // namespace orvane
