#pragma once
// The handset's own screen (実機表示): a page as a 501i showed it, dot for
// dot, enlarged by the largest whole number that fits, with crisp dots.
// Link mode moves an inverted selection from link to link; scroll mode
// moves by whole lines. Pictures come through the page source in use, with
// the model's identity, each within the bounds of DotPictures: decoded off
// the window's thread, so that the keys act while a picture is made, and
// dropped when they come after the page has gone.

#include "core/HandsetLayout.h"
#include "pipeline/DotPainter.h"
#include "pipeline/DotPictures.h"
#include "pipeline/ScreenKey.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace orvane {
class PageFetcher;
class SourceChoice;
} // namespace orvane

class DotScreen : public QWidget {
    Q_OBJECT
public:
    explicit DotScreen(QWidget* parent = nullptr);
    ~DotScreen() override;

    // The model's screen in dots; the P501i dithers pictures, the others
    // cut them at a threshold.
    void setScreen(int widthDots, int heightDots, bool dithers);
    void setSources(orvane::SourceChoice* sources) { m_sources = sources; }
    // The User-Agent sent with the pictures' requests: the model's.
    void setUserAgent(const QByteArray& userAgent);
    // A page's Shift-JIS bytes, its links taken against pageUrl (Shift-JIS).
    void showPage(const QByteArray& page, const std::string& pageUrl);
    void pressKey(ScreenKey key);

    // The screen as drawn, one pixel a dot: for pictures of it.
    QImage picture() const;
    const orvane::PageLayout& layout() const { return m_layout; }
    int selectedLink() const { return m_selected; }

    // The pictures of the page on show by address, as far as they have come
    // (one that is asked for, or that shows its alt text, has no size).
    const QHash<QString, orvane::dots::TwoTonePicture>& pictures() const { return m_pictures; }
    // Whether pictures are being fetched or decoded for the page on show.
    bool picturesPending() const { return !m_asked.isEmpty() || m_decoding > 0; }

    // A character's or emoji's dots, from the 12-dot font, a user's own
    // emoji picture in gif/, or the drawn emoji reduced to two tones.
    static QImage glyphFor(const orvane::LayoutItem& item);

signals:
    // A link followed: its absolute address.
    void linkChosen(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    using Picture = orvane::dots::TwoTonePicture;
    // A picture's fetch under way, and the page it is for.
    struct Asked {
        QString address;
        std::shared_ptr<orvane::dots::FrameBudget> page;
    };
    // The frame of an animation on show now.
    QImage frameNow(const Picture& picture) const;
    void layOut();
    // Every picture of the page on show asked for afresh, those under way
    // dropped.
    void forgetPictures();
    void fetchPicture(const QString& address);
    void pictureFetched(quint64 ticket, const QByteArray& body, bool ok);
    void pictureDecoded(
        const QString& address, const std::shared_ptr<orvane::dots::FrameBudget>& page, const Picture& picture);
    void scrollTo(int top);
    void showLink(int link);
    int lastTop() const;
    QString addressOf(std::string_view value) const;

    orvane::SourceChoice* m_sources = nullptr;
    orvane::PageFetcher* m_fetcher;
    QByteArray m_page;
    std::string m_pageUrl;
    orvane::PageLayout m_layout;
    QHash<QString, Picture> m_pictures; // by address
    QHash<quint64, Asked> m_asked; // fetches under way
    // The page on show's frame budget; a new one, and the old one cancelled,
    // with each page.
    std::shared_ptr<orvane::dots::FrameBudget> m_budget;
    QThreadPool m_decoder; // pictures are decoded here, one at a time
    int m_decoding = 0; // decodes of the page on show under way
    DotPainter::Screen m_screen;
    bool m_dithers = false;
    int m_selected = -1;
    QElapsedTimer m_clock; // animations play from when they came
    QTimer* m_frames; // redraws while an animation plays
};
