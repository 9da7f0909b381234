#pragma once
// What a user gives as a page, on the command line or in the address box:
// standard input ("-"), an address the fetch serves, a local path, or
// something no fetch serves (javascript:, mailto:, about:blank, an address
// without a host), which is refused at once with its reason.

#include <QString>
#include <QUrl>

namespace orvane {

class GivenAddress {
public:
    enum class Kind { StandardInput, Address, LocalPath, Refused };

    // text as given; workingDir: where a relative path starts.
    static GivenAddress of(const QString& text, const QString& workingDir);

    // Whether the text starts with a scheme ("http:", "tel:", ...).
    static bool startsWithScheme(const QString& text);

    Kind kind() const { return m_kind; }
    // Address: as given; LocalPath: the file:// address of path().
    QUrl address() const { return m_address; }
    // LocalPath: absolute, as the shell resolves it ("/.." is "/").
    QString path() const { return m_path; }
    // Refused: why, in English.
    QString refusal() const { return m_refusal; }

private:
    Kind m_kind = Kind::Refused;
    QUrl m_address;
    QString m_path;
    QString m_refusal;
};

} // namespace orvane
