#pragma once
// A form as the screen sent it: its method and, for a POST, its fields as
// the engine encoded them (Shift-JIS, as the page is) with their type.

#include <QByteArray>

namespace orvane {

struct SentForm {
    QByteArray method = "GET";
    QByteArray body;
    QByteArray contentType;
    bool isPost() const { return method == "POST"; }
};

} // namespace orvane
