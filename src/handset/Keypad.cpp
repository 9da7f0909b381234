#include "handset/Keypad.h"

#include "core/HtmlEntities.h"
#include "handset/KeystrokeInjector.h"
#include "pipeline/WebBrowser.h"
#include "platform/ShiftJisCodec.h"
#include "platform/Twips.h"
#include "state/Global.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

struct DialKey {
    const char* name;
    const char* caption;
    int left;
    int top;
    void (Keypad::*click)(); // the key's own procedure
};

// In slot order: 0-9, "*", "#".
const DialKey kDialKeys[orvane::kAccessKeySlots] = {
    {"Cmd0", "０", 1320, 3240, &Keypad::Cmd0_Click},
    {"Cmd1", "１", 240, 1800, &Keypad::Cmd1_Click},
    {"Cmd2", "２", 1320, 1800, &Keypad::Cmd2_Click},
    {"Cmd3", "３", 2400, 1800, &Keypad::Cmd3_Click},
    {"Cmd4", "４", 240, 2280, &Keypad::Cmd4_Click},
    {"Cmd5", "５", 1320, 2280, &Keypad::Cmd5_Click},
    {"Cmd6", "６", 2400, 2280, &Keypad::Cmd6_Click},
    {"Cmd7", "７", 240, 2760, &Keypad::Cmd7_Click},
    {"Cmd8", "８", 1320, 2760, &Keypad::Cmd8_Click},
    {"Cmd9", "９", 2400, 2760, &Keypad::Cmd9_Click},
    {"CmdL", "＊", 240, 3240, &Keypad::CmdL_Click},
    {"CmdR", "＃", 2400, 3240, &Keypad::CmdR_Click},
};

QPushButton* makeKey(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* key = new QPushButton(QString::fromUtf8(caption), parent);
    key->setObjectName(QString::fromLatin1(name));
    twips::place(key, left, top, 975, 375);
    return key;
}

} // namespace

Keypad::Keypad(WebBrowser* view, KeystrokeInjector* injector, QWidget* parent)
    : QWidget(parent)
    , CmdUp(makeKey(this, "CmdUp", "↑", 1320, 240))
    , LblMode(new QLabel(this))
    , CmdLeft(makeKey(this, "CmdLeft", "←", 240, 720))
    , Cmdi(makeKey(this, "Cmdi", "ｉ", 1320, 720))
    , CmdRight(makeKey(this, "CmdRight", "→", 2400, 720))
    , CmdDown(makeKey(this, "CmdDown", "↓", 1320, 1200))
    , RadScroll(new QRadioButton(QStringLiteral("ｽｸﾛｰﾙ"), this))
    , RadLink(new QRadioButton(QStringLiteral("ﾘﾝｸ"), this))
    , m_view(view)
    , m_injector(injector)
{
    setObjectName(QStringLiteral("GrpBtn"));
    LblMode->setObjectName(QStringLiteral("LblMode"));
    LblMode->setAlignment(Qt::AlignCenter);
    twips::place(LblMode, 2400, 240, 975, 255);
    RadScroll->setObjectName(QStringLiteral("RadScroll"));
    twips::place(RadScroll, 2520, 1200, 855, 255);
    RadLink->setObjectName(QStringLiteral("RadLink"));
    twips::place(RadLink, 2520, 1440, 855, 255);
    RadScroll->setChecked(true);
    // Chosen with the mouse, an option takes no focus: the arrow keys that
    // follow are the handset's, not the option group's, and the mode chosen
    // holds until the user changes it. The Tab key still reaches them.
    RadScroll->setFocusPolicy(Qt::TabFocus);
    RadLink->setFocusPolicy(Qt::TabFocus);

    for (int slot = 0; slot < orvane::kAccessKeySlots; ++slot) {
        const DialKey& k = kDialKeys[slot];
        dialKeys[slot] = makeKey(this, k.name, k.caption, k.left, k.top);
        connect(dialKeys[slot], &QPushButton::clicked, this, k.click);
    }
    connect(CmdUp, &QPushButton::clicked, this, &Keypad::CmdUp_Click);
    connect(CmdDown, &QPushButton::clicked, this, &Keypad::CmdDown_Click);
    connect(Cmdi, &QPushButton::clicked, this, &Keypad::Cmdi_Click);
    connect(CmdLeft, &QPushButton::clicked, this, &Keypad::CmdLeft_Click);
    // Selecting a button, by the user or by the pipeline, sets the mode.
    connect(RadLink, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadLink_Click();
    });
    connect(RadScroll, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadScroll_Click();
    });
}

void Keypad::dialKey_Click(int slot)
{
    const std::string& target = Global.AccessKeyUrl[slot];
    // Kept as the page wrote it; the link goes where its value reads
    // ("?a=1&amp;b=2" to "?a=1&b=2"), as a click on it does.
    if (!target.empty())
        m_view->Navigate(orvane::fromShiftJis(orvane::readEntities(target)));
}

bool Keypad::screenReady() const
{
    // While a page is being fetched the screen is hidden and cannot take keys.
    return m_view->Visible();
}

void Keypad::focusAndSend(const QString& keys)
{
    m_view->SetFocus();
    if (m_injector)
        m_injector->SendKeys(keys);
}

void Keypad::sendScreenKeys(const QString& keys)
{
    if (screenReady())
        focusAndSend(keys);
}

void Keypad::CmdUp_Click()
{
    if (!screenReady())
        return;
    focusAndSend(Global.LinkMode != 0 ? QStringLiteral("+{TAB}") : QStringLiteral("{UP}"));
}

void Keypad::CmdDown_Click()
{
    if (!screenReady())
        return;
    if (Global.LinkMode == 0) {
        focusAndSend(QStringLiteral("{DOWN}"));
        return;
    }
    focusAndSend(QStringLiteral("{TAB}"));
    if (Global.FreshPage == 1) {
        Global.FreshPage = 0;
        focusAndSend(QStringLiteral("{TAB}"));
        focusAndSend(QStringLiteral("+{TAB}"));
    }
}

void Keypad::Cmdi_Click()
{
    if (!screenReady())
        return;
    focusAndSend(QStringLiteral("{ENTER}"));
}

void Keypad::RadLink_Click()
{
    Global.LinkMode = 1;
}

void Keypad::RadScroll_Click()
{
    Global.LinkMode = 0;
}

void Keypad::showLinkMode(short linkMode)
{
    if (linkMode == 0) {
        RadScroll->setChecked(true);
        // Chosen with the mouse, an option takes no focus: the arrow keys that
        // follow are the handset's, not the option group's, and the mode chosen
        // holds until the user changes it. The Tab key still reaches them.
        RadScroll->setFocusPolicy(Qt::TabFocus);
        RadLink->setFocusPolicy(Qt::TabFocus);
        RadLink->setChecked(false);
    } else {
        RadScroll->setChecked(false);
        RadLink->setChecked(true);
    }
}
