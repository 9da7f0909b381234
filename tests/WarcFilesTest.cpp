// WARC files read as an archive: records written by hand for what real
// archives hold (a chunked and packed response, a revisit, a resource, the
// same page under other spellings of its address, captures years apart),
// an index longer than memory is given for it, and another tool's index.

#include "pipeline/PageFetcher.h"
#include "platform/ShiftJisCodec.h"
#include "source/SortedIndexWriter.h"
#include "source/WarcServer.h"

#include "core/CdxjIndex.h"
#include "support/FullDisk.h"
#include "support/Gzipped.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds one WARC record from the header block, extra headers that must each end in CRLF, and a
// Content-Length equal to the block's byte size. The block and two CRLFs follow.
std::string record(const std::string& type, const std::string& uri, const std::string& date, const std::string& block,
    const std::string& extra = {})
{
    return "WARC/1.1\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri + "\r\nWARC-Date: " + date + "\r\n" + extra
        + "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

// Splits the body into HTTP chunks of at most 7 bytes with hex sizes, then adds the zero-size last
// chunk. For example, a 20-byte body becomes chunks of 7, 7 and 6.
std::string chunked(const std::string& body)
{
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += 7) {
        const std::string piece = body.substr(at, 7);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

void write(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qsizetype(bytes.size()));
}

// A file that cannot be opened reads as empty, so a later comparison fails instead of the test
// stopping.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WarcServer, ServesWhatRealArchivesHoldByTheirAddresses)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string page2000 = "<html><title>2000</title>old page</html>";
    std::string archive;
    // The warcinfo and request records carry no page, and the host listing below shows neither of
    // them.
    archive += record("warcinfo", "", "2000-01-01T00:00:00Z", "software: hand\r\n");
    archive += record("request", "http://www.example.co.jp/i/", "2000-01-01T00:00:00Z", "GET /i/ HTTP/1.0\r\n\r\n");
    // The oldest capture is both gzip-packed and chunked, so the chunks must be joined and then
    // unpacked before page2000 comes back.
    archive += record("response", "http://www.example.co.jp/i/", "2000-01-01T00:00:00Z",
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n"
            + chunked(orvane::test::gzipped(page2000)));
    archive += record("response", "http://example.co.jp/i/", "2002-06-05T12:00:00Z",
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>new page</html>");
    // The revisit carries only response headers. Its content is taken from the capture named by
    // the Refers-To headers.
    archive += record("revisit", "http://example.co.jp/i/again.html", "2003-01-01T00:00:00Z",
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n",
        "WARC-Refers-To-Target-URI: http://example.co.jp/i/\r\nWARC-Refers-To-Date: 2002-06-05T12:00:00Z\r\n");
    archive += record(
        "resource", "http://example.co.jp/i/logo.gif", "2002-06-05T12:00:01Z", "GIF89a", "Content-Type: image/gif\r\n");
    const QString file = QDir(scratch.path()).filePath("hand.warc");
    write(file, archive);

    auto server = orvane::WarcServer::open({file});
    ASSERT_TRUE(bool(server)) << server.error().toStdString();
    orvane::PageFetcher fetcher;
    const auto get = [&](const QString& path) {
        // Each request goes through the server's root address. A failed fetch becomes status -1,
        // so its row still compares.
        const orvane::FetchResult r = fetcher.fetchAndWait(QUrl((*server)->root().toString() + path));
        return r ? std::pair {r->httpStatus, r->body} : std::pair {-1, QByteArray()};
    };
    // Each path asks for a time and an address under web/. 2001 is nearer the older capture than
    // the newer one, so it gets page2000, while 20020101 and 99991231 fall to the newer capture.
    // The uppercase host, :80, missing slash, https, and www or not all reach the same page.
    const struct {
        const char* asked;
        int status;
        std::string body;
    } rows[] = {
        // The nearest capture, whatever spelling of the address.
        {"web/1999id_/http://EXAMPLE.co.jp:80/i", 200, page2000},
        {"web/2001id_/http://example.co.jp/i/", 200, page2000}, // a year from one, a year and a half from the other
        {"web/20020101id_/https://www.example.co.jp/i/", 200, "<html>new page</html>"},
        {"web/99991231id_/http://example.co.jp/i/", 200, "<html>new page</html>"},
        // A revisit: the payload of the capture it repeats.
        {"web/2003id_/http://example.co.jp/i/again.html", 200, "<html>new page</html>"},
        {"web/2002id_/http://example.co.jp/i/logo.gif", 200, "GIF89a"},
        {"web/2002id_/http://example.co.jp/i/none.html", 404, ""},
        {"web/2002id_/http://other.example.jp/", 404, ""},
    };
    // Bodies are compared only for 200 rows, and a 404's body is not checked.
    for (const auto& row : rows) {
        const auto [status, body] = get(QString::fromLatin1(row.asked));
        EXPECT_EQ(status, row.status) << row.asked;
        if (row.status == 200) {
            EXPECT_EQ(body.toStdString(), row.body) << row.asked;
        }
    }
    // An address it lacks: the captures of its host, to go on from.
    const auto [status, list] = get("cdx/search/cdx?url=http://example.co.jp/i/none.html");
    // The search answers 200 even for an address the archive lacks, listing the host's captures
    // instead.
    EXPECT_EQ(status, 200);
    QStringList addresses;
    // The reply is a JSON array of rows, and column 2 of each row holds the address.
    const QJsonArray rowsFound = QJsonDocument::fromJson(list).array();
    for (qsizetype k = 1; k < rowsFound.size(); ++k) // after the header
        addresses << rowsFound.at(k).toArray().at(2).toString();
    // Only the four content records appear, the www capture counted with its host.
    EXPECT_EQ(addresses,
        (QStringList {"http://www.example.co.jp/i/", "http://example.co.jp/i/", "http://example.co.jp/i/again.html",
            "http://example.co.jp/i/logo.gif"}));
}

TEST(WarcServer, AnotherToolsIndexIsUsedInTheOrderItNeeds)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    std::string archive;
    // at holds each record's byte offset plus the archive's end, so at[k+1] - at[k] is the length
    // of record k.
    std::vector<std::size_t> at;
    // Hosts go in b, a, c order, so the index written below is not sorted.
    for (const char* host : {"b.example.jp", "a.example.jp", "c.example.jp"}) {
        at.push_back(archive.size());
        archive += record("resource", std::string("http://") + host + "/", "2001-01-01T00:00:00Z", host,
            "Content-Type: text/plain\r\n");
    }
    at.push_back(archive.size());
    const QString file = QDir(scratch.path()).filePath("t.warc");
    write(file, archive);
    // As warcio's cdx-index writes it: in the file's order, no spaces,
    // another name for the file.
    std::string lines;
    const char* keys[] = {"jp,example,b)/", "jp,example,a)/", "jp,example,c)/"};
    const char* hosts[] = {"b.example.jp", "a.example.jp", "c.example.jp"};
    // Offsets and lengths are given as strings and the filename is not this archive's name, yet
    // every record must still be found.
    for (int k = 0; k < 3; ++k)
        lines += std::string(keys[k]) + " 20010101000000 {\"url\":\"http://" + hosts[k]
            + "/\",\"mime\":\"text/plain\",\"length\":\"" + std::to_string(at[k + 1] - at[k]) + "\",\"offset\":\""
            + std::to_string(at[k]) + "\",\"filename\":\"elsewhere.warc\"}\n";
    write(file + ".cdxj", lines);

    auto server = orvane::WarcServer::open({file});
    ASSERT_TRUE(bool(server)) << server.error().toStdString();
    orvane::PageFetcher fetcher;
    for (const char* host : hosts) {
        const orvane::FetchResult r = fetcher.fetchAndWait(
            QUrl((*server)->root().toString() + QStringLiteral("web/2001id_/http://%1/").arg(host)));
        ASSERT_TRUE(r) << host;
        EXPECT_EQ(r->body.toStdString(), host);
    }
    // Its lines, now in order.
    const QList<QByteArray> kept = readAll(file + ".cdxj").split('\n');
    // Opening put the index into key order, so a comes first. Splitting on '\n' gives three lines
    // plus the empty piece after the last newline, and is_sorted leaves that piece out.
    ASSERT_EQ(kept.size(), 4);
    EXPECT_TRUE(kept[0].startsWith("jp,example,a)/ 20010101000000 {\"url\":\"http://a.example.jp/\""));
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end() - 1));
}

TEST(SortedIndexWriter, LinesBeyondARunAreMergedInOrderAndWhole)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const std::size_t runBytes : {std::size_t(1) << 20, std::size_t(300)}) { // in memory; 150 runs
        const QString path = QDir(scratch.path()).filePath(QStringLiteral("i%1.cdxj").arg(runBytes));
        orvane::SortedIndexWriter out(path, runBytes);
        std::vector<std::string> lines;
        // Because 7919 and 3000 share no factor, (k * 7919) % 3000 takes each value from 0 to 2999
        // once. The keys are therefore distinct and added out of order, and every line ends in
        // non-ASCII bytes including 0xff.
        for (int k = 0; k < 3000; ++k) {
            lines.push_back("jp,co,h" + std::to_string((k * 7919) % 3000) + ")/ 2001 {\"n\": " + std::to_string(k)
                + "} \xe3\x81\x82\xff");
            out.add(lines.back());
        }
        ASSERT_TRUE(bool(out.finish()));
        // std::sort compares std::string bytes as unsigned char, so the file must match that
        // bytewise order exactly, with each line ending in '\n'.
        std::sort(lines.begin(), lines.end());
        std::string expected;
        for (const std::string& line : lines)
            expected += line + '\n';
        EXPECT_EQ(readAll(path).toStdString(), expected) << runBytes;
    }
    // Only the indexes are left: no runs, no half-written files.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Nowhere to write: told, and nothing left.
    write(QDir(scratch.path()).filePath("plain"), "a file, not a folder");
    // A regular file named plain stands where a folder is needed, so no index can be created under
    // it.
    orvane::SortedIndexWriter nowhere(QDir(scratch.path()).filePath("plain/x.cdxj"), 300);
    for (int k = 0; k < 100; ++k)
        nowhere.add("line " + std::to_string(k));
    const auto written = nowhere.finish();
    ASSERT_FALSE(bool(written));
    EXPECT_TRUE(written.error().contains("plain/x.cdxj")) << written.error().toStdString();
    // The three files are the two indexes and plain, so the failed writer left no run or partial
    // file.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(SortedIndexWriter, AFullDiskIsSaidAsOne)
{
    // FullDisk provides a filesystem that can be filled. When it cannot be set up, the test is
    // skipped with its reason.
    orvane::test::FullDisk disk;
    if (!disk.error().isEmpty())
        GTEST_SKIP() << disk.error().toStdString();
    // old.cdxj is the index already in place, and every failing write below must leave it byte for
    // byte.
    ASSERT_TRUE(disk.put("old.cdxj", "a 1 {}\n"));
    // No room at all, and some room, which a write fills half way: Qt's
    // own reason for that one is "Unknown error".
    for (const qint64 room : {0, 16 * 1024})
        for (const std::size_t runBytes :
            {orvane::SortedIndexWriter::kRunBytes, std::size_t(300)}) { // in memory; in runs
            SCOPED_TRACE(runBytes);
            SCOPED_TRACE(room);
            disk.makeRoom();
            ASSERT_TRUE(room ? disk.fillLeaving(room) : disk.fill());
            // The writer targets the existing old.cdxj, so a failure must neither replace nor
            // truncate it.
            orvane::SortedIndexWriter out(disk.filePath("old.cdxj"), runBytes);
            for (int k = 0; k < 3000; ++k)
                out.add("jp,co,h" + std::to_string(k) + ")/ 2001 {\"url\": \"http://h.co.jp/\"}");
            const auto written = out.finish();
            ASSERT_FALSE(bool(written));
            EXPECT_TRUE(written.error().contains("No space left on device")) << written.error().toStdString();
            EXPECT_FALSE(written.error().contains("Unknown error")) << written.error().toStdString();
            EXPECT_EQ(readAll(disk.filePath("old.cdxj")), "a 1 {}\n");
            // Only .filler and old.cdxj remain, so no run file or half-written index survives the
            // failure.
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList {".filler", "old.cdxj"}));
        }
}

TEST(WarcServer, AHostileIndexBesideTheFileIsReadWithoutItsLongLines)
{
    // Another tool's index beside the archive, sorted or not, with a line
    // of a megabyte, an offset of -1 and a line of garbage: the long line
    // is left out (and said so on the contents page), the offset answers
    // that the index does not match, the rest is read.
    for (const bool sortedAlready : {true, false}) {
        SCOPED_TRACE(sortedAlready);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        // The archive holds one response at offset 0. at is the offset and length pair that each
        // well-formed index line below points at.
        const std::string page = record("response", "http://example.co.jp/i/", "2001-06-05T12:00:00Z",
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><title>top</title>page</html>");
        const QString file = QDir(scratch.path()).filePath("hand.warc");
        write(file, page);
        const std::string at = "\"offset\":\"0\",\"length\":\"" + std::to_string(page.size()) + "\"";
        // There are four lines: the good one, one over a megabyte, one with offset -1, and one
        // with no JSON.
        std::vector<std::string> lines {
            "jp,co,example)/i/ 20010605120000 {\"url\":\"http://example.co.jp/i/\",\"mime\":\"text/html\","
            "\"status\":\"200\","
                + at + "}",
            "jp,co,example)/long.html 20010605120000 {\"url\":\"http://example.co.jp/long.html?"
                + std::string(1 << 20, 'a') + "\"," + at + "}",
            "jp,co,example)/minus.html 20010605120000 {\"url\":\"http://example.co.jp/minus.html\",\"mime\":"
            "\"text/html\",\"status\":\"200\",\"offset\":\"-1\",\"length\":\"100\"}",
            "jp,co,example)/x garbage",
        };
        // The sorted and the reversed order must load the same way, so the index is not assumed to
        // be sorted.
        if (sortedAlready)
            std::sort(lines.begin(), lines.end());
        else
            std::reverse(lines.begin(), lines.end());
        std::string index;
        for (const std::string& line : lines)
            index += line + "\n";
        write(file + ".cdxj", index);

        auto server = orvane::WarcServer::open({file});
        ASSERT_TRUE(bool(server)) << server.error().toStdString();
        const auto answer
            = [&](const QString& path) { return (*server)->respond(QUrl((*server)->root().toString() + path)); };
        // The good line serves its page even with the bad lines around it.
        const orvane::LocalAnswer top = answer("web/20010605120000id_/http://example.co.jp/i/");
        EXPECT_EQ(top.status, 200);
        EXPECT_EQ(top.body, "<html><title>top</title>page</html>");
        const orvane::LocalAnswer minus = answer("web/20010605120000id_/http://example.co.jp/minus.html");
        // A negative offset gives status 500 with a message that the index and archive disagree,
        // not a 404.
        EXPECT_EQ(minus.status, 500);
        EXPECT_TRUE(minus.body.contains("The index does not match its archive.")) << minus.body.constData();
        // The long line was dropped, so its address is simply unknown.
        EXPECT_EQ(answer("web/20010605120000id_/http://example.co.jp/long.html").status, 404);
        // The contents page, at the root address, is decoded from Shift JIS and lists the page by
        // its title and capture day.
        const QString contents = orvane::fromShiftJis((*server)->respond((*server)->root()).body.toStdString());
        EXPECT_TRUE(contents.contains(QStringLiteral(">top</a> 2001/06/05"))) << contents.toStdString();
        EXPECT_TRUE(contents.contains(QStringLiteral("索引の 1 行は 64 KB を超えるので読みませんでした。")))
            << contents.toStdString();
        // The index kept for the binary search has no such line.
        for (const QByteArray& line : readAll(file + ".cdxj").split('\n'))
            EXPECT_LE(std::size_t(line.size()), orvane::kLongestCdxjLine);
        // Opened again, it is read as it is now.
        server = orvane::WarcServer::open({file});
        // The rewritten index opens again and still serves the good page.
        ASSERT_TRUE(bool(server));
        EXPECT_EQ(answer("web/20010605120000id_/http://example.co.jp/i/").status, 200);
    }
}

TEST(WarcServer, AFileThatIsNoArchiveIsRefusedAtItsStartWithNoIndexMade)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // 3 GB, all but their start a hole: read to the end, they would take a
    // while and their index would say nothing.
    const struct {
        const char* name;
        QByteArray start;
        const char* says;
    } rows[] = {
        {"big.warc", "<html><body>not an archive", "big.warc: not a WARC file at byte 0"},
        {"zeros.warc.gz", "", "zeros.warc.gz: not a WARC file at byte 0"},
        {"old.arc", "filedesc://old.arc 0.0.0.0 20010605120000 text/plain 76\n",
            "old.arc: an ARC file, which is not read yet: only WARC files are"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = QDir(scratch.path()).filePath(QLatin1String(row.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.start);
        // qint64(3) << 30 is 3 GiB, and shifting a plain int that far would overflow. resize
        // leaves the rest as a hole, so the refusal must come from the first bytes.
        ASSERT_TRUE(file.resize(qint64(3) << 30));
        file.close();
        const auto server = orvane::WarcServer::open({path});
        ASSERT_FALSE(bool(server));
        // Each error names the file and byte 0 as the point of refusal. An ARC file, known by its
        // opening line, gets its own message.
        EXPECT_TRUE(server.error().endsWith(QLatin1String(row.says))) << server.error().toStdString();
        EXPECT_FALSE(QFile::exists(path + ".cdxj"));
    }
}

} // namespace
