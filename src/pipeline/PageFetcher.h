#pragma once
// Gets the whole body of an http://, https:// or file:// address as bytes.
// Used without blocking from the window (finished signal) and blocking from
// the command line.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane {

enum class FetchFailure {
    None,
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
    Other,
};

struct FetchResult {
    bool ok = false;
    FetchFailure failure = FetchFailure::None;
    QByteArray body;
    QString error;      // short reason when !ok
    int httpStatus = 0; // 0 for non-HTTP addresses
};

class PageFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 60000;

    explicit PageFetcher(QObject* parent = nullptr);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }

    // Starts a fetch and returns its ticket; finished() reports it.
    quint64 OpenURL(const QUrl& url);

    // Fetches and waits (spinning a local event loop) for the result.
    FetchResult fetchAndWait(const QUrl& url);

signals:
    void finished(quint64 ticket, const orvane::FetchResult& result);

private:
    void onReplyFinished(QNetworkReply* reply, quint64 ticket);
    static FetchResult resultOf(QNetworkReply* reply);

    QNetworkAccessManager* m_network;
    int m_timeoutMs = kDefaultTimeoutMs;
    QByteArray m_userAgent;
    quint64 m_nextTicket = 1;
};

} // namespace orvane
