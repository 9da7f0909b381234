// Gzip members one after another, as a .warc.gz holds its records.

#include "core/GzipMembers.h"

#include "support/Gzipped.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvane::test::gzipped;

TEST(GzipMembers, EachMemberFromItsOffset)
{
    const std::string a = gzipped("WARC/1.0 first");
    const std::string b = gzipped(std::string(200000, 'x'));
    const std::string file = a + b;
    const auto first = orvane::inflateMember(file, 1 << 20);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes, "WARC/1.0 first");
    EXPECT_EQ(first->packedLength, a.size());
    const auto second = orvane::inflateMember(std::string_view(file).substr(first->packedLength), 1 << 20);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes, std::string(200000, 'x'));
    EXPECT_EQ(second->packedLength, b.size());
}

TEST(GzipMembers, FailuresSayWhich)
{
    const std::string big = gzipped(std::string(100000, 'x'));
    EXPECT_EQ(orvane::inflateMember("WARC/1.0", 100).error(), orvane::GzipFailure::NotGzip);
    EXPECT_EQ(orvane::inflateMember(big.substr(0, big.size() / 2), 1 << 20).error(), orvane::GzipFailure::Broken);
    std::string corrupt = big;
    corrupt[12] = char(corrupt[12] ^ 0x55);
    EXPECT_FALSE(orvane::inflateMember(corrupt, 1 << 20));
    EXPECT_EQ(orvane::inflateMember(big, 1000).error(), orvane::GzipFailure::TooLarge);
}

TEST(GzipMembers, SkimmingKeepsTheStartAndFindsTheEnd)
{
    const std::string big = gzipped(std::string(100000, 'x') + "end");
    const std::string next = gzipped("next");
    const auto skimmed = orvane::skimMember(big + next, 10);
    ASSERT_TRUE(skimmed);
    EXPECT_EQ(skimmed->bytes, std::string(10, 'x'));
    EXPECT_EQ(skimmed->packedLength, big.size());
}

TEST(GzipMembers, PeekingReadsTheStartAlone)
{
    // A member of a megabyte, cut to its first few hundred bytes: its
    // start is there all the same.
    const std::string big = gzipped("WARC/1.0\r\n" + std::string(1 << 20, 'x'));
    const auto start = orvane::peekMember(std::string_view(big).substr(0, 200), 16);
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, "WARC/1.0\r\nxxxxxx");
    // A member shorter than asked: all of it; one cut before its start, or
    // none at all: not a start.
    EXPECT_EQ(*orvane::peekMember(gzipped("WARC"), 16), "WARC");
    EXPECT_EQ(*orvane::peekMember(gzipped(""), 16), "");
    EXPECT_EQ(orvane::peekMember(big.substr(0, 12), 16).error(), orvane::GzipFailure::Broken);
    EXPECT_EQ(orvane::peekMember("WARC/1.0", 16).error(), orvane::GzipFailure::NotGzip);
    EXPECT_EQ(orvane::peekMember("\x1f\x8bnot a stream", 16).error(), orvane::GzipFailure::Broken);
}

} // namespace

