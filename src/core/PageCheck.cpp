#include "core/PageCheck.h"

#include "core/EmojiCodes.h"
#include "core/ImageFacts.h"
#include "core/LinkTarget.h"
#include "core/PageConverter.h"
#include "core/PageTags.h"
#include "core/ShiftJis.h"
#include "core/UrlBases.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

namespace orvane {

namespace {

std::string hex4(unsigned code)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", code);
    return text;
}

std::string withCommas(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

std::string versionName(facts::Version version)
{
    return "i-mode HTML " + std::to_string(int(version)) + ".0";
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return out;
}

class Checker {
public:
    Checker(std::string_view page, std::string_view pageUrl, const facts::ScreenFact& screen, const ImageReader& images)
        : m_page(page)
        , m_url(pageUrl)
        , m_screen(screen)
        , m_images(images)
        , m_text(readTags(page))
    {
        m_base = std::string(pageUrl);
        for (const PageTag& tag : m_text.tags) {
            if (!tag.closing && tag.name == "base") {
                if (const TagAttribute* href = tag.attribute("href"); href && hasScheme(href->value))
                    m_base = href->value;
                break;
            }
        }
    }

    PageReport run()
    {
        m_report.pageBytes = m_page.size();
        checkBytes();
        checkTags();
        checkLinks();
        checkImages();
        checkSize();
        checkEmoji();
        std::stable_sort(m_report.findings.begin(), m_report.findings.end(),
            [](const Finding& a, const Finding& b) { return a.line < b.line; });
        for (int slot = 0; slot < kAccessKeySlots; ++slot) {
            if (m_keys[slot].key)
                m_report.keys.push_back(m_keys[slot]);
        }
        return std::move(m_report);
    }

private:
    void add(int line, Severity severity, const char* kind, std::string message)
    {
        m_report.findings.push_back({line, severity, kind, std::move(message)});
    }

    void useEmoji(unsigned code, int line)
    {
        if (std::find(m_report.emoji.begin(), m_report.emoji.end(), code) == m_report.emoji.end()) {
            m_report.emoji.push_back(code);
            m_emojiLines.push_back(line);
        }
    }

    // Bytes that are no Shift-JIS character, one finding per line; the
    // handset's pictograms written as raw codes.
    void checkBytes()
    {
        constexpr int kMostLines = 20;
        int badLines = 0;
        int lastBadLine = 0;
        const std::string_view s = m_page;
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
                ++i;
                continue;
            }
            const bool pair
                = i + 1 < s.size() && sjis::isLead(b) && sjis::isTrail(static_cast<unsigned char>(s[i + 1]));
            if (pair) {
                const unsigned code = b * 256u + static_cast<unsigned char>(s[i + 1]);
                if (isEmojiAreaCode(code))
                    useEmoji(code, m_text.lineOf(i));
                i += 2;
                continue;
            }
            const int line = m_text.lineOf(i);
            if (line != lastBadLine) {
                lastBadLine = line;
                if (++badLines <= kMostLines) {
                    const char* what = sjis::isLead(b)
                        ? (i + 1 < s.size() ? "begins a character with no valid second byte"
                                            : "begins a character at the end of the page")
                        : "is no Shift-JIS character";
                    add(line, Severity::Error, "text",
                        "Byte 0x" + hex4(b).substr(2) + " at column "
                            + std::to_string(i - m_text.lineStarts[std::size_t(line - 1)] + 1) + " " + what
                            + ": the handset shows a wrong character there.");
                }
            }
            ++i;
        }
        if (badLines > kMostLines)
            add(lastBadLine, Severity::Error, "text",
                std::to_string(badLines - kMostLines) + " more lines hold bytes that are no Shift-JIS.");

        // Numeric references to pictograms: "&#63647;" and the like.
        for (std::size_t at = s.find("&#"); at != std::string_view::npos; at = s.find("&#", at + 2)) {
            unsigned code = 0;
            std::size_t k = at + 2;
            while (k < s.size() && k < at + 8 && s[k] >= '0' && s[k] <= '9')
                code = code * 10 + unsigned(s[k++] - '0');
            if (k > at + 2 && isEmojiAreaCode(code))
                useEmoji(code, m_text.lineOf(at));
        }
    }

    // Elements and attributes against the versions; a declared charset.
    void checkTags()
    {
        struct Seen {
            int line = 0;
            int count = 0;
            Severity severity = Severity::Warning;
            std::string message;
            std::vector<int> alsoOn;
        };
        std::map<std::string, Seen> seen; // one finding per element or attribute, at its first use
        std::vector<std::string> order;
        const auto note = [&](const std::string& key, int line, Severity severity, std::string message) {
            Seen& entry = seen[key];
            if (entry.count++ == 0) {
                entry = {line, 1, severity, std::move(message), {}};
                order.push_back(key);
            } else if (line != entry.line && (entry.alsoOn.empty() || entry.alsoOn.back() != line)) {
                entry.alsoOn.push_back(line);
            }
        };

        for (const PageTag& tag : m_text.tags) {
            if (tag.closing)
                continue;
            const facts::Version version = facts::versionOf(tag.name);
            const std::string element = "<" + tag.name + ">";
            if (version == facts::kUnknown) {
                note(tag.name, tag.line, Severity::Warning,
                    element + " is in no i-mode HTML version: a 501i ignores the tag and shows the text inside.");
                continue;
            }
            if (version == facts::kNever) {
                // The parts of a table (or of frames) are one finding.
                note(std::string(facts::kindOf(tag.name)), tag.line, Severity::Error,
                    element + " is " + std::string(facts::kindOf(tag.name))
                        + ", which no i-mode version has: a 501i shows only the text inside, unformatted.");
                continue;
            }
            if (version != facts::kHtml1)
                note(tag.name, tag.line, Severity::Warning,
                    element + " came with " + versionName(version) + ": a 501i ignores it.");
            for (const TagAttribute& attribute : tag.attributes) {
                const facts::Version av = facts::versionOf(tag.name, attribute.name);
                const std::string key = tag.name + " " + attribute.name;
                const std::string named = "Attribute " + attribute.name + " of " + element;
                if (av == facts::kUnknown)
                    note(key, tag.line, Severity::Warning, named + " is in no i-mode HTML version: a 501i ignores it.");
                else if (av == facts::kNever)
                    note(key, tag.line, Severity::Error,
                        named + " is " + std::string(facts::kindOf(tag.name, attribute.name))
                            + ", which no i-mode version has: a 501i ignores it.");
                else if (av != facts::kHtml1 && version == facts::kHtml1)
                    note(key, tag.line, Severity::Warning,
                        named + " came with " + versionName(av) + ": a 501i ignores it.");
            }
            if (tag.name == "meta")
                checkCharset(tag);
        }
        for (const std::string& key : order) {
            Seen& entry = seen[key];
            if (entry.count > 1)
                entry.message.insert(
                    entry.message.size() - 1, " (" + std::to_string(entry.count) + " times on the page)");
            add(entry.line, entry.severity, "html", std::move(entry.message));
            m_report.findings.back().alsoOn = std::move(entry.alsoOn);
        }
    }

    void checkCharset(const PageTag& meta)
    {
        const TagAttribute* content = meta.attribute("content");
        if (!content)
            return;
        const std::string value = lowerAscii(content->value);
        const std::size_t at = value.find("charset=");
        if (at == std::string::npos)
            return;
        std::string charset = value.substr(at + 8);
        charset = charset.substr(0, charset.find_first_of("; \"'"));
        static const std::set<std::string> kShiftJis
            = {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "cp932", "ms_kanji"};
        if (!kShiftJis.count(charset))
            add(meta.line, Severity::Error, "text",
                "The page declares charset " + charset + ": a 501i reads every page as Shift-JIS.");
    }

    // The text of a link, up to its end.
    std::string linkText(std::size_t tagIndex) const
    {
        const PageTag& tag = m_text.tags[tagIndex];
        std::size_t end = m_page.size();
        for (std::size_t k = tagIndex + 1; k < m_text.tags.size(); ++k) {
            const PageTag& next = m_text.tags[k];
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
        const std::size_t to = close == std::string_view::npos ? m_page.size() : close + 1;
        return m_page.substr(from, to - from);
    }

    // Why the converter reads a link otherwise, told from the tag as written.
    static std::string whyConverterDiffers(const PageTag& tag, const TagAttribute& href)
    {
        if (href.quote == '\'')
            return "its href is in single quotes, which the converter does not read";
        if (href.quote == 0)
            return "its href has no quotes, which the converter does not read";
        for (const TagAttribute& attribute : tag.attributes) {
            if (&attribute == &href)
                break;
            if (attribute.quote == '"')
                return "the converter rewrites the first double-quoted value of a tag, here " + attribute.name
                    + ", not its href";
        }
        const std::string lower = lowerAscii(href.value);
        if (lower.rfind("https://", 0) == 0)
            return "the converter takes only \"http://\" addresses as absolute and puts the page's folder before this one";
        if (lower.rfind("http://", 0) == 0)
            return "the converter takes only \"http://\" in lower case as absolute and puts the page's folder before this one";
        if (hasScheme(href.value))
            return "the converter puts the page's folder before any address that is not \"http://\"";
        if (href.value.rfind("//", 0) == 0)
            return "the converter puts the page's folder before an address that starts with \"//\"";
        return "the converter reads the link otherwise than the handset";
    }

    void checkLinks()
    {
        const auto bases = deriveUrlBases(m_url);
        std::array<int, kAccessKeySlots> keyLines {};
        for (std::size_t k = 0; k < m_text.tags.size(); ++k) {
            const PageTag& tag = m_text.tags[k];
            if (tag.closing || tag.name != "a")
                continue;
            const TagAttribute* href = tag.attribute("href");
            const TagAttribute* accessKey = tag.attribute("accesskey");
            const std::string target = href ? resolveLink(m_base, href->value) : std::string();

            // What the simulator makes of the same tag: its converter run on
            // the piece of the page that holds it.
            PageState state;
            std::string converted;
            if (bases) {
                state.SiteRoot = bases->SiteRoot;
                state.BaseDir = bases->BaseDir;
                RewriteFragment(converted, converterFragment(tag), state);
            }

            if (href && bases) {
                const PageText out = readTags(converted);
                const auto link = std::find_if(
                    out.tags.begin(), out.tags.end(), [](const PageTag& t) { return !t.closing && t.name == "a"; });
                const TagAttribute* screenHref = link == out.tags.end() ? nullptr : link->attribute("href");
                if (screenHref && !hasScheme(screenHref->value)) {
                    add(tag.line, Severity::Warning, "link",
                        "The link to " + target + " stays relative on the screen (" + whyConverterDiffers(tag, *href)
                            + "): the screen looks for \"" + screenHref->value + "\" beside the work file.");
                } else if (screenHref && comparableAddress(screenHref->value) != comparableAddress(target)) {
                    add(tag.line, Severity::Warning, "link",
                        "The screen goes to " + screenHref->value + " where the handset goes to " + target + " ("
                            + whyConverterDiffers(tag, *href) + ").");
                }
            }
            if (href && hasScheme(href->value)) {
                const std::string scheme = lowerAscii(href->value.substr(0, href->value.find(':')));
                if (scheme != "http" && scheme != "mailto" && scheme != "tel")
                    add(tag.line, Severity::Warning, "link",
                        "A 501i follows http, mailto and tel links only, not " + scheme + ": (" + href->value + ").");
            }

            if (!accessKey)
                continue;
            if (!href) {
                add(tag.line, Severity::Warning, "accesskey",
                    "Access key \"" + accessKey->value + "\" is on an anchor with no href: the key opens nothing.");
                continue;
            }
            const int slot
                = accessKey->value.size() == 1 ? accessKeySlot(static_cast<unsigned char>(accessKey->value[0])) : -1;
            if (slot < 0) {
                add(tag.line, Severity::Warning, "accesskey",
                    "Access key \"" + accessKey->value + "\" is no dial key (0-9, * or #): no key opens this link.");
                continue;
            }
            if (keyLines[slot])
                add(tag.line, Severity::Warning, "accesskey",
                    "Key " + accessKey->value + " is given to the link on line " + std::to_string(keyLines[slot])
                        + " too: the handset takes this later one.");
            keyLines[slot] = tag.line;
            m_keys[slot] = {accessKey->value[0], linkText(k), target, tag.line};
            if (bases && state.AccessKeyUrl[slot].empty()) {
                const std::string why = accessKey->spacedEquals ? "spaces around \"=\""
                    : accessKey->quote == '\''                  ? "single quotes"
                                                                : "the way it is written";
                add(tag.line, Severity::Warning, "accesskey",
                    "Key " + accessKey->value
                        + " opens this link on the handset but not on the screen: the converter reads no key through "
                        + why + ".");
            }
        }
    }

    void checkImages()
    {
        std::set<std::string> done;
        for (const PageTag& tag : m_text.tags) {
            const TagAttribute* src = tag.closing || tag.name != "img" ? nullptr : tag.attribute("src");
            if (!src || src->value.empty() || !m_images)
                continue;
            const std::string address = resolveLink(m_base, src->value);
            if (!done.insert(address).second)
                continue;
            const ImageBytes image = m_images(address);
            if (!image) {
                add(tag.line, Severity::Note, "read",
                    "Image " + src->value + " could not be read (" + image.error() + "): it is not counted.");
                continue;
            }
            m_report.imageBytes += image->size();
            ++m_report.imagesRead;
            const ImageFacts facts = readImageFacts(*image);
            const std::string name = "Image " + src->value;
            if (facts.format != ImageFacts::Gif) {
                add(tag.line, Severity::Error, "image",
                    name + " is " + std::string(formatName(facts.format)) + ": a 501i shows GIF only.");
            }
            const std::string size = std::to_string(facts.width) + " x " + std::to_string(facts.height) + " dots";
            if (facts.width > m_screen.widthDots)
                add(tag.line, Severity::Error, "image",
                    name + " is " + size + ", wider than the " + std::string(m_screen.name) + "'s screen ("
                        + std::to_string(m_screen.widthDots) + " dots).");
            else if (facts.width > facts::kImageWidth || facts.height > facts::kImageHeight)
                add(tag.line, Severity::Warning, "image",
                    name + " is " + size + ", larger than the " + std::to_string(facts::kImageWidth) + " x "
                        + std::to_string(facts::kImageHeight) + " sure to fit a 501i.");
            if (facts.format == ImageFacts::Gif && facts.frames > 1 && !m_screen.animatesGif)
                add(tag.line, Severity::Warning, "image",
                    name + " is animated (" + std::to_string(facts.frames) + " frames): the "
                        + std::string(m_screen.name) + " shows only the first.");
        }
    }

    void checkSize()
    {
        const std::size_t total = m_report.pageBytes + m_report.imageBytes;
        std::string what = "The page is " + withCommas(m_report.pageBytes) + " bytes";
        if (m_report.imagesRead)
            what += ", " + withCommas(total) + " with its " + std::to_string(m_report.imagesRead)
                + (m_report.imagesRead == 1 ? " image" : " images");
        else if (!m_images)
            what += " (images not counted)";
        if (total > std::size_t(facts::kPageLimit))
            add(0, Severity::Error, "size",
                what + ", over the " + withCommas(facts::kPageLimit) + "-byte limit of a 501i.");
        else if (total > std::size_t(facts::kPageTroubleSize))
            add(0, Severity::Note, "size", what + ": within the 5 KB limit, but some models had trouble above 2 KB.");
        else
            add(0, Severity::Note, "size", what + ": within the 5 KB limit.");
    }

    void checkEmoji()
    {
        if (m_report.emoji.empty())
            return;
        std::string codes;
        for (std::size_t k = 0; k < m_report.emoji.size(); ++k) {
            const unsigned code = m_report.emoji[k];
            codes += (k ? " " : "") + hex4(code);
            if (!isBasicEmojiCode(code))
                add(m_emojiLines[k], Severity::Warning, "emoji",
                    "Emoji " + hex4(code) + " is outside the 501i's basic set (" + hex4(unsigned(kEmojiBasicFirst))
                        + "-" + hex4(unsigned(kEmojiBasicLast)) + "): a 501i shows no picture for it.");
        }
        add(m_emojiLines.front(), Severity::Note, "emoji", "Emoji used: " + codes + ".");
    }

    std::string_view m_page;
    std::string_view m_url;
    const facts::ScreenFact& m_screen;
    const ImageReader& m_images;
    PageText m_text;
    std::string m_base;
    PageReport m_report;
    std::array<AccessKey, kAccessKeySlots> m_keys {};
    std::vector<int> m_emojiLines;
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
        return "note";
    }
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
    return Checker(page, pageUrl, screen, images).run();
}

std::vector<std::string> imageAddresses(std::string_view page, std::string_view pageUrl)
{
    std::vector<std::string> addresses;
    const PageText text = readTags(page);
    std::string base(pageUrl);
    for (const PageTag& tag : text.tags) {
        if (!tag.closing && tag.name == "base") {
            if (const TagAttribute* href = tag.attribute("href"); href && hasScheme(href->value))
                base = href->value;
            break;
        }
    }
    for (const PageTag& tag : text.tags) {
        const TagAttribute* src = tag.closing || tag.name != "img" ? nullptr : tag.attribute("src");
        if (!src || src->value.empty())
            continue;
        std::string address = resolveLink(base, src->value);
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(std::move(address));
    }
    return addresses;
}

PageReport unreadablePage(const std::string& why)
{
    PageReport report;
    report.findings.push_back({0, Severity::Error, "read", why});
    return report;
}

} // namespace orvane
