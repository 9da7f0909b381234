#include "app/ConvertCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "convert") == 0) {
        QCoreApplication app(argc, argv);
        return orvane::runConvertCommand(app.arguments().mid(2));
    }
    return 0;
}
