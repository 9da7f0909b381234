/*
 * Gives the Japanese text the error page shows for each way a page can fail to arrive.
 * japaneseReason maps each FetchFailure to a fixed sentence, adding the size for TooLarge and
 * falling back to the English reason for Other. The other functions build sentences around a path,
 * server or caption they are given. archiveBusyReason reads a Retry-After value as seconds or as
 * an HTTP date, and rounds the wait up into seconds, minutes, hours or days.
 */
#include "pipeline/JapaneseReasons.h"

#include "platform/SystemReasons.h"

#include <QDateTime>
#include <QDir>

namespace orvane {

QString japaneseReason(const FetchError& error)
{
    switch (error.failure) {
    case FetchFailure::Refused:
        return QStringLiteral("サーバーに接続を拒否されました");
    case FetchFailure::UnknownHost:
        return QStringLiteral("サーバーが見つかりません");
    case FetchFailure::TimedOut:
        return QStringLiteral("応答がなく時間切れになりました");
    case FetchFailure::Closed:
        return QStringLiteral("受信の途中でサーバーが接続を切りました");
    case FetchFailure::Tls:
        return QStringLiteral("暗号化通信 (TLS) を確立できません");
    case FetchFailure::TooManyRedirects:
        return QStringLiteral("転送が多すぎます");
    case FetchFailure::InsecureRedirect:
        return QStringLiteral("暗号化されたアドレスから暗号化されないアドレスへ転送されました");
    case FetchFailure::UnsupportedScheme:
        return QStringLiteral("この種類のアドレスは開けません (開けるのは http://、https://、file:// のアドレスです)");
    case FetchFailure::InvalidAddress:
        return QStringLiteral("アドレスが正しくありません");
    case FetchFailure::NotFound:
        return QStringLiteral("ファイルが見つかりません");
    case FetchFailure::AccessDenied:
        return QStringLiteral("ファイルを読めません");
    case FetchFailure::TooLarge:
        // The size is only known when the caller passed it to fetchError; -1 or 0 gives the
        // sentence without a byte count. kMaxPageBytes >> 20 turns bytes into whole MB.
        if (error.size > 0)
            return QStringLiteral("ページが大きすぎます (%1 バイト、上限は %2 MB)")
                .arg(error.size)
                .arg(kMaxPageBytes >> 20);
        return QStringLiteral("ページが大きすぎます (上限の %1 MB を超えました)").arg(kMaxPageBytes >> 20);
    case FetchFailure::NotRegularFile:
        return QStringLiteral("通常のファイルではないので開けません");
    case FetchFailure::RedirectTarget:
        return QStringLiteral("転送先を開けません");
    case FetchFailure::BadEncoding:
        return QStringLiteral("ページの圧縮が壊れているか、展開すると大きすぎます");
    case FetchFailure::SourceClosed:
        return QStringLiteral("このアドレスのフォルダまたはアーカイブファイルは開かれていません");
    case FetchFailure::LeftArchive:
        return QStringLiteral("アーカイブが別のサーバーへ転送しました");
    default:
        // Other has no fixed wording, so its English reason, which for Other is the caller's
        // detail, is shown in brackets.
        return QStringLiteral("読み込めませんでした (%1)").arg(error.reason);
    }
}

QString noHostReason(const QString& why)
{
    return QStringLiteral("アドレスにホスト名がありません (%1)").arg(why);
}

QString workFileReason(const QString& path, const QString& why)
{
    // why is a system reason, and japaneseSystemReason puts it into Japanese before it is shown.
    return QStringLiteral("作業ファイル %1 に書き込めません (%2)").arg(path, japaneseSystemReason(why));
}

QString localFromWebReason()
{
    return QStringLiteral("ウェブページからはローカルファイルを開けません");
}

QString ownEntryFromPageReason()
{
    return QStringLiteral("この項目はホーム画面からだけ開けます");
}

QString archiveBusyReason(int httpStatus, const QByteArray& retryAfter)
{
    QString reason = QStringLiteral("アーカイブが混み合っていて応じませんでした (HTTP %1)").arg(httpStatus);
    // Seconds or an HTTP date, said in words; whatever else the server
    // sent is not repeated.
    const QByteArray said = retryAfter.trimmed();
    constexpr qint64 kMinute = 60, kHour = 60 * kMinute, kDay = 24 * kHour, kLongest = 30 * kDay;
    bool isSeconds = false;
    // At most 12 characters are tried as a number, which keeps any parsed count within qint64. A
    // longer value, or one that is not a whole number, is tried as a date instead.
    qint64 wait = said.size() <= 12 ? said.toLongLong(&isSeconds) : 0;
    if (!isSeconds) {
        // An HTTP date ("Wed, 21 Oct 2026 07:28:00 GMT") read as RFC 2822 reads it.
        QString date = QString::fromLatin1(said.left(64));
        // Qt's RFC 2822 parser is given a numeric offset in place of the zone name, so " GMT"
        // becomes " +0000".
        if (date.endsWith(QLatin1String(" GMT")))
            date = date.chopped(4) + QLatin1String(" +0000");
        const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
        if (at.isValid())
            wait = QDateTime::currentDateTimeUtc().secsTo(at);
    }
    // No usable wait, a past date, or one over 30 days (2,592,000 seconds) gets the sentence
    // without a span.
    if (wait <= 0 || wait > kLongest)
        return reason + QStringLiteral("。しばらく待ってから開き直してください");
    QString span;
    // Each unit is used below twice its size and rounded up. For example, 90 gives "90 秒", 150
    // gives "3 分", 7200 gives "2 時間" and 200000 gives "3 日".
    if (wait < 2 * kMinute)
        span = QStringLiteral("%1 秒").arg(wait);
    else if (wait < 2 * kHour)
        span = QStringLiteral("%1 分").arg((wait + kMinute - 1) / kMinute);
    else if (wait < 2 * kDay)
        span = QStringLiteral("%1 時間").arg((wait + kHour - 1) / kHour);
    else
        span = QStringLiteral("%1 日").arg((wait + kDay - 1) / kDay);
    return reason + QStringLiteral("。%1ほど待ってから開き直してください").arg(span);
}

QString notArchivedReason(const QString& caption)
{
    return QStringLiteral("%1にこのページはありません").arg(caption);
}

QString archiveUnreachableReason(const QString& server, const FetchError& error)
{
    // The archive's own fetch failure is put into words by japaneseReason and shown in brackets.
    return QStringLiteral("アーカイブ %1 に接続できません (%2)").arg(server, japaneseReason(error));
}

QString missingFolderReason(const QString& folder)
{
    // The folder is shown with the platform's own path separators.
    return QStringLiteral("サイトのフォルダ %1 がありません").arg(QDir::toNativeSeparators(folder));
}

QString missingArchiveReason(const QString& file)
{
    return QStringLiteral("アーカイブファイル %1 がありません").arg(QDir::toNativeSeparators(file));
}

QString staleAddressReason()
{
    return QStringLiteral("このアドレスは以前の実行で開いていたサイトフォルダか WARC ファイルのもので、今は使えません。"
                          "フォルダかファイルを開き直し、そのページを取得し直してください");
}

} // namespace orvane
