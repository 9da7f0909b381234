#include "core/HandsetLayout.h"

#include "core/EmojiCodes.h"
#include "core/HandsetFacts.h"
#include "core/PageTags.h"
#include "core/ShiftJis.h"

#include <algorithm>
#include <map>
#include <utility>

namespace orvane {

namespace {

constexpr int kHalfWidth = 6; // a one-byte character
constexpr int kFullWidth = 12; // a two-byte character, an emoji, a radio or check mark
constexpr int kIndent = 12; // a list level, a dd, a blockquote
constexpr int kFieldSize = 10; // characters of a text input without a size
constexpr int kButtonPadding = 6;
constexpr int kSelectMark = 12;

constexpr unsigned kListMark = 0x8145; // "・"
constexpr std::string_view kSubmitCaption = "\x91\x97\x90\x4D"; // "送信"
constexpr std::string_view kResetCaption = "\xD8\xBE\xAF\xC4"; // "ﾘｾｯﾄ"
// "(5KBを超えたため以降は表示されません)"
constexpr std::string_view kCutNotice = "(5KB\x82\xF0\x92\xB4\x82\xA6\x82\xBD\x82\xBD\x82\xDF\x88\xC8\x8D\x7E"
                                        "\x82\xCD\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1)";

// What a <head> may hold without the body starting.
constexpr std::string_view kHeadElements[] = {"meta", "base", "link", "script", "style", "isindex", "noscript"};

struct Entity {
    std::string_view name;
    char character;
};
// The only entities HTML 1.0 names.
constexpr Entity kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return out;
}

const Entity* entityAt(std::string_view text, std::size_t at)
{
    for (const Entity& entity : kEntities) {
        if (text.substr(at, entity.name.size()) == entity.name)
            return &entity;
    }
    return nullptr;
}

// An attribute's value or a control's text as shown: entities undone, and
// with `collapse` runs of white space made one space and the ends trimmed.
std::string valueText(std::string_view text, bool collapse)
{
    std::string out;
    bool space = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (collapse && isSpace(c)) {
            space = !out.empty();
            ++at;
            continue;
        }
        if (space)
            out.push_back(' ');
        space = false;
        if (const Entity* entity = c == '&' ? entityAt(text, at) : nullptr) {
            out.push_back(entity->character);
            at += entity->name.size();
            continue;
        }
        const std::size_t length = sjis::charLength(text, at);
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

int textWidth(std::string_view text)
{
    int width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sjis::charLength(text, at);
        width += length == 2 ? kFullWidth : kHalfWidth;
        at += length;
    }
    return width;
}

// The code after "&#" as the converter reads it: five characters, decimal
// digits or "x" and four hex digits. -1 when they are neither.
long referenceCode(std::string_view five)
{
    long code = 0;
    if (five[0] == 'x' || five[0] == 'X') {
        for (const char c : five.substr(1)) {
            const int digit = c >= '0' && c <= '9'       ? c - '0'
                : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                         : -1;
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        return code;
    }
    for (const char c : five) {
        if (c < '0' || c > '9')
            return -1;
        code = code * 10 + (c - '0');
    }
    return code;
}

// The digits an attribute's value starts with, at most `most`; -1 without any.
int leadingNumber(std::string_view value, int most)
{
    std::size_t at = 0;
    while (at < value.size() && isSpace(static_cast<unsigned char>(value[at])))
        ++at;
    long long number = -1;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
        number = std::min<long long>(std::max(number, 0LL) * 10 + (value[at] - '0'), most);
    return int(number);
}

enum class Align { Left, Center, Right };

// Half the free room, in whole half-width cells: centred text stays on the
// grid of the rest.
int centered(int free)
{
    return free / 2 / kHalfWidth * kHalfWidth;
}

std::optional<Align> alignOf(const PageTag& tag)
{
    const TagAttribute* align = tag.attribute("align");
    const std::string value = align ? lower(align->value) : std::string();
    if (value == "left")
        return Align::Left;
    if (value == "center")
        return Align::Center;
    if (value == "right")
        return Align::Right;
    return std::nullopt;
}

char accessKeyOf(const PageTag& tag)
{
    const TagAttribute* key = tag.attribute("accesskey");
    if (!key || key->value.size() != 1
        || std::string_view("0123456789*#").find(key->value[0]) == std::string_view::npos)
        return 0;
    return key->value[0];
}

// An element that holds lines, and what it sets for them.
struct Block {
    std::string name; // "h" for every heading
    Align align = Align::Left;
    int indent = 0;
    bool pre = false;
    int list = -1; // the nearest list's place in the stack
    bool ordered = false; // of a list: numbers, not marks
    int items = 0; // of a list: its items so far
};

enum class TextMode {
    Flowing, // white space one space, lines wrapped
    Preformatted, // <pre>: spaces and breaks kept
    Plain, // after <plaintext>, and the cut notice: no markup at all
};

// Walks the tags and the text between them once, placing items on the
// open line and closing lines as they fill or a break comes.
class Layouter {
public:
    Layouter(std::string_view page, int widthDots, const PictureLookup& pictures)
        // Nothing past the limit shows: one byte more tells a page over it.
        : m_page(page.substr(0, std::size_t(facts::kPageLimit) + 1))
        , m_width(std::max(0, widthDots))
        , m_lookup(pictures)
    {
        m_blocks.emplace_back();
    }

    PageLayout run()
    {
        const PageText text = readTags(m_page);
        std::size_t at = 0;
        bool whole = true;
        for (const PageTag& tag : text.tags) {
            if (!readText(at, tag.begin) || tag.end > limit() || !readTag(tag)) {
                whole = false;
                break;
            }
            at = tag.end;
            if (m_plain)
                break;
        }
        if (whole)
            whole = readText(at, m_page.size());
        endControl();
        blockBreak();
        if (!whole)
            showCut();
        return std::move(m_layout);
    }

private:
    enum class Fit { Drop, Shrink }; // what becomes of an item wider than a whole line

    // Bytes of the page that may still come in under the limit.
    std::size_t limit() const { return std::size_t(facts::kPageLimit) - m_pictureBytes; }

    // The text between tags; false when the limit falls inside it.
    bool readText(std::size_t from, std::size_t to)
    {
        const std::size_t limit = this->limit();
        std::size_t end = to;
        if (to > limit) {
            end = from;
            while (end < to && end + sjis::charLength(m_page, end) <= limit)
                end += sjis::charLength(m_page, end);
        }
        if (end > from)
            takeText(m_page.substr(from, end - from));
        return to <= limit;
    }

    void takeText(std::string_view text)
    {
        if (m_textarea)
            m_controlText.append(text);
        else if (m_select)
            m_controlText.append(m_optionOpen ? text : std::string_view());
        else if (!m_inHead && !m_inTitle)
            flow(text, m_plain ? TextMode::Plain : m_blocks.back().pre ? TextMode::Preformatted : TextMode::Flowing);
    }

    void flow(std::string_view s, TextMode mode)
    {
        std::size_t at = 0;
        if (mode == TextMode::Preformatted && m_skipNewline)
            at = s.substr(0, 2) == "\r\n" ? 2 : !s.empty() && (s[0] == '\n' || s[0] == '\r') ? 1 : 0;
        if (mode == TextMode::Preformatted && !s.empty())
            m_skipNewline = false;
        while (at < s.size()) {
            const auto c = static_cast<unsigned char>(s[at]);
            if (mode != TextMode::Plain) {
                if (c == '<' && at + 1 < s.size() && (s[at + 1] == '!' || s[at + 1] == '?')) {
                    at = pastDeclaration(s, at);
                    continue;
                }
                if (c == '&' && reference(s, at))
                    continue;
            }
            if (isSpace(c)) {
                if (mode == TextMode::Flowing) {
                    wantSpace();
                } else if (c == '\r' || c == '\n') {
                    if (c == '\r' && at + 1 < s.size() && s[at + 1] == '\n')
                        ++at;
                    finishLine();
                } else {
                    placeCharacter(' ');
                }
                ++at;
                continue;
            }
            const std::size_t length = sjis::charLength(s, at);
            if (length == 2)
                placeCharacter(c << 8 | static_cast<unsigned char>(s[at + 1]));
            else if (c >= 0x20 && c != 0x7F) // control characters show nothing
                placeCharacter(c);
            at += length;
        }
    }

    // Past a comment, "<!...>" or "<?...>", skipped as readTags skips them.
    static std::size_t pastDeclaration(std::string_view s, std::size_t at)
    {
        const bool comment = s.substr(at, 4) == "<!--";
        const std::size_t close = comment ? s.find("-->", at + 4) : s.find('>', at);
        return close == std::string_view::npos ? s.size() : close + (comment ? 3 : 1);
    }

    // An entity or an emoji's numeric reference at `at`: placed, and `at`
    // moved past it. Anything else stays text.
    bool reference(std::string_view s, std::size_t& at)
    {
        if (const Entity* entity = entityAt(s, at)) {
            placeCharacter(static_cast<unsigned char>(entity->character));
            at += entity->name.size();
            return true;
        }
        if (s.substr(at, 2) != "&#" || s.size() - at < 7)
            return false;
        const long code = referenceCode(s.substr(at + 2, 5));
        if (!isEmojiAreaCode(code))
            return false;
        placeCharacter(unsigned(code));
        at += 7;
        if (at < s.size() && s[at] == ';')
            ++at;
        return true;
    }

    void placeCharacter(unsigned code)
    {
        LayoutItem item;
        item.code = code;
        item.width = code > 0xFF ? kFullWidth : kHalfWidth;
        if (isBasicEmojiCode(code))
            item.kind = LayoutItem::Kind::Emoji;
        else if (isEmojiAreaCode(code))
            item.kind = LayoutItem::Kind::Blank;
        place(std::move(item), Fit::Drop, true);
    }

    void wantSpace()
    {
        if (!m_spaceAllowed || m_spaceWanted)
            return;
        m_spaceWanted = true;
        m_spaceAnchor = m_anchor;
    }

    // Where the open line's first item goes.
    int lineStart() const
    {
        // However deep the nesting, two characters still fit.
        const int indent = std::min(m_blocks.back().indent, std::max(0, m_width - 2 * kFullWidth));
        return m_hanging ? std::max(0, indent - kIndent) : indent;
    }

    // Puts an item after what the line holds, or first on the next line
    // when it does not fit; a waiting space goes before it when both fit.
    LayoutItem* place(LayoutItem item, Fit fit, bool linked)
    {
        const int anchor = linked ? m_anchor : -1;
        const bool space = m_spaceWanted && !m_line.items.empty();
        m_spaceWanted = false;
        if (m_line.items.empty())
            m_x = lineStart();
        if (!m_line.items.empty() && m_x + (space ? kHalfWidth : 0) + item.width > m_width) {
            finishLine();
            m_x = lineStart();
        } else if (space) {
            LayoutItem gap;
            gap.code = ' ';
            gap.width = kHalfWidth;
            // A space links only inside one link.
            push(std::move(gap), m_spaceAnchor == anchor ? anchor : -1);
        }
        const int room = m_width - m_x;
        if (item.width > room) {
            if (fit == Fit::Drop)
                return nullptr;
            item.width = std::max(0, room);
        }
        return &push(std::move(item), anchor);
    }

    LayoutItem& push(LayoutItem item, int anchor)
    {
        item.x = m_x;
        m_x += item.width;
        if (anchor >= 0)
            item.link = linkOfAnchor();
        m_line.items.push_back(std::move(item));
        m_spaceAllowed = true;
        return m_line.items.back();
    }

    // The open anchor's link, made with its first item: an anchor that
    // shows nothing makes no link, so every link has a line.
    int linkOfAnchor()
    {
        const int line = int(m_layout.lines.size());
        if (m_anchorLink < 0) {
            m_anchorLink = int(m_layout.links.size());
            m_layout.links.push_back(m_pendingLink);
            m_layout.links.back().firstLine = line;
        }
        m_layout.links[std::size_t(m_anchorLink)].lastLine = line;
        return m_anchorLink;
    }

    void finishLine() { finishLine(m_blocks.back().align); }
    void finishLine(Align align)
    {
        if (!m_line.items.empty() && align != Align::Left) {
            const int right = m_line.items.back().x + m_line.items.back().width;
            const int shift = std::max(0, align == Align::Center ? centered(m_width - right) : m_width - right);
            for (LayoutItem& item : m_line.items)
                item.x += shift;
        }
        m_line.top = m_layout.heightDots();
        m_layout.lines.push_back(std::move(m_line));
        m_line = LayoutLine {};
        m_spaceWanted = false;
        m_spaceAllowed = false;
        m_hanging = false;
    }

    // What follows starts a line of its own.
    void blockBreak()
    {
        if (!m_line.items.empty())
            finishLine();
        m_spaceWanted = false;
    }

    // One empty line, unless at the top or after one.
    void blankLine()
    {
        if (!m_layout.lines.empty() && !m_layout.lines.back().items.empty())
            finishLine();
    }

    // A block element: lines of its own, its alignment and indent.
    void open(std::string name, std::optional<Align> align, int indent = 0)
    {
        endParagraph();
        blockBreak();
        Block block = m_blocks.back();
        block.name = std::move(name);
        block.align = align.value_or(block.align);
        block.indent += indent;
        m_blocks.push_back(std::move(block));
    }

    void close(std::string_view name)
    {
        for (std::size_t at = m_blocks.size(); at-- > 1;) {
            if (m_blocks[at].name == name) {
                blockBreak();
                m_blocks.resize(at);
                return;
            }
        }
    }

    // A paragraph or heading holds no blocks: the next one ends it.
    void endParagraph()
    {
        while (m_blocks.size() > 1 && (m_blocks.back().name == "p" || m_blocks.back().name == "h")) {
            blockBreak();
            m_blocks.pop_back();
        }
    }

    void endDefinition()
    {
        endParagraph();
        if (m_blocks.size() > 1 && m_blocks.back().name == "dd") {
            blockBreak();
            m_blocks.pop_back();
        }
        blockBreak();
    }

    // <head> and <title> show nothing: true when the tag is theirs or
    // stands inside them.
    bool headTag(const PageTag& tag)
    {
        const std::string& name = tag.name;
        if (name == "title") {
            m_inTitle = !tag.closing;
            return true;
        }
        if ((name == "head" && tag.closing) || (name == "body" && !tag.closing)) {
            m_inHead = m_inTitle = false;
            return true;
        }
        if (name == "head") {
            m_inHead = true;
            return true;
        }
        if (m_inTitle)
            return true;
        if (m_inHead) {
            if (tag.closing
                || std::find(std::begin(kHeadElements), std::end(kHeadElements), name) != std::end(kHeadElements))
                return true;
            m_inHead = false; // an element of the body starts it
        }
        return false;
    }

    // False when a picture's bytes take the page over the limit.
    bool readTag(const PageTag& tag)
    {
        const std::string& name = tag.name;
        if (m_textarea) {
            if (name == "textarea" && tag.closing)
                endControl();
            return true;
        }
        if (m_select) {
            if (name == "option") {
                m_optionOpen = !tag.closing && ++m_options == 1;
                return true;
            }
            if (name != "select" && !(name == "form" && tag.closing))
                return true;
            endControl();
            if (name == "select" && tag.closing)
                return true;
        }
        if (headTag(tag))
            return true;

        const bool heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
        if (tag.closing) {
            if (name == "a")
                m_anchor = -1;
            else if (name == "form")
                blockBreak();
            else if (heading)
                close("h");
            else if (name != "li" && name != "dt")
                close(name);
            return true;
        }
        if (name == "br") {
            finishLine();
        } else if (name == "p") {
            open("p", alignOf(tag));
            blankLine();
        } else if (name == "div") {
            open("div", alignOf(tag));
        } else if (heading) {
            open("h", alignOf(tag));
        } else if (name == "center") {
            open("center", Align::Center);
        } else if (name == "ul" || name == "ol" || name == "dir" || name == "menu") {
            open(name, std::nullopt, kIndent);
            m_blocks.back().list = int(m_blocks.size() - 1);
            m_blocks.back().ordered = name == "ol";
            m_blocks.back().items = 0;
        } else if (name == "li") {
            listItem();
        } else if (name == "dl" || name == "blockquote") {
            open(name, std::nullopt, name == "blockquote" ? kIndent : 0);
        } else if (name == "dt") {
            endDefinition();
        } else if (name == "dd") {
            endDefinition();
            open("dd", std::nullopt, kIndent);
        } else if (name == "pre" || name == "plaintext") {
            open(name, std::nullopt);
            m_blocks.back().pre = true;
            m_skipNewline = true;
            m_plain = name == "plaintext";
        } else if (name == "hr") {
            rule(tag);
        } else if (name == "form") {
            blockBreak();
        } else if (name == "a") {
            anchor(tag);
        } else if (name == "img") {
            return picture(tag);
        } else if (name == "input") {
            input(tag);
        } else if (name == "select") {
            m_select = true;
            m_options = 0;
        } else if (name == "textarea") {
            m_textarea = true;
        }
        return true;
    }

    void listItem()
    {
        endParagraph();
        blockBreak();
        const int list = m_blocks.back().list;
        // The mark stands in the list's indent, its text after it.
        m_hanging = list >= 0;
        const auto mark = [this](unsigned code) {
            LayoutItem item;
            item.code = code;
            item.width = code > 0xFF ? kFullWidth : kHalfWidth;
            place(std::move(item), Fit::Drop, false);
        };
        if (list >= 0 && m_blocks[std::size_t(list)].ordered) {
            for (const char digit : std::to_string(++m_blocks[std::size_t(list)].items))
                mark(static_cast<unsigned char>(digit));
            mark('.');
        } else {
            mark(kListMark);
        }
        m_spaceAllowed = false;
    }

    void rule(const PageTag& tag)
    {
        endParagraph();
        blockBreak();
        const int left = lineStart();
        const int room = m_width - left;
        LayoutItem item;
        item.kind = LayoutItem::Kind::Rule;
        item.width = room;
        if (const TagAttribute* width = tag.attribute("width")) {
            const bool percent = width->value.find('%') != std::string::npos;
            const int number = leadingNumber(width->value, percent ? 100 : room);
            if (number > 0)
                item.width = std::clamp(percent ? room * number / 100 : number, std::min(1, room), room);
        }
        const Align align = alignOf(tag).value_or(Align::Center);
        const int free = room - item.width;
        m_x = left + (align == Align::Center ? centered(free) : align == Align::Right ? free : 0);
        push(std::move(item), -1);
        finishLine(Align::Left);
    }

    void anchor(const PageTag& tag)
    {
        m_anchor = -1;
        const TagAttribute* href = tag.attribute("href");
        if (!href)
            return;
        m_anchor = ++m_anchors;
        m_anchorLink = -1;
        m_pendingLink = LayoutLink {valueText(href->value, false), accessKeyOf(tag), 0, 0};
    }

    bool picture(const PageTag& tag)
    {
        const TagAttribute* src = tag.attribute("src");
        std::optional<PictureFacts> facts;
        if (src && m_lookup) {
            const auto [seen, first] = m_seen.try_emplace(src->value);
            if (first) {
                // A picture's bytes count once, where it is first asked for.
                seen->second = m_lookup(src->value);
                if (seen->second) {
                    if (seen->second->bytes > limit() - tag.end)
                        return false;
                    m_pictureBytes += seen->second->bytes;
                }
            }
            facts = seen->second;
        }
        if (!facts) {
            if (const TagAttribute* alt = tag.attribute("alt"))
                flow(alt->value, TextMode::Flowing);
            return true;
        }
        LayoutItem item;
        item.kind = LayoutItem::Kind::Picture;
        item.width = std::max(0, facts->width);
        item.picture = int(m_layout.pictures.size());
        if (const LayoutItem* placed = place(std::move(item), Fit::Shrink, true)) {
            const int height = std::max(0, facts->height);
            m_layout.pictures.push_back({src->value, placed->width, height});
            m_line.height = std::max(m_line.height, height);
        }
        return true;
    }

    void input(const PageTag& tag)
    {
        const TagAttribute* typeAttribute = tag.attribute("type");
        const std::string type = typeAttribute ? lower(typeAttribute->value) : "text";
        const TagAttribute* value = tag.attribute("value");
        LayoutItem item;
        if (type == "hidden")
            return;
        if (type == "radio" || type == "checkbox") {
            item.kind = type == "radio" ? LayoutItem::Kind::Radio : LayoutItem::Kind::Check;
            item.width = kFullWidth;
            item.on = tag.attribute("checked") != nullptr;
            place(std::move(item), Fit::Drop, false);
            return;
        }
        if (type == "submit" || type == "reset") {
            item.kind = LayoutItem::Kind::Button;
            item.text = value ? valueText(value->value, false)
                              : std::string(type == "submit" ? kSubmitCaption : kResetCaption);
            item.width = textWidth(item.text) + kButtonPadding;
            place(std::move(item), Fit::Shrink, false);
            return;
        }
        // text, password, and any type a 501i did not know
        item.kind = LayoutItem::Kind::Field;
        const TagAttribute* size = tag.attribute("size");
        const int characters = size ? leadingNumber(size->value, m_width) : -1;
        item.width = (characters > 0 ? characters : kFieldSize) * kHalfWidth;
        item.text = value ? valueText(value->value, false) : std::string();
        if (type == "password")
            item.text = std::string(sjis::charCount(item.text), '*');
        place(std::move(item), Fit::Shrink, false);
    }

    // A select or textarea, once its text has come.
    void endControl()
    {
        LayoutItem item;
        item.text = valueText(m_controlText, true);
        if (m_select) {
            item.kind = LayoutItem::Kind::Select;
            item.width = textWidth(item.text) + kSelectMark;
            place(std::move(item), Fit::Shrink, false);
        } else if (m_textarea) {
            // One line high, across the rest of the line.
            item.kind = LayoutItem::Kind::Field;
            item.width = kFullWidth;
            if (LayoutItem* placed = place(std::move(item), Fit::Shrink, false)) {
                placed->width = m_width - placed->x;
                m_x = m_width;
            }
        }
        m_select = m_textarea = m_optionOpen = false;
        m_controlText.clear();
    }

    void showCut()
    {
        m_layout.cut = true;
        m_blocks.resize(1);
        m_anchor = -1;
        flow(kCutNotice, TextMode::Plain);
        blockBreak();
    }

    std::string_view m_page;
    int m_width;
    const PictureLookup& m_lookup;
    PageLayout m_layout;

    LayoutLine m_line; // the open line
    int m_x = 0; // where its next item goes
    bool m_spaceWanted = false; // a run of white space waits for the next item
    bool m_spaceAllowed = false; // not at a line's start, nor right after a list mark
    int m_spaceAnchor = -1;
    bool m_hanging = false; // the open line starts with a list mark

    std::vector<Block> m_blocks; // the page itself first
    bool m_inHead = false;
    bool m_inTitle = false;
    bool m_plain = false;
    bool m_skipNewline = false; // right after <pre>

    int m_anchor = -1; // the open <a href>, numbered, or -1
    int m_anchors = 0;
    int m_anchorLink = -1; // its place in links once it shows something
    LayoutLink m_pendingLink;

    bool m_select = false;
    bool m_textarea = false;
    bool m_optionOpen = false; // the text is the first option's
    int m_options = 0;
    std::string m_controlText;

    std::size_t m_pictureBytes = 0;
    std::map<std::string, std::optional<PictureFacts>, std::less<>> m_seen; // by src
};

} // namespace

PageLayout layoutPage(std::string_view page, int widthDots, const PictureLookup& pictures)
{
    return Layouter(page, widthDots, pictures).run();
}

} // namespace orvane
