#pragma once
// The handset's own screen (実機表示): a page as a 501i showed it, dot for
// dot, enlarged by the largest whole number that fits, with crisp dots.
// Link mode moves an inverted selection from link to link; scroll mode
// moves by whole lines. Pictures come through the page source in use.

#include "core/HandsetLayout.h"
#include "pipeline/DotPainter.h"
#include "pipeline/ScreenKey.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace orvane {
class PageFetcher;
class SourceChoice;
} // namespace orvane

class DotScreen : public QWidget {
    Q_OBJECT
public:
    explicit DotScreen(QWidget* parent = nullptr);

    // The model's screen in dots; the P501i dithers pictures, the others
    // cut them at a threshold.
    void setScreen(int widthDots, int heightDots, bool dithers);
    void setSources(orvane::SourceChoice* sources) { m_sources = sources; }
    // A page's Shift-JIS bytes, its links taken against pageUrl (Shift-JIS).
    void showPage(const QByteArray& page, const std::string& pageUrl);
    void pressKey(ScreenKey key);

    // The screen as drawn, one pixel a dot: for pictures of it.
    QImage picture() const;
    const orvane::PageLayout& layout() const { return m_layout; }
    int selectedLink() const { return m_selected; }

    // The dots of a two-tone picture from a GIF's bytes (first frame); null
    // when the bytes are no GIF.
    static QImage twoTones(const QByteArray& gif, bool dithers);
    // Every frame of an animated GIF in two tones, with how long each shows.
    static QList<QPair<QImage, int>> twoToneFrames(const QByteArray& gif, bool dithers);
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
    struct Picture {
        QImage dots; // the first frame
        std::size_t bytes = 0;
        bool failed = false;
        QList<QImage> frames; // an animation's, on the model that played them
        QList<int> delays; // ms each frame shows
    };
    // The frame of an animation on show now.
    QImage frameNow(const Picture& picture) const;
    void layOut();
    void fetchPicture(const QString& address);
    void pictureFetched(quint64 ticket, const QByteArray& body, bool ok);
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
    QHash<quint64, QString> m_asked; // fetches under way
    DotPainter::Screen m_screen;
    bool m_dithers = false;
    int m_selected = -1;
    QElapsedTimer m_clock; // animations play from when they came
    QTimer* m_frames; // redraws while an animation plays
};
