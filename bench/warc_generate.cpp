// A WARC/1.0 file as a crawl of i-mode sites around 2000 would have left
// it, for the archive benchmarks (warc_bench.sh): a gzip member per record,
// a request then a response for every page, small Shift-JIS pages with a
// title, links to other pages of the archive and access keys, a small GIF
// now and then, captures dated 1999 to 2003 on twenty hosts, some pages
// captured more than once.
//
//   warc_generate OUT.warc.gz SIZE_MB [--seed=N] [--level=1..9]   (deflate level, default 6, as crawlers write)
//
// Writes until the file holds SIZE_MB MiB, into OUT.part, then renames it
// to OUT, so that a run cut short leaves no file to be taken for whole.

#include "platform/ShiftJisCodec.h"

#include <QString>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Writes a reproducible, gzip-compressed WARC archive of made-up Shift-JIS handset pages and small
// GIFs, until the compressed output reaches the size asked for. main cycles through kHosts hosts
// in turn and decides for each step whether to emit a picture, a new page or a recapture of an
// existing page. page and gif build the bodies, writeCapture wraps each body in a request and a
// response record, and MemberWriter deflates each record into its own gzip member. One Random is
// threaded through every call, so the order of calls fixes the output for a given seed.
constexpr int kHosts = 20;

// splitmix64: fast, and the same archive for the same seed.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    // Adds a fixed odd increment to the state, then mixes the result with two xor-shift-multiply
    // rounds and a final xor-shift, so the same seed always yields the same sequence.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }

private:
    std::uint64_t m_state;
};

// Words of the pages, converted once to Shift-JIS.
struct Vocabulary {
    // Body text is drawn from this list, one word at a time.
    std::vector<std::string> words;
    // Indexed by host modulo its size; with twenty titles and twenty hosts, each host keeps a
    // single site name.
    std::vector<std::string> titles;
    // Anchor texts; page uses entry 17, the word for the top page, for its fixed accesskey 0 link.
    std::vector<std::string> linkWords;
};

// Converts every word to Shift-JIS bytes once, so building a page only concatenates bytes and
// never calls the codec.
Vocabulary vocabulary()
{
    const QStringList words = QStringLiteral(
        "今日の,天気,東京,大阪,名古屋,札幌,福岡,晴れ,曇り,雨,雪,のち,ときどき,最高気温,最低気温,降水確率,"
        "ニュース,スポーツ,野球,サッカー,相撲,競馬,結果,速報,芸能,占い,星座,運勢,金運,恋愛運,ラッキーカラー,"
        "着信メロディ,待受画面,ダウンロード,新着,人気,ランキング,今週の,おすすめ,特集,キャンペーン,応募,"
        "プレゼント,抽選で,名様に,当たる,詳しくは,こちら,会員登録,月額,無料,有料,情報料,円,税込,お問い合わせ,"
        "乗換案内,路線,時刻表,駅,出発,到着,所要時間,分,乗り換え,渋谷,新宿,池袋,品川,横浜,梅田,なんば,"
        "グルメ,ラーメン,寿司,居酒屋,カフェ,営業時間,定休日,地図,電話,住所,丁目,番地,近く,徒歩,"
        "映画,上映中,公開,前売券,チケット,予約,残席,わずか,完売,コンサート,ライブ,会場,開演,開場,"
        "銀行,残高照会,振込,振替,株価,日経平均,円高,円安,ドル,前日比,終値,始値,ゲーム,クイズ,正解,"
        "ポイント,貯まる,使える,メール,送信,受信,掲示板,書き込み,レス,辞書,英和,和英,国語,漢字,検索,"
        "ｉモード,ドコモ,ｉメニュー,サイト,ページ,トップ,戻る,次へ,前へ,一覧,目次,お知らせ,更新,"
        "です。,ます。,でした。,ください。,しました。,、,。,！,？,です,ね,よ,を,に,は,が,の,と,で,から,まで")
                                  .split(QLatin1Char(','));
    const QStringList titles = QStringLiteral(
        "天気予報,ニュース速報,今日の占い,着メロ天国,待受ランド,乗換案内,グルメ情報,映画情報,モバイルバンク,"
        "株価情報,スポーツ速報,クイズ王国,辞書引き,お天気ナビ,ｉタウン,メール友達,ゲームパーク,競馬予想,"
        "ライブ情報,チケットぴあ")
                                   .split(QLatin1Char(','));
    const QStringList links
        = QStringLiteral("天気,ニュース,占い,着メロ,待受,乗換,グルメ,映画,銀行,株価,スポーツ,クイズ,辞書,ゲーム,競馬,"
                         "次のページ,前のページ,トップへ,もっと見る,一覧へ")
              .split(QLatin1Char(','));
    Vocabulary v;
    for (const QString& w : words)
        v.words.push_back(orvane::toShiftJis(w));
    for (const QString& w : titles)
        v.titles.push_back(orvane::toShiftJis(w));
    for (const QString& w : links)
        v.linkWords.push_back(orvane::toShiftJis(w));
    return v;
}

// Raw emoji as the handsets sent them (SJIS F89F..F8FC, F940..F9B0).
const char* const kEmoji[] = {"\xF8\x9F", "\xF8\xA0", "\xF8\xA1", "\xF8\xA2", "\xF8\xA3", "\xF8\xCF", "\xF8\xD0",
    "\xF8\xD1", "\xF9\x80", "\xF9\x81", "\xF9\x8B", "\xF9\x90", "\xF9\x91", "\xF9\xA5"};

// ------------------------------------------------------------------- dates

struct Date {
    // weekday counts from 0 for Sunday, matching the day table in httpDate.
    int year, month, day, hour, minute, second, weekday;
};

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm).
Date dateOf(std::int64_t seconds)
{
    // Truncating division, so this is right only for times after the epoch; every caller here
    // passes such times.
    std::int64_t days = seconds / 86400;
    const int rest = int(seconds % 86400);
    // Day 0 gives (0+4)%7 = 4, Thursday in httpDate's table; day 1 gives 5, Friday.
    const int weekday = int((days + 4) % 7); // 1970-01-01 was a Thursday
    // Shifts the count so day 0 falls on a March 1, putting the leap day at the end of each
    // counted year.
    days += 719468;
    // era counts 400-year cycles of 146097 days, and doe is the day within the cycle, from 0 to
    // 146096.
    const std::int64_t era = days / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    // Removes the leap days of each 4-, 100- and 400-year period to find the year within the
    // cycle.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11); the 153-days-per-5-months formula gives
    // the month's first day.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next civil year, because the counted year starts in
    // March.
    const int y = int(yoe + era * 400) + (m <= 2);
    return {y, int(m), int(d), rest / 3600, rest / 60 % 60, rest % 60, weekday};
}

std::string warcDate(const Date& d)
{
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

std::string httpDate(const Date& d)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[d.weekday], d.day,
        kMonths[d.month - 1], d.year, d.hour, d.minute, d.second);
    return text;
}

// ------------------------------------------------------------ identifiers

std::string uuid(Random& random)
{
    // Two draws give 128 bits, but fixed digits replace some of them to make a version-4,
    // variant-1 UUID.
    const std::uint64_t a = random.next();
    const std::uint64_t b = random.next();
    char text[64];
    // The third group always begins with 4, and the fourth group's first hex digit is 8, 9, a or b
    // because 0x8000 is or-ed onto 14 random bits.
    std::snprintf(text, sizeof text, "<urn:uuid:%08x-%04x-4%03x-%04x-%012llx>", unsigned(a >> 32),
        unsigned(a >> 16) & 0xFFFF, unsigned(a) & 0xFFF, unsigned(0x8000 | (b >> 48 & 0x3FFF)),
        static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// A SHA-1 digest's form (160 bits in base 32); the value is not the payload's.
std::string fakeDigest(Random& random)
{
    // The base-32 alphabet: 32 characters of 5 bits each give the 160 bits of a SHA-1 value.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string text = "sha1:";
    std::uint64_t bits = 0;
    for (int k = 0; k < 32; ++k) {
        // A fresh 64-bit draw every 12 characters uses 60 of its bits, so 3 draws cover all 32
        // characters.
        if (k % 12 == 0)
            bits = random.next();
        text += kAlphabet[bits & 31];
        bits >>= 5;
    }
    return text;
}

// ------------------------------------------------------------------ pictures

// A GIF of w x h pixels in 128 colours, LZW codes kept at 8 bits by a clear
// code every 100 pixels, so that no compressor is needed.
std::string gif(Random& random, int w, int h)
{
    std::string g = "GIF89a";
    const auto le16 = [&](int v) {
        g += char(v & 0xFF);
        g += char(v >> 8 & 0xFF);
    };
    le16(w);
    le16(h);
    g += char(0xE6); // global colour table of 128 entries
    g += '\0';
    g += '\0';
    for (int k = 0; k < 128 * 3; ++k)
        g += char(random.next() & 0xFF);
    g += ',';
    le16(0);
    le16(0);
    le16(w);
    le16(h);
    g += '\0';
    // With a code size of 7, the clear code is 128 and end-of-information is 129, so codes start 8
    // bits wide. After a clear, 100 pixels add at most about 100 table entries and stay below 256,
    // so no code ever widens to 9 bits.
    g += char(7); // LZW minimum code size
    std::string codes;
    const int pixels = w * h;
    // The base colour is taken from the range 0 to 99.
    const int colour = int(random.below(100));
    for (int p = 0; p < pixels; ++p) {
        if (p % 100 == 0)
            codes += char(0x80); // clear
        // Each 4-by-4 block shifts the colour index by one along x and along y, giving diagonal
        // bands masked into 0..127. For example, base 10 at pixel (9,5) gives 10+2+1 = 13.
        codes += char((colour + (p % w) / 4 + (p / w) / 4) & 0x7F);
    }
    codes += char(0x81); // end of information
    // Image data goes out in sub-blocks of at most 255 bytes, each preceded by its length; the
    // zero byte after the loop ends the image and ';' ends the file.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        g += char(n);
        g.append(codes, at, n);
    }
    g += '\0';
    g += ';';
    return g;
}

// ----------------------------------------------------------------- writing

class MemberWriter {
public:
    MemberWriter(std::FILE* out, int level)
        : m_out(out)
    {
        std::memset(&m_z, 0, sizeof m_z);
        // A window of 15 plus 16 makes zlib write a gzip header and trailer rather than a zlib
        // wrapper.
        if (deflateInit2(&m_z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            std::fprintf(stderr, "warc_generate: zlib will not start\n");
            std::exit(1);
        }
        // Compressed output passes through this 64 KiB buffer and may take several rounds for a
        // large record.
        m_buffer.resize(1 << 16);
    }
    ~MemberWriter() { deflateEnd(&m_z); }

    // One record, one gzip member.
    void write(const std::string& record)
    {
        // Resetting per record makes each record a complete, independent gzip member. Concatenated
        // members still read as one gzip stream, and any record can be inflated from its own
        // offset.
        deflateReset(&m_z);
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(record.data()));
        m_z.avail_in = uInt(record.size());
        int status;
        do {
            m_z.next_out = reinterpret_cast<Bytef*>(m_buffer.data());
            m_z.avail_out = uInt(m_buffer.size());
            // With Z_FINISH, deflate returns Z_OK while output remains to flush into a fresh
            // buffer and Z_STREAM_END once the member is complete; any other status ends the loop
            // and the program.
            status = deflate(&m_z, Z_FINISH);
            const std::size_t n = m_buffer.size() - m_z.avail_out;
            if (std::fwrite(m_buffer.data(), 1, n, m_out) != n) {
                std::perror("warc_generate: write");
                std::exit(1);
            }
            // Counts compressed bytes handed to stdio; main stops once this reaches the wanted
            // size.
            m_written += n;
        } while (status == Z_OK);
        if (status != Z_STREAM_END) {
            std::fprintf(stderr, "warc_generate: deflate failed\n");
            std::exit(1);
        }
        m_unpacked += record.size();
        ++m_records;
    }

    std::uint64_t written() const { return m_written; }
    std::uint64_t unpacked() const { return m_unpacked; }
    std::uint64_t records() const { return m_records; }

private:
    std::FILE* m_out;
    z_stream m_z;
    std::vector<char> m_buffer;
    std::uint64_t m_written = 0;
    std::uint64_t m_unpacked = 0;
    std::uint64_t m_records = 0;
};

std::string record(const std::string& fields, const std::string& block)
{
    // fields must end each line with CRLF. The block length is computed here, so a 3-byte block
    // gets "Content-Length: 3", and two CRLFs after the block separate it from the next record.
    std::string r = "WARC/1.0\r\n" + fields + "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n";
    r += block;
    r += "\r\n\r\n";
    return r;
}

std::string hostName(int host)
{
    // Each host index maps to its own name, and that name appears both in URIs and in cross-host
    // links.
    return "host" + std::to_string(host) + ".example.jp";
}

struct Capture {
    int host;
    std::string path;
    std::string contentType;
    std::string body;
};

// Request then response, as a crawler writes them.
void writeCapture(MemberWriter& out, Random& random, const Capture& c, std::int64_t when)
{
    const Date date = dateOf(when);
    const std::string url = "http://" + hostName(c.host) + c.path;
    // Both ids are drawn before either record is written, so the request can name its response in
    // WARC-Concurrent-To.
    const std::string requestId = uuid(random);
    const std::string responseId = uuid(random);
    const std::string request = "GET " + c.path + " HTTP/1.1\r\nUser-Agent: DoCoMo/1.0/P501i\r\nAccept: */*\r\nHost: "
        + hostName(c.host) + "\r\nConnection: Keep-Alive\r\n\r\n";
    out.write(record("WARC-Type: request\r\nWARC-Target-URI: " + url + "\r\nWARC-Date: " + warcDate(date)
            + "\r\nWARC-Record-ID: " + requestId + "\r\nWARC-Concurrent-To: " + responseId
            + "\r\nContent-Type: application/http;msgtype=request\r\n",
        request));
    // Last-Modified falls 0 to 59 whole days before the capture. The body's own Content-Length is
    // repeated here, inside the HTTP message that the WARC Content-Length also covers.
    const std::string http = "HTTP/1.1 200 OK\r\nDate: " + httpDate(date)
        + "\r\nServer: Apache/1.3.20 (Unix)\r\nLast-Modified: "
        + httpDate(dateOf(when - 86400 * std::int64_t(random.below(60)))) + "\r\nContent-Type: " + c.contentType
        + "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\nConnection: close\r\n\r\n" + c.body;
    out.write(record("WARC-Type: response\r\nWARC-Target-URI: " + url + "\r\nWARC-Date: " + warcDate(date)
            + "\r\nWARC-Record-ID: " + responseId + "\r\nWARC-Payload-Digest: " + fakeDigest(random)
            + "\r\nWARC-IP-Address: 192.0.2." + std::to_string(c.host + 1)
            + "\r\nContent-Type: application/http;msgtype=response\r\n",
        http));
}

// A page of a few KB: title, text, access-keyed links to other pages of the
// archive (on its host and on others), now and then a picture.
std::string page(Random& random, const Vocabulary& v, int host, int number, int pagesOnHost, int picturesOnHost,
    const std::vector<int>& pagesPerHost)
{
    // Title and heading both show the host's site name and the page number.
    const std::string& site = v.titles[std::size_t(host) % v.titles.size()];
    std::string p
        = "<html>\r\n<head>\r\n<title>" + site + " " + std::to_string(number) + "</title>\r\n</head>\r\n<body>\r\n";
    p += "<center>" + site + " No." + std::to_string(number) + "</center>\r\n";
    // Roughly one page in four shows a picture, and only on hosts that already have pictures; the
    // index is below picturesOnHost, so it names a GIF that was already captured.
    if (picturesOnHost > 0 && random.below(4) == 0)
        p += "<center><img src=\"/img/pic" + std::to_string(random.below(std::size_t(picturesOnHost)))
            + ".gif\"></center>\r\n";
    p += "<hr>\r\n";
    // Aims for 1500 to 4999 bytes. The check runs only between sentences, so a page can overrun
    // its target by up to one sentence.
    const std::size_t target = 1500 + random.below(3500);
    while (p.size() < target) {
        // Each sentence has 6 to 23 words. After each word, chances of 1 in 16 each add a number,
        // an emoji or a phone-like number; the other 13 in 16 add nothing.
        const std::size_t sentence = 6 + random.below(18);
        for (std::size_t k = 0; k < sentence; ++k) {
            p += v.words[random.below(v.words.size())];
            switch (random.below(16)) {
            case 0:
                p += std::to_string(random.below(100000));
                break;
            case 1:
                p += kEmoji[random.below(std::size(kEmoji))];
                break;
            case 2:
                p += "03-" + std::to_string(1000 + random.below(9000)) + "-"
                    + std::to_string(1000 + random.below(9000));
                break;
            default:
                break;
            }
        }
        p += "<br>\r\n";
    }
    p += "<hr>\r\n";
    // 3 to 8 links, numbered from accesskey 1 up.
    const int links = 3 + int(random.below(6));
    for (int k = 1; k <= links; ++k) {
        p += kEmoji[random.below(std::size(kEmoji))];
        // One link in four picks any host, which may be the page's own; a link to the same host
        // stays relative and resolves within /dir/.
        const int to = random.below(4) == 0 ? int(random.below(kHosts)) : host;
        // Links point only to page numbers already given out. max(1, ...) keeps the range
        // non-empty, so a host with no pages yet is linked at page0.
        const int known = std::max(1, to == host ? pagesOnHost : pagesPerHost[std::size_t(to)]);
        const std::string target = "page" + std::to_string(random.below(std::size_t(known))) + ".html";
        p += "<a href=\"" + (to == host ? target : "http://" + hostName(to) + "/dir/" + target) + "\" accesskey=\""
            + std::to_string(k) + "\">" + v.linkWords[random.below(v.linkWords.size())] + "</a><br>\r\n";
    }
    p += "<a href=\"page0.html\" accesskey=\"0\">" + v.linkWords[17] + "</a>\r\n</body>\r\n</html>\r\n";
    return p;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: warc_generate OUT.warc.gz SIZE_MB [--seed=N] [--level=1..9]\n");
        return 2;
    }
    const std::string out = argv[1];
    // A non-numeric size reads as 0 and is rejected below.
    const double sizeMb = std::atof(argv[2]);
    std::uint64_t seed = 501;
    int level = 6;
    for (int i = 3; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seed=", 7) == 0)
            seed = std::strtoull(argv[i] + 7, nullptr, 10);
        else if (std::strncmp(argv[i], "--level=", 8) == 0)
            level = std::atoi(argv[i] + 8);
        else {
            std::fprintf(stderr, "warc_generate: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (sizeMb <= 0 || level < 1 || level > 9) {
        std::fprintf(stderr, "warc_generate: SIZE_MB must be positive, --level 1 to 9\n");
        return 2;
    }
    // Bytes of compressed output to reach; for example, 1.5 becomes 1572864.
    const std::uint64_t wanted = std::uint64_t(sizeMb * 1024 * 1024);
    const std::string part = out + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        std::perror(part.c_str());
        return 1;
    }
    // A 4 MiB stdio buffer, installed before any write. It lives in this scope, so it outlives the
    // fclose below.
    std::vector<char> fileBuffer(4 << 20);
    std::setvbuf(file, fileBuffer.data(), _IOFBF, fileBuffer.size());

    const auto start = std::chrono::steady_clock::now();
    const Vocabulary v = vocabulary();
    Random random(seed);
    MemberWriter writer(file, level);
    // The info record comes first and has a fixed date. When out has no '/', rfind gives npos and
    // npos+1 wraps to 0, so the whole name is used.
    writer.write(record("WARC-Type: warcinfo\r\nWARC-Date: 2003-12-31T23:59:59Z\r\nWARC-Record-ID: " + uuid(random)
            + "\r\nWARC-Filename: " + out.substr(out.rfind('/') + 1) + "\r\nContent-Type: application/warc-fields\r\n",
        "software: warc_generate (orvane benchmarks)\r\nformat: WARC File Format 1.0\r\n"
        "description: generated i-mode sites, 1999-2003\r\n"));

    // 1999-01-01 to 2003-12-31, in seconds since 1970.
    const std::int64_t first = 915148800;
    // last - first is the range for the uniform draw of capture times, so last itself is never
    // drawn.
    const std::int64_t last = 1072915199;
    std::vector<int> pagesPerHost(kHosts, 0);
    std::vector<int> picturesPerHost(kHosts, 0);
    std::uint64_t pages = 0, recaptures = 0, pictures = 0;
    // Output is checked after each step, so the file ends at or past wanted, over by at most one
    // capture.
    for (std::uint64_t n = 0; writer.written() < wanted; ++n) {
        // Hosts are taken in turn, with n=0 on host 0, n=1 on host 1, and so on.
        const int host = int(n % kHosts);
        // The time is drawn before the branch, whatever kind of step this turns out to be, which
        // keeps the random sequence in step.
        const std::int64_t when = first + std::int64_t(random.below(std::size_t(last - first)));
        // Steps with n%25 == 7 fall on hosts 7, 12, 17 and 2 in turn (7+5k mod 20), so only those
        // four hosts ever hold pictures.
        if (n % 25 == 7) {
            const int number = picturesPerHost[std::size_t(host)]++;
            writeCapture(writer, random,
                {host, "/img/pic" + std::to_string(number) + ".gif", "image/gif",
                    gif(random, 16 + int(random.below(60)), 12 + int(random.below(40)))},
                when);
            ++pictures;
            continue;
        }
        // One page in eight is a page of the host captured again, on another day.
        int number;
        // Steps with n%8 == 3 fall only on hosts 3, 11, 19, 7 and 15. A recapture reuses an
        // existing number and leaves the host's page count unchanged.
        if (n % 8 == 3 && pagesPerHost[std::size_t(host)] > 0) {
            number = int(random.below(std::size_t(pagesPerHost[std::size_t(host)])));
            ++recaptures;
        } else {
            // Incremented before page runs, so the count passed in already includes this page.
            number = pagesPerHost[std::size_t(host)]++;
        }
        writeCapture(writer, random,
            {host, "/dir/page" + std::to_string(number) + ".html", "text/html; charset=Shift_JIS",
                page(random, v, host, number, pagesPerHost[std::size_t(host)], picturesPerHost[std::size_t(host)],
                    pagesPerHost)},
            when);
        ++pages;
    }
    // The rename happens only after a clean close, so OUT appears only once complete; on failure
    // the partial file is removed.
    if (std::fclose(file) != 0 || std::rename(part.c_str(), out.c_str()) != 0) {
        std::perror(out.c_str());
        std::remove(part.c_str());
        return 1;
    }
    // The elapsed time includes building the vocabulary as well as writing.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %llu records (%llu pages, %llu of them captured again, %llu pictures), %.1f MiB packed from "
                "%.1f MiB, %.1f s\n",
        out.c_str(), static_cast<unsigned long long>(writer.records()), static_cast<unsigned long long>(pages),
        static_cast<unsigned long long>(recaptures), static_cast<unsigned long long>(pictures),
        double(writer.written()) / 1048576.0, double(writer.unpacked()) / 1048576.0, seconds);
    return 0;
}
