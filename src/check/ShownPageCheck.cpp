/*
 * Checks the shown page in steps. start keeps the page and sends one fetch for each picture
 * address that may be fetched, recording a refusal for each of the others. onFetched stores each
 * answer under its ticket. Once nothing is waiting, finish runs the page check and emits checked.
 * A new start clears m_waiting and m_images, so answers for an older page are ignored.
 */
#include "check/ShownPageCheck.h"

#include "pipeline/PageFetcher.h"
#include "platform/ShiftJisCodec.h"

#include <QUrl>

ShownPageCheck::ShownPageCheck(QObject* parent)
    : QObject(parent)
    , m_fetcher(new orvane::PageFetcher(this))
{
    // Every fetch answer goes to onFetched, which matches it by ticket.
    connect(m_fetcher, &orvane::PageFetcher::finished, this, &ShownPageCheck::onFetched);
}

void ShownPageCheck::start(const ShownPage& page)
{
    m_page = page;
    m_waiting.clear(); // answers still to come for an older page are dropped
    m_images.clear();
    // Local pages fetch nothing because finish reads their files, and an error-status page is
    // reported as unfetched.
    if (!page.isLocalPage() && page.httpStatus < 400) {
        // As `orvane check` fetches them: a web page's pictures from the
        // web only, never from a local file.
        const QUrl pageAddress(page.foundAt());
        const std::string text = page.bytes.toStdString();
        for (const std::string& address : orvane::imageAddresses(text, orvane::toShiftJis(page.foundAt()))) {
            const QUrl picture(orvane::fromShiftJis(address));
            const QUrl request = page.source ? page.source->requestFor(picture) : picture;
            // Both the picture and the address the source turns it into must be fetchable.
            if (orvane::isPictureFetched(pageAddress, picture) && orvane::isPictureFetched(pageAddress, request))
                m_waiting.emplace(m_fetcher->OpenURL(request), address);
            else
                m_images.insert_or_assign(address, orvane::refusedPicture(picture));
        }
    }
    // With nothing sent, checked is emitted before start returns.
    if (m_waiting.empty())
        finish();
}

void ShownPageCheck::onFetched(quint64 ticket, const orvane::FetchResult& result)
{
    const auto waiting = m_waiting.find(ticket);
    // Tickets left from a dropped check are not in m_waiting.
    if (waiting == m_waiting.end())
        return;
    m_images.insert_or_assign(waiting->second, orvane::fetchedImage(result));
    m_waiting.erase(waiting);
    if (m_waiting.empty())
        finish();
}

void ShownPageCheck::finish()
{
    orvane::CheckedPage page {m_page.address, m_page.address, {}};
    // Without an address or a screen, the page is emitted with an empty report.
    if (m_page.address.isEmpty() || !m_page.screen) {
        emit checked(page); // no page: nothing to report
        return;
    }
    if (m_page.httpStatus >= 400) {
        page.report = orvane::unfetchedPage(QStringLiteral("HTTP status %1").arg(m_page.httpStatus));
    } else {
        const std::string text = m_page.bytes.toStdString();
        page.report = orvane::checkPage(text, orvane::toShiftJis(m_page.foundAt()), *m_page.screen,
            m_page.isLocalPage() ? orvane::localImageReader() : orvane::fetchedImageReader(std::move(m_images)));
    }
    // The map was moved into the reader; clearing it leaves it empty for the next start.
    m_images.clear();
    emit checked(page);
}
