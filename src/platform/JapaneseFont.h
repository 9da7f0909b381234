#pragma once
// A Japanese gothic face for the windows and the handset screen.

#include <QString>

namespace orvane::japanesefont {

// The first installed Japanese gothic family, or an empty string.
QString gothicFamily();

// Makes it the application's default face, at the size desktop dialogs use,
// so captions in kanji and half-width katakana fit their buttons.
void useAsApplicationFont();

} // namespace orvane::japanesefont
