// The emoji mapping: the Unicode data file's layout, read into DoCoMo code
// -> emoji text, and the picture names the work file uses.

#include "pipeline/EmojiTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <string>

using orvane::EmojiTable;

namespace {

std::string hex(const QString& text)
{
    std::string out;
    for (const char32_t c : text.toUcs4()) {
        if (!out.empty())
            out += ' ';
        out += QString::number(uint(c), 16).toUpper().toStdString();
    }
    return out;
}

EmojiTable sample()
{
    const auto table = EmojiTable::load(QStringLiteral(ORVANE_TEST_DATA_DIR "/EmojiSourcesSample.txt"));
    const QString error = table ? QString() : table.error();
    EXPECT_TRUE(table.has_value()) << error.toStdString();
    return table.value_or(EmojiTable {});
}

TEST(EmojiTable, SampleFileMapsDocomoCodesAndSkipsBadLines)
{
    const EmojiTable table = sample();
    struct Case {
        int code;
        const char* unicode; // as mapped
        const char* emoji; // ready to draw
    };
    const Case cases[] = {
        {0xF89F, "2600", "2600 FE0F"}, // sun
        {0xF8A0, "2601", "2601 FE0F"}, // comment after the fields
        {0xF9C2, "1F4F1", "1F4F1 FE0F"}, // beyond the 16-bit range
        {0xF985, "23 20E3", "23 FE0F 20E3"}, // keycap: selector before the mark
        {0xF8A1, "", ""}, // bad code point
        {0xF8A2, "", ""}, // surrogate
        {0xF840, "", ""}, // not in the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(hex(table.unicodeFor(c.code)), c.unicode);
        EXPECT_EQ(hex(table.emojiFor(c.code)), c.emoji);
    }
    EXPECT_EQ(table.size(), 4);
    EXPECT_EQ(table.skippedLines(), 4); // too few fields, not hex, surrogate, bad DoCoMo code
}

TEST(EmojiTable, MissingFileIsReportedNotFatal)
{
    const auto loaded = EmojiTable::load(QStringLiteral("/nonexistent/EmojiSources.txt"));
    const QString error = loaded ? QString() : loaded.error();
    EXPECT_FALSE(loaded.has_value());
    EXPECT_NE(error.toStdString().find("cannot read /nonexistent/EmojiSources.txt"), std::string::npos)
        << error.toStdString();
    const EmojiTable empty = EmojiTable::parse("");
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(empty.emojiFor(0xF89F).isEmpty());
}

TEST(EmojiTable, InstalledFileMapsTheDocomoSet)
{
    if (!QFileInfo::exists(QString::fromLatin1(orvane::kSystemEmojiSources)))
        GTEST_SKIP() << "unicode-data is not installed";
    const EmojiTable& table = EmojiTable::system();
    EXPECT_EQ(hex(table.unicodeFor(63647)), "2600"); // sun
    EXPECT_EQ(hex(table.unicodeFor(63877)), "23 20E3"); // keycap #
    EXPECT_TRUE(table.unicodeFor(63552).isEmpty()); // F840 has no Unicode twin
    EXPECT_EQ(table.skippedLines(), 0);
    int inRange = 0;
    for (int code = orvane::kEmojiCodeFirst; code <= orvane::kEmojiCodeLast; ++code)
        inRange += !table.unicodeFor(code).isEmpty();
    EXPECT_GT(inRange, 150);
}

TEST(EmojiTable, PictureNamesGiveTheirCode)
{
    struct Case {
        const char* name;
        int code; // 0: not an emoji picture
    };
    const Case cases[] = {
        {"63647.gif", 63647},
        {"63552.gif", 63552},
        {"63920.gif", 63920},
        {"63551.gif", 0},
        {"63921.gif", 0},
        {"6364.gif", 0},
        {"063647.gif", 0},
        {"63647.png", 0},
        {"63647.gif.png", 0},
        {"abcde.gif", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orvane::emojiCodeOfPictureName(QString::fromLatin1(c.name)).value_or(0), c.code);
    }
}

} // namespace
