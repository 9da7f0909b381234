/*
 * Resolves link values against a base and puts addresses in a form for comparison, working on
 * bytes alone. schemeLength and authorityEnd split an address into scheme, authority and path, and
 * withoutDots cleans the path. resolveLink joins a relative value to a base, and comparableAddress
 * puts absolute addresses in one form. No percent-decoding or host parsing is done.
 */
#include "core/LinkTarget.h"

#include <vector>

namespace orvane {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::size_t schemeLength(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size()) {
        const char c = value[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!(letter || (i > 0 && other)))
            break;
        ++i;
    }
    return i > 0 && i < value.size() && value[i] == ':' ? i + 1 : 0;
}

// The "//host" part after the scheme, if any.
std::size_t authorityEnd(std::string_view address, std::size_t from)
{
    if (address.substr(from, 2) != "//")
        return from;
    const std::size_t end = address.find_first_of("/?#", from + 2);
    return end == std::string_view::npos ? address.size() : end;
}

// Removes "." and ".." segments of a path.
std::string withoutDots(std::string_view path)
{
    // "/a/b/../c/." keeps a and c and ends in a slash, giving "/a/c/". A ".." at the root is
    // dropped, so "/../a" gives "/a"; the empty segments of "//" are kept.
    std::vector<std::string_view> kept;
    std::size_t i = 0;
    const bool absolute = !path.empty() && path[0] == '/';
    if (absolute)
        i = 1;
    bool trailingSlash = false;
    while (i <= path.size()) {
        const std::size_t slash = path.find('/', i);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(i, end - i);
        // A segment just before a final '/' asks for a trailing slash, and "." and ".." always do.
        trailingSlash = slash != std::string_view::npos && end + 1 == path.size();
        if (segment == "..") {
            if (!kept.empty())
                kept.pop_back();
            trailingSlash = true;
        } else if (segment == ".") {
            trailingSlash = true;
        } else {
            kept.push_back(segment);
            trailingSlash = false;
        }
        if (slash == std::string_view::npos)
            break;
        i = slash + 1;
        if (i == path.size()) {
            trailingSlash = true;
            break;
        }
    }
    std::string out(absolute ? "/" : "");
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (k)
            out.push_back('/');
        out.append(kept[k]);
    }
    // After an empty last segment the join already ends in '/', so none is added: "/a//" gives
    // "/a/".
    if (trailingSlash && !kept.empty() && !kept.back().empty())
        out.push_back('/');
    return out;
}

} // namespace

bool hasScheme(std::string_view value)
{
    return schemeLength(value) > 0;
}

std::string resolveLink(std::string_view base, std::string_view value)
{
    // A value with its own scheme stands as written; "//host/x" takes only the base's scheme.
    if (hasScheme(value))
        return std::string(value);
    const std::size_t scheme = schemeLength(base);
    if (value.substr(0, 2) == "//")
        return std::string(base.substr(0, scheme)).append(value);
    const std::size_t pathStart = authorityEnd(base, scheme);
    const std::string_view root = base.substr(0, pathStart);
    std::size_t pathEnd = base.find_first_of("?#", pathStart);
    if (pathEnd == std::string_view::npos)
        pathEnd = base.size();
    const std::string_view basePath = base.substr(pathStart, pathEnd - pathStart);
    // An empty value gives the base without its query and fragment.
    if (value.empty())
        return std::string(base.substr(0, pathEnd));
    if (value[0] == '#' || value[0] == '?')
        return std::string(base.substr(0, value[0] == '#' ? base.find('#') : pathEnd)).append(value);
    std::string path;
    if (value[0] == '/') {
        path = std::string(value);
    } else {
        const std::size_t lastSlash = basePath.rfind('/');
        path = std::string(lastSlash == std::string_view::npos ? "/" : basePath.substr(0, lastSlash + 1));
        path.append(value);
    }
    const std::size_t query = path.find_first_of("?#");
    const std::string tail = query == std::string::npos ? std::string() : path.substr(query);
    if (query != std::string::npos)
        path.resize(query);
    return std::string(root) + withoutDots(path) + tail;
}

std::string comparableAddress(std::string_view address)
{
    const std::size_t scheme = schemeLength(address);
    const std::size_t pathStart = authorityEnd(address, scheme);
    std::string out;
    for (std::size_t i = 0; i < pathStart; ++i)
        out.push_back(lower(address[i]));
    std::size_t pathEnd = address.find_first_of("?#", pathStart);
    if (pathEnd == std::string_view::npos)
        pathEnd = address.size();
    std::string path;
    for (std::size_t i = pathStart; i < pathEnd; ++i) {
        if (address[i] == '/' && !path.empty() && path.back() == '/')
            continue;
        path.push_back(address[i]);
    }
    if (path.empty() && pathStart < address.size() && scheme && address.substr(scheme, 2) == "//")
        path = "/";
    out.append(withoutDots(path.empty() && pathStart == address.size() ? std::string("/") : path));
    // Query and fragment are kept as written, letter case and all.
    out.append(address.substr(pathEnd));
    return out;
}

} // namespace orvane
