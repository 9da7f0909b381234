#pragma once
// The sources on this machine that are open in this run, each under an
// address of its own: "orvane-source://ID/". The fetch and the screen ask
// here instead of a server on 127.0.0.1, so no other process, and no other
// user, can ever read what they hold. The ID is made afresh, unguessable,
// each time a source opens: only the source's own pages link to it, and no
// web page can name it. What the user keeps names the folder or file
// instead (the source's shownAddress).

#include "source/LocalAnswer.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

class LocalServer;

class LocalSources {
public:
    static inline const QString kScheme = QStringLiteral("orvane-source");

    // Opens `server` under a new root address, "orvane-source://ID/".
    static QUrl add(const LocalServer* server);
    // Closes it: its addresses are answered no more.
    static void remove(const LocalServer* server);

    static bool isSourceAddress(const QUrl& address);
    // The answer of the source the address names; nullopt when no open
    // source has that root.
    static std::optional<LocalAnswer> respond(const QUrl& address);
};

} // namespace orvane
