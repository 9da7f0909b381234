#include "handset/KeyboardKeys.h"

#include "handset/AddressBar.h"
#include "handset/Keypad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Digits, "*" and "#" may need Shift on some layouts, come with the keypad
// flag from the numeric keypad, and with Alt from users who knew the
// page's access keys that way: each counts as the plain key.
constexpr Qt::KeyboardModifiers kCharacterExtras = Qt::ShiftModifier | Qt::KeypadModifier | Qt::AltModifier;

} // namespace

KeyboardKeys::KeyboardKeys(QWidget* window, Keypad* keypad, AddressBar* toolbar)
    : QObject(window)
    , m_window(window)
    , m_keypad(keypad)
    , m_toolbar(toolbar)
{
    for (int digit = 0; digit <= 9; ++digit)
        m_bindings.append({Qt::Key_0 + digit, kNone, kCharacterExtras, keypad->dialKeys[digit], false, true});
    m_bindings.append({Qt::Key_Asterisk, kNone, kCharacterExtras, keypad->dialKeys[Keypad::kStarSlot], false, true});
    m_bindings.append({Qt::Key_NumberSign, kNone, kCharacterExtras, keypad->dialKeys[Keypad::kHashSlot], false, true});
    m_bindings.append({Qt::Key_Up, kNone, Qt::KeypadModifier, keypad->CmdUp, true, false});
    m_bindings.append({Qt::Key_Down, kNone, Qt::KeypadModifier, keypad->CmdDown, true, false});
    m_bindings.append({Qt::Key_Return, kNone, kNone, keypad->Cmdi, false, true});
    m_bindings.append({Qt::Key_Enter, kNone, Qt::KeypadModifier, keypad->Cmdi, false, true});
    m_bindings.append({Qt::Key_Space, kNone, kNone, keypad->Cmdi, false, true});
    m_bindings.append({Qt::Key_Backspace, kNone, kNone, keypad->CmdLeft, false, true});
    m_bindings.append({Qt::Key_Left, Qt::AltModifier, Qt::KeypadModifier, keypad->CmdLeft, false, false});
    // Keys a desktop user reaches for on a long page; a text field keeps them.
    m_bindings.append({Qt::Key_PageDown, kNone, Qt::KeypadModifier, nullptr, true, true, QStringLiteral("{PGDN}")});
    m_bindings.append({Qt::Key_PageUp, kNone, Qt::KeypadModifier, nullptr, true, true, QStringLiteral("{PGUP}")});
    m_bindings.append({Qt::Key_Home, kNone, Qt::KeypadModifier, nullptr, false, true, QStringLiteral("{HOME}")});
    m_bindings.append({Qt::Key_End, kNone, Qt::KeypadModifier, nullptr, false, true, QStringLiteral("{END}")});
    m_bindings.append({Qt::Key_F5, kNone, kNone, toolbar->CmdReload, false, false});
    m_bindings.append({Qt::Key_Escape, kNone, kNone, toolbar->CmdStop, false, false});
    m_bindings.append({Qt::Key_L, Qt::ControlModifier, kNone, nullptr, false, false});
    m_bindings.append({Qt::Key_F6, kNone, kNone, nullptr, false, false});

    m_release.setSingleShot(true);
    m_release.setInterval(kPressedMs);
    connect(&m_release, &QTimer::timeout, this, [this] {
        if (m_shownDown)
            m_shownDown->setDown(false);
        m_shownDown = nullptr;
    });
    nameKeysInTooltips(keypad);
    qApp->installEventFilter(this);
}

KeyboardKeys::~KeyboardKeys()
{
    qApp->removeEventFilter(this);
}

void KeyboardKeys::nameKeysInTooltips(Keypad* keypad)
{
    const auto name = [](QAbstractButton* button, const QString& keys) {
        button->setToolTip(QStringLiteral("キーボード: ") + keys);
    };
    for (int digit = 0; digit <= 9; ++digit)
        name(keypad->dialKeys[digit], QString::number(digit));
    name(keypad->dialKeys[Keypad::kStarSlot], QStringLiteral("*"));
    name(keypad->dialKeys[Keypad::kHashSlot], QStringLiteral("#"));
    name(keypad->CmdUp, QStringLiteral("↑"));
    name(keypad->CmdDown, QStringLiteral("↓"));
    name(keypad->Cmdi, QStringLiteral("Enter, Space"));
    name(keypad->CmdLeft, QStringLiteral("Backspace, Alt+←"));
    keypad->CmdRight->setToolTip(QStringLiteral("キーボード: なし"));
    name(m_toolbar->CmdBack, QStringLiteral("Backspace, Alt+←"));
    name(m_toolbar->CmdReload, QStringLiteral("F5"));
    name(m_toolbar->CmdStop, QStringLiteral("Esc"));
    m_toolbar->CmbUrl->setToolTip(QStringLiteral("キーボード: Ctrl+L, F6"));
}

const KeyboardKeys::Binding* KeyboardKeys::bindingFor(const QKeyEvent& key) const
{
    const Qt::KeyboardModifiers held = key.modifiers();
    for (const Binding& b : m_bindings) {
        if (key.key() == b.key && (held & b.needed) == b.needed && !(held & ~(b.needed | b.allowed)))
            return &b;
    }
    return nullptr;
}

bool KeyboardKeys::windowTakesKeys() const
{
    // Not while a menu, a list that has dropped down or a dialog has them.
    return QApplication::activeWindow() == m_window && !QApplication::activePopupWidget()
        && !QApplication::activeModalWidget();
}

bool KeyboardKeys::textFieldHasFocus() const
{
    // The engine reports a focused text field of the page as the toolkit's
    // own text widgets do: as taking input.
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    if (focused->testAttribute(Qt::WA_InputMethodEnabled))
        return true;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focused, &query);
    return query.value(Qt::ImEnabled).toBool();
}

bool KeyboardKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Key events reach the window first, then the focused widget: take
    // them at whichever of this window's comes first.
    const bool ours = watched == m_window->windowHandle()
        || (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window);
    if (!ours)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        // The page saw no press of these keys; it sees no release either.
        if (!key->isAutoRepeat() && m_swallowed.removeAll(key->key()) > 0)
            return true;
        return key->isAutoRepeat() && m_swallowed.contains(key->key());
    }
    if (!windowTakesKeys())
        return false;
    const Binding* binding = bindingFor(*key);
    if (!binding)
        return false;

    // The widget the key is for: the focused one, unless it was sent to
    // another one of this window directly.
    QWidget* target = watched->isWidgetType() ? static_cast<QWidget*>(watched) : QApplication::focusWidget();
    const bool inAddressBox = target && (target == m_toolbar->CmbUrl || m_toolbar->CmbUrl->isAncestorOf(target));
    if (binding->button == nullptr && binding->screenKeys.isEmpty()) {
        // Ctrl+L and F6 reach the address box from anywhere, itself included.
        m_swallowed.append(key->key());
        focusAddressBox();
        return true;
    }
    // Text fields keep the keys they edit with; the address box keeps the
    // arrows too, for its history. Reload, stop and back act from there.
    const bool upOrDown = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if (inAddressBox && (binding->editing || upOrDown))
        return false;
    if (binding->editing && textFieldHasFocus())
        return false;
    // A focused button is pressed by Space, and option buttons move between
    // themselves by the arrows, as everywhere on the desktop.
    if (key->key() == Qt::Key_Space && qobject_cast<QAbstractButton*>(target))
        return false;
    if (upOrDown && qobject_cast<QRadioButton*>(target))
        return false;

    if (!key->isAutoRepeat())
        m_swallowed.append(key->key());
    if (key->isAutoRepeat() && !binding->repeats)
        return true;
    if (binding->button)
        press(binding->button);
    else
        m_keypad->sendScreenKeys(binding->screenKeys);
    return true;
}

void KeyboardKeys::press(QAbstractButton* button)
{
    if (m_shownDown && m_shownDown != button)
        m_shownDown->setDown(false);
    QPointer<QAbstractButton> guard(button);
    // The same handler as a mouse click, at once: a key pressed twice acts
    // twice, however quickly.
    button->click();
    if (!guard)
        return;
    button->setDown(true);
    m_shownDown = button;
    m_release.start();
}

void KeyboardKeys::focusAddressBox()
{
    QComboBox* box = m_toolbar->CmbUrl;
    box->setFocus(Qt::ShortcutFocusReason);
    if (box->lineEdit())
        box->lineEdit()->selectAll();
}
