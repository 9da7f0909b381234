#pragma once
// The work file "work.htm" in the current directory.

#include <QString>
#include <string_view>

namespace orvane {

inline constexpr const char* kWorkFileName = "work.htm";

// Put before the converted page: a handset read every page as Shift-JIS,
// but the engine guesses the encoding of an undeclared local file from its
// bytes, and takes a page with little Japanese text for Western.
inline constexpr std::string_view kWorkFileCharset
    = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";

// Full path of the work file in the current directory.
QString workFilePath();

// True when a URL reported by the view names the work file: local file paths
// compared without regard to letter case, after decoding the file URL.
bool isWorkFileUrl(const QString& url, const QString& workPath);

} // namespace orvane
