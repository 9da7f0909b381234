// The program's command lines as a script or a terminal without a display
// sees them: help, version and bad options are answered before anything
// looks for a display, in one line on standard error when wrong.

#include "support/ChildProcess.h"

#include "app/WindowCommand.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <optional>

namespace {

// This process's environment in a language, with no display of any kind.
QProcessEnvironment withoutDisplay(const QString& lang = QStringLiteral("C.UTF-8"))
{
    // Built on environmentIn(lang), which the Japanese test calls with ja_JP.UTF-8 and then
    // expects Japanese messages back; the display variables are removed from that copy only, so
    // this process's own environment is left as it was.
    QProcessEnvironment environment = orvane::test::environmentIn(lang);
    // QT_QPA_PLATFORM is removed along with the two display names, so an outer setting such as the
    // offscreen platform cannot let a start-up path that needs a display pass unnoticed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Each case runs the built executable as a child process, so the whole start-up order is covered,
// not just a parser: a message printed only after a display was sought would show up as an
// unfinished run, not as a wrong message.
TEST(CommandLine, AnsweredWithoutADisplay)
{
    // dir.path() is handed to every child run; QTemporaryDir removes the folder when dir goes out
    // of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The expected line is the program name, a space, the build's version string and a newline;
    // because out is matched with startsWith, anything printed after it is tolerated.
    const QByteArray version = QByteArray("orvane ") + ORVANE_PROJECT_VERSION + '\n';

    // out is a prefix match and err an exact match, so help text may grow past its first line
    // while an error must stay exactly one line; the designated initialisers below must follow
    // this field order.
    struct Case {
        QStringList args;
        int exitCode;
        QByteArray out; // what standard output starts with; empty: nothing at all
        QByteArray err; // the whole of standard error
    };
    // Every usage error expects status 2 with an empty standard output, and help and version
    // expect 0 with nothing on standard error; errors inside a subcommand carry its name, as
    // "orvane convert:" or "orvane shot:".
    const Case cases[] = {
        {.args = {QStringLiteral("--help")},
            .exitCode = 0,
            .out = "usage: orvane [--data-folder] [--archive DATE [--archive-server URL]] [ADDRESS | FOLDER]\n",
            .err = ""},
        {.args = {QStringLiteral("-h")},
            .exitCode = 0,
            .out = "usage: orvane [--data-folder] [--archive DATE [--archive-server URL]] [ADDRESS | FOLDER]\n",
            .err = ""},
        {.args = {QStringLiteral("--version")}, .exitCode = 0, .out = version, .err = ""},
        {.args = {QStringLiteral("convert"), QStringLiteral("--help")},
            .exitCode = 0,
            .out = "usage: orvane convert ",
            .err = ""},
        {.args = {QStringLiteral("shot"), QStringLiteral("--help")},
            .exitCode = 0,
            .out = "usage: orvane shot ",
            .err = ""},
        {.args = {QStringLiteral("shot"), QStringLiteral("-h")},
            .exitCode = 0,
            .out = "usage: orvane shot ",
            .err = ""},
        {.args = {QStringLiteral("--bogus")}, .exitCode = 2, .out = "", .err = "orvane: unknown option --bogus\n"},
        {.args = {QStringLiteral("-v")}, .exitCode = 2, .out = "", .err = "orvane: unknown option -v\n"},
        {.args = {QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")},
            .exitCode = 2,
            .out = "",
            .err = "orvane: more than one ADDRESS given\n"},
        {.args = {QStringLiteral("--archive"), QStringLiteral("June 2001")},
            .exitCode = 2,
            .out = "",
            .err = "orvane: --archive takes a date as YYYY, YYYYMM or YYYYMMDD, not \"June 2001\"\n"},
        {.args = {QStringLiteral("--warc"), QStringLiteral("a.warc"), QStringLiteral("--archive-server"),
             QStringLiteral("http://127.0.0.1:1")},
            .exitCode = 2,
            .out = "",
            .err = "orvane: --archive-server and --warc name two archives: give one\n"},
        {.args = {QStringLiteral("--archive-server"), QStringLiteral("http://127.0.0.1:1")},
            .exitCode = 2,
            .out = "",
            .err = "orvane: --archive-server needs --archive DATE\n"},
        {.args = {QStringLiteral("--archive"), QStringLiteral("2001"), QStringLiteral("--archive-server"),
             QStringLiteral("ftp://archive")},
            .exitCode = 2,
            .out = "",
            .err = "orvane: --archive-server takes an http:// or https:// address, not \"ftp://archive\"\n"},
        {.args = {QStringLiteral("convert"), QStringLiteral("--bogus"), QStringLiteral("x")},
            .exitCode = 2,
            .out = "",
            .err = "orvane convert: unknown option --bogus\n"},
        {.args = {QStringLiteral("convert"), QStringLiteral("--json=yes"), QStringLiteral("x")},
            .exitCode = 2,
            .out = "",
            .err = "orvane convert: option --json takes no value\n"},
        {.args = {QStringLiteral("shot"), QStringLiteral("--bogus")},
            .exitCode = 2,
            .out = "",
            .err = "orvane shot: unknown option --bogus\n"},
        {.args = {QStringLiteral("shot"), QStringLiteral("-ofile.png"), QStringLiteral("x")},
            .exitCode = 2,
            .out = "",
            .err = "orvane shot: unknown option -ofile.png\n"},
        {.args = {QStringLiteral("shot"), QStringLiteral("x"), QStringLiteral("--model")},
            .exitCode = 2,
            .out = "",
            .err = "orvane shot: option --model needs a value\n"},
    };
    for (const Case& c : cases) {
        // The case's arguments joined by spaces label every failure in this iteration, so one
        // failing case among the eighteen can be told apart.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const orvane::test::ChildOutcome run
            = orvane::test::runChild(QStringLiteral(ORVANE_EXE), c.args, dir.path(), nullptr, 30000, withoutDisplay());
        // An ASSERT inside the loop returns from the whole test, so a hung child also stops the
        // cases after it.
        ASSERT_FALSE(run.hung);
        // A toolkit looking for a display aborts instead of exiting.
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        // Standard error is streamed into the failure message so the child's own complaint is
        // visible next to a wrong status.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // An empty expected out means no output at all; as a prefix, the empty array would match
        // anything through startsWith.
        if (c.out.isEmpty())
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        else
            EXPECT_TRUE(run.out.startsWith(c.out)) << run.out.toStdString();
        // Compared as std::string so a mismatch prints both byte strings in full.
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
    }
}

// In a Japanese locale, help and bad options are answered in Japanese, still
// before any application object and with no display; the status is the same.
TEST(CommandLine, AnsweredInJapaneseWithoutADisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The anonymous struct is initialised by position, so the four values in each case must stay
    // in this field order.
    const struct {
        QStringList args;
        int exitCode;
        // Unlike the first test, out is looked for anywhere in the output with contains, so each
        // case can pick one translated line or phrase from the middle of a help text.
        QString out; // what standard output holds; empty: nothing at all
        QString err; // the whole of standard error
    } cases[] = {
        {{QStringLiteral("--help")}, 0, QStringLiteral("  -h, --help     このヘルプを表示\n"), {}},
        {{QStringLiteral("check"), QStringLiteral("--help")}, 0,
            QStringLiteral("  --errors-only  エラーだけ: 警告と情報は表示も集計もしない\n"), {}},
        {{QStringLiteral("convert"), QStringLiteral("-h")}, 0, QStringLiteral("変換したページの書き込み先"), {}},
        {{QStringLiteral("shot"), QStringLiteral("--help")}, 0, QStringLiteral("端末の画面の PNG 画像の書き込み先"),
            {}},
        {{QStringLiteral("index"), QStringLiteral("--help")}, 0, QStringLiteral("索引は隣の FILE.cdxj に"), {}},
        {{QStringLiteral("--bogus")}, 2, {}, QStringLiteral("orvane: 不明なオプション --bogus\n")},
        {{QStringLiteral("--archive"), QStringLiteral("June 2001")}, 2, {},
            QStringLiteral(
                "orvane: --archive には日付を YYYY、YYYYMM、YYYYMMDD の形で指定します（「June 2001」ではなく）\n")},
        {{QStringLiteral("convert"), QStringLiteral("--json=yes"), QStringLiteral("x")}, 2, {},
            QStringLiteral("orvane convert: オプション --json は値をとりません\n")},
        {{QStringLiteral("shot"), QStringLiteral("x"), QStringLiteral("--model")}, 2, {},
            QStringLiteral("orvane shot: オプション --model には値が必要です\n")},
        {{QStringLiteral("check"), QStringLiteral("--model"), QStringLiteral("X"), QStringLiteral("p.html")}, 2, {},
            QStringLiteral("orvane check: 機種 X はありません（D、P、N のどれか）\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const orvane::test::ChildOutcome run = orvane::test::runChild(QStringLiteral(ORVANE_EXE), c.args, dir.path(),
            nullptr, 30000, withoutDisplay(QStringLiteral("ja_JP.UTF-8")));
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.out.isEmpty())
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        else
            EXPECT_TRUE(QString::fromUtf8(run.out).contains(c.out)) << run.out.toStdString();
        // Both sides are compared as decoded UTF-8 characters; the translated error must be the
        // whole of standard error, with the status still 2.
        EXPECT_EQ(QString::fromUtf8(run.err), c.err);
    }
}

// Paths on the window's command line are the user's: taken from the folder
// it was started in, and still naming the same files once --data-folder has
// moved the program into its own folder. Addresses and bare words (web
// hosts) stay as given.
TEST(CommandLine, PathsAreTakenFromWhereItStarted)
{
    // start plays the folder the user launched from; dataHome is made XDG_DATA_HOME below, so
    // entering the data folder should land in dataHome/orvane.
    QTemporaryDir start, dataHome;
    ASSERT_TRUE(start.isValid() && dataHome.isValid());
    const QDir here(start.path());
    ASSERT_TRUE(here.mkpath(QStringLiteral("site")) && here.mkpath(QStringLiteral("warcs")));
    // Each file is created empty and closed when QFile leaves scope, which is enough for existence
    // checks; example.com is made a file so a bare word that names an existing file is taken as a
    // path.
    for (const char* name : {"site/page1.html", "warcs/a.warc", "warcs/b.warc.gz", "example.com"}) {
        QFile file(here.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The working directory and XDG_DATA_HOME are process-wide, so both are saved here and put
    // back at the end of the test.
    const QString before = QDir::currentPath();
    // std::optional tells an unset variable apart from one set to empty, so the restore can unset
    // it instead of setting it to an empty value.
    const std::optional<QByteArray> dataHomeBefore
        = qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::optional(qgetenv("XDG_DATA_HOME")) : std::nullopt;
    // Relative paths in the cases resolve against this folder, so it must be current before any
    // parse.
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));

    // at() gives the expected absolute, cleaned path under start, for example
    // at("site/page1.html") for the given "site/../site/page1.html".
    const auto at = [&](const char* relative) { return QDir::cleanPath(here.filePath(QString::fromLatin1(relative))); };
    // A leading "./" marks a path even when no file is there, while a plain "site/missing.html"
    // that names no file stays as given; "../" plus start's own folder name cleans back to start
    // itself.
    const struct {
        QString given;
        QString taken; // the address the window opens
    } cases[] = {
        {QStringLiteral("site/page1.html"), at("site/page1.html")},
        {QStringLiteral("site"), at("site")},
        {QStringLiteral("site/../site/page1.html"), at("site/page1.html")},
        {QStringLiteral("./site/missing.html"), at("site/missing.html")}, // a path, there or not
        {QStringLiteral("../") + QFileInfo(start.path()).fileName(), at(".")},
        {QStringLiteral("example.com"), at("example.com")}, // a file of that name is there
        {QStringLiteral("example.net"), QStringLiteral("example.net")}, // a web host
        {QStringLiteral("site/missing.html"), QStringLiteral("site/missing.html")},
        {QStringLiteral("http://example.com/site/page1.html"), QStringLiteral("http://example.com/site/page1.html")},
        {QStringLiteral("orvane:home"), QStringLiteral("orvane:home")},
        {at("site/page1.html"), at("site/page1.html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        orvane::WindowCommand command;
        // The test expects parse to return a false value here before it reads the results; both
        // --warc forms are given, the value as its own argument and after "=".
        ASSERT_FALSE(command.parse({QStringLiteral("--data-folder"), QStringLiteral("--warc"),
            QStringLiteral("warcs/a.warc"), QStringLiteral("--warc=./warcs/b.warc.gz"), c.given}));
        EXPECT_EQ(command.address(), c.taken);
        // Both archive paths come back absolute from start, the "./" prefix cleaned away, in the
        // order given.
        EXPECT_EQ(command.sourceOptions().warcFiles(), QStringList({at("warcs/a.warc"), at("warcs/b.warc.gz")}));
        ASSERT_TRUE(command.inDataFolder());
        // enterDataFolder is static and changes this process's current directory, checked next
        // against XDG_DATA_HOME's folder plus "orvane".
        ASSERT_TRUE(orvane::WindowCommand::enterDataFolder());
        EXPECT_EQ(QDir::currentPath(), QDir(dataHome.path()).filePath(QStringLiteral("orvane")));
        // After the move the archive paths must still name existing files, which holds only
        // because they were made absolute before it.
        for (const QString& file : command.sourceOptions().warcFiles())
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // Returning to start before the next case keeps each given relative path resolving from
        // the same folder.
        ASSERT_TRUE(QDir::setCurrent(start.path()));
    }

    QDir::setCurrent(before);
    if (dataHomeBefore)
        qputenv("XDG_DATA_HOME", *dataHomeBefore);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace

// A QCoreApplication exists for the whole run, created before Google Test strips its own flags
// from the arguments; no GUI application is created in this process.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
