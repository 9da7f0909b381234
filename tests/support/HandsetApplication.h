#pragma once
// The application as the program starts it (the emoji scheme registered
// before it exists, its Japanese face, its icon), on the headless web engine.
// Window tests and the benchmarks that open windows start through this.

#include "HeadlessWebEngine.h"
#include "pipeline/EmojiPictures.h"
#include "pipeline/SourcePictures.h"
#include "platform/JapaneseFont.h"

#include <QApplication>
#include <QIcon>

namespace orvane::test {

class HandsetApplication {
public:
    HandsetApplication(int& argc, char** argv)
        : m_prepared(prepare())
        , m_app(argc, argv)
    {
        orvane::japanesefont::useAsApplicationFont();
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));
    }

    QApplication& app() { return m_app; }

private:
    static bool prepare()
    {
        prepareWebEngineEnvironment();
        EmojiPictures::registerScheme();
        SourcePictures::registerScheme();
        return true;
    }

    bool m_prepared;
    QApplication m_app;
};

} // namespace orvane::test
