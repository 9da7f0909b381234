#pragma once
// Bodies packed as servers send them with Content-Encoding, made with zlib:
// a page gzipped, and bombs (a few kilobytes that unpack to far more).

#include <QByteArray>

#include <zlib.h>

namespace orvane::test {

// windowBits: 16 + 15 for gzip, 15 for zlib-wrapped deflate, -15 raw.
// The body is the block given, repeated times times.
inline QByteArray packed(const QByteArray& block, qint64 times, int windowBits = 16 + MAX_WBITS)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    char buffer[64 * 1024];
    for (qint64 k = 0; k <= times; ++k) {
        const bool last = k == times;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
        stream.avail_in = last ? 0 : uInt(block.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// size bytes of zeros, packed.
inline QByteArray bomb(qint64 size, int windowBits = 16 + MAX_WBITS)
{
    const QByteArray block(1024 * 1024, '\0');
    return packed(block, size / block.size(), windowBits);
}

} // namespace orvane::test
