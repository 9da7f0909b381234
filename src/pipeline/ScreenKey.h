#pragma once
// The handset keys' effects on the screen, whichever screen shows the page.

enum class ScreenKey { NextLink, PreviousLink, ScrollUp, ScrollDown, ScreenUp, ScreenDown, Top, Bottom, Follow };
