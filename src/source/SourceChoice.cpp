/*
 * Owns the page source in use: the live web at first and whenever use() gets null, announcing each
 * change.
 */
#include "source/SourceChoice.h"

#include "source/LiveWeb.h"

namespace orvane {

SourceChoice::SourceChoice(QObject* parent)
    : QObject(parent)
    , m_current(std::make_unique<LiveWeb>())
{
}

SourceChoice::~SourceChoice() = default;

void SourceChoice::use(std::unique_ptr<PageSource> source)
{
    m_current = source ? std::move(source) : std::make_unique<LiveWeb>();
    emit changed();
}

} // namespace orvane
