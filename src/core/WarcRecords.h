#pragma once
// The records of a WARC file (ISO 28500, WARC/1.0 and WARC/1.1) on its
// uncompressed bytes: each record's named fields and its block, and where
// the record lies in the file. A file that is not WARC, a record whose
// header cannot be read, and a last record cut short are told apart, with
// the offset where reading stopped; the records before it stay readable.

#include "core/Expected.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

struct WarcRecord {
    std::string version; // "WARC/1.0", "WARC/1.1"
    std::vector<std::pair<std::string, std::string>> fields; // as written, in order
    std::string_view block; // the Content-Length bytes after the header
    std::size_t offset = 0; // of the record's first byte
    std::size_t length = 0; // from its first byte to the end of the CRLF CRLF after its block

    // The first field of that name, any letter case; nullptr when absent.
    const std::string* field(std::string_view name) const;
};

struct WarcFault {
    enum class Kind {
        NotWarc, // no "WARC/" version line where a record starts
        BadHeader, // a field line without a colon, or no blank line ending the header
        NoLength, // Content-Length missing or not a number
        LengthTooLarge, // a Content-Length of digits that do not fit 64 bits
        Truncated, // the block (or the header) runs past the end of the bytes
    };
    Kind kind;
    std::size_t offset; // where the record that could not be read starts
};

// Reads the records of `text` one after another.
class WarcRecords {
public:
    explicit WarcRecords(std::string_view text)
        : m_text(text)
    {
    }

    // The next record; nullopt at the end of the bytes; a fault stops the reading.
    Expected<std::optional<WarcRecord>, WarcFault> next();
    // The first record's header, its block cut short where the bytes end
    // (the start of a record too large to unpack whole).
    static Expected<WarcRecord, WarcFault> head(std::string_view text);
    std::size_t position() const { return m_at; }

private:
    Expected<std::optional<WarcRecord>, WarcFault> read(bool shortBlock);

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_stopped = false;
};

// A name of a WARC field compared as the standard does: any letter case.
bool sameFieldName(std::string_view a, std::string_view b);

// A field's value (or a header line's part) without the blanks around it
// and a line end's carriage return, as WARC and HTTP headers both write them.
std::string_view trimmedField(std::string_view s);

} // namespace orvane
