#include "platform/JapaneseFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace orvane::japanesefont {

QString gothicFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char* wanted : {"IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "VL Gothic", "TakaoGothic"}) {
        if (families.contains(QString::fromLatin1(wanted)))
            return QString::fromLatin1(wanted);
    }
    return {};
}

void useAsApplicationFont()
{
    const QString family = gothicFamily();
    if (family.isEmpty())
        return;
    QFont font(family);
    font.setPointSize(9);
    QApplication::setFont(font);
}

} // namespace orvane::japanesefont
