#pragma once
// Which encoding a page's bytes are in, judged from the bytes alone. A 501i
// reads every page as Shift-JIS, and EUC-JP or ISO-2022-JP text is mostly
// valid Shift-JIS byte for byte, so a check of the bytes alone lets it pass.

#include <cstddef>
#include <string_view>

namespace orvane {

enum class TextEncoding {
    ShiftJis, // also plain ASCII, and bytes no encoding explains
    Utf8,
    EucJp,
    Iso2022Jp,
};

struct EncodingGuess {
    TextEncoding encoding = TextEncoding::ShiftJis;
    std::size_t firstAt = 0; // byte offset of the first text in that encoding
};

EncodingGuess guessEncoding(std::string_view page);

} // namespace orvane
