#pragma once
// The sources on this machine that are open in this run, each under an
// address of its own: "orvane-source://ID/". The fetch and the screen ask
// here instead of a server on 127.0.0.1, so no other process, and no other
// user, can ever read what they hold. The ID is made from what the source
// is (a folder's path), so that its addresses name the same pages whenever
// it is open again; an address of a source not open now is told as such.

#include "source/LocalAnswer.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

class LocalServer;

class LocalSources {
public:
    static inline const QString kScheme = QStringLiteral("orvane-source");

    // Opens `server` under the root address "orvane-source://ID/", ID made
    // from `name`. The same name opened twice answers from the newer.
    static QUrl add(const LocalServer* server, const QString& name);
    // Closes it: its addresses are answered no more.
    static void remove(const LocalServer* server);

    static bool isSourceAddress(const QUrl& address);
    // The answer of the source the address names; nullopt when no open
    // source has that root.
    static std::optional<LocalAnswer> respond(const QUrl& address);
};

} // namespace orvane
