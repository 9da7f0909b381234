#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace orvane::translations {

namespace {

// Made on first use and kept to the end: the application object holds it
// while it lives.
QTranslator& translator()
{
    static QTranslator* const loaded = [] {
        auto* t = new QTranslator;
        // The language alone decides: a Japanese locale of any region.
        const QLocale::Language language = QLocale::system().language();
        if (language != QLocale::C && language != QLocale::English)
            (void)t->load(QLocale(language), QStringLiteral("orvane"), QStringLiteral("_"), QStringLiteral(":/i18n"));
        return t;
    }();
    return *loaded;
}

} // namespace

void install()
{
    QTranslator& loaded = translator();
    static QPointer<QCoreApplication> installedIn;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installedIn == app || loaded.isEmpty())
        return;
    QCoreApplication::installTranslator(&loaded);
    installedIn = app;
}

QString translate(const char* context, const char* sourceText, const char* disambiguation, int n)
{
    if (QCoreApplication::instance())
        return QCoreApplication::translate(context, sourceText, disambiguation, n);
    const QString found = translator().translate(context, sourceText, disambiguation, n);
    return found.isNull() ? QString::fromUtf8(sourceText) : found;
}

bool translated()
{
    return !translator().isEmpty();
}

} // namespace orvane::translations
