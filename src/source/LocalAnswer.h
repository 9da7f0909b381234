#pragma once
// What a source on this machine answers for one of its addresses: the same
// parts an HTTP answer has, handed over in-process.

#include <QByteArray>

namespace orvane {

struct LocalAnswer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QByteArray location; // a redirect's target: absolute, in the same source
};

} // namespace orvane
