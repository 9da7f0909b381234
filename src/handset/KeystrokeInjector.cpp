#include "handset/KeystrokeInjector.h"

#include "pipeline/WebBrowser.h"

#include <optional>

namespace {

std::optional<WebBrowser::PageKey> parse(const QString& keys)
{
    using Key = WebBrowser::PageKey;
    if (keys == QLatin1String("{TAB}"))
        return Key::NextLink;
    if (keys == QLatin1String("+{TAB}"))
        return Key::PreviousLink;
    if (keys == QLatin1String("{UP}"))
        return Key::ScrollUp;
    if (keys == QLatin1String("{DOWN}"))
        return Key::ScrollDown;
    if (keys == QLatin1String("{ENTER}"))
        return Key::Follow;
    if (keys == QLatin1String("{PGDN}"))
        return Key::ScreenDown;
    if (keys == QLatin1String("{PGUP}"))
        return Key::ScreenUp;
    if (keys == QLatin1String("{HOME}"))
        return Key::Top;
    if (keys == QLatin1String("{END}"))
        return Key::Bottom;
    return std::nullopt;
}

} // namespace

bool KeystrokeInjector::SendKeys(const QString& keys)
{
    // The page carries out each key itself: key events given to the view go
    // through the toolkit's own focus handling first, which can turn the
    // first Tab on a new view into two.
    const auto key = parse(keys);
    if (!key)
        return false;
    if (m_target)
        m_target->pressKey(*key);
    return true;
}
