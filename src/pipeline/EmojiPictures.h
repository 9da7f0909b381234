#pragma once
// Emoji pictures for the screen when nobody supplied them. The work file
// shows each emoji as gif/NNNNN.gif beside it; for a picture that is not
// there the view is sent to an "orvane-emoji:NNNNN" address instead, which
// answers with the matching Unicode emoji drawn in the colour emoji font, or
// a neutral placeholder for an emoji without one. A picture in gif/ wins.
// The same rule (screen(), applied by ScreenRequests) keeps pages from
// loading any other local file into themselves: the work file's pictures are
// the only files a page may use.

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

namespace orvane {
class EmojiTable;
}

class EmojiPictures : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kScheme = "orvane-emoji";
    static constexpr int kPixels = 20; // the height of a 16-point line's characters
    static constexpr QRgb kPlaceholder = 0xFFB4B4B4;

    // Must run before the application object exists (web engine rule).
    static void registerScheme();
    static bool schemeRegistered();

    // Serves the pictures to the views of a profile.
    EmojiPictures(QWebEngineProfile* profile, QObject* parent = nullptr);

    // The picture for an emoji code: the drawn emoji, or the placeholder.
    static QImage render(int code, const orvane::EmojiTable& table);
    static QImage placeholder();
    // What becomes of a request from the view: a page opening an address
    // (main frame) passes; a local file loaded into a page passes only when
    // it is one of the work file's emoji pictures, sent to the drawn
    // picture when the file is missing.
    struct Verdict {
        enum Kind { Pass, Block, Redirect } kind = Pass;
        QUrl to; // for Redirect
    };
    static Verdict screen(const QUrl& requested, bool mainFrame, const QString& workFilePath);

private:
    class Handler;
};
