// The version information window: one at a time, placed from the main
// window once, and its buttons hand the right address to the desktop.

#include "about/FrmAbout.h"
#include "handset/FrmMain.h"
#include "platform/Shell.h"
#include "platform/Twips.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Positions go through whole pixels both ways, so allow one pixel of rounding.
bool nearTwips(int pixels, int twipsValue)
{
    // twips::toPixels rounds, so a window placed by twips can be off by one pixel when read back.
    return qAbs(pixels - twips::toPixels(twipsValue)) <= 1;
}

// The QPointer skips the close when no about window is open, because instance() is then null. The
// flush of deferred deletes destroys the window that WA_DeleteOnClose scheduled, so the next test
// starts with none.
void closeAndDelete(FrmAbout* about)
{
    QPointer<FrmAbout> guard(about);
    if (guard)
        guard->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts every top-level FrmAbout, so a second window made outside instance() would still be
// found.
QList<FrmAbout*> aboutWindows()
{
    QList<FrmAbout*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<FrmAbout*>(widget))
            found << about;
    }
    return found;
}

} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT

private:
    // The main window the about window opens from, not started.
    std::unique_ptr<orvane::test::HandsetRig> m_rig;
    // Points into m_rig; it is cleared before m_rig is reset so that no test uses it after the
    // window is gone.
    FrmMain* m_main = nullptr;
    QStringList m_opened;
    // Decides what the stubbed desktop opener reports, which lets a test drive both the success
    // path and the failure path.
    bool m_openerResult = true;

    void placeMain(int leftTwips, int topTwips) { m_main->move(twips::toPixels(leftTwips), twips::toPixels(topTwips)); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each test gets a new recording opener that succeeds by default. It also gets a new main
    // window, shown at 3000,2000 twips, which gives the placement test its known starting point.
    void init()
    {
        m_opened.clear();
        m_openerResult = true;
        Shell::setOpener([this](const QString& target) {
            m_opened << target;
            return m_openerResult;
        });
        m_rig = std::make_unique<orvane::test::HandsetRig>(
            orvane::test::HandsetRig::Options {.formLoad = false, .show = false});
        m_main = &m_rig->window;
        placeMain(3000, 2000);
        m_main->show();
    }

    // The about window is closed before the rig goes, because it can outlive the main window. The
    // opener is reset last, so nothing can still call into this test's lambda.
    void cleanup()
    {
        closeAndDelete(FrmAbout::instance());
        m_main = nullptr;
        m_rig.reset();
        Shell::setOpener(nullptr);
    }

    // Opening twice must return the same window. It must be parentless and non-modal, so the
    // handset stays usable and destroying it leaves the about window alive.
    void openingTwiceKeepsOneWindowApartFromTheMainWindow()
    {
        FrmAbout* first = FrmAbout::open(m_main);
        FrmAbout* second = FrmAbout::open(m_main);
        QVERIFY(first);
        QCOMPARE(second, first);
        QCOMPARE(FrmAbout::instance(), first);
        QCOMPARE(aboutWindows().size(), 1);
        QVERIFY(first->isVisible());
        QVERIFY(first->isWindow());
        QCOMPARE(first->parentWidget(), nullptr);
        QCOMPARE(first->windowModality(), Qt::NonModal);

        // The main window stays usable and the about window outlives it.
        QVERIFY(m_main->isEnabled());
        m_main = nullptr;
        m_rig.reset();
        // Flushes the main window's deferred deletion, so the checks below see the about window
        // after the main window is really destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(FrmAbout::instance(), first);
        QVERIFY(first->isVisible());
    }

    // With the main window at 3000,2000 twips, the about window opens at 2000,2500, an offset of
    // -1000,+500. After the main window moves to 5000,3000, the next new window lands at
    // 4000,3500, the same offset.
    void placedFromTheMainWindowOnlyWhenOpened()
    {
        FrmAbout* about = FrmAbout::open(m_main);
        QVERIFY2(nearTwips(about->x(), 2000), qPrintable(QString::number(about->x())));
        QVERIFY2(nearTwips(about->y(), 2500), qPrintable(QString::number(about->y())));
        const QPoint opened = about->pos();

        // It does not follow the main window, not even when asked to open again.
        placeMain(5000, 3000);
        QCOMPARE(about->pos(), opened);
        QCOMPARE(FrmAbout::open(m_main), about);
        QCOMPARE(about->pos(), opened);

        // Closed means gone; the next one is placed afresh.
        QPointer<FrmAbout> old(about);
        // Clicking OK clears instance() at once, but the object itself is destroyed only when
        // deferred deletes are flushed.
        about->CmdOK->click();
        QCOMPARE(FrmAbout::instance(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());

        FrmAbout* reopened = FrmAbout::open(m_main);
        QVERIFY2(nearTwips(reopened->x(), 4000), qPrintable(QString::number(reopened->x())));
        QVERIFY2(nearTwips(reopened->y(), 3500), qPrintable(QString::number(reopened->y())));
    }

    // Eight buttons: four show a home page address that is opened as shown, and four show a mail
    // address that gets "mailto:" in front.
    void addressButtonsOpenWhatTheyShow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("captionPrefix");
        QTest::addColumn<QString>("scheme"); // what opening adds in front of the shown text

        const QString homepage = QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ: ");
        const QString mail = QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ: ");
        const QString mailto = QStringLiteral("mailto:");
        QTest::newRow("CmdHomepage1") << "CmdHomepage1" << homepage << QString();
        QTest::newRow("CmdHomepage2") << "CmdHomepage2" << homepage << QString();
        QTest::newRow("Command2") << "Command2" << homepage << QString();
        QTest::newRow("Command4") << "Command4" << homepage << QString();
        QTest::newRow("CmdMail1") << "CmdMail1" << mail << mailto;
        QTest::newRow("CmdMail2") << "CmdMail2" << mail << mailto;
        QTest::newRow("Command1") << "Command1" << mail << mailto;
        QTest::newRow("Command3") << "Command3" << mail << mailto;
    }

    void addressButtonsOpenWhatTheyShow()
    {
        QFETCH(QString, button);
        QFETCH(QString, captionPrefix);
        QFETCH(QString, scheme);

        FrmAbout* about = FrmAbout::open(m_main);
        auto* control = about->findChild<QPushButton*>(button);
        QVERIFY(control);
        const QString caption = control->text();
        QVERIFY2(caption.startsWith(captionPrefix), qPrintable(caption));
        QVERIFY(!caption.contains(QStringLiteral("mailto:")));
        // The shown address is the caption without its prefix, and it must be a single word with
        // no spaces.
        const QString shown = caption.mid(captionPrefix.size());
        QVERIFY(!shown.isEmpty());
        QVERIFY(!shown.contains(QLatin1Char(' ')));

        if (scheme.isEmpty())
            QVERIFY(shown.startsWith(QStringLiteral("https://")) || shown.startsWith(QStringLiteral("http://")));
        else
            QVERIFY(shown.contains(QLatin1Char('@')));

        // Opened: nothing more is said once the answer is in.
        control->click();
        // The opener receives exactly the prefix-free caption, with the row's scheme in front,
        // once per click.
        QCOMPARE(m_opened, QStringList {scheme + shown});
        // Lets any message box queued by the click appear before checking that none did.
        QCoreApplication::sendPostedEvents();
        QVERIFY(orvane::test::visibleMessages().isEmpty());

        // The desktop failing to open it stops and blocks nothing, and says
        // what to open by hand, as text to copy.
        m_openerResult = false;
        control->click();
        QCOMPARE(m_opened, QStringList({scheme + shown, scheme + shown}));
        QCoreApplication::sendPostedEvents();
        const QList<QMessageBox*> boxes = orvane::test::visibleMessages();
        QCOMPARE(boxes.size(), 1);
        QMessageBox* box = boxes.first();
        QVERIFY(box->isWindow());
        QCOMPARE(box->windowTitle(), QStringLiteral("orvane"));
        QCOMPARE(box->parentWidget(), about);
        QVERIFY(!box->isModal());
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY2(orvane::test::showsCopyable(box, shown), qPrintable(box->text()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(FrmAbout::instance(), about);
        QVERIFY(about->isVisible());
    }

    // Focus starts on OK. Tab then runs through the mail and home page pairs in turn, then
    // Command1 to Command4, and back to OK.
    void keyboardStartsOnOkAndOnlyEnterPresses()
    {
        FrmAbout* about = FrmAbout::open(m_main);
        QCOMPARE(about->focusWidget(), about->CmdOK);

        const QStringList order = {"CmdMail1", "CmdHomepage1", "CmdMail2", "CmdHomepage2", "Command1", "Command2",
            "Command3", "Command4", "CmdOK"};
        for (const QString& next : order) {
            QTest::keyClick(about->focusWidget(), Qt::Key_Tab);
            QCOMPARE(about->focusWidget()->objectName(), next);
        }

        // No button answers Escape, and none is pressed by Enter unless it has focus.
        QTest::keyClick(about->focusWidget(), Qt::Key_Escape);
        QCOMPARE(FrmAbout::instance(), about);
        QVERIFY(m_opened.isEmpty());

        about->Command4->setFocus();
        // Command4 is a home page button, so with no scheme added its caption must end with
        // exactly what was opened.
        QTest::keyClick(about->focusWidget(), Qt::Key_Return);
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(about->Command4->text().endsWith(m_opened.first()));
        QCOMPARE(FrmAbout::instance(), about);

        about->CmdOK->setFocus();
        // Key_Enter on the focused OK closes the window, and the count staying at one shows that
        // no other button fired.
        QTest::keyClick(about->focusWidget(), Qt::Key_Enter);
        QCOMPARE(FrmAbout::instance(), nullptr);
        QCOMPARE(m_opened.size(), 1);
    }

    // Fixed at 512×513 pixels, with no minimize or maximize button, and deleted on close. No
    // button may be default or autoDefault; otherwise Enter would press a button that does not
    // have focus.
    void windowLooksAsLaidOut()
    {
        FrmAbout* about = FrmAbout::open(m_main);
        QCOMPARE(about->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(about->size(), QSize(512, 513));
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(about->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(about->palette().color(QPalette::Window), QColor(192, 192, 192));
        for (QPushButton* button : about->findChildren<QPushButton*>()) {
            QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
        }
    }

    // Each rect is in twips as laid out and is converted here, so a change in twips::toPixels
    // changes every expected geometry alike.
    void controlsSitWhereLaidOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("layoutTwips");
        QTest::addColumn<QString>("text"); // empty: not checked here

        QTest::newRow("Shape1") << "Shape1" << QRect(120, 120, 7455, 1815) << QString();
        QTest::newRow("Shape2") << "Shape2" << QRect(120, 2040, 7455, 5055) << QString();
        QTest::newRow("Label1") << "Label1" << QRect(240, 240, 4455, 255)
                                << QStringLiteral("「ｉモード」用ホームページをパソコンで見よう");
        QTest::newRow("Label10") << "Label10" << QRect(240, 6120, 2415, 255)
                                 << QStringLiteral("(友人の為、敬称は省略)");
        QTest::newRow("Label16") << "Label16" << QRect(240, 5400, 2415, 255)
                                 << QStringLiteral("ｱﾄﾞﾊﾞｲｽが非常に助かりました");
        QTest::newRow("CmdHomepage1") << "CmdHomepage1" << QRect(2760, 1440, 4695, 375) << QString();
        QTest::newRow("Command4") << "Command4" << QRect(2760, 6360, 4695, 375) << QString();
        QTest::newRow("CmdOK") << "CmdOK" << QRect(6480, 7200, 1095, 375) << QStringLiteral("OK");
    }

    void controlsSitWhereLaidOut()
    {
        QFETCH(QString, name);
        QFETCH(QRect, layoutTwips);
        QFETCH(QString, text);

        FrmAbout* about = FrmAbout::open(m_main);
        auto* control = about->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), about);
        // Each edge is converted on its own, matching the way the window converts each one, so
        // geometry can be compared exactly with no one-pixel tolerance.
        const QRect expected(twips::toPixels(layoutTwips.x()), twips::toPixels(layoutTwips.y()),
            twips::toPixels(layoutTwips.width()), twips::toPixels(layoutTwips.height()));
        QCOMPARE(control->geometry(), expected);
        // The control must also lie wholly inside the about window.
        QVERIFY(about->rect().contains(control->geometry()));
        if (!text.isEmpty()) {
            if (auto* label = qobject_cast<QLabel*>(control))
                QCOMPARE(label->text(), text);
            else
                QCOMPARE(qobject_cast<QPushButton*>(control)->text(), text);
        }
    }

    // Each credit label must wrap its name in the given marks: "さん" after the name, 『』 around it,
    // or （） around it.
    void creditsNameTheirParties_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        QTest::newRow("Label6") << "Label6" << QString() << QStringLiteral("さん");
        QTest::newRow("Label13") << "Label13" << QStringLiteral("『") << QStringLiteral("』");
        QTest::newRow("Label14") << "Label14" << QStringLiteral("（") << QStringLiteral("）");
    }

    void creditsNameTheirParties()
    {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QString, after);

        FrmAbout* about = FrmAbout::open(m_main);
        auto* label = about->findChild<QLabel*>(name);
        QVERIFY(label);
        const QString text = label->text();
        QVERIFY2(text.startsWith(before) && text.endsWith(after), qPrintable(text));
        // The text must be longer than its marks put together, so a label holding only its marks
        // fails.
        QVERIFY2(text.size() > before.size() + after.size(), qPrintable(text));
    }
};

ORVANE_GUI_TEST_MAIN(AboutWindowTest)

#include "AboutWindowTest.moc"
