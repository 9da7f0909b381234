// "orvane index" on archives written by an independent writer: wget's
// --warc-file against the test server, a page with its picture and a
// redirect. Each entry's bytes, read alone from their offset, are the
// record of its address.

#include "core/GzipMembers.h"
#include "core/WarcRecords.h"
#include "support/ChildProcess.h"
#include "support/FullDisk.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using orvane::test::TestHttpServer;

namespace {

// A 1 x 1 GIF.
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");

// wget's archive of a page with its picture and a redirect, as site.warc.gz
// in `dir`; the server's addresses for the test to expect.
void archiveWithWget(const QString& dir, TestHttpServer& server)
{
    // findExecutable searches PATH, and an empty result means wget is absent. A failed assertion
    // here stops only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const QString wget = QStandardPaths::findExecutable(QStringLiteral("wget"));
    ASSERT_FALSE(wget.isEmpty()) << "wget is not installed";
    ASSERT_TRUE(server.listen());
    // The page refers to logo.gif, which --page-requisites fetches with it. /old is fetched
    // because it is named on the command line.
    server.setRoute(QStringLiteral("/i/index.html"),
        TestHttpServer::shiftJisPage("<html><body><img src=\"logo.gif\"><a href=\"/old\">old</a></body></html>"));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = kGif;
    server.setRoute(QStringLiteral("/i/logo.gif"), gif);
    // /old answers with a redirect to the page, so wget fetches the page a second time through it.
    TestHttpServer::Response moved;
    moved.redirectTo = QStringLiteral("/i/index.html");
    server.setRoute(QStringLiteral("/old"), moved);

    // wget runs with dir as its working directory, so --warc-file=site writes site.warc.gz there.
    // --no-proxy keeps any proxy set in the environment out of the requests.
    const auto fetched = orvane::test::runChild(wget,
        {QStringLiteral("--quiet"), QStringLiteral("--no-proxy"), QStringLiteral("--page-requisites"),
            QStringLiteral("--warc-file=site"), server.url(QStringLiteral("/i/index.html")),
            server.url(QStringLiteral("/old"))},
        dir);
    ASSERT_TRUE(fetched.finished);
    // The archive's presence, not wget's exit code, is the test; wget's standard error explains a
    // failure.
    ASSERT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("site.warc.gz")))) << fetched.err.constData();
}

TEST(IndexCommand, IndexesWhatWgetArchivedWhereEachRecordLies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestHttpServer server;
    ASSERT_NO_FATAL_FAILURE(archiveWithWget(dir.path(), server));

    // The tool runs in the same directory, so its index, site.warc.gz.cdxj, lands beside the
    // archive.
    const auto indexed = orvane::test::runChild(
        QStringLiteral(ORVANE_EXE), {QStringLiteral("index"), QStringLiteral("site.warc.gz")}, dir.path());
    ASSERT_TRUE(indexed.finished);
    EXPECT_EQ(indexed.exitCode, 0) << indexed.err.constData();
    QFile archive(dir.filePath(QStringLiteral("site.warc.gz")));
    QFile index(dir.filePath(QStringLiteral("site.warc.gz.cdxj")));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    QStringList urls;
    QByteArray previous;
    // Each line is a key and time stamp followed by a JSON object. The loop checks the line order,
    // then reads each record back from the offset and length the object gives.
    for (const QByteArray& line : index.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // QByteArray compares bytes, so the lines must be in byte order. previous starts empty,
        // which sorts before any line.
        EXPECT_LE(previous, line) << "sorted";
        previous = line;
        // The JSON part starts at the first brace. offset and length are read with toString(),
        // which holds only if the index writes them as JSON strings.
        const QJsonObject entry = QJsonDocument::fromJson(line.mid(line.indexOf('{'))).object();
        const QString url = entry.value(QStringLiteral("url")).toString();
        urls << url;
        const auto offset = std::size_t(entry.value(QStringLiteral("offset")).toString().toLongLong());
        const auto length = std::size_t(entry.value(QStringLiteral("length")).toString().toLongLong());
        // Keeps the slice below from running past the end of the archive.
        ASSERT_LE(offset + length, std::size_t(bytes.size()));
        // An entry's bytes must form one whole gzip member that inflates without the bytes before
        // it. 1 MiB caps the inflated size.
        const auto member
            = orvane::inflateMember(std::string_view(bytes.constData() + offset, length), std::size_t(1) << 20);
        ASSERT_TRUE(member) << url.toStdString();
        // head parses the WARC header of the inflated record, whose Target-URI must match the
        // entry's url.
        const auto record = orvane::WarcRecords::head(member->bytes);
        ASSERT_TRUE(record);
        // WARC/1.0 writers put the address in angle brackets.
        EXPECT_EQ(
            QString::fromStdString(*record->field("WARC-Target-URI")).remove(QLatin1Char('<')).remove(QLatin1Char('>')),
            url);
    }
    // The page came twice (asked for, and by the redirect to it); wget also
    // asks for robots.txt and keeps its own log as resource records.
    urls = urls.filter(QRegularExpression(QStringLiteral("^http://")));
    // removeDuplicates leaves one entry for the page fetched twice. Sorting makes the comparison
    // independent of the index's key order.
    urls.sort();
    urls.removeDuplicates();
    EXPECT_EQ(urls,
        (QStringList {server.url(QStringLiteral("/i/index.html")), server.url(QStringLiteral("/i/logo.gif")),
            server.url(QStringLiteral("/old")), server.url(QStringLiteral("/robots.txt"))}));
}

// Where each record lies, as an index line says: key, time stamp, offset
// and length, whatever else the tool writes.
QStringList placesIn(const QByteArray& index)
{
    // Cuts each line down to the fields both tools must agree on, so indexes written by different
    // tools can be compared line by line.
    QStringList places;
    for (const QByteArray& line : index.split('\n')) {
        if (line.isEmpty())
            continue;
        // The words before the brace are the key and time stamp. value() gives an empty array for
        // a missing word rather than failing.
        const QList<QByteArray> words = line.left(line.indexOf('{')).trimmed().split(' ');
        const QJsonObject entry = QJsonDocument::fromJson(line.mid(line.indexOf('{'))).object();
        // toVariant().toString() accepts offset and length whether a tool writes them as JSON
        // numbers or as strings.
        places << QStringLiteral("%1 %2 %3 %4")
                      .arg(QString::fromUtf8(words.value(0)), QString::fromUtf8(words.value(1)),
                          entry.value(QStringLiteral("offset")).toVariant().toString(),
                          entry.value(QStringLiteral("length")).toVariant().toString());
    }
    // Sorted, so two tools that list the same records in a different order still compare equal.
    places.sort();
    return places;
}

TEST(IndexCommand, OurIndexPlacesEveryRecordAsWarcioDoes)
{
    // Webrecorder's warcio, put in the build folder by the test command
    // (npm, a pinned version) where npm is at hand.
    const QString warcio = QStringLiteral(ORVANE_WARCIO_DIR "/node_modules/.bin/warcio");
    // The test is skipped rather than failed where warcio is absent, and the message gives the
    // install command.
    if (!QFile::exists(warcio))
        GTEST_SKIP() << "warcio is not installed: npm install --prefix " ORVANE_WARCIO_DIR " warcio@2.4.11";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestHttpServer server;
    ASSERT_NO_FATAL_FAILURE(archiveWithWget(dir.path(), server));
    // And one written by hand, plain: a revisit, a resource, a record with
    // WARC/1.1's fractions of a second, a request and the crawler's notes.
    const QByteArray page = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>a</html>";
    // Builds a plain WARC/1.1 record: the header, a Content-Length equal to the block size, the
    // block, then the two CRLFs that close every record.
    const auto record
        = [](const QByteArray& type, const QByteArray& uri, const QByteArray& extra, const QByteArray& block) {
              return "WARC/1.1\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri
                  + "\r\nWARC-Date: 2001-06-05T12:00:00.123456Z\r\n" + extra
                  + "Content-Length: " + QByteArray::number(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
          };
    QFile hand(dir.filePath(QStringLiteral("hand.warc")));
    ASSERT_TRUE(hand.open(QIODevice::WriteOnly));
    // A warcinfo record with an empty target URI, ahead of the records that carry addresses.
    hand.write(record("warcinfo", "", "Content-Type: application/warc-fields\r\n", "software: hand\r\n"));
    // An upper-case host and an unsorted query, so both tools must derive the same key from the
    // same address.
    hand.write(record("request", "http://www.Example.co.jp/i/?b=2&a=1", "", "GET /i/ HTTP/1.0\r\n\r\n"));
    hand.write(record("response", "http://www.Example.co.jp/i/?b=2&a=1", "", page));
    // The revisit's block is an HTTP head alone, which is the case the length rewrite below
    // adjusts for.
    hand.write(record("revisit", "https://example.co.jp:443/i/", "WARC-Refers-To-Date: 2001-06-05T12:00:00Z\r\n",
        "HTTP/1.1 200 OK\r\n\r\n"));
    // An explicit port, and https with :443 above, give the key-building more than a bare host to
    // handle.
    hand.write(record("resource", "http://example.co.jp:8080/logo.gif", "Content-Type: image/gif\r\n", "GIF89a"));
    hand.write(record("metadata", "http://example.co.jp/i/", "Content-Type: application/warc-fields\r\n", "a: b\r\n"));
    hand.write(record("metadata", "http://example.co.jp/i/", "Content-Type: text/plain\r\n", "notes"));
    hand.close();

    // Each archive is indexed twice: by warcio's cdx-index to standard output, and by orvane to a
    // .cdxj file beside the archive.
    for (const QString& name : {QStringLiteral("site.warc.gz"), QStringLiteral("hand.warc")}) {
        const auto theirs = orvane::test::runChild(warcio, {QStringLiteral("cdx-index"), name}, dir.path());
        ASSERT_TRUE(theirs.finished);
        ASSERT_EQ(theirs.exitCode, 0) << theirs.err.constData();
        const auto ours
            = orvane::test::runChild(QStringLiteral(ORVANE_EXE), {QStringLiteral("index"), name}, dir.path());
        ASSERT_EQ(ours.exitCode, 0) << ours.err.constData();
        QFile index(dir.filePath(name + QStringLiteral(".cdxj")));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly));
        QStringList expected = placesIn(theirs.out);
        // warcio 2.4.11 counts two bytes of the blank lines after a plain
        // record as its own when an HTTP head ends its block (the revisit).
        if (name == QLatin1String("hand.warc"))
            expected.replaceInStrings(QRegularExpression(QStringLiteral(" (\\d+) 203$")), QStringLiteral(" \\1 201"));
        // At least four entries, so an empty or nearly empty index from both tools cannot pass by
        // matching.
        EXPECT_GE(expected.size(), 4) << name.toStdString();
        // Joined into one string, so a failure shows both lists of places whole.
        EXPECT_EQ(placesIn(index.readAll()).join('\n').toStdString(), expected.join('\n').toStdString())
            << name.toStdString();
    }
}

TEST(IndexCommand, BadArchivesAreToldAndTheirGoodRecordsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // good is a complete record: a 19-byte block holding a status line and a blank line, then the
    // closing CRLFs.
    const QByteArray good
        = "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: http://example.co.jp/i/\r\n"
          "WARC-Date: 2001-06-05T12:00:00Z\r\nContent-Length: 19\r\n\r\nHTTP/1.1 200 OK\r\n\r\n\r\n\r\n";
    // A record whose Content-Length does not fit 64 bits, read as 0, would
    // have the record in its block indexed as the archive's own.
    const QByteArray hidden = "WARC/1.0\r\nWARC-Type: resource\r\nWARC-Target-URI: http://example.co.jp/x\r\n"
                              "Content-Length: 18446744073709551616\r\n\r\n"
        + QByteArray(good).replace("/i/", "/hidden/");
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray says;
        int entries; // -1: no index made at all
    } rows[] = {
        {"page.html", "<html>not an archive</html>", "orvane index: page.html: not a WARC file at byte 0\n", -1},
        {"old.arc", "filedesc://old.arc 0.0.0.0 20010605120000 text/plain 76\n",
            "orvane index: old.arc: an ARC file, which is not read yet: only WARC files are\n", -1},
        {"cut.warc", good + good.left(50), "the last record is cut short", 1},
        {"length.warc", good + QByteArray(good).replace("Content-Length: 19", "Content-Length: 10"),
            "not a WARC record", 2},
        {"huge.warc", good + hidden,
            "a record whose Content-Length does not fit 64 bits at byte " + QByteArray::number(good.size()), 1},
    };
    for (const auto& row : rows) {
        QFile file(dir.filePath(QLatin1String(row.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file is written and then indexed on its own. Every row must exit with 1 and put its
        // message on standard error.
        file.write(row.bytes);
        file.close();
        const auto r = orvane::test::runChild(
            QStringLiteral(ORVANE_EXE), {QStringLiteral("index"), QLatin1String(row.name)}, dir.path());
        ASSERT_TRUE(r.finished) << row.name;
        EXPECT_EQ(r.exitCode, 1) << row.name;
        EXPECT_TRUE(r.err.contains(row.says)) << row.name << ": " << r.err.constData();
        QFile index(dir.filePath(QLatin1String(row.name) + QStringLiteral(".cdxj")));
        // For a file that is not a WARC at all, standard error must be exactly that one line, and
        // no index file may appear.
        if (row.entries < 0) {
            EXPECT_EQ(r.err, row.says) << row.name; // one line, no progress before it
            EXPECT_FALSE(index.exists()) << row.name;
            continue;
        }
        // For a WARC with a fault, the index is still written. entries gives how many lines it
        // keeps.
        ASSERT_TRUE(index.open(QIODevice::ReadOnly)) << row.name;
        const QByteArray lines = index.readAll();
        EXPECT_EQ(lines.count('\n'), row.entries) << row.name;
        // No row may index the record buried inside the oversized block as if it stood in the
        // archive itself.
        EXPECT_FALSE(lines.contains("/hidden/")) << row.name;
    }
    // A missing file also exits with 1, with a message that names it.
    const auto missing = orvane::test::runChild(
        QStringLiteral(ORVANE_EXE), {QStringLiteral("index"), QStringLiteral("none.warc")}, dir.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith("orvane index: cannot read none.warc")) << missing.err.constData();
}

TEST(IndexCommand, ARecordWhoseIndexLineWouldBeTooLongIsLeftOutAndCounted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The same response record each time; only the target URI changes.
    const auto record = [](const QByteArray& uri) {
        const QByteArray block = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>a</html>";
        return "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: " + uri
            + "\r\nWARC-Date: 2001-06-05T12:00:00Z\r\nContent-Length: " + QByteArray::number(block.size()) + "\r\n\r\n"
            + block + "\r\n\r\n";
    };
    QFile file(dir.filePath(QStringLiteral("long.warc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record("http://example.co.jp/i/"));
    // A 70000-character query makes this record's index line exceed 64 KB (65536 bytes), so this
    // record alone is left out.
    file.write(record("http://example.co.jp/i/?q=" + QByteArray(70000, 'q')));
    file.write(record("http://example.co.jp/j/"));
    file.close();
    const auto r = orvane::test::runChild(
        QStringLiteral(ORVANE_EXE), {QStringLiteral("index"), QStringLiteral("long.warc")}, dir.path());
    ASSERT_TRUE(r.finished);
    // Exit code 0: an over-long index line is not an error, and it does not stop the records after
    // it from being indexed.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    // Standard output reports 3 records read and 2 indexed, then a last line counting the one left
    // out.
    EXPECT_TRUE(r.out.startsWith("long.warc: 3 records, 2 pages and pictures indexed in ")) << r.out.constData();
    EXPECT_TRUE(r.out.endsWith("\nlong.warc: 1 records left out, their index line over 64 KB\n")) << r.out.constData();
    QFile index(dir.filePath(QStringLiteral("long.warc.cdxj")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll().count('\n'), 2);
}

TEST(IndexCommand, AFullDiskIsSaidAsOne)
{
    // FullDisk sets up a small file system of its own. A non-empty error() means it could not be
    // made, and the test is skipped with that reason.
    orvane::test::FullDisk disk(1024);
    if (!disk.error().isEmpty())
        GTEST_SKIP() << disk.error().toStdString();
    // An archive whose index is larger than the room left: the disk fills
    // in the middle of a write.
    QByteArray archive;
    // 2000 distinct addresses give one index line each, far more bytes than the 16 KB left free
    // below.
    for (int k = 0; k < 2000; ++k) {
        const QByteArray block = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>a</html>";
        archive += "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: http://example.co.jp/p" + QByteArray::number(k)
            + ".html\r\nWARC-Date: 2001-06-05T12:00:00Z\r\nContent-Length: " + QByteArray::number(block.size())
            + "\r\n\r\n" + block + "\r\n\r\n";
    }
    ASSERT_TRUE(disk.put(QStringLiteral("site.warc"), archive));
    // The archive is placed before the disk is filled, so only the index write can run out of
    // room.
    ASSERT_TRUE(disk.fillLeaving(16 * 1024));
    const auto r = orvane::test::runChild(
        QStringLiteral(ORVANE_EXE), {QStringLiteral("index"), QStringLiteral("site.warc")}, disk.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot write the index: cannot write ")) << r.err.constData();
    // The error ends with the index path and the system's text for a full device.
    EXPECT_TRUE(r.err.endsWith("site.warc.cdxj: No space left on device\n")) << r.err.constData();
    // Nothing of the partly written index may be left on the disk.
    EXPECT_FALSE(QFile::exists(disk.filePath(QStringLiteral("site.warc.cdxj"))));
}

} // namespace

int main(int argc, char** argv)
{
    // A QCoreApplication exists for the whole run, created before InitGoogleTest takes its own
    // flags from the arguments.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
