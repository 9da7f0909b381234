/*
 * Turns check results into words: columns of terminal text for pages and rules, compiler-style
 * lines, a table and summary over pages, JSON objects, and the captions the windows show. Widths
 * are counted in terminal columns, two for a wide East Asian character, so wrap() and the padding
 * helpers line up mixed Japanese and ASCII text. ASCII message patterns are translated, other
 * bytes are decoded from Shift JIS, and said() fills each pattern's arguments, nested phrases
 * included. Heads and severity words are translated, and column widths are measured from the
 * translated words.
 */
#include "check/ReportText.h"

#include "platform/ShiftJisCodec.h"
#include "platform/Translations.h"

#include <QJsonArray>

#include <algorithm>
#include <map>
#include <utility>

namespace orvane::reporttext {

namespace {

// The report's own words. The rules list comes before any application
// object, so these translate without one.
struct Words {
    ORVANE_DECLARE_TR_FUNCTIONS(ReportText)
};

// The code point at `at`, as a length in UTF-16 units.
int codePointLength(const QString& s, qsizetype at)
{
    // A high surrogate counts as a pair only when a low one follows. A lone surrogate, even at the
    // end, counts as one unit, so loops that step by this length always move on.
    return s[at].isHighSurrogate() && at + 1 < s.size() && s[at + 1].isLowSurrogate() ? 2 : 1;
}

char32_t codePointAt(const QString& s, qsizetype at)
{
    // A lone surrogate is returned as its own unit value.
    return codePointLength(s, at) == 2 ? QChar::surrogateToUcs4(s[at], s[at + 1]) : s[at].unicode();
}

// As terminals draw them: East Asian wide and full-width forms take two
// columns, combining marks none.
int charColumns(char32_t c)
{
    // Non-spacing and enclosing marks sit on the character before them, so 'e' followed by a
    // combining accent measures 1.
    const auto category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
        return 0;
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
        || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    // Anything outside the wide ranges counts as 1, including the ellipsis; 'A' is 1 and 'あ' is 2.
    return wide ? 2 : 1;
}

// Where Japanese lines may not break: before closing punctuation and small
// kana, after opening brackets.
bool opensNoLine(char32_t c)
{
    static const QString kClosing
        = QStringLiteral("、。，．・：；？！）」』】〕〉》ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〜")
        + QStringLiteral(",.:;!?)]}%");
    // Every character listed is in the Basic Multilingual Plane, so a code point above 0xFFFF
    // never matches.
    return c <= 0xFFFF && kClosing.contains(QChar(char16_t(c)));
}

bool endsNoLine(char32_t c)
{
    static const QString kOpening = QStringLiteral("（「『【〔〈《([{");
    return c <= 0xFFFF && kOpening.contains(QChar(char16_t(c)));
}

// Text cut where a line may end: pieces, each with whether a space stood
// before it (runs of spaces count as one).
struct Piece {
    QString text;
    bool spaced = false;
};

std::vector<Piece> pieces(const QString& text)
{
    std::vector<Piece> out;
    bool space = false;
    char32_t last = 0;
    for (qsizetype at = 0; at < text.size(); at += codePointLength(text, at)) {
        const char32_t c = codePointAt(text, at);
        if (c == U' ') {
            space = true;
            continue;
        }
        // A new piece starts at the first character or after spaces. It also starts between two
        // characters when either is wide, unless the new one may not open a line or the last may
        // not end one. Example: '日本。' gives '日' and '本。'; 'ab cd' gives 'ab' and then 'cd', marked
        // spaced.
        const bool breaks = out.empty() || space
            || ((charColumns(last) == 2 || charColumns(c) == 2) && !opensNoLine(c) && !endsNoLine(last));
        if (breaks)
            out.push_back({{}, space && !out.empty()});
        // Text is appended a whole code point at a time, so a surrogate pair is never split.
        out.back().text += text.mid(at, codePointLength(text, at));
        space = false;
        last = c;
    }
    return out;
}

// Messages are one sentence; a stray line break would split a finding.
QString oneLine(const Finding& finding)
{
    QString line = message(finding);
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

bool isAscii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString padded(const QString& s, int width)
{
    // Padding counts columns, not characters; a string as wide as width or wider comes back
    // unchanged.
    return s + QString(std::max(0, width - columns(s)), QLatin1Char(' '));
}

QString rightAligned(const QString& s, int width)
{
    return QString(std::max(0, width - columns(s)), QLatin1Char(' ')) + s;
}

// A name too wide for its column keeps its end, the part that tells pages
// of one folder apart.
QString cutFromLeft(const QString& s, int width)
{
    if (columns(s) <= width)
        return s;
    const QString mark = QStringLiteral("…");
    qsizetype from = s.size();
    int used = columns(mark);
    while (from > 0) {
        // Steps back one code point, which is two units when a pair ends at from.
        const qsizetype before = from >= 2 && s[from - 1].isLowSurrogate() && s[from - 2].isHighSurrogate() ? 2 : 1;
        const int w = charColumns(codePointAt(s, from - before));
        // Stops at the first character that would not fit beside the mark. Example, width 5 and
        // 'abcdefgh': the mark takes 1 column, then h, g, f and e bring it to 5, giving '…efgh'.
        if (used + w > width)
            break;
        used += w;
        from -= before;
    }
    return mark + s.mid(from);
}

QString location(const Finding& finding)
{
    // A finding with no line belongs to the page as a whole, and the location says so instead of
    // giving a number.
    if (finding.line <= 0)
        return Words::tr("page");
    return finding.column > 0 ? QString::number(finding.line) + QLatin1Char(':') + QString::number(finding.column)
                              : QString::number(finding.line);
}

QString severity(Severity s)
{
    // Uses severityName(), not the translated word, as gccText() and the JSON do.
    return QString::fromLatin1(severityName(s).data(), qsizetype(severityName(s).size()));
}

// The lines of a rule's findings on a page, each once; a long list ends in
// how many more there are.
QString lineList(const std::vector<const Finding*>& group)
{
    constexpr int kMostListed = 10;
    std::vector<int> lines;
    for (const Finding* f : group) {
        // Each line appears once, in the order first met, and a line of 0 or less is shown as the
        // page word.
        if (std::find(lines.begin(), lines.end(), f->line) == lines.end())
            lines.push_back(f->line);
    }
    QStringList shown;
    for (std::size_t k = 0; k < lines.size() && k < std::size_t(kMostListed); ++k)
        shown << (lines[k] > 0 ? QString::number(lines[k]) : Words::tr("page"));
    const QString list = shown.join(QStringLiteral(", "));
    // Example: 12 distinct lines list the first ten, followed by '2 more'.
    if (lines.size() > std::size_t(kMostListed))
        return Words::tr("lines %1 and %2 more").arg(list).arg(lines.size() - std::size_t(kMostListed));
    return (lines.size() == 1 ? Words::tr("line %1") : Words::tr("lines %1")).arg(list);
}

// The widest of the words, for a column that holds any of them.
int widest(const QStringList& words)
{
    int most = 0;
    for (const QString& word : words)
        most = std::max(most, columns(word));
    return most;
}

int severityWidth()
{
    // Measured from the translated words, so the severity column fits whichever language is
    // loaded.
    return widest({severityWord(Severity::Error), severityWord(Severity::Warning), severityWord(Severity::Note)});
}

} // namespace

QString text(const std::string& bytes)
{
    return fromShiftJis(bytes);
}

QString ruleName(const Finding& finding)
{
    // A finding without a rule name is named by its kind.
    return QString::fromStdString(finding.rule.empty() ? finding.kind : finding.rule);
}

QString severityWord(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return Words::tr("error");
    case Severity::Warning:
        return Words::tr("warning");
    // Any severity other than Error and Warning reads as a note.
    default:
        return Words::tr("note");
    }
}

QString said(const MessageText& message)
{
    // The English text is the key of its translation; a reason handed in
    // from elsewhere may be no text of ours, and is page text then.
    const QString pattern
        = isAscii(message.text) ? translations::translate(kFindingContext, message.text.c_str()) : text(message.text);
    std::vector<std::string> args;
    for (const std::string& arg : message.args)
        args.push_back(text(arg).toStdString());
    for (const MessageText& phrase : message.phrases) {
        // A phrase replaces the argument at its 1-based place with its own said() text, worked out
        // recursively. A place of 0 or past the last argument is ignored.
        if (phrase.place >= 1 && std::size_t(phrase.place) <= args.size())
            args[std::size_t(phrase.place - 1)] = said(phrase).toStdString();
    }
    return QString::fromStdString(fillIn(pattern.toStdString(), args));
}

QString message(const Finding& finding)
{
    // A finding without wording keeps its message, decoded as page text.
    return finding.wording.text.empty() ? text(finding.message) : said(finding.wording);
}

QString severityCaption(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("エラー");
    case Severity::Warning:
        return QStringLiteral("警告");
    default:
        return QStringLiteral("情報");
    }
}

int columns(const QString& text)
{
    int used = 0;
    for (qsizetype at = 0; at < text.size(); at += codePointLength(text, at))
        used += charColumns(codePointAt(text, at));
    return used;
}

QStringList wrap(const QString& text, int width)
{
    // Widths below 1 are taken as 1.
    width = std::max(width, 1);
    QStringList lines;
    QString line;
    int used = 0;
    for (Piece& piece : pieces(text)) {
        QString& word = piece.text;
        const int wordColumns = columns(word);
        const int gap = piece.spaced ? 1 : 0;
        // Greedy: a piece joins the line when it fits together with its gap. Example at width 5,
        // 'ab cd ef': 'ab' plus ' cd' makes 5 and stays; adding 'ef' would make 8, so the lines
        // are 'ab cd' and 'ef'.
        if (used > 0 && used + gap + wordColumns <= width) {
            line += (gap ? QStringLiteral(" ") : QString()) + word;
            used += gap + wordColumns;
            continue;
        }
        if (used > 0)
            lines << std::exchange(line, QString());
        // A word wider than a whole line (a long address, Japanese text
        // without spaces) is cut where the line ends.
        while (columns(word) > width) {
            qsizetype take = 0;
            int cut = 0;
            while (take < word.size()) {
                const int w = charColumns(codePointAt(word, take));
                if (cut + w > width)
                    break;
                cut += w;
                take += codePointLength(word, take);
            }
            // At least one code point is taken, so a wide character at width 1 still moves the
            // loop on.
            take = std::max<qsizetype>(take, codePointLength(word, 0));
            lines << word.left(take);
            word = word.mid(take);
        }
        line = word;
        used = columns(word);
    }
    // Empty text still gives one empty line; otherwise the last partial line is kept.
    if (used > 0 || lines.isEmpty())
        lines << line;
    return lines;
}

QString pageText(const CheckedPage& page, int width)
{
    const int kSeverityWidth = severityWidth();
    constexpr int kLeastMessageWidth = 24;
    const std::vector<Finding>& findings = page.report.findings;

    // Findings of one rule and severity, in the order of the first.
    std::vector<std::vector<const Finding*>> groups;
    // The map only finds a group's index, while groups keeps the first-met order that the output
    // follows.
    std::map<std::pair<QString, Severity>, std::size_t> groupOf;
    for (const Finding& finding : findings) {
        const auto key = std::make_pair(ruleName(finding), finding.severity);
        const auto [at, added] = groupOf.try_emplace(key, groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(&finding);
    }
    int locationWidth = 0;
    for (const auto& group : groups)
        locationWidth = std::max(locationWidth, columns(location(*group.front())));

    QString out = page.name + QLatin1Char('\n');
    const auto put = [&](const QString& prefix, const QString& words) {
        const QString indent(columns(prefix), QLatin1Char(' '));
        // The message gets at least 24 columns even when the prefix leaves fewer, so lines may run
        // past width.
        const QStringList lines = wrap(words, std::max(kLeastMessageWidth, width - columns(prefix)));
        for (qsizetype k = 0; k < lines.size(); ++k)
            out += (k ? indent : prefix) + lines[k] + QLatin1Char('\n');
    };
    for (const auto& group : groups) {
        const Finding& first = *group.front();
        const QString rule = ruleName(first);
        const QString prefix = QStringLiteral("  ") + padded(location(first), locationWidth) + QLatin1Char(' ')
            + padded(severityWord(first.severity), kSeverityWidth) + QLatin1Char(' ');
        put(prefix, oneLine(first) + QStringLiteral(" [") + rule + QLatin1Char(']'));
        if (group.size() > 1) {
            // A repeated rule is written once, followed by a line with its count and the lines of
            // all its findings.
            put(QString(columns(prefix), QLatin1Char(' ')),
                rule + QStringLiteral(" ×") + QString::number(group.size()) + QStringLiteral(": ") + lineList(group));
        }
    }
    return out;
}

QString gccText(const CheckedPage& page)
{
    QString out;
    for (const Finding& finding : page.report.findings) {
        // Line and column are at least 1, so a finding on the page as a whole points at 1:1.
        out += page.name + QLatin1Char(':') + QString::number(std::max(1, finding.line)) + QLatin1Char(':')
            + QString::number(std::max(1, finding.column)) + QStringLiteral(": ") + severity(finding.severity)
            + QStringLiteral(": ") + oneLine(finding) + QStringLiteral(" [") + ruleName(finding)
            + QStringLiteral("]\n");
    }
    return out;
}

PageTally tally(const CheckedPage& page)
{
    return {page.name, page.report.count(Severity::Error), page.report.count(Severity::Warning),
        page.report.count(Severity::Note)};
}

QString pageTable(const std::vector<PageTally>& pages, int width)
{
    PageTally total {Words::tr("total"), 0, 0, 0};
    for (const PageTally& page : pages) {
        total.errors += page.errors;
        total.warnings += page.warnings;
        total.notes += page.notes;
    }
    const QString pageHead = Words::tr("page");
    const QStringList heads {Words::tr("errors"), Words::tr("warnings"), Words::tr("notes")};
    const int counts[] = {total.errors, total.warnings, total.notes};
    int numbersWidth = 0;
    int countWidth[3];
    for (int k = 0; k < 3; ++k) {
        // Each count column is as wide as its head or the total's digits, whichever is wider.
        countWidth[k] = std::max(columns(heads[k]), int(QString::number(counts[k]).size()));
        numbersWidth += 2 + countWidth[k];
    }
    int nameWidth = widest({total.name, pageHead});
    for (const PageTally& page : pages)
        nameWidth = std::max(nameWidth, columns(page.name));
    // The name column shrinks to leave room for the numbers, but never below 12 columns. Example:
    // heads of 6, 8 and 5 columns with small totals make numbersWidth 25, so at width 80 names get
    // at most 55.
    nameWidth = std::min(nameWidth, std::max(12, width - numbersWidth));

    const auto row = [&](const QString& name, const QStringList& cells) {
        // A long name keeps its end, cut by cutFromLeft().
        QString line = padded(cutFromLeft(name, nameWidth), nameWidth);
        for (int k = 0; k < 3; ++k)
            line += QStringLiteral("  ") + rightAligned(cells[k], countWidth[k]);
        return line + QLatin1Char('\n');
    };
    const auto numbers = [](const PageTally& page) {
        return QStringList {QString::number(page.errors), QString::number(page.warnings), QString::number(page.notes)};
    };
    QString out = row(pageHead, heads);
    for (const PageTally& page : pages)
        out += row(page.name, numbers(page));
    return out + row(total.name, numbers(total));
}

QString summary(const std::vector<PageTally>& pages)
{
    int errors = 0, warnings = 0, notes = 0, failing = 0;
    for (const PageTally& page : pages) {
        errors += page.errors;
        warnings += page.warnings;
        notes += page.notes;
        // A page counts as failing on errors alone; warnings and notes do not count.
        failing += page.errors ? 1 : 0;
    }
    // English says one and more apart; each is a text of its own.
    const auto many
        = [](int n, const char* one, const char* more) { return n == 1 ? Words::tr(one) : Words::tr(more).arg(n); };
    const int pageCount = int(pages.size());
    return Words::tr("%1: %2, %3, %4; %5")
        .arg(many(pageCount, QT_TRANSLATE_NOOP("ReportText", "1 page"), QT_TRANSLATE_NOOP("ReportText", "%1 pages")),
            many(errors, QT_TRANSLATE_NOOP("ReportText", "1 error"), QT_TRANSLATE_NOOP("ReportText", "%1 errors")),
            many(
                warnings, QT_TRANSLATE_NOOP("ReportText", "1 warning"), QT_TRANSLATE_NOOP("ReportText", "%1 warnings")),
            many(notes, QT_TRANSLATE_NOOP("ReportText", "1 note"), QT_TRANSLATE_NOOP("ReportText", "%1 notes")),
            failing ? many(failing, QT_TRANSLATE_NOOP("ReportText", "1 page with errors"),
                QT_TRANSLATE_NOOP("ReportText", "%1 pages with errors"))
                    : Words::tr("no page with errors"));
}

QJsonObject pageJson(const CheckedPage& page)
{
    QJsonArray findings;
    for (const Finding& finding : page.report.findings) {
        findings.append(QJsonObject {
            {QStringLiteral("line"), finding.line},
            {QStringLiteral("column"), finding.column},
            {QStringLiteral("severity"), severity(finding.severity)},
            {QStringLiteral("rule"), ruleName(finding)},
            {QStringLiteral("kind"), QString::fromStdString(finding.kind)},
            {QStringLiteral("message"), message(finding)},
        });
    }
    QJsonArray keys;
    for (const AccessKey& key : page.report.keys) {
        keys.append(QJsonObject {
            {QStringLiteral("key"), QString(QLatin1Char(key.key))},
            {QStringLiteral("text"), text(key.text)},
            {QStringLiteral("target"), text(key.target)},
            {QStringLiteral("line"), key.line},
        });
    }
    QJsonArray emoji;
    for (unsigned code : page.report.emoji)
        emoji.append(QString::number(code, 16).toUpper());
    // Byte counts are passed as qint64, a type QJsonValue takes.
    return QJsonObject {
        {QStringLiteral("page"), page.name},
        {QStringLiteral("address"), page.address},
        {QStringLiteral("bytes"), qint64(page.report.pageBytes)},
        {QStringLiteral("image_bytes"), qint64(page.report.imageBytes)},
        {QStringLiteral("errors"), page.report.count(Severity::Error)},
        {QStringLiteral("warnings"), page.report.count(Severity::Warning)},
        {QStringLiteral("notes"), page.report.count(Severity::Note)},
        {QStringLiteral("findings"), findings},
        {QStringLiteral("access_keys"), keys},
        {QStringLiteral("emoji"), emoji},
    };
}

QString rulesText(const std::vector<RuleInfo>& rules, int width)
{
    const QString ruleHead = Words::tr("rule");
    const QString severityHead = Words::tr("severity");
    const int kSeverityWidth = std::max(columns(severityHead), severityWidth());
    int nameWidth = columns(ruleHead);
    for (const RuleInfo& rule : rules)
        nameWidth = std::max(nameWidth, int(rule.name.size()));
    // The summary starts after the name and severity columns and their two-space gaps, and wrapped
    // lines are indented to it.
    const int summaryColumn = nameWidth + 2 + kSeverityWidth + 2;
    const QString indent(summaryColumn, QLatin1Char(' '));
    const auto row = [&](const QString& name, const QString& severity, const QString& summary) {
        QString out;
        // The summary gets at least 24 columns, however narrow width is.
        const QStringList lines = wrap(summary, std::max(24, width - summaryColumn));
        for (qsizetype k = 0; k < lines.size(); ++k) {
            out += k ? indent
                     : padded(name, nameWidth) + QStringLiteral("  ") + padded(severity, kSeverityWidth)
                    + QStringLiteral("  ");
            out += lines[k] + QLatin1Char('\n');
        }
        return out;
    };
    // The head row goes through the same row() as the rules, so it wraps and pads the same way.
    QString out = row(ruleHead, severityHead, Words::tr("the handset's behaviour"));
    for (const RuleInfo& rule : rules)
        out += row(QString::fromUtf8(rule.name.data(), qsizetype(rule.name.size())), severityWord(rule.severity),
            ruleSummary(rule));
    return out;
}

QString ruleSummary(const RuleInfo& rule)
{
    // A summary is looked up in the rule context, keyed by its own text.
    return translations::translate(kRuleContext, std::string(rule.summary).c_str());
}

QJsonObject ruleJson(const RuleInfo& rule)
{
    return QJsonObject {
        {QStringLiteral("rule"), QString::fromUtf8(rule.name.data(), qsizetype(rule.name.size()))},
        {QStringLiteral("severity"), severity(rule.severity)},
        {QStringLiteral("summary"), ruleSummary(rule)},
    };
}

} // namespace orvane::reporttext
