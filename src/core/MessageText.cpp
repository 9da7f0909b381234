/*
 * Fills the numbered places of message texts and attaches phrases to them. fillIn is the one
 * place-filler, and english applies it to a message's own args. withPhrase sets an argument to a
 * phrase's English and keeps the phrase for translation.
 */
#include "core/MessageText.h"

#include <utility>

namespace orvane {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string fillIn(std::string_view text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size() + 16 * args.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t percent = text.find('%', at);
        out.append(text.substr(at, percent - at));
        if (percent == std::string_view::npos)
            break;
        at = percent + 1;
        // One or two digits, the longer one when it names an argument.
        std::size_t place = 0;
        std::size_t digits = 0;
        if (at < text.size() && isDigit(text[at])) {
            place = std::size_t(text[at] - '0');
            digits = 1;
            if (at + 1 < text.size() && isDigit(text[at + 1])) {
                const std::size_t longer = place * 10 + std::size_t(text[at + 1] - '0');
                // With three arguments, "%12" reads as %1 followed by "2"; with twelve, it is the
                // twelfth. "%0" and a final "%" stay as written.
                if (longer >= 1 && longer <= args.size()) {
                    place = longer;
                    digits = 2;
                }
            }
        }
        if (place >= 1 && place <= args.size()) {
            out += args[place - 1];
            at += digits;
        } else {
            out += '%';
        }
    }
    return out;
}

MessageText withPhrase(MessageText message, int place, MessageText phrase)
{
    if (place < 1)
        return message;
    // Missing places up to `place` are added empty: withPhrase(m, 3, p) on one argument gives the
    // argument, "" and p's English.
    if (message.args.size() < std::size_t(place))
        message.args.resize(std::size_t(place));
    message.args[std::size_t(place - 1)] = phrase.english();
    phrase.place = place;
    message.phrases.push_back(std::move(phrase));
    return message;
}

std::string MessageText::english() const
{
    return fillIn(text, args);
}

} // namespace orvane
