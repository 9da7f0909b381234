#include "core/NumericReferences.h"

#include "core/PictureReference.h"
#include "core/ShiftJis.h"

namespace orvane::converter {
namespace {

// The usual reference: five single-byte characters after the "&#", none of
// them a '&'. Its picture name then holds no "&#" for a later pass to find.
bool plainCodeAt(const FragmentText& fragment, std::size_t ampersand)
{
    if (fragment.size() - ampersand < 7)
        return false;
    for (std::size_t at = ampersand + 2; at < ampersand + 7; ++at) {
        const auto b = static_cast<unsigned char>(fragment[at]);
        if (b >= 0x80 || b == '&')
            return false;
    }
    return true;
}

} // namespace

// Read literally, each pass takes the first "&#" of the whole fragment,
// turns it and the next five characters into a picture reference, and
// starts again from the front. The text before a "&#" never holds another
// one and the reference's own text adds none, so the passes can be made in
// one sweep: `putBack` holds the not yet scanned characters that the last
// pass put back (its five characters plus ".gif'>" and at most a few
// characters pulled ahead from the fragment), followed by the fragment from
// `unread` on.
void appendReplacingNumericReferences(std::string& out, const FragmentText& fragment)
{
    const std::size_t outStart = out.size();
    // Only the first pass can see a fragment of 7 or 8 characters: every
    // later one sees at least the 20 characters of a picture reference.
    // Seventeen bytes or more make nine characters or more.
    const std::size_t fragmentChars = fragment.size() <= 16 ? fragment.charCount(9) : 9;
    const bool shortFragment = fragmentChars == 7 || fragmentChars == 8;
    bool firstPass = true;
    std::string putBack;
    std::size_t unread = 0;

    for (;;) {
        std::size_t referenceAt = putBack.find("&#");
        if (referenceAt == std::string::npos) {
            if (!putBack.empty() && putBack.back() == '&' && unread < fragment.size() && fragment[unread] == '#') {
                referenceAt = putBack.size() - 1;
            } else {
                out.append(putBack);
                putBack.clear();
                const std::size_t found = fragment.findReference(unread);
                if (found == std::string_view::npos) {
                    fragment.appendTo(out, unread);
                    return;
                }
                fragment.appendTo(out, unread, found);
                unread = found;
                referenceAt = 0;
                if (!(firstPass && shortFragment) && plainCodeAt(fragment, found)) {
                    // Nothing of this reference is put back for a later pass.
                    char code[5]; // may end with the implied ">"
                    for (std::size_t k = 0; k < 5; ++k)
                        code[k] = fragment[found + 2 + k];
                    appendPicture(out, {code, 5});
                    unread = found + 7;
                    if (unread < fragment.size() && fragment[unread] == ';')
                        ++unread;
                    firstPass = false;
                    continue;
                }
            }
        }
        out.append(putBack, 0, referenceAt);
        putBack.erase(0, referenceAt);

        // Character starts of the stream from the "&#": up to the ninth.
        std::size_t charStarts[9];
        std::size_t charsSeen = 0;
        std::size_t at = 0;
        while (charsSeen < 9) {
            if (at >= putBack.size()) {
                if (unread >= fragment.size())
                    break;
                const std::size_t length = fragment.charLength(unread);
                fragment.appendTo(putBack, unread, unread + length);
                unread += length;
            }
            charStarts[charsSeen++] = at;
            at += sjis::charLength(putBack, at);
        }
        const auto charStart = [&](std::size_t k) { return k < charsSeen ? charStarts[k] : putBack.size(); };

        const std::size_t codeBegin = charStart(2);
        const std::size_t codeEnd = charStart(7);
        std::size_t restBegin = codeEnd;
        if (charsSeen > 7 && putBack[charStarts[7]] == ';')
            restBegin = charStart(8);

        std::string nextPutBack(putBack, codeBegin, codeEnd - codeBegin);
        nextPutBack.append(kPictureClose);
        if (firstPass && shortFragment) {
            // The rule drops the text around the reference.
            out.resize(outStart);
            unread = fragment.size();
        } else {
            nextPutBack.append(putBack, restBegin, std::string::npos);
        }
        out.append(kPictureOpen);
        putBack = std::move(nextPutBack);
        firstPass = false;
    }
}

} // namespace orvane::converter
