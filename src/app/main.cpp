#include "app/CheckCommand.h"
#include "app/CommandLine.h"
#include "app/ConvertCommand.h"
#include "app/EngineAsRoot.h"
#include "app/IndexCommand.h"
#include "app/ShotCommand.h"
#include "app/WindowCommand.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "pipeline/EmojiPictures.h"
#include "pipeline/SourcePictures.h"
#include "platform/DesktopOpen.h"
#include "platform/JapaneseFont.h"
#include "platform/Translations.h"
#include "platform/WindowUp.h"
#include "state/Global.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Every command line is read before any application object exists, so
    // help and bad options are answered without a display, in the user's
    // language: the translation is loaded first, and installed in each
    // application object as it is made.
    orvane::translations::install();
    const QStringList words = orvane::commandline::words(argc, argv);
    const QString command = words.value(0);
    if (command == QLatin1String("convert")) {
        orvane::ConvertCommand convert;
        if (const auto status = convert.parse(words.mid(1)))
            return *status;
        QCoreApplication app(argc, argv);
        orvane::translations::install();
        return convert.run();
    }
    if (command == QLatin1String("index")) {
        orvane::IndexCommand index;
        if (const auto status = index.parse(words.mid(1)))
            return *status;
        QCoreApplication app(argc, argv);
        orvane::translations::install();
        return index.run();
    }
    if (command == QLatin1String("check")) {
        orvane::CheckCommand check;
        if (const auto status = check.parse(words.mid(1)))
            return *status;
        QCoreApplication app(argc, argv);
        orvane::translations::install();
        return check.run();
    }

    const bool shot = command == QLatin1String("shot");
    orvane::ShotCommand shotCommand;
    orvane::WindowCommand windowCommand;
    if (const auto status = shot ? shotCommand.parse(words.mid(1)) : windowCommand.parse(words))
        return *status;
    if (shot)
        orvane::ShotCommand::prepareEnvironment();
    if (!shot && orvane::letEngineRunAsRoot())
        std::fputs("orvane: running as root: the web engine's sandbox is off\n", stderr);
    if (!shot && windowCommand.inDataFolder()) {
        if (const auto entered = orvane::WindowCommand::enterDataFolder(); !entered)
            return orvane::commandline::fail("", entered.error());
    }
    EmojiPictures::registerScheme();
    SourcePictures::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    orvane::translations::install();
    QApplication::setApplicationName(QStringLiteral("orvane"));
    // Docks and task bars tie the window to its desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvane.Orvane"));
    if (shot) {
        orvane::japanesefont::useAsApplicationFont();
        return shotCommand.run();
    }
    // Read beside the web engine's start; the main window takes the face up
    // before it makes its first caption.
    orvane::japanesefont::lookUpInBackground();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));

    auto* main = new FrmMain;
    // Settings are saved as it closes; then it goes, and its web view with
    // it, before the application object and the engine behind it.
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->Form_Load();
    main->show();

    // Once the window is up and drawn: WARC files may take a while to
    // index, with a progress bar over the window, and any message goes over
    // the window, which the window manager must know of by then.
    orvane::WindowUp::then(main, [main, &windowCommand] {
        const auto tell = [main](const QString& message, const QString& why) {
            orvane::commandline::fail("", why);
            orvane::desktopopen::showMessage(main, message.arg(why));
        };
        QUrl startPage;
        bool contentsShown = false;
        const orvane::SourceOptions& sources = windowCommand.sourceOptions();
        if (!sources.warcFiles().isEmpty()) {
            // Opened by the window, which shows a progress bar while they are
            // indexed, and their contents when no address is given.
            QString why;
            const bool showContents = windowCommand.address().isEmpty();
            if (main->openWarcFiles(sources.warcFiles(), &why, sources.date(), showContents))
                contentsShown = showContents;
            else {
                orvane::commandline::fail("", why);
                orvane::desktopopen::showMessage(main, FrmMain::warcFailureMessage(why));
            }
        } else if (auto source = sources.source(); !source) {
            tell(QStringLiteral("ページの取得元を開けませんでした: %1"), source.error());
        } else if (*source) {
            startPage = (*source)->startPage();
            main->useSource(std::move(*source));
        }
        if (windowCommand.address().isEmpty() && !startPage.isEmpty()) {
            // Nothing asked for: the archive's contents.
            main->GrpToolbar->setAddressText(startPage.toString());
            main->GrpToolbar->CmdUrl_Click();
        } else if (const QString address = windowCommand.address(); !address.isEmpty()) {
            QString why;
            if (QFileInfo(address).isDir()) {
                if (!main->openSiteFolder(address, &why))
                    tell(QStringLiteral("フォルダを開けませんでした: %1"), why);
            } else {
                // As if typed into the address box and Go pressed.
                main->GrpToolbar->setAddressText(address);
                main->GrpToolbar->CmdUrl_Click();
            }
        } else if (!contentsShown) {
            // Nothing asked for: the start page, as the handset opened on its menu.
            main->showStartPageAtLaunch();
        }
    });
    return app.exec();
}
