/*
 * Builds the version window as a fixed-size gray Qt window laid out in twips. Two white boxed
 * panels and four rules are made first, then labels and address buttons whose texts come from
 * about::kAboutInfo. open() reuses the window that SingleWindow's instance() returns, and makes
 * and places a new one beside the main window only when there is none. Each address button's slot
 * hands a homepage or mailto address to the desktop, with a message to fall back on. Enter presses
 * the focused button, and closing forgets the window, so the next open builds a fresh one.
 */
#include "about/FrmAbout.h"

#include "platform/CaptionFit.h"

#include "about/AboutInfo.h"
#include "platform/DesktopOpen.h"
#include "platform/ScreenPlace.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The window's client area in twips; the constructor turns it into a fixed pixel size.
constexpr int kClientWidth = 7680;
constexpr int kClientHeight = 7695;
// Every label is this tall; only its left, top and width differ.
constexpr int kLabelHeight = 255;
// All eight address buttons share this column and size, so they line up right of the labels. Their
// right edge is 2760 + 4695 = 7455, inside the panels' right edge at 120 + 7455 = 7575.
constexpr int kAddressLeft = 2760;
constexpr int kAddressWidth = 4695;
constexpr int kAddressHeight = 375;

// Where the window opens, measured from the main window's corner.
constexpr double kOffsetLeft = -1000;
// Used with kOffsetLeft. A main window whose corner sits at 3000, 2000 twips gets this one at
// 2000, 2500.
constexpr double kOffsetTop = 500;

// Captions and click handlers both read from this one table, so the address a button shows is the
// one it opens.
const auto& info = about::kAboutInfo;

// The table's strings are UTF-8 and hold Japanese text, so they are decoded as UTF-8 and not as
// Latin-1.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The caption shows the full address after a fixed prefix, and the click opens that same string.
QString homepageCaption(const char* url)
{
    return QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ: ") + text(url);
}

// The caption shows the bare address; only openMail adds the mailto: scheme.
QString mailCaption(const char* address)
{
    return QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ: ") + text(address);
}

// Should the desktop fail to open them, a message on the window says how
// to do it by hand; the window stays as it is.
void openHomepage(QWidget* window, const char* url)
{
    // The three texts feed the fallback message. The last is the address itself, so the message
    // names what to open by hand.
    orvane::desktopopen::open(window, text(url),
        {QStringLiteral("ホームページを開けませんでした。"),
            QStringLiteral(
                "ブラウザがデスクトップに設定されていないようです。次のアドレスをブラウザで開いてください。"),
            text(url)});
}

void openMail(QWidget* window, const char* address)
{
    // The scheme is added here and nowhere else, so the captions and the fallback message keep the
    // bare address.
    orvane::desktopopen::open(window, QStringLiteral("mailto:") + text(address),
        {QStringLiteral("メールを書く画面を開けませんでした。"),
            QStringLiteral(
                "メールソフトがデスクトップに設定されていないようです。次のアドレスにメールソフトから送ってください。"),
            text(address)});
}

// Makes a white box with a one-pixel black frame. Autofill is set so the palette's white is
// painted on this child, instead of the gray parent showing through. Position and size are given
// in twips.
QFrame* makePanel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    twips::place(panel, left, top, width, height);
    return panel;
}

// Makes a one-pixel horizontal line from 240 to 7440 twips. Its height is set straight in pixels,
// so only its position and width go through the twips conversion.
QFrame* makeRule(QWidget* parent, const char* name, int top)
{
    constexpr int left = 240;
    constexpr int right = 7440;
    auto* rule = new QFrame(parent);
    rule->setObjectName(QLatin1String(name));
    rule->setFrameStyle(QFrame::HLine | QFrame::Plain);
    rule->setLineWidth(1);
    rule->setGeometry(twips::toPixels(left), twips::toPixels(top), twips::toPixels(right - left), 1);
    return rule;
}

} // namespace

// A window that is already open is only brought to the front, not moved. Form_Load and its
// placement run once, for a newly made window.
FrmAbout* FrmAbout::open(const QWidget* main)
{
    FrmAbout* about = instance();
    if (!about) {
        about = adopt(new FrmAbout);
        about->Form_Load(main);
    }
    return bringForward(about);
}

// Makes a top-level window with no parent. Listing only the title, system menu and close hints
// under CustomizeWindowHint leaves out the minimize and maximize buttons. The window is deleted on
// close, and its destructor then drops it from the single-window record.
FrmAbout::FrmAbout()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette palette = this->palette();
    // Gray behind the white panels; the autofill below paints it.
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(palette);
    setAutoFillBackground(true);
    // The size is fixed because the layout is absolute: resizing would only show empty space or
    // clip the content.
    setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));

    // Panels first and rules next, so the text sits on top of both.
    Shape1 = makePanel(this, "Shape1", 120, 120, 7455, 1815);
    // Shape2 frames the thanks, below Shape1's program and author block. The rules at 2760, 3960
    // and 5760 split it between the people thanked.
    Shape2 = makePanel(this, "Shape2", 120, 2040, 7455, 5055);
    Line1 = makeRule(this, "Line1", 840);
    Line6 = makeRule(this, "Line6", 2760);
    Line3 = makeRule(this, "Line3", 3960);
    Line4 = makeRule(this, "Line4", 5760);

    // Every label gets the shared height, and is passed to captionfit::tighten only after it has
    // been placed.
    auto label = [this](const char* name, int left, int top, int width, const QString& caption) {
        auto* control = new QLabel(caption, this);
        control->setObjectName(QLatin1String(name));
        twips::place(control, left, top, width, kLabelHeight);
        orvane::captionfit::tighten(control);
        return control;
    };
    // Not auto-default: Enter is handled below for whichever button has focus,
    // and no button answers Escape.
    auto button = [this](const char* name, int left, int top, int width, int height, const QString& caption) {
        auto* control = new QPushButton(caption, this);
        control->setObjectName(QLatin1String(name));
        control->setAutoDefault(false);
        control->setDefault(false);
        twips::place(control, left, top, width, height);
        return control;
    };
    // Address buttons differ only in their top and their caption.
    auto addressButton = [&button](const char* name, int top, const QString& caption) {
        return button(name, kAddressLeft, top, kAddressWidth, kAddressHeight, caption);
    };

    // Made in tab order, which is also the focus order of the buttons.
    CmdOK = button("CmdOK", 6480, 7200, 1095, 375, QStringLiteral("OK"));
    // Labels are made in between the buttons but take no focus, so only the buttons' order counts.
    // Widgets made later are also drawn above the panels and rules made earlier.
    Label1 = label("Label1", 240, 240, 4455, QStringLiteral("「ｉモード」用ホームページをパソコンで見よう"));
    Label2 = label("Label2", 240, 480, 2295, text(info.program));
    Label3 = label("Label3", 240, 960, 2415, text(info.copyright));
    CmdMail1 = addressButton("CmdMail1", 960, mailCaption(info.author.mail));
    CmdHomepage1 = addressButton("CmdHomepage1", 1440, homepageCaption(info.author.homepage));
    Label5 = label("Label5", 240, 1320, 2415, text(info.author.name));
    Label11 = label("Label11", 240, 2160, 7215, QStringLiteral("Special Thanks"));
    CmdMail2 = addressButton("CmdMail2", 2880, mailCaption(info.glyphArtist.mail));
    CmdHomepage2 = addressButton("CmdHomepage2", 3360, homepageCaption(info.glyphArtist.homepage));
    Label4 = label("Label4", 240, 3360, 2415, QStringLiteral("機種依存文字のgif画像ﾃﾞｰﾀを"));
    // The glyph artist's name gets an honorific suffix. The adviser's name at Label9 does not, as
    // Label10 says.
    Label6 = label("Label6", 240, 2880, 2415, text(info.glyphArtist.name) + QStringLiteral("さん"));
    Command1 = addressButton("Command1", 4080, mailCaption(info.mailingList.mail));
    Command2 = addressButton("Command2", 4560, homepageCaption(info.mailingList.homepage));
    Label7 = label("Label7", 240, 4080, 2415, QStringLiteral("携帯電話ｺﾝﾃﾝﾂｸﾘｴｰﾀｰの"));
    Label8 = label("Label8", 240, 4320, 2415, QStringLiteral("ためのメーリングリスト"));
    Command3 = addressButton("Command3", 5880, mailCaption(info.adviser.mail));
    Command4 = addressButton("Command4", 6360, homepageCaption(info.adviser.homepage));
    Label9 = label("Label9", 240, 5880, 2415, text(info.adviser.name));
    Label10 = label("Label10", 240, 6120, 2415, QStringLiteral("(友人の為、敬称は省略)"));
    Label12 = label("Label12", 240, 3600, 2415, QStringLiteral("使わせて頂きました"));
    Label13
        = label("Label13", 240, 4560, 2415, QStringLiteral("『") + text(info.mailingList.name) + QStringLiteral("』"));
    Label14 = label("Label14", 240, 4800, 2415, QStringLiteral("（") + text(info.listOrganiser) + QStringLiteral("）"));
    Label15 = label("Label15", 240, 5160, 2415, QStringLiteral("ｉﾓｰﾄﾞの挙動などに関する"));
    Label16 = label("Label16", 240, 5400, 2415, QStringLiteral("ｱﾄﾞﾊﾞｲｽが非常に助かりました"));
    Label17 = label("Label17", 240, 6480, 2415, QStringLiteral("ｉﾓｰﾄﾞの挙動などに関する"));
    Label18 = label("Label18", 240, 6720, 2415, QStringLiteral("ｱﾄﾞﾊﾞｲｽが非常に助かりました"));

    // Chains the nine buttons in pairs, OK first, so Tab goes from OK down through the address
    // buttons in the order they appear.
    const QList<QWidget*> order
        = {CmdOK, CmdMail1, CmdHomepage1, CmdMail2, CmdHomepage2, Command1, Command2, Command3, Command4};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    // OK has focus from the start, so Enter on a fresh window closes it through keyPressEvent.
    CmdOK->setFocus(Qt::OtherFocusReason);

    // Each button has its own slot. Command1 and Command2 serve the mailing list; Command3 and
    // Command4 serve the adviser.
    connect(CmdOK, &QPushButton::clicked, this, &FrmAbout::CmdOK_Click);
    connect(CmdMail1, &QPushButton::clicked, this, &FrmAbout::CmdMail1_Click);
    connect(CmdHomepage1, &QPushButton::clicked, this, &FrmAbout::CmdHomepage1_Click);
    connect(CmdMail2, &QPushButton::clicked, this, &FrmAbout::CmdMail2_Click);
    connect(CmdHomepage2, &QPushButton::clicked, this, &FrmAbout::CmdHomepage2_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmAbout::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmAbout::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmAbout::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmAbout::Command4_Click);
}

FrmAbout::~FrmAbout()
{
    // Covers a window deleted without a close event; after a close, closeEvent has already
    // forgotten it.
    forget(this);
}

// A null main leaves the window where the system puts it. Otherwise the main window's corner is
// converted to twips, the offsets are added, and the result goes back to pixels for
// screenplace::place.
void FrmAbout::Form_Load(const QWidget* main)
{
    if (!main)
        return;
    const double left = twips::fromPixels(main->x()) + kOffsetLeft;
    const double top = twips::fromPixels(main->y()) + kOffsetTop;
    // Left of the main window, unless that is off the screen.
    orvane::screenplace::place(this, QPoint(twips::toPixels(left), twips::toPixels(top)));
}

void FrmAbout::keyPressEvent(QKeyEvent* event)
{
    // Buttons that are not auto-default leave Enter to us: it presses the
    // focused one, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only an enabled push button is pressed. Enter with anything else focused goes on to the
        // default handling below.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
            focused->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FrmAbout::closeEvent(QCloseEvent* event)
{
    // The base handler accepts the event; only an accepted close forgets the window.
    QWidget::closeEvent(event);
    // Closed is gone: the next open makes and places a new window even
    // before this one's deferred delete has run.
    if (event->isAccepted())
        forget(this);
}

void FrmAbout::CmdOK_Click()
{
    // close() runs closeEvent, and WA_DeleteOnClose then deletes the window.
    close();
}

void FrmAbout::CmdMail1_Click()
{
    openMail(this, info.author.mail);
}

void FrmAbout::CmdHomepage1_Click()
{
    openHomepage(this, info.author.homepage);
}

void FrmAbout::CmdMail2_Click()
{
    openMail(this, info.glyphArtist.mail);
}

void FrmAbout::CmdHomepage2_Click()
{
    openHomepage(this, info.glyphArtist.homepage);
}

void FrmAbout::Command1_Click()
{
    openMail(this, info.mailingList.mail);
}

void FrmAbout::Command2_Click()
{
    openHomepage(this, info.mailingList.homepage);
}

void FrmAbout::Command3_Click()
{
    openMail(this, info.adviser.mail);
}

void FrmAbout::Command4_Click()
{
    openHomepage(this, info.adviser.homepage);
}
