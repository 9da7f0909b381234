/*
 * Reads and writes text values in a per-user INI file named after the application, under keys of
 * the form "section/key". readNumericText and readNumber read the program's own section and accept
 * a stored value only when it parses as a number.
 */
#include "platform/SettingsStore.h"

#include <QSettings>

namespace orvane::settings {

QString GetSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue)
{
    // Each call makes a fresh QSettings, using the application name as both the organisation and
    // the application.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application, application);
    return settings.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    SaveSettings(application, section, {{key, value}});
}

void SaveSettings(
    const QString& application, const QString& section, const QList<std::pair<QString, QString>>& keysAndValues)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application, application);
    for (const auto& [key, value] : keysAndValues)
        settings.setValue(section + QLatin1Char('/') + key, value);
    // sync writes all the pairs in one go before returning.
    settings.sync();
}

QString readNumericText(const QString& key, const QString& defaultValue)
{
    const QString stored = GetSetting(kApplication, kSection, key, defaultValue);
    bool ok = false;
    stored.trimmed().toDouble(&ok);
    // The stored text comes back as it was, surrounding spaces included; only the number test
    // trims it.
    return ok ? stored : defaultValue;
}

double readNumber(const QString& key, double defaultValue)
{
    // The default makes a round trip through QString::number, which keeps six significant digits.
    // A stored "abc" yields that default.
    return readNumericText(key, QString::number(defaultValue)).trimmed().toDouble();
}

} // namespace orvane::settings
