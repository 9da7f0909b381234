// Shell::Run with the desktop's opener run for real (a stand-in xdg-open on
// PATH): what it is given, and its exit status as the answer, which always
// comes after Run has returned.

#include "platform/Shell.h"
#include "support/FakeOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void answersWithTheOpenersExitStatus_data();
    void answersWithTheOpenersExitStatus();
};

void ShellTest::answersWithTheOpenersExitStatus_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("exitStatus"); // -1: there is no xdg-open
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("argument"); // what xdg-open is given; "@" for the file's full path

    QTest::newRow("address opened") << "https://a.example/i/" << 0 << true << "https://a.example/i/";
    QTest::newRow("mail, no method") << "mailto:dev@a.example" << 3 << false << "mailto:dev@a.example";
    QTest::newRow("file, by its full path") << "help.htm" << 0 << true << "@";
    QTest::newRow("file, action failed") << "help.htm" << 4 << false << "@";
    QTest::newRow("no xdg-open") << "https://a.example/" << -1 << false << QString();
}

void ShellTest::answersWithTheOpenersExitStatus()
{
    QFETCH(QString, target);
    QFETCH(int, exitStatus);
    QFETCH(bool, opened);
    QFETCH(QString, argument);

    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(here.path());
    if (argument == QLatin1String("@"))
        argument = QDir::current().absoluteFilePath(target);

    orvane::test::FakeOpener opener(exitStatus < 0 ? std::nullopt : std::optional<int>(exitStatus));
    QVERIFY(opener.isValid());
    QPointer<ShellOpening> opening = Shell::Run(target);
    QDir::setCurrent(previous);
    QVERIFY(opening);
    QCOMPARE(opening->target(), target);
    // Listened to once Run has returned, as every caller does: an answer
    // given inside Run would be lost.
    QSignalSpy openedSpy(opening, &ShellOpening::opened);
    QSignalSpy failedSpy(opening, &ShellOpening::failed);

    QTRY_COMPARE_WITH_TIMEOUT(openedSpy.size() + failedSpy.size(), 1, 20000);
    QCOMPARE(openedSpy.size(), opened ? 1 : 0);
    QCOMPARE(failedSpy.size(), opened ? 0 : 1);
    if (exitStatus >= 0)
        QCOMPARE(QString::fromUtf8(opener.arguments()), argument + QLatin1Char('\n'));
    // Answered once, then gone.
    QTRY_VERIFY(opening.isNull());
    QCOMPARE(openedSpy.size() + failedSpy.size(), 1);
}

QTEST_GUILESS_MAIN(ShellTest)
#include "ShellTest.moc"
