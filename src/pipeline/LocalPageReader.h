#pragma once
// Reads a page from the local disk or standard input under the fetch's
// rules: only a plain file (a device, a pipe or a folder is refused at once,
// as the opened file says, not as its name did a moment before), and never
// more than the limit: a larger page is TooLarge after at most limit + 1
// bytes read.

#include "pipeline/FetchResult.h"

#include <QString>

namespace orvane {

class LocalPageReader {
public:
    explicit LocalPageReader(qint64 limit = kMaxPageBytes)
        : m_limit(limit)
    {
    }

    // The file at path (a link is followed to what it names).
    FetchResult readFile(const QString& path) const;
    // Standard input, to its end or past the limit: the user chose what it
    // is, so a pipe or a terminal is read as well as a file.
    FetchResult readStandardInput() const;

private:
    FetchResult readDescriptor(int fd) const;

    qint64 m_limit;
};

} // namespace orvane
