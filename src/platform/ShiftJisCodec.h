#pragma once
// Conversions between the program's Unicode strings and Shift-JIS bytes
// (Windows code page 932, which keeps the emoji's user-defined area).

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace orvane {

QString fromShiftJis(std::string_view bytes);
std::string toShiftJis(const QString& text);

} // namespace orvane
