#include "app/ConvertCommand.h"
#include "app/Global.h"
#include "app/JapaneseFont.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "convert") == 0) {
        QCoreApplication app(argc, argv);
        return orvane::runConvertCommand(app.arguments().mid(2));
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    JapaneseFont::useAsApplicationFont();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));

    auto* main = new FrmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->Form_Load();
    main->show();

    const QStringList args = app.arguments();
    if (args.size() >= 2) {
        // As if typed into the address box and Go pressed.
        main->GrpToolbar->setAddressText(args.at(1));
        main->GrpToolbar->CmdUrl_Click();
    }
    return app.exec();
}
