#pragma once
// Gets the whole body of an http://, https:// or file:// address as bytes,
// unpacked, within the page size limit.
// Used without blocking from the window (finished signal) and blocking from
// the command line.

#include "pipeline/FetchResult.h"
#include "pipeline/SentForm.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane {

// Whether the address is one a page is fetched from: http://, https:// or
// file://, in any case.
bool isPageAddress(const QUrl& url);

class PageFetcher : public QObject {
    Q_OBJECT
public:
    // Without a byte for this long, a fetch fails.
    static constexpr int kDefaultTimeoutMs = 60000;
    // The whole page, however it trickles in, within this.
    static constexpr int kDefaultDeadlineMs = 60000;
    // The network layer holds no more than this of a body for us at a time:
    // the count is kept as bytes come, however fast and however framed.
    static constexpr qint64 kReadBlockBytes = 64 * 1024;

    explicit PageFetcher(QObject* parent = nullptr);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    int deadline() const { return m_deadlineMs; }
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }

    // Whether a redirect to an address may be followed.
    using RedirectRule = std::function<bool(const QUrl& to)>;

    // Starts a fetch and returns its ticket; finished() reports it. A POST
    // form's fields are sent to a web address with their type. A redirect
    // that `keeps` refuses ends the fetch before the address is asked.
    quint64 OpenURL(const QUrl& url, const SentForm* form = nullptr, const RedirectRule& keeps = {});

    // Fetches and waits (spinning a local event loop) for the result.
    FetchResult fetchAndWait(const QUrl& url, const RedirectRule& keeps = {});

signals:
    void finished(quint64 ticket, const orvane::FetchResult& result);

private:
    struct Transfer;
    void receive(Transfer* transfer);
    void finish(Transfer* transfer);
    void report(quint64 ticket, const FetchResult& result);
    static FetchResult resultOf(const Transfer& transfer);

    QNetworkAccessManager* m_network;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_deadlineMs = kDefaultDeadlineMs;
    QByteArray m_userAgent;
    quint64 m_nextTicket = 1;
};

} // namespace orvane
