#pragma once
// The check of the page on the handset's screen, as `orvane check` checks
// the same address for the same model: a web page's images are fetched
// first, in the background, from the web only (a local file named as its
// picture is never opened); a local page's are read from its files. A page
// that came with an HTTP error status is one that could not be fetched.

#include "check/ShownPage.h"
#include "check/SiteCheck.h"

#include <QObject>

#include <map>
#include <string>

namespace orvane {
class PageFetcher;
}

class ShownPageCheck : public QObject {
    Q_OBJECT
public:
    explicit ShownPageCheck(QObject* parent = nullptr);

    // Starts the check; `checked` comes once it is done, at once when no
    // image needs fetching. A newer start drops the older check.
    void start(const ShownPage& page);
    // Images still on their way.
    bool busy() const { return !m_waiting.empty(); }

signals:
    void checked(const orvane::CheckedPage& page);

private:
    void onFetched(quint64 ticket, const orvane::FetchResult& result);
    void finish();

    orvane::PageFetcher* m_fetcher;
    ShownPage m_page;
    std::map<quint64, std::string> m_waiting; // image address by ticket
    std::map<std::string, orvane::ImageBytes> m_images;
};
