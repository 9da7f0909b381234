// The encoding of a page told from its bytes: pages in each encoding, and
// Shift-JIS pages that other encodings could also read.

#include "core/PageEncoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvane;

namespace {

struct Bytes {
    const char* name;
    std::string page;
    TextEncoding encoding;
    std::size_t firstAt;
};

std::ostream& operator<<(std::ostream& out, const Bytes& b)
{
    return out << b.name;
}

class EncodingTest : public testing::TestWithParam<Bytes> {};

TEST_P(EncodingTest, BytesTellTheirEncoding)
{
    const Bytes& b = GetParam();
    const EncodingGuess guess = guessEncoding(b.page);
    EXPECT_EQ(int(guess.encoding), int(b.encoding));
    if (b.encoding != TextEncoding::ShiftJis) {
        EXPECT_EQ(guess.firstAt, b.firstAt);
    }
}

const std::string kTag = "<p>"; // three bytes before the text

INSTANTIATE_TEST_SUITE_P(Pages, EncodingTest,
    testing::Values(
        // "今日は晴れ。テスト"
        Bytes {"shift_jis",
            kTag
                + "\x8D\xA1\x93\xFA\x82\xCD\x90\xB0\x82\xEA\x81"
                  "B\x83"
                  "e\x83X\x83g",
            TextEncoding::ShiftJis, 0},
        Bytes {"euc_jp", kTag + "\xBA\xA3\xC6\xFC\xA4\xCF\xC0\xB2\xA4\xEC\xA1\xA3\xA5\xC6\xA5\xB9\xA5\xC8",
            TextEncoding::EucJp, 3},
        Bytes {"iso_2022_jp", kTag + "\x1B$B:#F|$O@2$l!#%F%9%H\x1B(B", TextEncoding::Iso2022Jp, 3},
        Bytes {"utf8",
            kTag
                + "\xE4\xBB\x8A\xE6\x97\xA5\xE3\x81\xAF\xE6\x99\xB4\xE3\x82\x8C\xE3\x80\x82\xE3\x83\x86\xE3\x82\xB9"
                  "\xE3\x83\x88",
            TextEncoding::Utf8, 3},
        Bytes {"utf8_byte_order_mark", "\xEF\xBB\xBF<html>", TextEncoding::Utf8, 0},
        // A page cut short inside its last character is still UTF-8.
        Bytes {"utf8_cut_short", kTag + std::string(8, 'a') + "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x83",
            TextEncoding::Utf8, 11},
        // "東京都港区": EUC-JP kanji with no kana, told by the bytes Shift-JIS cannot read.
        Bytes {"euc_jp_kanji_only", kTag + "\xC5\xEC\xB5\xFE\xC5\xD4\xB9\xC1\xB6\xE8<br>", TextEncoding::EucJp, 3},
        // "ﾆｭｰｽ" as EUC-JP half-width katakana (after SS2).
        Bytes {"euc_jp_half_width", kTag + "\x8E\xC6\x8E\xAD\x8E\xB0\x8E\xBD", TextEncoding::EucJp, 3},
        // Half-width katakana in Shift-JIS reads as EUC-JP pairs too.
        Bytes {"shift_jis_half_width", kTag + "\xC6\xAD\xB0\xBD \xC3\xDE\xB0\xC0 \xD2\xC6\xAD\xB0",
            TextEncoding::ShiftJis, 0},
        // Emoji F8A1 and up are EUC-JP pairs as well.
        Bytes {"shift_jis_emoji", kTag + "\xF8\xA1\xF8\xA2\xF8\xA3 \xC3\xDE\xB0\xC0", TextEncoding::ShiftJis, 0},
        // "ﾃｧ" is also UTF-8 "ç": two-byte characters alone do not tell.
        Bytes {"shift_jis_reading_as_latin_utf8", kTag + "\xC3\xA7", TextEncoding::ShiftJis, 0},
        Bytes {"ascii", "<html><body>plain</body></html>", TextEncoding::ShiftJis, 0},
        // An escape to ASCII alone shifts into nothing.
        Bytes {"escape_to_ascii_only", "\x1B(Babc", TextEncoding::ShiftJis, 0}),
    [](const testing::TestParamInfo<Bytes>& info) { return std::string(info.param.name); });

// i-mode pages wrote much in half-width katakana to save bytes: pages of
// such words, in every order and count, stay Shift-JIS.
TEST(PageEncoding, HalfWidthKatakanaPagesStayShiftJis)
{
    const std::string words[] = {
        "\xC6\xAD\xB0\xBD", // ﾆｭｰｽ
        "\xD2\xC6\xAD\xB0", // ﾒﾆｭｰ
        "\xC4\xAF\xCC\xDF", // ﾄｯﾌﾟ
        "\xC3\xDE\xB0\xC0", // ﾃﾞｰﾀ
        "\xBA\xDD\xC6\xC1\xCA\xA4", // ｺﾝﾆﾁﾊ､
        "\xB5\xC3\xDD\xB7\xA1", // ｵﾃﾝｷ｡
        "\xB6\xB2\xA5\xC4", // ｶｲ･ﾂ
        "\xDB\xB8\xDE\xB2\xDD", // ﾛｸﾞｲﾝ
    };
    constexpr std::size_t kWords = std::size(words);
    int pages = 0;
    for (std::size_t first = 0; first < kWords; ++first) {
        for (std::size_t count = 1; count <= 6; ++count) {
            for (const char* gap : {" ", "<br>\n", "", "\xF8\x9F"}) {
                std::string page = "<html><body>\n";
                for (std::size_t k = 0; k < count; ++k)
                    page += words[(first + k * 3) % kWords] + gap;
                ++pages;
                EXPECT_EQ(int(guessEncoding(page).encoding), int(TextEncoding::ShiftJis)) << page;
            }
        }
    }
    EXPECT_EQ(pages, 192);
}

} // namespace
