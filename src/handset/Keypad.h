#pragma once
// The handset's keys: twelve dial keys that follow the page's access keys,
// the cursor cross with the select key, and the link / scroll mode choice.

#include "core/PageConverter.h"

#include <QWidget>

#include <array>

class KeystrokeInjector;
class QLabel;
class QPushButton;
class QRadioButton;
class WebBrowser;

class Keypad : public QWidget {
    Q_OBJECT
public:
    Keypad(WebBrowser* view, KeystrokeInjector* injector, QWidget* parent = nullptr);

    QPushButton* CmdUp;
    QLabel* LblMode;
    QPushButton* CmdLeft;
    QPushButton* Cmdi;
    QPushButton* CmdRight;
    QPushButton* CmdDown;
    QRadioButton* RadScroll;
    QRadioButton* RadLink;
    // The access-key slots of the two keys after the digits 0-9.
    static constexpr int kStarSlot = 10; // "*", CmdL
    static constexpr int kHashSlot = 11; // "#", CmdR

    // Dial keys by access-key slot: "0"-"9", then "*" (CmdL) and "#" (CmdR).
    std::array<QPushButton*, orvane::kAccessKeySlots> dialKeys;

    void setInjector(KeystrokeInjector* injector) { m_injector = injector; }

public slots:
    void dialKey_Click(int slot);
    void Cmd0_Click() { dialKey_Click(0); }
    void Cmd1_Click() { dialKey_Click(1); }
    void Cmd2_Click() { dialKey_Click(2); }
    void Cmd3_Click() { dialKey_Click(3); }
    void Cmd4_Click() { dialKey_Click(4); }
    void Cmd5_Click() { dialKey_Click(5); }
    void Cmd6_Click() { dialKey_Click(6); }
    void Cmd7_Click() { dialKey_Click(7); }
    void Cmd8_Click() { dialKey_Click(8); }
    void Cmd9_Click() { dialKey_Click(9); }
    void CmdL_Click() { dialKey_Click(kStarSlot); }
    void CmdR_Click() { dialKey_Click(kHashSlot); }
    void CmdUp_Click();
    void CmdDown_Click();
    void Cmdi_Click();
    void RadLink_Click();
    void RadScroll_Click();

    // Selects the option button that matches the page's link mode.
    void showLinkMode(short linkMode);
    // Keys the handset had no button for (PageDown, Home, ...), sent to
    // the screen as its own keys are.
    void sendScreenKeys(const QString& keys);

    // The left cursor key goes back like the toolbar's back button.
    void CmdLeft_Click() { emit backWanted(); }

signals:
    void backWanted();

private:
    bool screenReady() const;
    void focusAndSend(const QString& keys);

    WebBrowser* m_view;
    KeystrokeInjector* m_injector;
};
