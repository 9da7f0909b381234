#include "app/ConvertCommand.h"
#include "app/Global.h"
#include "app/JapaneseFont.h"
#include "app/ShotCommand.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "pipeline/EmojiPictures.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "convert") == 0) {
        QCoreApplication app(argc, argv);
        return orvane::runConvertCommand(app.arguments().mid(2));
    }

    const bool shot = argc >= 2 && qstrcmp(argv[1], "shot") == 0;
    if (shot)
        orvane::prepareShotEnvironment();
    EmojiPictures::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    JapaneseFont::useAsApplicationFont();
    if (shot)
        return orvane::runShotCommand(app.arguments().mid(2));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));

    auto* main = new FrmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->Form_Load();
    main->show();
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_READY")) {
        // Start-up benchmark (bench/run_all.sh): print the wall-clock time
        // once the window is exposed and the event loop has turned, then quit.
        auto* poll = new QTimer(main);
        QObject::connect(poll, &QTimer::timeout, main, [main, poll] {
            if (!main->windowHandle() || !main->windowHandle()->isExposed())
                return;
            poll->stop();
            std::printf("READY %.6f\n",
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        poll->start(0);
    }

    const QStringList args = app.arguments();
    if (args.size() >= 2) {
        // As if typed into the address box and Go pressed.
        main->GrpToolbar->setAddressText(args.at(1));
        main->GrpToolbar->CmdUrl_Click();
    }
    return app.exec();
}
