#pragma once
// The live web: pages are asked for where their addresses point.

#include "source/PageSource.h"

namespace orvane {

class LiveWeb : public PageSource {
public:
    QUrl requestFor(const QUrl& original) const override { return original; }
    SourcedAddress answered(const QUrl& fetched) const override { return {fetched, {}}; }
    QString caption(const QString&) const override { return {}; }
};

} // namespace orvane
