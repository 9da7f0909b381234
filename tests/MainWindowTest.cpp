// The main window as laid out: controls, captions, menu, tab order.

#include "state/Global.h"
#include "platform/Shell.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "handset/Keypad.h"
#include "pipeline/WebBrowser.h"
#include "support/FakeOpener.h"
#include "support/GuiTest.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>

using orvane::test::Sandbox;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void windowAndInitialState();
    void menuTree();
    void tabOrderRunsAcrossGroups();
    void modelsResizeAroundTheScreen();
    void helpOpensTheDocumentOrSaysSo();
    void helpSaysHowToOpenItWhenTheDesktopCannot_data();
    void helpSaysHowToOpenItWhenTheDesktopCannot();
};

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

} // namespace

void MainWindowTest::controlsSitWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    const struct {
        const char* name;
        const char* container;
        int l, t, w, h;
        const char* caption;
    } rows[] = {
        {"GrpToolbar", "", 120, 120, 3615, 975, ""},
        {"CmdBack", "GrpToolbar", 120, 120, 495, 375, "戻る"},
        {"CmdReload", "GrpToolbar", 720, 120, 855, 375, "ﾘﾛｰﾄﾞ"},
        {"CmdStop", "GrpToolbar", 1680, 120, 615, 375, "停止"},
        {"CmbUrl", "GrpToolbar", 120, 600, 2655, 300, ""},
        {"CmdUrl", "GrpToolbar", 2880, 615, 630, 285, "Go"},
        {"CmdList", "", 2520, 240, 1095, 375, "ﾌﾞｯｸﾏｰｸ"},
        {"GrpBody", "", 120, 1200, 3615, 2655, ""},
        {"WebBrowser", "GrpBody", 120, 120, 3375, 2415, ""},
        {"GrpBtn", "", 120, 3960, 3615, 3735, ""},
        {"CmdUp", "GrpBtn", 1320, 240, 975, 375, "↑"},
        {"LblMode", "GrpBtn", 2400, 240, 975, 255, ""},
        {"CmdLeft", "GrpBtn", 240, 720, 975, 375, "←"},
        {"Cmdi", "GrpBtn", 1320, 720, 975, 375, "ｉ"},
        {"CmdRight", "GrpBtn", 2400, 720, 975, 375, "→"},
        {"CmdDown", "GrpBtn", 1320, 1200, 975, 375, "↓"},
        {"RadScroll", "GrpBtn", 2520, 1200, 855, 255, "ｽｸﾛｰﾙ"},
        {"RadLink", "GrpBtn", 2520, 1440, 855, 255, "ﾘﾝｸ"},
        {"Cmd1", "GrpBtn", 240, 1800, 975, 375, "１"},
        {"Cmd2", "GrpBtn", 1320, 1800, 975, 375, "２"},
        {"Cmd3", "GrpBtn", 2400, 1800, 975, 375, "３"},
        {"Cmd4", "GrpBtn", 240, 2280, 975, 375, "４"},
        {"Cmd5", "GrpBtn", 1320, 2280, 975, 375, "５"},
        {"Cmd6", "GrpBtn", 2400, 2280, 975, 375, "６"},
        {"Cmd7", "GrpBtn", 240, 2760, 975, 375, "７"},
        {"Cmd8", "GrpBtn", 1320, 2760, 975, 375, "８"},
        {"Cmd9", "GrpBtn", 2400, 2760, 975, 375, "９"},
        {"CmdL", "GrpBtn", 240, 3240, 975, 375, "＊"},
        {"Cmd0", "GrpBtn", 1320, 3240, 975, 375, "０"},
        {"CmdR", "GrpBtn", 2400, 3240, 975, 375, "＃"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.container)
                              << twipsRect(r.l, r.t, r.w, r.h) << QString::fromUtf8(r.caption);
}

void MainWindowTest::controlsSitWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    Sandbox sandbox;
    FrmMain window;
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), rect);
    QCOMPARE(control->parentWidget()->objectName(), container.isEmpty() ? QString() : container);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), caption);
    QVERIFY(control->isEnabled());
}

void MainWindowTest::windowAndInitialState()
{
    Sandbox sandbox;
    FrmMain window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("orvane"));
    QCOMPARE(window.centralWidget()->size(), QSize(255, 520)); // 3825 x 7800 twips
    QCOMPARE(window.minimumSize(), window.maximumSize());       // no resizing
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(224, 224, 224));
    QVERIFY(window.GrpBtn->RadScroll->isChecked());
    QVERIFY(!window.GrpBtn->RadLink->isChecked());
    QCOMPARE(window.GrpBtn->LblMode->text(), QString());
    QCOMPARE(window.GrpBtn->LblMode->alignment(), Qt::AlignCenter);
    QCOMPARE(window.GrpToolbar->text(), QString());
    QCOMPARE(window.GrpToolbar->historyCount(), 0);
    QVERIFY(window.browser()->Visible());
    QVERIFY(window.GrpToolbar->CmbUrl->isEditable());
}

void MainWindowTest::menuTree()
{
    Sandbox sandbox;
    FrmMain window;
    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("ﾌｧｲﾙ(&F)"), {QStringLiteral("終了(&X)")}},
        {QStringLiteral("機種(&T)"),
            {QStringLiteral("D501i/F501i (8x6)(&D)"), QStringLiteral("P501i(8x9)(&P)"), QStringLiteral("N501i(10x10)(&N)")}},
        {QStringLiteral("表示(&V)"), {QStringLiteral("ページ情報(&I)"), QStringLiteral("ソース表示(&S)")}},
        {QStringLiteral("ﾍﾙﾌﾟ(&H)"), {QStringLiteral("使い方の説明(&H)"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)")}},
    };
    const QList<QAction*> titles = window.menuBar()->actions();
    QCOMPARE(titles.size(), expected.size());
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(titles[i]->text(), expected[i].first);
        QStringList entries;
        for (QAction* action : titles[i]->menu()->actions()) {
            QVERIFY(!action->isSeparator());
            QVERIFY(!action->isCheckable());
            QVERIFY(action->shortcut().isEmpty());
            QVERIFY(action->isEnabled());
            entries << action->text();
        }
        QCOMPARE(entries, expected[i].second);
    }
}

void MainWindowTest::tabOrderRunsAcrossGroups()
{
    Sandbox sandbox;
    FrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The option buttons are one stop, at the selected one.
    const QStringList expected = {
        "CmdUp", "CmdLeft", "CmdRight", "CmdUrl", "CmdReload", "CmdBack", "CmbUrl", "WebBrowser", "CmdDown",
        "Cmd1", "Cmd2", "Cmd3", "Cmd4", "Cmd5", "Cmd6", "Cmd7", "Cmd8", "Cmd9", "Cmd0", "CmdL", "CmdR", "Cmdi",
        "CmdStop", "RadScroll", "CmdList",
    };
    // The screen and the address box hold the focus in inner widgets.
    const auto focusedName = [&] {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return QString();
        if (window.browser()->isAncestorOf(w))
            return QStringLiteral("WebBrowser");
        if (window.GrpToolbar->CmbUrl->isAncestorOf(w))
            return QStringLiteral("CmbUrl");
        return w->objectName();
    };
    QCOMPARE(focusedName(), expected.first());
    // Round and round, both ways; the screen hands the focus on a moment later.
    for (const bool forward : {true, false}) {
        int at = 0;
        for (int step = 0; step < expected.size(); ++step) {
            // Shift+Tab arrives as the keyboard sends it: Backtab with Shift held.
            if (forward)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            at = (at + (forward ? 1 : expected.size() - 1)) % expected.size();
            QTRY_COMPARE(focusedName(), expected[at]);
        }
    }
}

void MainWindowTest::modelsResizeAroundTheScreen()
{
    Sandbox sandbox;
    FrmMain window;
    window.GrpToolbar->setAddressText(QStringLiteral("http://kept.example/"));
    const struct {
        void (FrmMain::*click)();
        int sizeMode;
        const char* label;
        QSize client;
        QSize body;
        QSize screen;
        int keypadTop;
        int keypadWidth;
    } rows[] = {
        {&FrmMain::IDM_N_Click, 2, "N501i", {4425 / 15, 9135 / 15}, {281, 265}, {265, 249}, 352, 281},
        {&FrmMain::IDM_DF_Click, 0, "D501i/F501i", {255, 520}, {241, 177}, {225, 161}, 264, 241},
        {&FrmMain::IDM_P_Click, 1, "P501i", {255, 585}, {241, 241}, {225, 225}, 328, 241},
        {&FrmMain::IDM_P_Click, 1, "P501i", {255, 585}, {241, 241}, {225, 225}, 328, 241},
    };
    const QRect cmdUp = window.GrpBtn->CmdUp->geometry();
    for (const auto& row : rows) {
        (window.*row.click)();
        QCOMPARE(Global.SizeMode.toInt(), row.sizeMode);
        QCOMPARE(window.GrpBtn->LblMode->text(), QString::fromLatin1(row.label));
        QCOMPARE(window.centralWidget()->size(), row.client);
        QCOMPARE(window.GrpBody->size(), row.body);
        QCOMPARE(window.browser()->size(), row.screen);
        QCOMPARE(window.GrpBtn->y(), row.keypadTop);
        QCOMPARE(window.GrpBtn->width(), row.keypadWidth);
        QCOMPARE(window.GrpBtn->CmdUp->geometry(), cmdUp);
        QCOMPARE(window.GrpToolbar->text(), QStringLiteral("http://kept.example/"));
    }
}

void MainWindowTest::helpOpensTheDocumentOrSaysSo()
{
    Sandbox sandbox;
    FrmMain window;
    QStringList opened;
    Shell::setOpener([&](const QString& target) { opened << target; return true; });

    // A copy in the current directory is opened by its bare name.
    QFile local(sandbox.filePath(QStringLiteral("orvane.htm")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.close();
    window.IDM_EASYHELP_Click();
    QCOMPARE(opened, QStringList{QStringLiteral("orvane.htm")});

    // Without it, the installed copy.
    QFile::remove(local.fileName());
    opened.clear();
    window.IDM_EASYHELP_Click();
    QCOMPARE(opened.size(), 1);
    const QString installed = opened.first();
    QVERIFY(installed.endsWith(QStringLiteral("/orvane.htm")));
    QVERIFY(QFileInfo(installed).isAbsolute());
    // The answers come after the call; opened, nothing is said.
    QCoreApplication::sendPostedEvents();
    QVERIFY(orvane::test::visibleMessages().isEmpty());

    // Nothing can open it: a message that does not block, and on we go.
    Shell::setOpener([](const QString&) { return false; });
    window.IDM_EASYHELP_Click();
    QCoreApplication::sendPostedEvents();
    const QList<QMessageBox*> boxes = orvane::test::visibleMessages();
    QCOMPARE(boxes.size(), 1);
    QMessageBox* box = boxes.last();
    QVERIFY(!box->isModal());
    QCOMPARE(box->parentWidget(), &window);
    QVERIFY2(orvane::test::showsCopyable(box, installed), qPrintable(box->text()));
    box->close();
    Shell::setOpener({});
}

void MainWindowTest::helpSaysHowToOpenItWhenTheDesktopCannot_data()
{
    QTest::addColumn<int>("exitStatus"); // of xdg-open; -1: there is none
    QTest::newRow("xdg-open has no method") << 3;
    QTest::newRow("no xdg-open") << -1;
}

// The desktop's own opener, run for real: one that fails, or none at all.
void MainWindowTest::helpSaysHowToOpenItWhenTheDesktopCannot()
{
    QFETCH(int, exitStatus);
    Shell::setOpener({});
    Sandbox sandbox;
    FrmMain window;
    window.show();
    QFile local(sandbox.filePath(QStringLiteral("orvane.htm")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.close();
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("orvane.htm"));

    orvane::test::FakeOpener opener(exitStatus < 0 ? std::nullopt : std::optional<int>(exitStatus));
    QVERIFY(opener.isValid());
    window.IDM_EASYHELP_Click();
    QTRY_VERIFY_WITH_TIMEOUT(!orvane::test::visibleMessages().isEmpty(), 20000);
    if (exitStatus >= 0)
        QCOMPARE(opener.arguments(), path.toUtf8() + '\n');

    QMessageBox* box = orvane::test::visibleMessages().last();
    QVERIFY(box->isWindow());
    QCOMPARE(box->windowTitle(), QStringLiteral("orvane"));
    QCOMPARE(box->parentWidget(), &window);
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY2(box->text().contains(QStringLiteral("使い方の説明")), qPrintable(box->text()));
    QVERIFY2(orvane::test::showsCopyable(box, path), qPrintable(box->text()));
    QVERIFY(window.isVisible());
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ORVANE_GUI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
