#pragma once
// Messages that the Qt side says in the user's language. The core has no
// Qt, so it keeps each message as its English text with numbered places
// (%1, %2, ... as Qt writes them) and what goes in them; the texts are
// marked for Qt's lupdate with the macro below, which it is told to read
// as QT_TRANSLATE_NOOP.

#include <string>
#include <string_view>
#include <vector>

// Marks a literal as a text to translate in `context`; the literal itself.
#define ORVANE_TRANSLATE_NOOP(context, text) text

namespace orvane {

// The context of the texts of findings, and that of the rules' summaries.
inline constexpr const char* kFindingContext = "Finding";
inline constexpr const char* kRuleContext = "Rule";

struct MessageText {
    std::string text; // English, with its places
    std::vector<std::string> args = {}; // for %1, %2, ...: page text as Shift-JIS
    // Places that hold words said in the user's language too (a part of
    // the sentence, or a reason given in English), each with the number of
    // the place it fills; args holds the same filled in English.
    std::vector<MessageText> phrases = {};
    int place = 0;

    // The English: every place filled with its argument.
    std::string english() const;
};

// The message with a phrase in its place `place` (1 for %1): the phrase
// in English as the argument there, the phrase itself kept to be said in
// another language.
MessageText withPhrase(MessageText message, int place, MessageText phrase);

// text with %1 ... %99 replaced by args[0] ... args[98], all at once (what
// an argument holds is never read for places); "%" before anything else,
// or a place with no argument, stays as written.
std::string fillIn(std::string_view text, const std::vector<std::string>& args);

} // namespace orvane
