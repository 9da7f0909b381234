// The main window's start and close with the settings store.

#include "about/FrmAbout.h"
#include "bookmarks/FrmList.h"
#include "handset/FrmMain.h"
#include "handset/Keypad.h"
#include "platform/SettingsStore.h"
#include "state/Global.h"
#include "support/GuiTest.h"

#include <QLabel>
#include <QMenu>

using orvane::test::Sandbox;

namespace {

// Seeds one stored value under the program's application and section, as if an earlier run had
// saved it; each test here calls it only inside a Sandbox.
void store(const QString& key, const QString& value)
{
    orvane::settings::SaveSetting(orvane::settings::kApplication, orvane::settings::kSection, key, value);
}

// Reads a value back from the same place; a key never written yields "<absent>", so a missing key
// can never pass for an empty or zero value.
QString stored(const QString& key)
{
    return orvane::settings::GetSetting(
        orvane::settings::kApplication, orvane::settings::kSection, key, QStringLiteral("<absent>"));
}

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each test function and each data row, so resetting Global here
    // keeps flags and the size mode of one run out of the next.
    void init() { Global = GlobalState {}; }
    void startRestoresStoredSettings_data();
    void startRestoresStoredSettings();
    void closeByMenuAndByCloseBoxStoreTheSame();
    void modelChosenFromTheMenuIsStored();
    void aboutWindowOutlivesTheMainWindow();
};

void LifecycleTest::startRestoresStoredSettings_data()
{
    // Each entry is split at its first '=' into key and value and stored before the window starts.
    QTest::addColumn<QStringList>("settings"); // key=value pairs stored before start
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("client");
    // position is in pixels; the stored MainLeft and MainTop are in twips, fifteen to the pixel.
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("sizeModeAtClose");

    // Client sizes of the three models, in the order of the model menu: D501i/F501i, P501i, N501i.
    const QSize df(255, 520), p(255, 585), n(295, 609);
    // With nothing stored, the start falls back to P501i and stores 1 at close; the default
    // position is (33, 33).
    QTest::newRow("first run") << QStringList {} << "P501i" << p << QPoint(33, 33) << "1";
    QTest::newRow("model 0") << QStringList {"SizeMode=0"} << "D501i/F501i" << df << QPoint(33, 33) << "0";
    QTest::newRow("model 1") << QStringList {"SizeMode=1"} << "P501i" << p << QPoint(33, 33) << "1";
    // MainLeft=3000 and MainTop=1500 are twips: 3000 / 15 = 200 and 1500 / 15 = 100 give the
    // expected position.
    QTest::newRow("model 2") << QStringList {"SizeMode=2", "MainLeft=3000", "MainTop=1500"} << "N501i" << n
                             << QPoint(200, 100) << "2";
    // No model applies: the window's own layout stays and the number is kept.
    QTest::newRow("model 3") << QStringList {"SizeMode=3"} << "" << df << QPoint(33, 33) << "3";
    // Text that is not a number counts as absent.
    QTest::newRow("not numbers") << QStringList {"SizeMode=abc", "MainLeft=left", "MainTop=", "BookMarkMode=yes"}
                                 << "P501i" << p << QPoint(33, 33) << "1";
    // Far off the screen: brought back onto it, as near as it goes (the
    // test screen is 800 x 600; room is kept for a window frame).
    QTest::newRow("off screen") << QStringList {"MainLeft=150000", "MainTop=-3000"} << "P501i" << p
                                << QPoint(800 - 255 - 16, 0) << "1";
}

void LifecycleTest::startRestoresStoredSettings()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, label);
    QFETCH(QSize, client);
    QFETCH(QPoint, position);
    QFETCH(QString, sizeModeAtClose);
    Sandbox sandbox;
    // section(0, 0) takes the text before the first '=' and section(1) all after it, so "MainTop="
    // stores an empty value rather than none.
    for (const QString& pair : settings)
        store(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));

    // Made on the heap and deleted only after the stored values are checked, so closing and
    // destruction stay separate steps.
    auto* window = new FrmMain;
    // Form_Load is called by hand before show; the restoring checked below has happened by then.
    window->Form_Load();
    window->show();
    // These three flags come out the same in every row, whatever was stored.
    QCOMPARE(Global.WatchNavigate, short(1));
    QCOMPARE(Global.PushHistory, short(1));
    QCOMPARE(Global.LinkMode, short(0));
    QCOMPARE(window->GrpBtn->LblMode->text(), label);
    QCOMPARE(window->centralWidget()->size(), client);
    QCOMPARE(window->pos(), position);
    // No bookmark list opens at start, not even with BookMarkMode=yes stored.
    QVERIFY(!FrmList::instance());

    window->close();
    QCOMPARE(stored(QStringLiteral("SizeMode")), sizeModeAtClose);
    // The position is stored as pixels times 15, so the off-screen row stores 529 * 15 = 7935 and
    // 0, not the 150000 and -3000 it started with.
    QCOMPARE(stored(QStringLiteral("MainLeft")), QString::number(position.x() * 15));
    QCOMPARE(stored(QStringLiteral("MainTop")), QString::number(position.y() * 15));
    // BookMarkMode comes back as 0 in every row, including the one where "yes" was stored.
    QCOMPARE(stored(QStringLiteral("BookMarkMode")), QStringLiteral("0"));
    delete window;
}

void LifecycleTest::closeByMenuAndByCloseBoxStoreTheSame()
{
    QMap<QString, QString> results[2];
    for (int way = 0; way < 2; ++way) {
        // A fresh sandbox for each way, so the second run cannot read what the first one stored.
        Sandbox sandbox;
        store(QStringLiteral("SizeMode"), QStringLiteral("2"));
        store(QStringLiteral("MainLeft"), QStringLiteral("1200"));
        FrmMain window;
        window.Form_Load();
        window.show();
        // 40 and 50 pixels become 600 and 750 twips, replacing the seeded MainLeft of 1200.
        window.move(40, 50);
        // Way 0 closes through the exit menu entry, way 1 as the close box would.
        if (way == 0)
            window.IDM_EXIT->trigger();
        else
            window.close();
        QVERIFY(!window.isVisible());
        for (const char* key : {"SizeMode", "MainLeft", "MainTop", "BookMarkMode"})
            results[way][QString::fromLatin1(key)] = stored(QString::fromLatin1(key));
    }
    QCOMPARE(results[0], results[1]);
    QCOMPARE(results[0][QStringLiteral("MainLeft")], QStringLiteral("600"));
    QCOMPARE(results[0][QStringLiteral("MainTop")], QStringLiteral("750"));
    QCOMPARE(results[0][QStringLiteral("SizeMode")], QStringLiteral("2"));
}

void LifecycleTest::modelChosenFromTheMenuIsStored()
{
    Sandbox sandbox;
    // SizeMode 3 matches no model, so only the menu choice can make the stored value 2.
    store(QStringLiteral("SizeMode"), QStringLiteral("3"));
    {
        // Scoped so this window is destroyed before the stored value is read.
        FrmMain window;
        window.Form_Load();
        window.IDM_N->trigger();
        window.close();
    }
    QCOMPARE(stored(QStringLiteral("SizeMode")), QStringLiteral("2"));
    // Global is reset so the second start learns the model from the store, not from what the first
    // window left in memory.
    Global = GlobalState {};
    FrmMain again; // the next start shows the model chosen last
    again.Form_Load();
    QCOMPARE(again.GrpBtn->LblMode->text(), QStringLiteral("N501i"));
    again.close();
}

void LifecycleTest::aboutWindowOutlivesTheMainWindow()
{
    Sandbox sandbox;
    // The check below means something only if Qt would quit once the last window closes.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    auto* window = new FrmMain;
    window->Form_Load();
    window->show();
    window->IDM_ABOUT_Click();
    QVERIFY(FrmAbout::instance());
    window->close();
    delete window;
    // Still open and working: the program ends only with its last window.
    QVERIFY(FrmAbout::instance() && FrmAbout::instance()->isVisible());
    FrmAbout::instance()->close();
    // Polls while events are processed until closing has cleared the instance.
    QTRY_VERIFY(!FrmAbout::instance());
}

ORVANE_GUI_TEST_MAIN(LifecycleTest)
#include "LifecycleTest.moc"
