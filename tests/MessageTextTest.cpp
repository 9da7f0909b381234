// Messages kept as their English text with numbered places, for the Qt
// side to say in another language: filled in as Qt fills them, and every
// finding of the page check carrying the message it says.

#include "core/MessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane;

namespace {

TEST(MessageText, PlacesAreFilledAllAtOnce)
{
    const struct {
        const char* text;
        std::vector<std::string> args;
        const char* want;
    } rows[] = {
        {"Key %1 on line %2.", {"5", "12"}, "Key 5 on line 12."},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%1 and %1", {"x"}, "x and x"},
        // What an argument holds is never read for places.
        {"Image %1 is %2.", {"%2.gif", "PNG"}, "Image %2.gif is PNG."},
        // A place with no argument, or a "%" that names none, stays.
        {"%1 of %3", {"a"}, "a of %3"},
        {"100% and %", {}, "100% and %"},
        {"%0 %a %", {"x"}, "%0 %a %"},
        // Two digits where the argument exists, else one and a digit.
        {"%10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"%12", {"one", "two"}, "one2"},
        // Shift-JIS bytes go in as they are.
        {"Character %1 (%2)", {"\x87\x40", "8740"}, "Character \x87\x40 (8740)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fillIn(row.text, row.args), row.want) << row.text;
}

TEST(MessageText, APhraseFillsItsPlaceInEnglishAndIsKept)
{
    const MessageText phrase {"here %1, not its href", {"name"}};
    const MessageText message = withPhrase({"The screen goes to %1 (%2).", {"x.html"}}, 2, phrase);
    EXPECT_EQ(message.english(), "The screen goes to x.html (here name, not its href).");
    ASSERT_EQ(message.phrases.size(), 1u);
    EXPECT_EQ(message.phrases[0].place, 2);
    EXPECT_EQ(message.phrases[0].text, phrase.text);
    // A phrase for a place before others are given leaves those empty.
    EXPECT_EQ(withPhrase({"%1: within the limit."}, 1, {"The page is %1 bytes", {"10"}}).english(),
        "The page is 10 bytes: within the limit.");
}

} // namespace
