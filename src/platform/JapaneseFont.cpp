#include "platform/JapaneseFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

#include <future>
#include <utility>

namespace orvane::japanesefont {

namespace {

// The font database locks itself, so it may be read from another thread.
std::future<QString> s_lookup;
bool s_applied = false;

} // namespace

QString gothicFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char* wanted : {"IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "VL Gothic", "TakaoGothic"}) {
        if (families.contains(QString::fromLatin1(wanted)))
            return QString::fromLatin1(wanted);
    }
    return {};
}

void lookUpInBackground()
{
    if (!s_applied && !s_lookup.valid())
        s_lookup = std::async(std::launch::async, gothicFamily);
}

void useAsApplicationFont()
{
    if (std::exchange(s_applied, true))
        return;
    const QString family = s_lookup.valid() ? s_lookup.get() : gothicFamily();
    if (family.isEmpty())
        return;
    QFont font(family);
    font.setPointSize(9);
    QApplication::setFont(font);
    // Until the event loop runs, Qt hands a new application face only to
    // widgets made afterwards: the windows already made are told here.
    QEvent changed(QEvent::ApplicationFontChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        QApplication::sendEvent(window, &changed);
}

} // namespace orvane::japanesefont
