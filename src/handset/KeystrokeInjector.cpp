#include "KeystrokeInjector.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

struct KeyStroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

bool parse(const QString& keys, KeyStroke& stroke)
{
    QString name = keys;
    stroke.modifiers = Qt::NoModifier;
    if (name.startsWith(QLatin1Char('+'))) {
        stroke.modifiers = Qt::ShiftModifier;
        name.remove(0, 1);
    }
    if (name == QLatin1String("{TAB}")) {
        stroke.key = stroke.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
        stroke.text = stroke.modifiers ? QString() : QStringLiteral("\t");
    } else if (name == QLatin1String("{UP}")) {
        stroke.key = Qt::Key_Up;
    } else if (name == QLatin1String("{DOWN}")) {
        stroke.key = Qt::Key_Down;
    } else if (name == QLatin1String("{ENTER}")) {
        stroke.key = Qt::Key_Return;
        stroke.text = QStringLiteral("\r");
    } else {
        return false;
    }
    return true;
}

} // namespace

void KeystrokeInjector::SendKeys(const QString& keys)
{
    KeyStroke stroke;
    if (!m_target || !parse(keys, stroke))
        return;
    QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text));
    QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text));
}
