#pragma once
// The page source in use: the live web until the user chooses another.
// The page cycle and the screen's requests ask it; the windows tell the
// user what it is.

#include "source/PageSource.h"

#include <QObject>

#include <memory>

namespace orvane {

class SourceChoice : public QObject {
    Q_OBJECT
public:
    explicit SourceChoice(QObject* parent = nullptr);
    ~SourceChoice() override;

    const PageSource& current() const { return *m_current; }
    PageSource& current() { return *m_current; }
    // Pages come from `source` from now on.
    void use(std::unique_ptr<PageSource> source);

signals:
    void changed();

private:
    std::unique_ptr<PageSource> m_current;
};

} // namespace orvane
