#pragma once
// Gets the whole body of an http://, https:// or file:// address as bytes.
// Used without blocking from the window (finished signal) and blocking from
// the command line.

#include "core/Expected.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane {

enum class FetchFailure {
    Refused,
    UnknownHost,
    TimedOut,
    Closed,
    Tls,
    Redirects,
    UnsupportedScheme,
    InvalidAddress,
    NotFound,
    AccessDenied,
    TooLarge, // the body passed kMaxBodyBytes
    NotRegularFile, // a local address naming a device, a pipe or a folder
    RedirectTarget, // a redirect to an address that is not a web page
    Other,
};

struct FetchedPage {
    QByteArray body;
    int httpStatus = 0; // 0 for non-HTTP addresses
};

struct FetchError {
    FetchFailure failure = FetchFailure::Other;
    QString reason; // short, in English
    qint64 size = -1; // the size that made it TooLarge, when known
};

// The page, or why there is none.
using FetchResult = Expected<FetchedPage, FetchError>;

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
    // An i-mode page is a few kilobytes; a body past this is no page of
    // theirs, and reading it whole would only eat memory.
    static constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;

    explicit PageFetcher(QObject* parent = nullptr);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    int deadline() const { return m_deadlineMs; }
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }

    // Starts a fetch and returns its ticket; finished() reports it.
    quint64 OpenURL(const QUrl& url);

    // Fetches and waits (spinning a local event loop) for the result.
    FetchResult fetchAndWait(const QUrl& url);

signals:
    void finished(quint64 ticket, const orvane::FetchResult& result);

private:
    struct Transfer;
    void receive(Transfer* transfer);
    void finish(Transfer* transfer);
    void refuse(quint64 ticket, FetchFailure failure, qint64 size = -1);
    static FetchResult resultOf(const Transfer& transfer);

    QNetworkAccessManager* m_network;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_deadlineMs = kDefaultDeadlineMs;
    QByteArray m_userAgent;
    quint64 m_nextTicket = 1;
};

} // namespace orvane
