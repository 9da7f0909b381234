#pragma once
// The pictures of the handset's own screen (実機表示, and `shot --screen
// handset`): which addresses a page may have asked for, and a GIF made into
// the screen's two tones within bounds that no picture can stretch. The
// handset's screen is 96 or 120 dots wide and held 5 KB of page and pictures
// together; a picture far beyond that is a hostile one, and gets no more
// than the first frame, or its alt text.

#include <QImage>
#include <QList>
#include <QSize>
#include <QUrl>

#include <atomic>
#include <cstddef>
#include <optional>

namespace orvane::dots {

// A GIF whose canvas (its logical screen, or its first frame's extent where
// that is larger) is wider or higher than this is not drawn: its alt text
// shows. Every frame of a GIF is decoded at the canvas's size.
inline constexpr int kMaxCanvasSide = 1024;
// An animation's frames, two tones each, kept at most.
inline constexpr int kMaxFrames = 256;
// The two-tone frames one picture keeps, in bytes; an animation over it
// keeps its first frame only.
inline constexpr qsizetype kPictureFrameBytes = 2 * 1024 * 1024;
// What all the pictures of a page keep together; a picture whose first
// frame no longer fits shows its alt text.
inline constexpr qsizetype kPageFrameBytes = 8 * 1024 * 1024;
// The time one picture's animation may take to decode; past it the first
// frame only is kept.
inline constexpr int kDecodeMs = 2000;

// Whether a page at `page` may have its picture `picture` asked for: a web
// picture (http, https, or the in-process source scheme orvane-source), or a
// local file when the page itself is a local file the user opened. Anything
// else is never asked for: its alt text shows.
bool mayAsk(const QUrl& picture, const QUrl& page);

// The canvas a GIF's frames are decoded on, read from its header without
// decoding: the larger of its logical screen and its first frame's extent
// on each side. nullopt when the bytes are no GIF with a frame.
std::optional<QSize> gifCanvas(const QByteArray& gif);

// The frame bytes a page's pictures may still keep, and whether the page is
// gone (a decode under way stops between frames). Shared by the decodes of
// one page's pictures, which may run on other threads.
class FrameBudget {
public:
    explicit FrameBudget(qsizetype bytes = kPageFrameBytes)
        : m_left(bytes)
    {
    }
    // Takes `bytes` if that many are left.
    bool take(qsizetype bytes);
    void giveBack(qsizetype bytes) { m_left.fetch_add(bytes); }
    qsizetype left() const { return m_left.load(); }
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

private:
    std::atomic<qsizetype> m_left;
    std::atomic<bool> m_cancelled {false};
};

// A picture as the dot screen shows it.
struct TwoTonePicture {
    // The picture's size in dots for the layout; empty when it shows its
    // alt text instead (no GIF, a canvas too large, no room left).
    QSize size;
    // The body's bytes, which count against the page's 5 KB.
    std::size_t bytes = 0;
    // Two tones each (Format_Mono), the first frame first; an animation's
    // on the model that played them. Empty for a picture too large for the
    // handset's memory: the page ends before it, and it is never drawn.
    QList<QImage> frames;
    QList<int> delays; // ms each frame shows
    bool shown() const { return !size.isEmpty(); }
    qsizetype frameBytes() const;
};

// A picture in the screen's two tones (Format_Mono, index 1 dark), what is
// transparent in it pale; dithered on the P501i, cut at a threshold on the
// others.
QImage twoTones(const QImage& picture, bool dithers);

// The dots of a GIF's bytes: its first frame and, when `animate`, the
// others, within the bounds above and `page`'s budget (which the frames
// kept are taken from). Safe to call on any thread.
TwoTonePicture twoTonePicture(
    const QByteArray& gif, bool dithers, bool animate, FrameBudget* page = nullptr, int decodeMs = kDecodeMs);

} // namespace orvane::dots
