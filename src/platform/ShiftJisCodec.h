#pragma once
// Conversions between the program's Unicode strings and Shift-JIS bytes
// (Windows code page 932, which keeps the emoji's user-defined area).
// Every string handed to the core (page text, addresses, reasons) and every
// one it hands back is Shift-JIS: these two convert at that border.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace orvane {

QString fromShiftJis(std::string_view bytes);
std::string toShiftJis(const QString& text);

} // namespace orvane
