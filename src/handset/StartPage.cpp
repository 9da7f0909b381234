/*
 * Builds the start page as Shift-JIS HTML in a fixed order: heading, optional source line,
 * bookmarks, recent pages, then the sample, archive and help entries. Every label and address goes
 * through text, which HTML-escapes before encoding. link adds an accesskey only when one is given.
 * labelOf falls back to a shortened address when a page has no title.
 */
#include "handset/StartPage.h"

#include "platform/ShiftJisCodec.h"

#include <QRegularExpression>

#include <string>

namespace {

// The handset's own key pictures (the keycap emoji of the basic set).
constexpr unsigned kKeycapOne = 0xF987; // F987-F98F: 1-9
constexpr unsigned kKeycapZero = 0xF990;
constexpr unsigned kKeycapHash = 0xF985;

std::string emoji(unsigned code)
{
    // Splits a two-byte code into its high byte, then its low byte, and appends both as raw bytes.
    return {char(code >> 8), char(code & 0xFF)};
}

std::string text(const QString& unicode)
{
    // Escaping happens before encoding, so a '&' or '<' in a title or address cannot break the
    // markup.
    return orvane::toShiftJis(unicode.toHtmlEscaped());
}

std::string link(const QString& address, const QString& label, const std::string& key = {})
{
    std::string html = "<a href=\"" + text(address) + "\"";
    if (!key.empty())
        html += " accesskey=\"" + key + "\"";
    return html + ">" + text(label) + "</a><br>\n";
}

// A page without a title goes by its address, cut to a line or two of the
// screen: an address does not wrap.
QString labelOf(const QString& title, const QString& address)
{
    constexpr int kLongest = 16; // half-width characters: a line of the narrowest screen
    if (!title.trimmed().isEmpty())
        return title.trimmed();
    QString label = address;
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    label.remove(scheme);
    // For example, a 20-character address keeps its first 14 characters plus the mark. Counting
    // the mark as two half-width columns, that makes 16 in all.
    if (label.size() > kLongest)
        label = label.left(kLongest - 2) + QStringLiteral("…"); // a full-width mark
    return label;
}

} // namespace

QByteArray StartPage::html(const Content& content)
{
    std::string page = "<html><head><title>" + text(QStringLiteral("ホーム")) + "</title></head><body>\n";
    page += "<center>orvane</center>\n";
    if (!content.source.isEmpty())
        page += "<center>" + text(content.source) + "</center>\n";
    page += "<hr>\n" + text(QStringLiteral("ﾌﾞｯｸﾏｰｸ")) + "<br>\n";
    if (!content.bookmarksUnreadable.isEmpty())
        page += text(QStringLiteral("(読めませんでした: %1)").arg(content.bookmarksUnreadable)) + "<br>\n";
    else if (content.bookmarks.isEmpty())
        page += text(QStringLiteral("(まだありません)")) + "<br>\n";
    for (int i = 0; i < content.bookmarks.size() && i < kBookmarksListed; ++i) {
        const BookmarkEntry& entry = content.bookmarks[i];
        const QString label = labelOf(entry.title, entry.url);
        // Only the first nine bookmarks get a keycap picture and access keys 1 to 9. The tenth to
        // the twentieth are plain links.
        if (i < 9)
            page += emoji(kKeycapOne + unsigned(i)) + link(entry.url, label, std::to_string(i + 1));
        else
            page += link(entry.url, label);
    }
    // Bookmarks past the limit become one link to the bookmark window that gives the count left
    // over. For example, 25 bookmarks list 20 and report 5.
    if (content.bookmarks.size() > kBookmarksListed)
        page += link(kBookmarks, QStringLiteral("ほか%1件").arg(content.bookmarks.size() - kBookmarksListed));
    if (!content.recent.isEmpty()) {
        page += "<hr>\n" + text(QStringLiteral("最近見たﾍﾟｰｼﾞ")) + "<br>\n";
        for (const RecentPages::Page& recent : content.recent)
            page += link(recent.address, labelOf(recent.title, recent.address));
    }
    page += "<hr>\n";
    if (content.sample)
        page += emoji(kKeycapZero) + link(kSample, QStringLiteral("ｻﾝﾌﾟﾙｻｲﾄ"), "0");
    // This entry is marked with a literal asterisk, not a keycap picture.
    page += "*" + link(kArchive, QStringLiteral("ｱｰｶｲﾌﾞで見る"), "*");
    page += emoji(kKeycapHash) + link(kHelp, QStringLiteral("使い方の説明"), "#");
    page += "</body></html>\n";
    return QByteArray::fromStdString(page);
}
