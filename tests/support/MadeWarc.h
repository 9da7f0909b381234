#pragma once
// WARC records written in a test, as a crawler writes them: an HTTP
// response record of a page or picture.

#include <QByteArray>
#include <QCryptographicHash>

namespace orvane::test {

inline QByteArray warcResponse(
    const QByteArray& uri, const QByteArray& date, const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray block = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return "WARC/1.0\r\nWARC-Type: response\r\nWARC-Record-ID: <urn:uuid:"
        + QCryptographicHash::hash(uri + date, QCryptographicHash::Md5).toHex() + ">\r\nWARC-Target-URI: " + uri
        + "\r\nWARC-Date: " + date + "\r\nContent-Type: application/http; msgtype=response\r\nContent-Length: "
        + QByteArray::number(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

} // namespace orvane::test
