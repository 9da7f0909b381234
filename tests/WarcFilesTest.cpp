// WARC files read as an archive: records written by hand for what real
// archives hold (a chunked and packed response, a revisit, a resource, the
// same page under other spellings of its address, captures years apart),
// an index longer than memory is given for it, and another tool's index.

#include "pipeline/PageFetcher.h"
#include "source/SortedIndexWriter.h"
#include "source/WarcServer.h"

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

std::string record(const std::string& type, const std::string& uri, const std::string& date, const std::string& block,
    const std::string& extra = {})
{
    return "WARC/1.1\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri + "\r\nWARC-Date: " + date + "\r\n" + extra
        + "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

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
    archive += record("warcinfo", "", "2000-01-01T00:00:00Z", "software: hand\r\n");
    archive += record("request", "http://www.example.co.jp/i/", "2000-01-01T00:00:00Z", "GET /i/ HTTP/1.0\r\n\r\n");
    archive += record("response", "http://www.example.co.jp/i/", "2000-01-01T00:00:00Z",
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n"
            + chunked(orvane::test::gzipped(page2000)));
    archive += record("response", "http://example.co.jp/i/", "2002-06-05T12:00:00Z",
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>new page</html>");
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
        const orvane::FetchResult r = fetcher.fetchAndWait(QUrl((*server)->root().toString() + path));
        return r ? std::pair {r->httpStatus, r->body} : std::pair {-1, QByteArray()};
    };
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
    for (const auto& row : rows) {
        const auto [status, body] = get(QString::fromLatin1(row.asked));
        EXPECT_EQ(status, row.status) << row.asked;
        if (row.status == 200) {
            EXPECT_EQ(body.toStdString(), row.body) << row.asked;
        }
    }
    // An address it lacks: the captures of its host, to go on from.
    const auto [status, list] = get("cdx/search/cdx?url=http://example.co.jp/i/none.html");
    EXPECT_EQ(status, 200);
    QStringList addresses;
    const QJsonArray rowsFound = QJsonDocument::fromJson(list).array();
    for (qsizetype k = 1; k < rowsFound.size(); ++k) // after the header
        addresses << rowsFound.at(k).toArray().at(2).toString();
    EXPECT_EQ(addresses,
        (QStringList {"http://www.example.co.jp/i/", "http://example.co.jp/i/", "http://example.co.jp/i/again.html",
            "http://example.co.jp/i/logo.gif"}));
}

TEST(WarcServer, AnotherToolsIndexIsUsedInTheOrderItNeeds)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    std::string archive;
    std::vector<std::size_t> at;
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
        for (int k = 0; k < 3000; ++k) {
            lines.push_back("jp,co,h" + std::to_string((k * 7919) % 3000) + ")/ 2001 {\"n\": " + std::to_string(k)
                + "} \xe3\x81\x82\xff");
            out.add(lines.back());
        }
        ASSERT_TRUE(bool(out.finish()));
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
    orvane::SortedIndexWriter nowhere(QDir(scratch.path()).filePath("plain/x.cdxj"), 300);
    for (int k = 0; k < 100; ++k)
        nowhere.add("line " + std::to_string(k));
    const auto written = nowhere.finish();
    ASSERT_FALSE(bool(written));
    EXPECT_TRUE(written.error().contains("plain/x.cdxj")) << written.error().toStdString();
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

} // namespace
