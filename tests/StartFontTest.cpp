// The program starts as main() does: the Japanese face is looked up on a
// thread of its own while the main window makes its screen. Every widget of
// the window, those made before the face was known among them, must show it:
// in the default face the menu bar is a pixel taller, and the whole screen
// sits a pixel lower.

#include "handset/FrmMain.h"
#include "platform/JapaneseFont.h"
#include "support/HandsetApplication.h"
#include "support/Sandbox.h"

#include <QMenuBar>
#include <QTest>

class StartFontTest : public QObject {
    Q_OBJECT
private slots:
    void windowMadeDuringTheLookupShowsTheFace();
};

void StartFontTest::windowMadeDuringTheLookupShowsTheFace()
{
    orvane::test::Sandbox sandbox;
    orvane::japanesefont::lookUpInBackground();
    FrmMain main;
    const QString gothic = orvane::japanesefont::gothicFamily();
    QVERIFY2(!gothic.isEmpty(), "no Japanese gothic face installed");
    QCOMPARE(QApplication::font().family(), gothic);

    QList<QWidget*> widgets = main.findChildren<QWidget*>();
    widgets.prepend(&main);
    QStringList other;
    for (const QWidget* widget : widgets) {
        // A widget that chose its own face is its own affair.
        if (!widget->testAttribute(Qt::WA_SetFont) && widget->font().family() != gothic)
            other << QStringLiteral("%1 (%2): %3")
                         .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()),
                             widget->font().family());
    }
    QVERIFY2(other.isEmpty(), qPrintable(other.join(QLatin1Char('\n'))));
    QCOMPARE(main.menuBar()->font().family(), gothic);
}

int main(int argc, char* argv[])
{
    // As the program prepares itself, but without setting the face first.
    orvane::test::prepareWebEngineEnvironment();
    EmojiPictures::registerScheme();
    SourcePictures::registerScheme();
    QApplication app(argc, argv);
    StartFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartFontTest.moc"
