#pragma once
// The per-user settings store: values kept as text under an application
// and a section.

#include <QList>
#include <QString>

#include <utility>

namespace orvane::settings {

QString GetSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue);
void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value);
// Several values at once, written to the store once.
void SaveSettings(
    const QString& application, const QString& section, const QList<std::pair<QString, QString>>& keysAndValues);

// The program's own place in the store.
inline const QString kApplication = QStringLiteral("Velmora");
inline const QString kSection = QStringLiteral("orvane");

// Reads a value that must be a number, as stored (text); text that is not
// a number counts as absent and gives the default.
QString readNumericText(const QString& key, const QString& defaultValue);

// The same, as a number.
double readNumber(const QString& key, double defaultValue);

} // namespace orvane::settings
