/*
 * Checks one Shift-JIS page against what a 501i can show and returns a PageReport of findings.
 * checkPage builds a Checker, which reads the page's tags, base address and comment ranges once,
 * then runs its checks in a fixed order. Every finding passes through push, which caps each rule
 * at kMostPerRule, and record, which fills it from the rule table kRules. imageAddresses uses the
 * same base, locality test and cap to list the addresses the checker passes to its ImageReader.
 * unreadablePage reports a page that could not be read at all.
 */
#include "core/PageCheck.h"

#include "core/EmojiCodes.h"
#include "core/ImageFacts.h"
#include "core/LinkTarget.h"
#include "core/PageConverter.h"
#include "core/PageEncoding.h"
#include "core/PageTags.h"
#include "core/ShiftJis.h"
#include "core/UrlBases.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace orvane {

namespace {

// Each rule's name, severity and summary. The part of a name before its first '.' is the finding's
// category. Checks refer to rules by name, through findRule at run time or rule<> at build time.
constexpr RuleInfo kRules[] = {
    {"size.limit", Severity::Error,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "A 501i takes a page only when the page and its images together are under 5 KB (5,120 bytes).")},
    {"size.trouble", Severity::Note,
        ORVANE_TRANSLATE_NOOP("Rule", "Some models of the time already had trouble with pages above 2 KB.")},
    {"size.within", Severity::Note,
        ORVANE_TRANSLATE_NOOP("Rule", "A page and its images together must stay under 5 KB, and this one does.")},

    {"encoding.utf8", Severity::Error,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "A 501i reads every page as Shift-JIS, so UTF-8 text shows as wrong characters.")},
    {"encoding.eucjp", Severity::Error,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "A 501i reads every page as Shift-JIS, so EUC-JP text shows as wrong characters.")},
    {"encoding.jis", Severity::Error,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "A 501i reads every page as Shift-JIS, so ISO-2022-JP (JIS) text shows as wrong characters.")},
    {"encoding.charset", Severity::Error,
        ORVANE_TRANSLATE_NOOP("Rule", "A 501i reads every page as Shift-JIS, whatever charset the page declares.")},

    {"text.bytes", Severity::Error,
        ORVANE_TRANSLATE_NOOP("Rule", "Bytes that form no Shift-JIS character show as wrong characters on a 501i.")},
    {"text.nec13", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule",
            "NEC's row 13 (circled numbers, Roman numerals, ...) lies outside JIS X 0208, and authors were told to avoid it.")},
    {"text.ibm", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule",
            "IBM's extended characters (FA40-FC4B, and NEC's copy of them at ED40-EEFC) lie outside JIS X 0208, and authors were told to avoid them.")},

    {"html.table", Severity::Error,
        ORVANE_TRANSLATE_NOOP("Rule", "No i-mode version has tables: a 501i shows only the text of their cells.")},
    {"html.frame", Severity::Error, ORVANE_TRANSLATE_NOOP("Rule", "No i-mode version has frames.")},
    {"html.imagemap", Severity::Error, ORVANE_TRANSLATE_NOOP("Rule", "No i-mode version has image maps.")},
    {"html.script", Severity::Error, ORVANE_TRANSLATE_NOOP("Rule", "No i-mode version runs scripts.")},
    {"html.style", Severity::Error, ORVANE_TRANSLATE_NOOP("Rule", "No i-mode version has style sheets.")},
    {"html.background", Severity::Error, ORVANE_TRANSLATE_NOOP("Rule", "No i-mode version has background images.")},
    {"html.font", Severity::Warning,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "<font> came with i-mode HTML 2.0: a 501i shows all text in its one colour and size.")},
    {"html.later", Severity::Warning,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "Elements of a later i-mode HTML version are unknown to a 501i, which shows the text inside.")},
    {"html.meta", Severity::Note,
        ORVANE_TRANSLATE_NOOP("Rule", "<meta> came with i-mode HTML 2.0: a 501i ignores it, which does no harm.")},
    {"html.meta-refresh", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "A 501i ignores <meta>, so a refresh never takes the reader on.")},
    {"html.unknown", Severity::Warning,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "Elements of no i-mode HTML version are unknown to a 501i, which shows the text inside.")},
    {"html.attribute-later", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "Attributes of a later i-mode HTML version are ignored by a 501i.")},
    {"html.attribute-unknown", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "Attributes of no i-mode HTML version are ignored by a 501i.")},
    {"html.img.align", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "i-mode HTML 1.0 aligns images top, middle or bottom only.")},
    {"html.input.type", Severity::Error,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "i-mode HTML 1.0 has text, password, checkbox, radio, hidden, submit and reset fields only.")},
    {"html.form.method", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "i-mode HTML 1.0 sends forms by get or post only.")},

    {"structure.a-unclosed", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "An <a> never closed by </a> lets the link run on over the text after it.")},
    {"structure.a-nested", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "Links do not nest: an <a> inside another breaks the outer one.")},
    {"structure.img-src", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "An <img> without a src gives a 501i no picture to show.")},
    {"structure.option-stray", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "An <option> is a choice only inside a <select>.")},

    {"entity.unknown", Severity::Warning,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "A 501i knows the character references &amp; &lt; &gt; and &quot; only, and numeric ones.")},

    {"link.scheme", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "A 501i follows http, mailto and tel links only.")},

    {"accesskey.no-href", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "An access key opens a link only on an <a> with an href.")},
    {"accesskey.not-dial", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "Access keys are the dial keys 0-9, * and # only.")},
    {"accesskey.twice", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "A dial key given to two links opens the later one.")},

    {"image.format", Severity::Error, ORVANE_TRANSLATE_NOOP("Rule", "A 501i shows GIF images only.")},
    {"image.wide", Severity::Error,
        ORVANE_TRANSLATE_NOOP("Rule", "An image wider than the model's screen does not fit it.")},
    {"image.large", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "Images up to 94 x 72 dots are sure to fit a 501i; larger ones may not.")},
    {"image.animated", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "Only the P501i animates GIFs; the other models show the first frame.")},
    {"image.local", Severity::Error,
        ORVANE_TRANSLATE_NOOP("Rule",
            "A web page's picture at a file: address is a file of the author's own machine: the handset never shows it, and the check never reads it.")},

    {"emoji.used", Severity::Note,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "A 501i draws the emoji of its basic set (Shift-JIS F89F-F9B0) as its own pictures.")},
    {"emoji.later", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule", "Emoji from F9B1 up came with later models: a 501i shows no picture for them.")},
    {"emoji.nonemoji", Severity::Warning,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "Codes of the emoji area that are no emoji of the basic set show no picture on a 501i.")},
    {"emoji.unicode-ref", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule",
            "A 501i knows emoji by their Shift-JIS codes only, not by the later Unicode private-use code points.")},

    {"read.page", Severity::Error, ORVANE_TRANSLATE_NOOP("Rule", "A page that cannot be read cannot be checked.")},
    {"read.image", Severity::Note,
        ORVANE_TRANSLATE_NOOP("Rule", "An image that cannot be read is not counted toward the 5 KB.")},
    {"read.image-limit", Severity::Warning,
        ORVANE_TRANSLATE_NOOP("Rule",
            "The check reads at most 50 images of a page: those after them are neither looked at nor counted toward the 5 KB.")},

    {"screen.link-relative", Severity::Note,
        ORVANE_TRANSLATE_NOOP("Rule",
            "About this simulator, not the handset: its screen leaves a link relative where the handset follows it.")},
    {"screen.link-elsewhere", Severity::Note,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "About this simulator, not the handset: its screen follows a link elsewhere than the handset.")},
    {"screen.accesskey", Severity::Note,
        ORVANE_TRANSLATE_NOOP(
            "Rule", "About this simulator, not the handset: its screen gives no dial key to a link written this way.")},
};

// A linear search that can run at build time. Reaching the throw during constant evaluation makes
// the expression non-constant, so a misspelt rule<"..."> fails the build.
constexpr const RuleInfo& ruleNamed(std::string_view name)
{
    for (const RuleInfo& rule : kRules) {
        if (rule.name == name)
            return rule;
    }
    throw "no such rule"; // in a constant expression: fails the build
}

// A rule's name as a template argument, so that a name the table lacks
// fails the build: rule<"html.table">.
template <std::size_t N> struct RuleName {
    // N counts the literal's terminating zero: "html.table" gives N = 11, and view() has 10
    // characters.
    char text[N] {};
    constexpr RuleName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// A constant reference into kRules for each name used, found at build time, so nothing is searched
// at run time.
template <RuleName name> constexpr const RuleInfo& rule = ruleNamed(name.view());

std::string hex4(unsigned code)
{
    char text[8];
    // Four upper-case hex digits, zero-padded: 0xF89F gives "F89F", and byte 0x85 gives "0085",
    // cut to "85" where one byte is shown.
    std::snprintf(text, sizeof text, "%04X", code);
    return text;
}

std::string withCommas(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Commas go in from the right so earlier positions stay valid: 1234567 gives "1234,567", then
    // "1,234,567".
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

std::string versionName(facts::Version version)
{
    // The enum's integer value stands as the major version number.
    return "i-mode HTML " + std::to_string(int(version)) + ".0";
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return out;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string scheme(std::string_view value)
{
    return hasScheme(value) ? lowerAscii(value.substr(0, value.find(':'))) : std::string();
}

// What the page's relative links and pictures resolve against: its first
// <base href> when that is absolute, else its own address.
std::string baseOf(const PageText& text, std::string_view pageUrl)
{
    for (const PageTag& tag : text.tags) {
        if (!tag.closing && tag.name == "base") {
            if (const TagAttribute* href = tag.attribute("href"); href && hasScheme(href->value))
                return href->value;
            // Only the first <base> is looked at: a relative or missing href there falls back to
            // the page's address without searching on.
            break;
        }
    }
    return std::string(pageUrl);
}

// The src of an <img> that names a picture, else nullptr.
const TagAttribute* imageSource(const PageTag& tag)
{
    // A closing tag or another element has no src here, and an empty src counts as none.
    const TagAttribute* src = tag.closing || tag.name != "img" ? nullptr : tag.attribute("src");
    return src && !src->value.empty() ? src : nullptr;
}

// Whether a picture of the page is one the check may read: a web page's
// never from a local file, whatever its <base> says; a local page's from
// anywhere its reader reaches.
bool readableFrom(std::string_view pageUrl, std::string_view address)
{
    return scheme(address) != "file" || scheme(pageUrl) == "file";
}

// One page's check. The constructor parses the tags and notes the comment ranges, and run() calls
// each check once and hands over the report. m_base is set after m_text, as declared, since baseOf
// reads it. m_page, m_url, m_screen and m_images refer to the caller's data, which must outlive
// the Checker.
class Checker {
public:
    Checker(std::string_view page, std::string_view pageUrl, const facts::ScreenFact& screen, const ImageReader& images)
        : m_page(page)
        , m_url(pageUrl)
        , m_screen(screen)
        , m_images(images)
        , m_text(readTags(page))
        , m_base(baseOf(m_text, pageUrl))
    {
        // Comments show nothing: what is written in them is no text.
        for (std::size_t at = page.find("<!--"); at != std::string_view::npos; at = page.find("<!--", at)) {
            const std::size_t close = page.find("-->", at + 4);
            // An unclosed "<!--" runs to the page's end. The scan resumes at each comment's end,
            // so the ranges come out sorted and apart, as inComment needs.
            const std::size_t end = close == std::string_view::npos ? page.size() : close + 3;
            m_comments.emplace_back(at, end);
            at = end;
        }
    }

    PageReport run()
    {
        // Set first because checkSize adds it to the image bytes.
        m_report.pageBytes = m_page.size();
        // The order matters. The byte scan here and checkReferences fill m_emojiAt, which
        // checkEmoji reads last, and checkImages fills imageBytes and imagesRead before checkSize
        // uses them.
        checkEncoding();
        checkReferences();
        checkTags();
        checkLinks();
        checkImages();
        checkSize();
        checkEmoji();
        for (const auto& [name, count] : m_leftOut) {
            // For each rule past its cap, one closing finding stands at the first position left
            // out. It goes through record so the cap cannot swallow it: 1,250 uses give 1,000
            // findings and "250 more".
            if (count.uses > kMostPerRule)
                record(*findRule(name), count.line, count.column,
                    {ORVANE_TRANSLATE_NOOP("Finding", "%1 more findings of %2 from here on are left out."),
                        {std::to_string(count.uses - kMostPerRule), std::string(name)}});
        }
        std::stable_sort(m_report.findings.begin(), m_report.findings.end(), [](const Finding& a, const Finding& b) {
            return std::pair(a.line, a.column) < std::pair(b.line, b.column);
        });
        // Keys come out in slot order, one per slot that a link claimed; a later duplicate has
        // already replaced the earlier one in m_keys.
        for (int slot = 0; slot < kAccessKeySlots; ++slot) {
            if (m_keys[slot].key)
                m_report.keys.push_back(m_keys[slot]);
        }
        return std::move(m_report);
    }

private:
    // A finding at a byte of the page.
    void add(const RuleInfo& rule, std::size_t offset, MessageText message)
    {
        const int line = m_text.lineOf(offset);
        // lineOf is 1-based, hence line - 1 into lineStarts. The column counts bytes, so a
        // two-byte character moves it by 2.
        const int column = int(offset - m_text.lineStarts[std::size_t(line - 1)]) + 1;
        push(rule, line, column, std::move(message));
    }
    // A finding at a tag's "<".
    void add(const RuleInfo& rule, const PageTag& tag, MessageText message)
    {
        add(rule, tag.begin, std::move(message));
    }
    // A finding about the page as a whole.
    void addForPage(const RuleInfo& rule, MessageText message) { push(rule, 0, 0, std::move(message)); }

    void push(const RuleInfo& rule, int line, int column, MessageText message)
    {
        // A page of thousands of one fault is told of by its first ones,
        // so that no page grows a report far larger than itself.
        LeftOut& count = m_leftOut[rule.name];
        // Every use is counted under the rule's name, past the cap too. The first use past
        // kMostPerRule notes its position for run's closing message; later ones only raise the
        // count.
        if (++count.uses > kMostPerRule) {
            if (count.uses == kMostPerRule + 1)
                std::tie(count.line, count.column) = std::pair(line, column);
            return;
        }
        record(rule, line, column, std::move(message));
    }

    void record(const RuleInfo& rule, int line, int column, MessageText message)
    {
        // The category is the rule name up to its first '.', so "html.img.align" files under
        // "html". The message is the English, and wording keeps the MessageText for translation.
        Finding finding {line, rule.severity, std::string(rule.name.substr(0, rule.name.find('.'))), message.english()};
        finding.rule = std::string(rule.name);
        finding.column = column;
        finding.wording = std::move(message);
        m_report.findings.push_back(std::move(finding));
    }

    bool inComment(std::size_t offset) const
    {
        // The comments are in order and apart: only the last one that
        // begins at or before the offset may hold it.
        const auto after = std::upper_bound(m_comments.begin(), m_comments.end(), offset,
            [](std::size_t at, const auto& range) { return at < range.first; });
        // With comments at [10, 20) and [40, 50), offset 15 finds [10, 20) and lies inside it;
        // offset 25 finds the same range but lies past its end.
        return after != m_comments.begin() && offset < std::prev(after)->second;
    }

    // An emoji code written in the page, as raw bytes or a reference.
    void emojiAt(unsigned code, std::size_t offset)
    {
        const std::string basic = hex4(unsigned(kEmojiBasicFirst)) + "-" + hex4(unsigned(kEmojiBasicLast));
        // A basic-set code is listed. A code above the basic set is listed and warned of. Any
        // other code reaching here is warned of but left out of the list.
        if (facts::isBasicEmoji(code)) {
            useEmoji(code, offset);
        } else if (code > unsigned(kEmojiBasicLast)) {
            useEmoji(code, offset);
            add(rule<"emoji.later">, offset,
                {ORVANE_TRANSLATE_NOOP(
                     "Finding", "Emoji %1 is outside the 501i's basic set (%2): a 501i shows no picture for it."),
                    {hex4(code), basic}});
        } else {
            add(rule<"emoji.nonemoji">, offset,
                {ORVANE_TRANSLATE_NOOP("Finding",
                     "Code %1 is no emoji of the 501i's basic set (%2, which has gaps): a 501i shows no picture for it."),
                    {hex4(code), basic}});
        }
    }

    void useEmoji(unsigned code, std::size_t offset)
    {
        // emplace leaves an existing entry alone, and min keeps the earlier offset. The raw-byte
        // scan and the reference scan pass over the page separately, so a later call may carry an
        // earlier use.
        std::size_t& first = m_emojiAt.emplace(code, offset).first->second;
        first = std::min(first, offset);
    }

    // A page in another encoding is one finding: its bytes read as
    // Shift-JIS say nothing more.
    void checkEncoding()
    {
        const EncodingGuess guess = guessEncoding(m_page);
        const auto inEncoding = [](std::string name) -> MessageText {
            return {ORVANE_TRANSLATE_NOOP("Finding",
                        "The page's text is in %1: a 501i reads every page as Shift-JIS and shows wrong characters."),
                {std::move(name)}};
        };
        // Only a Shift-JIS guess leads on to the byte-by-byte check; any other encoding is one
        // finding at guess.firstAt.
        switch (guess.encoding) {
        case TextEncoding::Utf8:
            add(rule<"encoding.utf8">, guess.firstAt, inEncoding("UTF-8"));
            break;
        case TextEncoding::EucJp:
            add(rule<"encoding.eucjp">, guess.firstAt, inEncoding("EUC-JP"));
            break;
        case TextEncoding::Iso2022Jp:
            add(rule<"encoding.jis">, guess.firstAt, inEncoding("ISO-2022-JP (JIS)"));
            break;
        case TextEncoding::ShiftJis:
            checkShiftJis();
            break;
        }
    }

    // Bytes that are no Shift-JIS character, one finding per line; the
    // makers' own characters; the handset's pictograms as raw codes.
    void checkShiftJis()
    {
        constexpr int kMostLines = 20;
        int badLines = 0;
        int lastBadLine = 0;
        std::size_t lastBad = 0;
        const std::string_view s = m_page;
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // ASCII and single-byte katakana (A1-DF) are one byte each.
            if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
                ++i;
                continue;
            }
            const bool pair
                = i + 1 < s.size() && sjis::isLead(b) && sjis::isTrail(static_cast<unsigned char>(s[i + 1]));
            if (pair) {
                // The pair is read big-endian, so bytes 88 9F give code 889F. Characters inside
                // comments are not judged, though bad bytes there still are.
                const unsigned code = b * 256u + static_cast<unsigned char>(s[i + 1]);
                if (!inComment(i))
                    checkCharacter(code, i);
                i += 2;
                continue;
            }
            const int line = m_text.lineOf(i);
            // Lines only grow as i does, so each line with bad bytes is counted once. Only a
            // line's first bad byte is reported, and only for the first kMostLines such lines.
            if (line != lastBadLine) {
                lastBadLine = line;
                lastBad = i;
                if (++badLines <= kMostLines) {
                    const char* text = sjis::isLead(b)
                        ? (i + 1 < s.size()
                                ? ORVANE_TRANSLATE_NOOP("Finding",
                                    "Byte 0x%1 at column %2 begins a character with no valid second byte: the handset shows a wrong character there.")
                                : ORVANE_TRANSLATE_NOOP("Finding",
                                    "Byte 0x%1 at column %2 begins a character at the end of the page: the handset shows a wrong character there."))
                        : ORVANE_TRANSLATE_NOOP("Finding",
                            "Byte 0x%1 at column %2 is no Shift-JIS character: the handset shows a wrong character there.");
                    add(rule<"text.bytes">, i,
                        {text, {hex4(b).substr(2), std::to_string(i - m_text.lineStarts[std::size_t(line - 1)] + 1)}});
                }
            }
            // A bad byte is stepped over alone, so the byte after a lead with a bad trail is
            // judged on its own.
            ++i;
        }
        // The remaining lines are summed up in one finding, placed at the first bad byte of the
        // last such line.
        if (badLines > kMostLines)
            add(rule<"text.bytes">, lastBad,
                {ORVANE_TRANSLATE_NOOP("Finding", "%1 more lines hold bytes that are no Shift-JIS."),
                    {std::to_string(badLines - kMostLines)}});
    }

    void checkCharacter(unsigned code, std::size_t offset)
    {
        // The character's own two bytes go into the message as Shift-JIS text, with its code
        // beside them.
        const std::string character(m_page.substr(offset, 2));
        switch (facts::vendorSetOf(code)) {
        case facts::VendorSet::NecRow13:
            add(rule<"text.nec13">, offset,
                {ORVANE_TRANSLATE_NOOP("Finding",
                     "Character %1 (%2) is one of NEC's row 13, outside JIS X 0208: machines of the time showed it otherwise or not at all."),
                    {character, hex4(code)}});
            break;
        case facts::VendorSet::Ibm:
            add(rule<"text.ibm">, offset,
                {ORVANE_TRANSLATE_NOOP("Finding",
                     "Character %1 (%2) is one of IBM's extended characters, outside JIS X 0208: machines of the time showed it otherwise or not at all."),
                    {character, hex4(code)}});
            break;
        case facts::VendorSet::None:
            break;
        }
        // Vendor sets and the emoji area are judged apart, so one code may draw a finding from
        // each.
        if (isEmojiAreaCode(code))
            emojiAt(code, offset);
    }

    // Numeric references to pictograms ("&#63647;"), pictograms in the
    // later Unicode form ("&#xE63E;") and named references.
    void checkReferences()
    {
        const std::string_view s = m_page;
        // Each '&' is tried in turn and the next search starts just after it, so an '&' inside a
        // failed reference is tried as well.
        for (std::size_t at = s.find('&'); at != std::string_view::npos; at = s.find('&', at + 1)) {
            if (inComment(at))
                continue;
            std::size_t k = at + 1;
            if (k < s.size() && s[k] == '#') {
                ++k;
                const bool hex = k < s.size() && (s[k] == 'x' || s[k] == 'X');
                k += hex ? 1 : 0;
                const std::size_t digits = k;
                unsigned code = 0;
                // At most seven digits are read, so even seven hex digits fit the unsigned code; a
                // longer run is read as its first seven.
                for (; k < s.size() && k < digits + 7; ++k) {
                    const int digit = hex ? hexDigit(s[k]) : isAsciiDigit(s[k]) ? s[k] - '0' : -1;
                    if (digit < 0)
                        break;
                    code = code * (hex ? 16 : 10) + unsigned(digit);
                }
                // "&#" with no digits, such as "&#;" or "&#x", is no reference.
                if (k == digits)
                    continue;
                // The ';' is optional; it only widens the text quoted in the message.
                const std::size_t end = k < s.size() && s[k] == ';' ? k + 1 : k;
                // Only a decimal reference names a Shift-JIS code: "&#63647;" is 63647, which is
                // F89F. A hex one, or a decimal one outside the emoji area, is looked up as a
                // Unicode code point.
                if (!hex && isEmojiAreaCode(code)) {
                    emojiAt(code, at);
                } else if (const unsigned emoji = facts::emojiOfUnicode(code)) {
                    add(rule<"emoji.unicode-ref">, at,
                        {ORVANE_TRANSLATE_NOOP("Finding",
                             "%1 is emoji %2 in the later Unicode form: a 501i knows emoji by their Shift-JIS codes only (&#%3;)."),
                            {std::string(s.substr(at, end - at)), hex4(emoji), std::to_string(emoji)}});
                }
                continue;
            }
            if (k >= s.size() || !isAsciiLetter(s[k]))
                continue;
            // A name is a letter followed by letters or digits, at most 32 in all. A longer run
            // stops short of any ';' and is skipped.
            while (k < s.size() && k < at + 33 && (isAsciiLetter(s[k]) || isAsciiDigit(s[k])))
                ++k;
            // Without its ";" it is no reference ("?a=1&b=2").
            if (k >= s.size() || s[k] != ';')
                continue;
            const std::string_view name = s.substr(at + 1, k - at - 1);
            if (!facts::knowsEntity(name))
                add(rule<"entity.unknown">, at,
                    {ORVANE_TRANSLATE_NOOP("Finding",
                         "&%1; is a character reference a 501i lacks (it knows %2 only): it does not show as meant."),
                        {std::string(name), std::string(facts::kEntitiesKnown)}});
        }
    }

    // Elements and attributes against the versions, one finding per use;
    // links and choices out of place; a declared charset.
    void checkTags()
    {
        // The open <a> tags, innermost last, and a count of open <select>s. A closing tag with
        // nothing open is passed over.
        std::vector<const PageTag*> openLinks;
        int openSelects = 0;
        for (const PageTag& tag : m_text.tags) {
            if (tag.closing) {
                if (tag.name == "a" && !openLinks.empty())
                    openLinks.pop_back();
                if (tag.name == "select" && openSelects > 0)
                    --openSelects;
                continue;
            }
            // Structure is checked on every opening tag, whatever the version checks decide after.
            checkStructure(tag, openLinks, openSelects);
            const facts::Version version = facts::versionOf(tag.name);
            const std::string element = "<" + tag.name + ">";
            // The attributes of an unknown element are not checked, nor those of a never-element,
            // nor those of <meta>, which checkMeta judges whole.
            if (version == facts::kUnknown) {
                add(rule<"html.unknown">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding",
                         "%1 is in no i-mode HTML version: a 501i ignores the tag and shows the text inside."),
                        {element}});
                continue;
            }
            if (version == facts::kNever) {
                addNever(tag, {}, {element});
                continue;
            }
            if (tag.name == "meta") {
                checkMeta(tag);
                continue;
            }
            // A later element is reported once as itself; its later attributes are then not
            // reported again, since that case needs an HTML 1.0 element.
            if (version != facts::kHtml1)
                add(tag.name == "font" ? rule<"html.font"> : rule<"html.later">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding", "%1 came with %2: a 501i ignores it."),
                        {element, versionName(version)}});
            for (const TagAttribute& attribute : tag.attributes) {
                // For each attribute the first case that holds gives its one finding: unknown,
                // never, later on an HTML 1.0 element, or a value that is not allowed. Any other
                // attribute, including a later one on a later element, reaches the value test.
                const facts::Version av = facts::versionOf(tag.name, attribute.name);
                if (av == facts::kUnknown)
                    add(rule<"html.attribute-unknown">, tag,
                        {ORVANE_TRANSLATE_NOOP(
                             "Finding", "Attribute %1 of %2 is in no i-mode HTML version: a 501i ignores it."),
                            {attribute.name, element}});
                else if (av == facts::kNever)
                    addNever(tag, attribute.name, {attribute.name, element});
                else if (av != facts::kHtml1 && version == facts::kHtml1)
                    add(rule<"html.attribute-later">, tag,
                        {ORVANE_TRANSLATE_NOOP("Finding", "Attribute %1 of %2 came with %3: a 501i ignores it."),
                            {attribute.name, element, versionName(av)}});
                else if (attribute.hasValue && !facts::allowsValue(tag.name, attribute.name, attribute.value))
                    addValue(tag, attribute);
            }
        }
        // Links still open at the page's end are each reported at their own <a>, outermost first.
        for (const PageTag* link : openLinks)
            add(rule<"structure.a-unclosed">, *link,
                {ORVANE_TRANSLATE_NOOP(
                    "Finding", "This <a> is never closed by </a>: the link runs on over the text after it.")});
    }

    // An element (args: its tag) or an attribute (args: its name and its
    // element's tag) of a kind no version had: a sentence for each kind.
    void addNever(const PageTag& tag, std::string_view attribute, std::vector<std::string> args)
    {
        static constexpr struct {
            std::string_view group;
            const char* element;
            const char* attribute;
        } kSentences[] = {
            {"table",
                ORVANE_TRANSLATE_NOOP("Finding",
                    "%1 is a table, which no i-mode version has: a 501i shows only the text inside, unformatted."),
                ORVANE_TRANSLATE_NOOP(
                    "Finding", "Attribute %1 of %2 is a table, which no i-mode version has: a 501i ignores it.")},
            {"frame",
                ORVANE_TRANSLATE_NOOP("Finding",
                    "%1 is frames, which no i-mode version has: a 501i shows only the text inside, unformatted."),
                ORVANE_TRANSLATE_NOOP(
                    "Finding", "Attribute %1 of %2 is frames, which no i-mode version has: a 501i ignores it.")},
            {"imagemap",
                ORVANE_TRANSLATE_NOOP("Finding",
                    "%1 is an image map, which no i-mode version has: a 501i shows only the text inside, unformatted."),
                ORVANE_TRANSLATE_NOOP(
                    "Finding", "Attribute %1 of %2 is an image map, which no i-mode version has: a 501i ignores it.")},
            {"script",
                ORVANE_TRANSLATE_NOOP("Finding",
                    "%1 is a script, which no i-mode version has: a 501i shows only the text inside, unformatted."),
                ORVANE_TRANSLATE_NOOP(
                    "Finding", "Attribute %1 of %2 is a script, which no i-mode version has: a 501i ignores it.")},
            {"style",
                ORVANE_TRANSLATE_NOOP("Finding",
                    "%1 is a style sheet, which no i-mode version has: a 501i shows only the text inside, unformatted."),
                ORVANE_TRANSLATE_NOOP(
                    "Finding", "Attribute %1 of %2 is a style sheet, which no i-mode version has: a 501i ignores it.")},
            {"background",
                ORVANE_TRANSLATE_NOOP("Finding",
                    "%1 is a background image, which no i-mode version has: a 501i shows only the text inside, unformatted."),
                ORVANE_TRANSLATE_NOOP("Finding",
                    "Attribute %1 of %2 is a background image, which no i-mode version has: a 501i ignores it.")},
        };
        const std::string_view group = facts::groupOf(tag.name, attribute);
        // The rule is found at run time as "html." plus the group, such as "html.table"; a group
        // with no rule or no sentence adds nothing.
        const RuleInfo* rule = findRule("html." + std::string(group));
        for (const auto& sentence : kSentences) {
            if (rule && sentence.group == group)
                add(*rule, tag, {attribute.empty() ? sentence.element : sentence.attribute, std::move(args)});
        }
    }

    void addValue(const PageTag& tag, const TagAttribute& attribute)
    {
        // Only attributes with a rule of their own, such as "html.img.align", have their values
        // reported.
        const RuleInfo* rule = findRule("html." + tag.name + "." + attribute.name);
        if (!rule)
            return;
        std::string values(facts::valuesOf(tag.name, attribute.name));
        // Each space becomes ", " and the search resumes past the inserted text: "top middle
        // bottom" gives "top, middle, bottom".
        for (std::size_t at = values.find(' '); at != std::string::npos; at = values.find(' ', at + 2))
            values.replace(at, 1, ", ");
        add(*rule, tag,
            {ORVANE_TRANSLATE_NOOP("Finding",
                 "Value \"%1\" of %2 in <%3> is not in i-mode HTML 1.0, which has %4: a 501i does not know it."),
                {attribute.value, attribute.name, tag.name, values}});
    }

    void checkStructure(const PageTag& tag, std::vector<const PageTag*>& openLinks, int& openSelects)
    {
        if (tag.name == "a") {
            // The line given is the innermost open link's. The new <a> is pushed all the same, so
            // the next </a> closes it first.
            if (!openLinks.empty())
                add(rule<"structure.a-nested">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding",
                         "This <a> stands inside the link opened on line %1, which is not closed: links do not nest."),
                        {std::to_string(openLinks.back()->line)}});
            openLinks.push_back(&tag);
        } else if (tag.name == "select") {
            // Selects are only counted, so nesting them only raises the count that </select>
            // lowers.
            ++openSelects;
        } else if (tag.name == "option" && openSelects == 0) {
            add(rule<"structure.option-stray">, tag,
                {ORVANE_TRANSLATE_NOOP("Finding", "This <option> stands outside any <select>: it is no choice.")});
        } else if (tag.name == "img") {
            const TagAttribute* src = tag.attribute("src");
            // An <img> with src="" counts as having none.
            if (!src || src->value.empty())
                add(rule<"structure.img-src">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding", "This <img> has no src: a 501i has no picture to show.")});
        }
    }

    void checkMeta(const PageTag& meta)
    {
        std::string charset;
        if (const TagAttribute* content = meta.attribute("content")) {
            const std::string value = lowerAscii(content->value);
            if (const std::size_t at = value.find("charset="); at != std::string::npos)
                charset = value.substr(at + 8);
        }
        if (const TagAttribute* attribute = meta.attribute("charset"))
            charset = lowerAscii(attribute->value);
        // A charset attribute wins over one in content. Either one is lowered and cut at ';', a
        // space or a quote, so content "text/html; charset=Shift_JIS" gives "shift_jis".
        charset = charset.substr(0, charset.find_first_of("; \"'"));
        static const std::set<std::string> kShiftJis
            = {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "cp932", "ms_kanji"};
        // A declared charset that is not Shift-JIS is this <meta>'s only finding, so a refresh in
        // the same tag goes unreported.
        if (!charset.empty() && !kShiftJis.count(charset)) {
            add(rule<"encoding.charset">, meta,
                {ORVANE_TRANSLATE_NOOP(
                     "Finding", "The page declares charset %1: a 501i reads every page as Shift-JIS."),
                    {charset}});
            return;
        }
        const TagAttribute* equiv = meta.attribute("http-equiv");
        // A refresh gets its own warning; otherwise the note's wording depends on whether a
        // Shift-JIS charset was declared.
        if (equiv && lowerAscii(equiv->value) == "refresh")
            add(rule<"html.meta-refresh">, meta,
                {ORVANE_TRANSLATE_NOOP("Finding",
                    "<meta> came with i-mode HTML 2.0: a 501i ignores this refresh and stays on the page.")});
        else if (charset.empty())
            add(rule<"html.meta">, meta,
                {ORVANE_TRANSLATE_NOOP(
                    "Finding", "<meta> came with i-mode HTML 2.0: a 501i ignores it, which does no harm.")});
        else
            add(rule<"html.meta">, meta,
                {ORVANE_TRANSLATE_NOOP("Finding",
                    "<meta> came with i-mode HTML 2.0: a 501i ignores it, which does no harm (it reads every page as Shift-JIS).")});
    }

    // The text of a link, up to its end.
    std::string linkText(std::size_t tagIndex) const
    {
        const PageTag& tag = m_text.tags[tagIndex];
        std::size_t end = m_page.size();
        for (std::size_t k = tagIndex + 1; k < m_text.tags.size(); ++k) {
            const PageTag& next = m_text.tags[k];
            // The text runs to the next tag named a, opening or closing, or to the page's end, and
            // the bytes between go to plainText.
            if (next.name == "a") {
                end = next.begin;
                break;
            }
        }
        return plainText(m_page, tag.end, end);
    }

    // The converter's piece that holds the tag: from the ">" before it to
    // the first ">" after its "<".
    std::string_view converterFragment(const PageTag& tag) const
    {
        const std::size_t before = tag.begin == 0 ? std::string_view::npos : m_page.rfind('>', tag.begin - 1);
        const std::size_t from = before == std::string_view::npos ? 0 : before + 1;
        const std::size_t close = m_page.find('>', tag.begin);
        // In "p>Go <a href=\"b\">t" the piece is "Go <a href=\"b\">", text before the tag
        // included.
        const std::size_t to = close == std::string_view::npos ? m_page.size() : close + 1;
        return m_page.substr(from, to - from);
    }

    // Why the converter reads a link otherwise, told from the tag as written.
    static MessageText whyConverterDiffers(const PageTag& tag, const TagAttribute& href)
    {
        // The reasons are tried in this order and the first that fits is given. A double-quoted
        // attribute before the href counts only once the href itself is double-quoted.
        if (href.quote == '\'')
            return {
                ORVANE_TRANSLATE_NOOP("Finding", "its href is in single quotes, which the converter does not read")};
        if (href.quote == 0)
            return {ORVANE_TRANSLATE_NOOP("Finding", "its href has no quotes, which the converter does not read")};
        for (const TagAttribute& attribute : tag.attributes) {
            if (&attribute == &href)
                break;
            if (attribute.quote == '"')
                return {ORVANE_TRANSLATE_NOOP("Finding",
                            "the converter rewrites the first double-quoted value of a tag, here %1, not its href"),
                    {attribute.name}};
        }
        if (href.value.rfind("//", 0) == 0)
            return {ORVANE_TRANSLATE_NOOP(
                "Finding", "the converter puts the page's folder before an address that starts with \"//\"")};
        return {ORVANE_TRANSLATE_NOOP("Finding", "the converter reads the link otherwise than the handset")};
    }

    // Whether the screen's own rules cover the link wherever the converter
    // leaves it: anchors, queries and phone and mail links are handled by
    // the page cycle.
    static bool screenHandles(const TagAttribute& href)
    {
        const std::string kind = scheme(href.value);
        return href.value.starts_with('#') || href.value.starts_with('?') || kind == "tel" || kind == "mailto";
    }

    // Where this simulator's screen sends the link otherwise than the
    // handset: about the simulator, never a fault of the page.
    void compareWithScreen(
        const PageTag& tag, const TagAttribute& href, const std::string& target, const std::string& converted)
    {
        const PageText out = readTags(converted);
        const auto link = std::find_if(
            out.tags.begin(), out.tags.end(), [](const PageTag& t) { return !t.closing && t.name == "a"; });
        // Only the first opening <a> of the converted piece is read; with no href there, nothing
        // is said.
        const TagAttribute* screenHref = link == out.tags.end() ? nullptr : link->attribute("href");
        if (!screenHref)
            return;
        // The page cycle resolves against <base>: only what the converter
        // reads otherwise than the page's own address counts.
        const std::string unbased = resolveLink(m_url, href.value);
        if (!hasScheme(screenHref->value)) {
            // %2 is left empty in the args, and withPhrase fills it with the reason; %3 is filled
            // the same way below.
            add(rule<"screen.link-relative">, tag,
                withPhrase(
                    {ORVANE_TRANSLATE_NOOP("Finding",
                         "The link to %1 stays relative on the screen (%2): the screen looks for \"%3\" beside the work file."),
                        {target, {}, screenHref->value}},
                    2, whyConverterDiffers(tag, href)));
        } else if (comparableAddress(screenHref->value) != comparableAddress(unbased)) {
            add(rule<"screen.link-elsewhere">, tag,
                withPhrase(
                    {ORVANE_TRANSLATE_NOOP("Finding", "The screen goes to %1 where the handset goes to %2 (%3)."),
                        {screenHref->value, target}},
                    3, whyConverterDiffers(tag, href)));
        }
    }

    void checkLinks()
    {
        const auto bases = deriveUrlBases(m_url);
        // The line of the last link given each slot; 0 marks a slot not yet given.
        std::array<int, kAccessKeySlots> keyLines {};
        for (std::size_t k = 0; k < m_text.tags.size(); ++k) {
            const PageTag& tag = m_text.tags[k];
            if (tag.closing || tag.name != "a")
                continue;
            const TagAttribute* href = tag.attribute("href");
            const TagAttribute* accessKey = tag.attribute("accesskey");
            // The handset's target resolves against <base>; compareWithScreen resolves against the
            // page's own address instead.
            const std::string target = href ? resolveLink(m_base, href->value) : std::string();

            // What the simulator makes of the same tag: its converter run on
            // the piece of the page that holds it.
            PageState state;
            std::string converted;
            // Without bases from the page's address the converter is not run, so no link gets a
            // screen finding.
            if (bases) {
                state.SiteRoot = bases->SiteRoot;
                state.BaseDir = bases->BaseDir;
                RewriteFragment(converted, converterFragment(tag), state);
            }

            const std::string kind = href ? scheme(href->value) : std::string();
            // A link with no href, or a relative one, has an empty kind and passes, so href is set
            // whenever link.scheme is reported. "https" is not among the schemes followed.
            const bool handsetFollows = kind.empty() || kind == "http" || kind == "mailto" || kind == "tel";
            if (!handsetFollows)
                add(rule<"link.scheme">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding", "A 501i follows http, mailto and tel links only, not %1: (%2)."),
                        {kind, href->value}});
            else if (href && bases && !screenHandles(*href))
                compareWithScreen(tag, *href, target, converted);

            if (!accessKey)
                continue;
            if (!href) {
                add(rule<"accesskey.no-href">, tag,
                    {ORVANE_TRANSLATE_NOOP(
                         "Finding", "Access key \"%1\" is on an anchor with no href: the key opens nothing."),
                        {accessKey->value}});
                continue;
            }
            // Only a single character can have a slot; a longer value such as "10" gets -1.
            const int slot
                = accessKey->value.size() == 1 ? accessKeySlot(static_cast<unsigned char>(accessKey->value[0])) : -1;
            if (slot < 0) {
                add(rule<"accesskey.not-dial">, tag,
                    {ORVANE_TRANSLATE_NOOP(
                         "Finding", "Access key \"%1\" is no dial key (0-9, * or #): no key opens this link."),
                        {accessKey->value}});
                continue;
            }
            if (keyLines[slot])
                add(rule<"accesskey.twice">, tag,
                    {ORVANE_TRANSLATE_NOOP(
                         "Finding", "Key %1 is given to the link on line %2 too: the handset takes this later one."),
                        {accessKey->value, std::to_string(keyLines[slot])}});
            // The later link takes the slot, as on the handset, and keyLines keeps its line for a
            // further use's message.
            keyLines[slot] = tag.line;
            m_keys[slot] = {accessKey->value[0], linkText(k), target, tag.line};
            // The converter left no address for this slot, so the screen's key opens nothing. The
            // reason is guessed from how the attribute is written.
            if (bases && state.AccessKeyUrl[slot].empty()) {
                const char* why = accessKey->spacedEquals ? ORVANE_TRANSLATE_NOOP("Finding", "spaces around \"=\"")
                    : accessKey->quote == '\''            ? ORVANE_TRANSLATE_NOOP("Finding", "single quotes")
                                                          : ORVANE_TRANSLATE_NOOP("Finding", "the way it is written");
                add(rule<"screen.accesskey">, tag,
                    withPhrase(
                        {ORVANE_TRANSLATE_NOOP("Finding",
                             "Key %1 opens this link on the handset but not on the screen: the converter reads no key through %2."),
                            {accessKey->value}},
                        2, {why}));
            }
        }
    }

    // Each image is read and counted once, the first kMostImagesRead of
    // them, and only its facts kept; each use of one read is told of. A
    // web page's picture at a local file is never read.
    void checkImages()
    {
        // Every address tried is kept, read or failed, so each is fetched once; failures count
        // toward the cap too.
        std::map<std::string, Expected<ImageFacts, std::string>> read;
        std::set<std::string> unread; // beyond the images read
        const PageTag* firstUnread = nullptr;
        for (const PageTag& tag : m_text.tags) {
            const TagAttribute* src = imageSource(tag);
            if (!src)
                continue;
            const std::string address = resolveLink(m_base, src->value);
            // A local picture is reported even with no reader, and it is neither read nor counted.
            if (!readableFrom(m_url, address)) {
                add(rule<"image.local">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding",
                         "Image %1 is a local file: a web page's picture is never read from one, and the handset cannot show it."),
                        {src->value}});
                continue;
            }
            if (!m_images)
                continue;
            auto found = read.find(address);
            if (found == read.end()) {
                if (read.size() >= std::size_t(kMostImagesRead)) {
                    // Past the cap a new address goes to unread, and the first tag naming one
                    // holds the closing note. Addresses already read are still judged at each use.
                    if (unread.insert(address).second && !firstUnread)
                        firstUnread = &tag;
                    continue;
                }
                const ImageBytes bytes = m_images(address);
                if (bytes) {
                    // Bytes and count grow only when an address is first read, so an image used
                    // twice counts once toward the size.
                    m_report.imageBytes += bytes->size();
                    ++m_report.imagesRead;
                    found = read.emplace(address, readImageFacts(*bytes)).first;
                } else {
                    found = read.emplace(address, Unexpected(bytes.error())).first;
                }
            }
            const Expected<ImageFacts, std::string>& image = found->second;
            if (!image) {
                // The reader's reason, in English: said in another language
                // where that knows it.
                add(rule<"read.image">, tag,
                    withPhrase({ORVANE_TRANSLATE_NOOP("Finding", "Image %1 could not be read (%2): it is not counted."),
                                   {src->value}},
                        2, {image.error()}));
                continue;
            }
            const ImageFacts& facts = *image;
            // An unknown format leaves the size at 0, so no size finding follows.
            if (facts.format == ImageFacts::Unknown) {
                add(rule<"image.format">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding", "Image %1 is no known image format: a 501i shows GIF only."),
                        {src->value}});
            } else if (facts.format != ImageFacts::Gif) {
                add(rule<"image.format">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding", "Image %1 is %2: a 501i shows GIF only."),
                        {src->value, std::string(formatName(facts.format))}});
            }
            const std::string width = std::to_string(facts.width);
            const std::string height = std::to_string(facts.height);
            // Wide and large exclude each other: an image wider than the screen is not also called
            // large.
            if (facts.width > m_screen.widthDots)
                add(rule<"image.wide">, tag,
                    {ORVANE_TRANSLATE_NOOP(
                         "Finding", "Image %1 is %2 x %3 dots, wider than the %4's screen (%5 dots)."),
                        {src->value, width, height, std::string(m_screen.name), std::to_string(m_screen.widthDots)}});
            else if (facts.width > facts::kImageWidth || facts.height > facts::kImageHeight)
                add(rule<"image.large">, tag,
                    {ORVANE_TRANSLATE_NOOP(
                         "Finding", "Image %1 is %2 x %3 dots, larger than the %4 x %5 sure to fit a 501i."),
                        {src->value, width, height, std::to_string(facts::kImageWidth),
                            std::to_string(facts::kImageHeight)}});
            if (facts.format == ImageFacts::Gif && facts.frames > 1 && !m_screen.animatesGif)
                add(rule<"image.animated">, tag,
                    {ORVANE_TRANSLATE_NOOP("Finding", "Image %1 is animated (%2 frames): the %3 shows only the first."),
                        {src->value, std::to_string(facts.frames), std::string(m_screen.name)}});
        }
        // unread.size() counts distinct addresses past the cap, not uses.
        if (firstUnread)
            add(rule<"read.image-limit">, *firstUnread,
                {ORVANE_TRANSLATE_NOOP("Finding",
                     "%1 more images from here on were not read: the check reads at most %2 images of a page, and counts no others toward the 5 KB."),
                    {std::to_string(unread.size()), std::to_string(kMostImagesRead)}});
    }

    // A page must stay under 5 KB: one of exactly 5,120 bytes is too large.
    void checkSize()
    {
        const std::size_t total = m_report.pageBytes + m_report.imageBytes;
        // The page's size (and its images'), the subject of each sentence.
        MessageText what {ORVANE_TRANSLATE_NOOP("Finding", "The page is %1 bytes"), {withCommas(m_report.pageBytes)}};
        // The subject has three forms: with the images read, with "images not counted" when there
        // is no reader, and plain when a reader found none.
        if (m_report.imagesRead)
            what = {m_report.imagesRead == 1
                    ? ORVANE_TRANSLATE_NOOP("Finding", "The page is %1 bytes, %2 with its %3 image")
                    : ORVANE_TRANSLATE_NOOP("Finding", "The page is %1 bytes, %2 with its %3 images"),
                {withCommas(m_report.pageBytes), withCommas(total), std::to_string(m_report.imagesRead)}};
        else if (!m_images)
            what.text = ORVANE_TRANSLATE_NOOP("Finding", "The page is %1 bytes (images not counted)");
        const std::string limit = withCommas(facts::kPageLimit);
        // A 3,000-byte page with 2,120 bytes of images totals 5,120, the exactly-at-limit case;
        // 5,121 would be over it.
        if (total > std::size_t(facts::kPageLimit))
            addForPage(rule<"size.limit">,
                withPhrase(
                    {ORVANE_TRANSLATE_NOOP("Finding", "%1, over the %2-byte limit of a 501i."), {{}, limit}}, 1, what));
        else if (total == std::size_t(facts::kPageLimit))
            addForPage(rule<"size.limit">,
                withPhrase({ORVANE_TRANSLATE_NOOP(
                                "Finding", "%1, exactly the %2-byte limit of a 501i: a page must stay under it."),
                               {{}, limit}},
                    1, what));
        else if (total > std::size_t(facts::kPageTroubleSize))
            addForPage(rule<"size.trouble">,
                withPhrase({ORVANE_TRANSLATE_NOOP(
                               "Finding", "%1: within the 5 KB limit, but some models had trouble above 2 KB.")},
                    1, what));
        else
            addForPage(rule<"size.within">,
                withPhrase({ORVANE_TRANSLATE_NOOP("Finding", "%1: within the 5 KB limit.")}, 1, what));
    }

    // Raw codes and references are read apart: the list follows the page.
    void checkEmoji()
    {
        if (m_emojiAt.empty())
            return;
        std::vector<std::pair<std::size_t, unsigned>> uses;
        for (const auto& [code, at] : m_emojiAt)
            uses.emplace_back(at, code);
        // Sorting by first offset puts the codes in page order, whichever scan found them, and
        // m_report.emoji follows that order.
        std::sort(uses.begin(), uses.end());
        std::string codes;
        for (const auto& [at, code] : uses) {
            codes += (codes.empty() ? "" : " ") + hex4(code);
            m_report.emoji.push_back(code);
        }
        // One finding for all the emoji, at the first use.
        add(rule<"emoji.used">, uses.front().first, {ORVANE_TRANSLATE_NOOP("Finding", "Emoji used: %1."), {codes}});
    }

    std::string_view m_page;
    std::string_view m_url;
    const facts::ScreenFact& m_screen;
    const ImageReader& m_images;
    PageText m_text;
    std::string m_base;
    std::vector<std::pair<std::size_t, std::size_t>> m_comments; // [begin, end) of each
    PageReport m_report;
    std::array<AccessKey, kAccessKeySlots> m_keys {};
    std::map<unsigned, std::size_t> m_emojiAt; // each emoji's first use
    // The most findings recorded per rule before the rest are only counted.
    static constexpr int kMostPerRule = 1000;
    struct LeftOut {
        int uses = 0;
        int line = 0; // where the first one left out is
        int column = 0;
    };
    // Keyed by views of the names in kRules, which live as long as the program.
    std::map<std::string_view, LeftOut> m_leftOut; // by rule
};

} // namespace

std::string_view severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    default:
        // Any severity other than error or warning is named "note".
        return "note";
    }
}

std::span<const RuleInfo> checkRules()
{
    return kRules;
}

const RuleInfo* findRule(std::string_view name)
{
    // A run-time lookup that gives nullptr for a name the table lacks; names built at run time, as
    // in addNever and addValue, are checked for that.
    const auto found = std::find_if(
        std::begin(kRules), std::end(kRules), [name](const RuleInfo& rule) { return rule.name == name; });
    return found == std::end(kRules) ? nullptr : found;
}

bool PageReport::hasError() const
{
    return count(Severity::Error) > 0;
}

int PageReport::count(Severity severity) const
{
    return int(std::count_if(
        findings.begin(), findings.end(), [severity](const Finding& f) { return f.severity == severity; }));
}

PageReport checkPage(
    std::string_view page, std::string_view pageUrl, const facts::ScreenFact& screen, const ImageReader& images)
{
    // The Checker is a temporary, so its references to page, pageUrl, screen and images last as
    // long as this call.
    return Checker(page, pageUrl, screen, images).run();
}

std::vector<std::string> imageAddresses(std::string_view page, std::string_view pageUrl)
{
    std::vector<std::string> addresses;
    const PageText text = readTags(page);
    const std::string base = baseOf(text, pageUrl);
    std::set<std::string> listed;
    for (const PageTag& tag : text.tags) {
        // The same base, locality test and cap as checkImages, with duplicates dropped, so this
        // lists in order the addresses checkImages passes to its reader.
        if (addresses.size() >= std::size_t(kMostImagesRead))
            break;
        const TagAttribute* src = imageSource(tag);
        if (!src)
            continue;
        std::string address = resolveLink(base, src->value);
        if (readableFrom(pageUrl, address) && listed.insert(address).second)
            addresses.push_back(std::move(address));
    }
    return addresses;
}

PageReport unreadablePage(MessageText why)
{
    PageReport report;
    const RuleInfo& rule = *findRule("read.page");
    std::string message = why.english();
    report.findings.push_back(
        {0, rule.severity, "read", std::move(message), {}, std::string(rule.name), 0, std::move(why)});
    return report;
}

PageReport unreadablePage(const std::string& why)
{
    // Wrapped as "%1" so the reason shows as given, with no text of its own to translate.
    return unreadablePage(MessageText {"%1", {why}});
}

} // namespace orvane
