/*
 * Checks deriveUrlBases against a table of addresses. Each must yield a site root made of scheme
 * and host with a closing slash, and a base folder ending at the path's last slash. Addresses
 * without a host must fail with the error "no host part".
 */
#include "core/UrlBases.h"

#include <gtest/gtest.h>

using orvane::deriveUrlBases;

TEST(UrlBases, Table)
{
    struct Row {
        const char* url;
        const char* siteRoot;
        const char* baseDir;
    };
    // The base folder keeps the path up to its last slash, so /dir gives the root because no slash
    // follows it. A doubled slash survives as written.
    const Row rows[] = {
        {"http://host.example", "http://host.example/", "http://host.example/"},
        {"http://host.example/", "http://host.example/", "http://host.example/"},
        {"http://host.example/dir", "http://host.example/", "http://host.example/"},
        {"http://host.example/i/menu/index.html", "http://host.example/", "http://host.example/i/menu/"},
        // A "/" in the query or the fragment is no folder.
        {"http://host.example/a/b/c.cgi?x=1/2", "http://host.example/", "http://host.example/a/b/"},
        {"http://host.example/sub/rel.html?from=/a/b", "http://host.example/", "http://host.example/sub/"},
        {"http://host.example/sub/p.html#to/x", "http://host.example/", "http://host.example/sub/"},
        {"http://host.example?q=/a/b", "http://host.example/", "http://host.example/"},
        {"file:///home/u/site/index.html", "file:///", "file:///home/u/site/"},
        {"http://host.example/a//b/", "http://host.example/", "http://host.example/a//b/"},
    };
    for (const Row& row : rows) {
        const auto bases = deriveUrlBases(row.url);
        ASSERT_TRUE(bases) << row.url;
        EXPECT_EQ(bases->SiteRoot, row.siteRoot) << row.url;
        EXPECT_EQ(bases->BaseDir, row.baseDir) << row.url;
    }
}

TEST(UrlBases, NoHostPart)
{
    for (const char* url : {"", "host.example", "a/b", "about:blank"}) {
        const auto bases = deriveUrlBases(url);
        // error() is read only on failure, which leaves an empty string if a host is wrongly
        // found, so the comparison below still reports.
        const std::string error = bases ? std::string() : bases.error();
        EXPECT_FALSE(bases) << url;
        EXPECT_EQ(error, "no host part");
    }
}
