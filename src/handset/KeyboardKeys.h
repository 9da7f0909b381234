#pragma once
// The keyboard as the handset's keys: while the main window is active, a
// key press acts as a click on the keypad or toolbar button it stands for,
// through that button's own handler, and the button shows pressed for a
// moment. The page never gets those keys as well. The address box and a
// text field of the page keep the keys they edit with.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class AddressBar;
class Keypad;
class QAbstractButton;
class QKeyEvent;
class QWidget;

class KeyboardKeys : public QObject {
    Q_OBJECT
public:
    KeyboardKeys(QWidget* window, Keypad* keypad, AddressBar* toolbar);
    ~KeyboardKeys() override;

    // How long a button pressed by a key shows pressed.
    static constexpr int kPressedMs = 150;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a key stands for: a button, keys of the screen, or the address
    // box (neither).
    struct Binding {
        int key;
        Qt::KeyboardModifiers needed; // held, all of them
        Qt::KeyboardModifiers allowed; // may be held besides
        QAbstractButton* button; // null: the address box
        bool repeats; // held down, it acts again and again
        bool editing; // a key that a text field uses itself
        QString screenKeys = {}; // no button: keys sent to the screen
    };

    const Binding* bindingFor(const QKeyEvent& key) const;
    bool windowTakesKeys() const;
    bool textFieldHasFocus() const;
    void press(QAbstractButton* button);
    void focusAddressBox();
    void nameKeysInTooltips(Keypad* keypad);

    QWidget* m_window;
    Keypad* m_keypad;
    AddressBar* m_toolbar;
    QList<Binding> m_bindings;
    QList<int> m_swallowed; // keys whose release the page must not get either
    QPointer<QAbstractButton> m_shownDown;
    QTimer m_release;
};
