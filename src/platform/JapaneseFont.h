#pragma once
// A Japanese gothic face for the windows and the handset screen.

#include <QString>

namespace orvane::japanesefont {

// The first installed Japanese gothic family, or an empty string.
QString gothicFamily();

// Starts looking the family up on a thread of its own. Reading the font
// database is a good part of start-up, and the web engine's start, which
// does not need it, can go on meanwhile on the main thread.
void lookUpInBackground();

// Makes it the application's default face, at the size desktop dialogs use,
// so captions in kanji and half-width katakana fit their buttons, also in
// windows made before it. Waits for a lookup started above. Only the first
// call acts.
void useAsApplicationFont();

} // namespace orvane::japanesefont
