#pragma once
// The page check: what a 501i would make of a page's bytes and where this
// simulator's screen shows it otherwise. Pure: the page's images come
// through a reader the caller gives; no files, no network.
//
// Every finding comes from one rule of checkRules(), which fixes its
// severity. Findings about this simulator's own screen are of kind
// "screen" and are notes: they never make a page fail.

#include "core/Expected.h"
#include "core/HandsetFacts.h"
#include "core/MessageText.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class Severity { Error, Warning, Note };

std::string_view severityName(Severity severity); // "error", "warning", "note"

struct Finding {
    int line = 0; // 0: the page as a whole
    Severity severity = Severity::Note;
    // The part of its rule's name before the dot: "size", "encoding",
    // "text", "html", "structure", "entity", "link", "accesskey", "image",
    // "emoji", "read", "screen".
    std::string kind;
    std::string message; // one sentence in English; page text in it is Shift-JIS
    // One finding told once for several uses: the lines of the others. The
    // page check gives one finding per use and leaves this empty.
    std::vector<int> alsoOn = {};
    // Its stable name, for people and scripts ("html.table", "size.limit",
    // "encoding.eucjp", ...); the page check's are those of checkRules().
    std::string rule = {};
    int column = 0; // 1-based byte column on its line; 0: not known
    // The message with its places, to say it in another language (texts
    // of kFindingContext); empty text: only the message is known.
    MessageText wording = {};
};

struct RuleInfo {
    std::string_view name; // "<kind>.<what>"
    Severity severity; // of every finding of the rule
    std::string_view summary; // one English sentence (of kRuleContext): the handset's rule behind it
};

// Every rule the page check has, grouped by kind.
std::span<const RuleInfo> checkRules();
// The rule of that name, or nullptr.
const RuleInfo* findRule(std::string_view name);

// One dial key of the handset's key map.
struct AccessKey {
    char key = 0; // '0'-'9', '*', '#'
    std::string text; // the link's text, shortened
    std::string target; // where the handset goes
    int line = 0;
};

// An image's bytes, or why they could not be had.
using ImageBytes = Expected<std::string, std::string>;
// Gets an image by its absolute address.
using ImageReader = std::function<ImageBytes(const std::string& address)>;

struct PageReport {
    std::size_t pageBytes = 0;
    std::size_t imageBytes = 0;
    int imagesRead = 0;
    std::vector<Finding> findings; // by line
    std::vector<AccessKey> keys; // by dial key
    std::vector<unsigned> emoji; // Shift-JIS codes, in order of first use

    bool hasError() const;
    int count(Severity severity) const;
};

// The images of a page the check reads at most; those after them are told
// of in one finding (read.image-limit, whose summary names the number).
inline constexpr int kMostImagesRead = 50;

// Checks a page fetched from pageUrl for the given screen. Without a reader
// the images are neither counted nor looked at. The reader is asked for
// each image once, for kMostImagesRead of them at most, and never for a
// web page's (any page not at a file: address) picture at a file: address,
// which is a finding of its own (image.local).
PageReport checkPage(
    std::string_view page, std::string_view pageUrl, const facts::ScreenFact& screen, const ImageReader& images = {});

// The absolute addresses of the page's images that checkPage asks its
// reader for, each once, in the order it asks, as the handset would ask
// for them: at most kMostImagesRead, none a web page's local file.
std::vector<std::string> imageAddresses(std::string_view page, std::string_view pageUrl);

// A report for a page that could not be read at all, and why.
PageReport unreadablePage(MessageText why);
PageReport unreadablePage(const std::string& why);

} // namespace orvane
