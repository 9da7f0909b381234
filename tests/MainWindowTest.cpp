// The main window as laid out: controls, captions, menu, tab order.

#include "handset/AddressBar.h"
#include "handset/FrmArchive.h"
#include "handset/FrmMain.h"
#include "handset/Keypad.h"
#include "pipeline/WebBrowser.h"
#include "platform/Shell.h"
#include "state/Global.h"
#include "support/FakeOpener.h"
#include "support/GuiTest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

using orvane::test::Sandbox;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test feeds each row of a _data slot to the slot of the same name.
    void controlsSitWhereLaidOut_data();
    void controlsSitWhereLaidOut();
    void windowAndInitialState();
    void menuTree();
    void tabOrderRunsAcrossGroups();
    void modelsResizeAroundTheScreen();
    void helpOpensTheDocumentOrSaysSo();
    void helpSaysHowToOpenItWhenTheDesktopCannot_data();
    void helpSaysHowToOpenItWhenTheDesktopCannot();
    void archiveDialogTakesWhatAnArchiveAnswers_data();
    void archiveDialogTakesWhatAnArchiveAnswers();
};

namespace {

// Turns a twips rectangle into pixels at 15 twips to the pixel, rounding x, y, width and height
// each on its own; CmdUrl's {2880, 615, 630, 285} gives (192, 41, 42, 19).
QRect twipsRect(const QRect& twips)
{
    return QRect(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0), qRound(twips.width() / 15.0),
        qRound(twips.height() / 15.0));
}

} // namespace

void MainWindowTest::controlsSitWhereLaidOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    // container is the object name of the control's parent; an empty one means the parent has no
    // object name, as for the four rows placed straight on the window.
    const struct {
        const char* name;
        const char* container;
        QRect twips; // left, top, width, height
        const char* caption;
    } rows[] = {
        {.name = "GrpToolbar", .container = "", .twips = {120, 120, 3615, 975}, .caption = ""},
        {.name = "CmdBack", .container = "GrpToolbar", .twips = {120, 120, 495, 375}, .caption = "戻る"},
        {.name = "CmdReload", .container = "GrpToolbar", .twips = {720, 120, 855, 375}, .caption = "ﾘﾛｰﾄﾞ"},
        {.name = "CmdStop", .container = "GrpToolbar", .twips = {1680, 120, 615, 375}, .caption = "停止"},
        {.name = "CmbUrl", .container = "GrpToolbar", .twips = {120, 600, 2655, 300}, .caption = ""},
        {.name = "CmdUrl", .container = "GrpToolbar", .twips = {2880, 615, 630, 285}, .caption = "Go"},
        {.name = "CmdList", .container = "", .twips = {2520, 240, 1095, 375}, .caption = "ﾌﾞｯｸﾏｰｸ"},
        {.name = "GrpBody", .container = "", .twips = {120, 1200, 3615, 2655}, .caption = ""},
        {.name = "WebBrowser", .container = "GrpBody", .twips = {120, 120, 3375, 2415}, .caption = ""},
        {.name = "GrpBtn", .container = "", .twips = {120, 3960, 3615, 3735}, .caption = ""},
        {.name = "CmdUp", .container = "GrpBtn", .twips = {1320, 240, 975, 375}, .caption = "↑"},
        {.name = "LblMode", .container = "GrpBtn", .twips = {2400, 240, 975, 255}, .caption = ""},
        {.name = "CmdLeft", .container = "GrpBtn", .twips = {240, 720, 975, 375}, .caption = "←"},
        {.name = "Cmdi", .container = "GrpBtn", .twips = {1320, 720, 975, 375}, .caption = "ｉ"},
        {.name = "CmdRight", .container = "GrpBtn", .twips = {2400, 720, 975, 375}, .caption = "→"},
        {.name = "CmdDown", .container = "GrpBtn", .twips = {1320, 1200, 975, 375}, .caption = "↓"},
        {.name = "RadScroll", .container = "GrpBtn", .twips = {2520, 1200, 855, 255}, .caption = "ｽｸﾛｰﾙ"},
        {.name = "RadLink", .container = "GrpBtn", .twips = {2520, 1440, 855, 255}, .caption = "ﾘﾝｸ"},
        {.name = "Cmd1", .container = "GrpBtn", .twips = {240, 1800, 975, 375}, .caption = "１"},
        {.name = "Cmd2", .container = "GrpBtn", .twips = {1320, 1800, 975, 375}, .caption = "２"},
        {.name = "Cmd3", .container = "GrpBtn", .twips = {2400, 1800, 975, 375}, .caption = "３"},
        {.name = "Cmd4", .container = "GrpBtn", .twips = {240, 2280, 975, 375}, .caption = "４"},
        {.name = "Cmd5", .container = "GrpBtn", .twips = {1320, 2280, 975, 375}, .caption = "５"},
        {.name = "Cmd6", .container = "GrpBtn", .twips = {2400, 2280, 975, 375}, .caption = "６"},
        {.name = "Cmd7", .container = "GrpBtn", .twips = {240, 2760, 975, 375}, .caption = "７"},
        {.name = "Cmd8", .container = "GrpBtn", .twips = {1320, 2760, 975, 375}, .caption = "８"},
        {.name = "Cmd9", .container = "GrpBtn", .twips = {2400, 2760, 975, 375}, .caption = "９"},
        {.name = "CmdL", .container = "GrpBtn", .twips = {240, 3240, 975, 375}, .caption = "＊"},
        {.name = "Cmd0", .container = "GrpBtn", .twips = {1320, 3240, 975, 375}, .caption = "０"},
        {.name = "CmdR", .container = "GrpBtn", .twips = {2400, 3240, 975, 375}, .caption = "＃"},
    };
    // Rows are named after their controls, so a failure names the control; captions are UTF-8 in
    // the source, hence fromUtf8.
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.container) << twipsRect(r.twips)
                              << QString::fromUtf8(r.caption);
}

void MainWindowTest::controlsSitWhereLaidOut()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    Sandbox sandbox;
    FrmMain window;
    // findChild searches every descendant by object name, so controls inside the groups are found
    // too.
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), rect);
    QCOMPARE(control->parentWidget()->objectName(), container.isEmpty() ? QString() : container);
    // Only buttons and labels have a caption to compare; for the other widgets the row's empty
    // caption is not checked.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), caption);
    // Every laid-out control starts enabled.
    QVERIFY(control->isEnabled());
}

void MainWindowTest::windowAndInitialState()
{
    Sandbox sandbox;
    FrmMain window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("orvane"));
    QCOMPARE(window.centralWidget()->size(), QSize(255, 520)); // 3825 x 7800 twips
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(window.minimumSize(), window.maximumSize()); // no resizing
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(224, 224, 224));
    // At start the scroll option is selected, the model label is empty and the address box has
    // neither text nor history.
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
        {QStringLiteral("ﾌｧｲﾙ(&F)"),
            {QStringLiteral("ホーム(&H)"), QStringLiteral("アーカイブから見る(&A)..."),
                QStringLiteral("フォルダを開く(&O)..."), QStringLiteral("WARC ファイルを開く(&W)..."),
                QStringLiteral("ライブのウェブに戻る(&L)"), QStringLiteral("終了(&X)")}},
        {QStringLiteral("機種(&T)"),
            {QStringLiteral("D501i/F501i (8x6)(&D)"), QStringLiteral("P501i(8x9)(&P)"),
                QStringLiteral("N501i(10x10)(&N)")}},
        {QStringLiteral("表示(&V)"),
            {QStringLiteral("ページ情報(&I)"), QStringLiteral("ソース表示(&S)"), QStringLiteral("実機表示(&D)")}},
        {QStringLiteral("ﾍﾙﾌﾟ(&H)"), {QStringLiteral("使い方の説明(&H)"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)")}},
    };
    // Each top-level action of the menu bar is one menu title, in order.
    const QList<QAction*> titles = window.menuBar()->actions();
    QCOMPARE(titles.size(), expected.size());
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(titles[i]->text(), expected[i].first);
        QStringList entries;
        // Separators are passed over, so entries are compared by text alone.
        for (QAction* action : titles[i]->menu()->actions()) {
            if (action->isSeparator())
                continue; // after ホーム, before 終了 and 実機表示
            // The exit entry must come straight after a separator: the action before it in the
            // same menu is checked.
            QVERIFY(action->text() != QStringLiteral("終了(&X)")
                || titles[i]->menu()->actions().at(titles[i]->menu()->actions().indexOf(action) - 1)->isSeparator());
            // Only the models and 実機表示 carry a check mark.
            QCOMPARE(action->isCheckable(), i == 1 || action->text() == QStringLiteral("実機表示(&D)"));
            // Only ホーム has a key of its own; the others go by their letters.
            QCOMPARE(action->shortcut(),
                action->text() == QStringLiteral("ホーム(&H)") ? QKeySequence(Qt::ALT | Qt::Key_Home) : QKeySequence());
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
    // Keys go to the focus widget, which needs the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The option buttons are one stop, at the selected one.
    const QStringList expected = {
        "CmdUp",
        "CmdLeft",
        "CmdRight",
        "CmdUrl",
        "CmdReload",
        "CmdBack",
        "CmbUrl",
        "WebBrowser",
        "CmdDown",
        "Cmd1",
        "Cmd2",
        "Cmd3",
        "Cmd4",
        "Cmd5",
        "Cmd6",
        "Cmd7",
        "Cmd8",
        "Cmd9",
        "Cmd0",
        "CmdL",
        "CmdR",
        "Cmdi",
        "CmdStop",
        "RadScroll",
        "CmdList",
    };
    // The screen and the address box hold the focus in inner widgets.
    const auto focusedName = [&] {
        // Maps the focus widget to a row name; the inner widgets of the screen and the address box
        // are reported under their owners.
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return QString();
        if (window.browser()->isAncestorOf(w))
            return QStringLiteral("WebBrowser");
        if (window.GrpToolbar->CmbUrl->isAncestorOf(w))
            return QStringLiteral("CmbUrl");
        return w->objectName();
    };
    // Focus starts at CmdUp, the first stop.
    QCOMPARE(focusedName(), expected.first());
    // Round and round, both ways; the screen hands the focus on a moment later.
    for (const bool forward : {true, false}) {
        // Each direction makes one full turn of the 25 stops, so the backward turn also starts
        // from CmdUp.
        int at = 0;
        for (int step = 0; step < expected.size(); ++step) {
            // Shift+Tab arrives as the keyboard sends it: Backtab with Shift held.
            if (forward)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            // Going back adds size - 1, which is -1 modulo the size: from 0 it gives (0 + 24) % 25
            // = 24, CmdList.
            at = (at + (forward ? 1 : expected.size() - 1)) % expected.size();
            QTRY_COMPARE(focusedName(), expected[at]);
        }
    }
}

void MainWindowTest::modelsResizeAroundTheScreen()
{
    Sandbox sandbox;
    FrmMain window;
    // The address is set before any model change so each row can show the change leaves it alone.
    window.GrpToolbar->setAddressText(QStringLiteral("http://kept.example/"));
    // N gives a client of 4425 / 15 by 9135 / 15, that is 295 by 609; P is repeated so choosing
    // the model in use must give the same layout. In every row the screen is 16 pixels smaller
    // than the body each way, the keypad is as wide as the body, and keypadTop is the body height
    // plus 87, as in 177 + 87 = 264.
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
        {.click = &FrmMain::IDM_N_Click,
            .sizeMode = 2,
            .label = "N501i",
            .client = {4425 / 15, 9135 / 15},
            .body = {281, 265},
            .screen = {265, 249},
            .keypadTop = 352,
            .keypadWidth = 281},
        {.click = &FrmMain::IDM_DF_Click,
            .sizeMode = 0,
            .label = "D501i/F501i",
            .client = {255, 520},
            .body = {241, 177},
            .screen = {225, 161},
            .keypadTop = 264,
            .keypadWidth = 241},
        {.click = &FrmMain::IDM_P_Click,
            .sizeMode = 1,
            .label = "P501i",
            .client = {255, 585},
            .body = {241, 241},
            .screen = {225, 225},
            .keypadTop = 328,
            .keypadWidth = 241},
        {.click = &FrmMain::IDM_P_Click,
            .sizeMode = 1,
            .label = "P501i",
            .client = {255, 585},
            .body = {241, 241},
            .screen = {225, 225},
            .keypadTop = 328,
            .keypadWidth = 241},
    };
    // Taken before any change; the geometry is relative to GrpBtn, so comparing it in each row
    // shows the keypad's inside stays put while the keypad itself moves.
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
    // The replacement opener records every target and reports success, so no real program is
    // started.
    Shell::setOpener([&](const QString& target) {
        opened << target;
        return true;
    });

    // A copy in the current directory is opened by its bare name.
    QFile local(sandbox.filePath(QStringLiteral("orvane.htm")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.close();
    window.IDM_EASYHELP_Click();
    // With the file present, only the bare name is handed over.
    QCOMPARE(opened, QStringList {QStringLiteral("orvane.htm")});

    // Without it, the installed copy.
    QFile::remove(local.fileName());
    opened.clear();
    window.IDM_EASYHELP_Click();
    QCOMPARE(opened.size(), 1);
    const QString installed = opened.first();
    // The installed copy is asked for by an absolute path ending in /orvane.htm; that path is kept
    // as the text the failure message must show.
    QVERIFY(installed.endsWith(QStringLiteral("/orvane.htm")));
    QVERIFY(QFileInfo(installed).isAbsolute());
    // The answers come after the call; opened, nothing is said.
    QCoreApplication::sendPostedEvents();
    QVERIFY(orvane::test::visibleMessages().isEmpty());

    // Nothing can open it: a message that does not block, and on we go.
    Shell::setOpener([](const QString&) { return false; });
    // The opener now reports failure, so the handler must say so in a message.
    window.IDM_EASYHELP_Click();
    QCoreApplication::sendPostedEvents();
    const QList<QMessageBox*> boxes = orvane::test::visibleMessages();
    QCOMPARE(boxes.size(), 1);
    QMessageBox* box = boxes.last();
    // The message does not block, belongs to the main window and shows the installed path in a
    // form that can be copied.
    QVERIFY(!box->isModal());
    QCOMPARE(box->parentWidget(), &window);
    QVERIFY2(orvane::test::showsCopyable(box, installed), qPrintable(box->text()));
    box->close();
    // An empty opener leaves opening to the desktop, as the next test relies on.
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
    // Cleared first, so the desktop's own opener is what runs.
    Shell::setOpener({});
    Sandbox sandbox;
    FrmMain window;
    window.show();
    QFile local(sandbox.filePath(QStringLiteral("orvane.htm")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.close();
    // The absolute path expected both in the message and as the opener's argument.
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("orvane.htm"));

    // nullopt sets up no opener at all; otherwise one that exits with the given status.
    orvane::test::FakeOpener opener(exitStatus < 0 ? std::nullopt : std::optional<int>(exitStatus));
    QVERIFY(opener.isValid());
    window.IDM_EASYHELP_Click();
    // A real process runs, so the message is awaited for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!orvane::test::visibleMessages().isEmpty(), 20000);
    // The fake opener records its argument as the path in UTF-8 followed by a newline; with no
    // opener there is nothing to record.
    if (exitStatus >= 0)
        QCOMPARE(opener.arguments(), path.toUtf8() + '\n');

    QMessageBox* box = orvane::test::visibleMessages().last();
    QVERIFY(box->isWindow());
    QCOMPARE(box->windowTitle(), QStringLiteral("orvane"));
    QCOMPARE(box->parentWidget(), &window);
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // WA_DeleteOnClose makes closing schedule the box's deletion.
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY2(box->text().contains(QStringLiteral("使い方の説明")), qPrintable(box->text()));
    QVERIFY2(orvane::test::showsCopyable(box, path), qPrintable(box->text()));
    QVERIFY(window.isVisible());
    box->close();
    // Runs that scheduled deletion now, so the box is gone before the next row starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowTest::archiveDialogTakesWhatAnArchiveAnswers_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    // A refusal is matched by the start of the message only.
    QTest::addColumn<QString>("refusal"); // how the message starts; empty: accepted

    const QString page = QStringLiteral("http://example.co.jp/i/");
    // The same archive server the dialog is given by default below.
    const QString server = QStringLiteral("https://web.archive.org");
    QTest::newRow("the page on screen") << "20010605" << page << server << QString();
    QTest::newRow("no page: the source alone") << "2001" << QString() << server << QString();
    QTest::newRow("a host typed bare") << "2001-06"
                                       << "example.co.jp/i/" << server << QString();
    QTest::newRow("a date in words") << "June 2001" << page << server << QStringLiteral("日付は");
    QTest::newRow("no date") << "" << page << server << QStringLiteral("日付は");
    QTest::newRow("a local file") << "2001"
                                  << "file:///etc/hostname" << server << QStringLiteral("見るページは");
    QTest::newRow("a mail address") << "2001"
                                    << "mailto:a@example.co.jp" << server << QStringLiteral("見るページは");
    QTest::newRow("an archive no web server")
        << "2001" << page << "ftp://archive.example" << QStringLiteral("アーカイブのアドレスは");
}

void MainWindowTest::archiveDialogTakesWhatAnArchiveAnswers()
{
    QFETCH(QString, date);
    QFETCH(QString, address);
    QFETCH(QString, server);
    QFETCH(QString, refusal);
    // Built with an empty date and address and the default archive server; the fields are then
    // filled directly from the row.
    FrmArchive ask(QString(), QString(), QUrl(QStringLiteral("https://web.archive.org")));
    ask.TxtDate->setText(date);
    ask.TxtAddress->setText(address);
    ask.TxtServer->setText(server);
    // accept() runs the dialog's checks; on a refusal the dialog is not accepted and a message is
    // shown in it.
    ask.accept();
    // Accepted exactly when the row expects no refusal.
    QCOMPARE(ask.result() == QDialog::Accepted, refusal.isEmpty());
    QString told;
    // Only word-wrapped labels are read as the message, so the dialog's other labels add nothing
    // to told.
    for (const QLabel* label : ask.findChildren<QLabel*>())
        told += label->wordWrap() ? label->text() : QString();
    if (refusal.isEmpty())
        QVERIFY2(told.isEmpty(), qPrintable(told));
    else
        QVERIFY2(told.startsWith(refusal), qPrintable(told));
}

ORVANE_GUI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
