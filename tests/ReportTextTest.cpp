// The report as people read it on a terminal, in Japanese: each message
// said from its text with the page's own words in their places, and lines
// that keep to 80 columns however wide their characters.

#include "check/ReportText.h"
#include "core/HandsetFacts.h"
#include "core/PageCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// Columns on a terminal: the Japanese and full-width forms of these tests
// take two.
int columns(const QString& line)
{
    int used = 0;
    for (const QChar c : line)
        used += (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF60)
            ? 2
            : 1;
    return used;
}

const std::string kPageUrl = "http://host.example/i/page.html";

PageReport checked(const std::string& page)
{
    return checkPage(page, kPageUrl, *facts::screenFor('P'));
}

const Finding& findingOf(const PageReport& report, const std::string& rule)
{
    for (const Finding& f : report.findings) {
        if (f.rule == rule)
            return f;
    }
    static const Finding none;
    ADD_FAILURE() << "no " << rule;
    return none;
}

TEST(ReportText, MessagesAreSaidInJapaneseWithThePagesOwnWords)
{
    // "日本語" in Shift-JIS, as a page holds it.
    const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea";
    const struct {
        const char* name;
        std::string page;
        const char* rule;
        QString says;
    } rows[] = {
        {"element", "<blink>x</blink>", "html.later", QStringLiteral("<blink> は i-mode HTML 2.0 で加わったもの")},
        {"page text in a place", "<a href=\"ftp://" + nihongo + "\">x</a>", "link.scheme",
            QStringLiteral("ftp はたどれません（ftp://日本語）")},
        {"a phrase in its place", "<a href='a.html'>a</a>", "screen.link-relative",
            QStringLiteral("（href が一重引用符で囲まれていて、変換処理はこれを読みません）")},
        {"a short phrase", "<a href=\"a.html\" accesskey='1'>a</a>", "screen.accesskey",
            QStringLiteral("変換処理は一重引用符の書き方ではキーを読みません。")},
        {"a phrase as the subject", std::string(3000, 'x'), "size.trouble",
            QStringLiteral("ページは 3,000 バイト（画像は数えていません）で、5KBの上限内ですが")},
        {"characters of the page", "x\x87\x40", "text.nec13", QStringLiteral("文字 ①（8740）はNEC特殊文字（13区）")},
    };
    for (const auto& row : rows) {
        const PageReport report = checked(row.page);
        const Finding& f = findingOf(report, row.rule);
        EXPECT_TRUE(reporttext::message(f).contains(row.says))
            << row.name << ": " << qPrintable(reporttext::message(f));
    }

    // A reason given in English stays English where it is none of ours (in
    // Shift-JIS, as the core holds every text); ours are said in Japanese.
    const PageReport unknownReason
        = unreadablePage(withPhrase({"The page cannot be fetched (%1)."}, 1, {"Host \x93\xfa\x96\x7b not found"}));
    EXPECT_EQ(reporttext::message(unknownReason.findings[0]),
        QStringLiteral("ページを取得できません（Host 日本 not found）。"));
    const PageReport ours = unreadablePage(
        withPhrase(withPhrase({"The page cannot be read (%1: %2)."}, 1, {"standard input"}), 2, {"page too large"}));
    EXPECT_EQ(
        reporttext::message(ours.findings[0]), QStringLiteral("ページを読めません（標準入力: page too large）。"));
    // A finding with its message alone is said as it is.
    Finding plain {3, Severity::Warning, "link", "A message of " + nihongo + "."};
    EXPECT_EQ(reporttext::message(plain), QStringLiteral("A message of 日本語."));
}

TEST(ReportText, JapaneseIsWrappedBetweenCharactersButNotBeforeClosingMarks)
{
    const struct {
        QString text;
        int width;
        QStringList lines;
    } rows[] = {
        {QStringLiteral("あいうえお。かきくけこ"), 6,
            {QStringLiteral("あいう"), QStringLiteral("えお。"), QStringLiteral("かきく"), QStringLiteral("けこ")}},
        // An opening bracket stays with what follows, a closing one with what
        // comes before.
        {QStringLiteral("「リンク」を"), 6, {QStringLiteral("「リン"), QStringLiteral("ク」を")}},
        // Latin words break at spaces only, as ever.
        {QStringLiteral("abc def ghi"), 7, {QStringLiteral("abc def"), QStringLiteral("ghi")}},
        {QStringLiteral("画像 a.gif を読めません"), 10,
            {QStringLiteral("画像 a.gif"), QStringLiteral("を読めませ"), QStringLiteral("ん")}},
        // A word wider than a line is cut where the line ends.
        {QStringLiteral("http://example.jp/i/abcdefgh"), 10,
            {QStringLiteral("http://exa"), QStringLiteral("mple.jp/i/"), QStringLiteral("abcdefgh")}},
        {QStringLiteral("ページ"), 3, {QStringLiteral("ペ"), QStringLiteral("ー"), QStringLiteral("ジ")}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(reporttext::wrap(row.text, row.width), row.lines) << qPrintable(row.text);
}

TEST(ReportText, JapaneseLinesKeepTo80Columns)
{
    const std::string longAddress = "http://host.example/i/" + std::string(150, 'a') + ".html";
    std::string manyFonts;
    for (int k = 0; k < 14; ++k)
        manyFonts += "<font>f</font>\n";
    const struct {
        const char* name;
        QString pageName;
        std::string page;
    } rows[] = {
        {"messages of every length", QStringLiteral("site/p.html"),
            "<table><tr><td>x</td></tr></table>\n<a href='a.html' accesskey='1'>a</a>\n\xEE\xE0\x87\x40\n"
            "<img>&nbsp;<option>o</option>\n<meta http-equiv=\"Refresh\" content=\"0\">"},
        {"an address wider than a line", QStringLiteral("long.html"),
            "<a href=\"" + longAddress + "\" accesskey=\"x\">x</a>\n<a href=\"ftp://" + longAddress + "\">f</a>"},
        {"a rule on many lines", QStringLiteral("fonts.html"), manyFonts},
        {"a long Japanese name", QStringLiteral("サイト/とても長い名前のフォルダの中にあるとても長い名前のページ.html"),
            std::string(5200, 'x')},
    };
    std::vector<reporttext::PageTally> tallies;
    for (const auto& row : rows) {
        CheckedPage page {row.pageName, QStringLiteral("http://host.example/i/p.html"), checked(row.page)};
        const QString text = reporttext::pageText(page);
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            EXPECT_LE(columns(line), reporttext::kTerminalWidth) << row.name << ": " << qPrintable(line);
            for (const QChar mark : QStringLiteral("、。）」"))
                EXPECT_FALSE(line.trimmed().startsWith(mark)) << row.name << ": " << qPrintable(line);
        }
        // The first message of each rule whole, its words only moved onto
        // lines of their own.
        QString joined = text;
        joined.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
        std::set<std::string> told;
        for (const Finding& f : page.report.findings) {
            if (told.insert(f.rule).second) {
                EXPECT_TRUE(joined.contains(reporttext::message(f).remove(QLatin1Char(' '))))
                    << row.name << ": " << qPrintable(reporttext::message(f));
            }
        }
        tallies.push_back(reporttext::tally(page));
    }
    const QString table = reporttext::pageTable(tallies) + reporttext::summary(tallies);
    const QString rules = reporttext::rulesText({checkRules().begin(), checkRules().end()});
    for (const QString& text : {table, rules}) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            EXPECT_LE(columns(line), reporttext::kTerminalWidth) << qPrintable(line);
    }
    EXPECT_TRUE(table.startsWith(QStringLiteral("ページ"))) << qPrintable(table);
    EXPECT_TRUE(table.contains(QStringLiteral("4 ページ: エラー "))) << qPrintable(table);
    EXPECT_TRUE(rules.contains(QStringLiteral("html.table"))) << "rule names stay as they are";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The Japanese built into the program, whatever this machine's locale.
    QTranslator japanese;
    if (!japanese.load(QStringLiteral(":/i18n/orvane_ja.qm"))) {
        std::fprintf(stderr, "the Japanese translation is not built in\n");
        return 1;
    }
    QCoreApplication::installTranslator(&japanese);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
