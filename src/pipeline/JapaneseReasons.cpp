#include "pipeline/JapaneseReasons.h"

#include "platform/SystemReasons.h"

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
    default:
        return QStringLiteral("読み込めませんでした (%1)").arg(error.reason);
    }
}

QString noHostReason(const QString& why)
{
    return QStringLiteral("アドレスにホスト名がありません (%1)").arg(why);
}

QString workFileReason(const QString& path, const QString& why)
{
    return QStringLiteral("作業ファイル %1 に書き込めません (%2)").arg(path, japaneseSystemReason(why));
}

QString localFromWebReason()
{
    return QStringLiteral("ウェブページからはローカルファイルを開けません");
}

QString archiveBusyReason(int httpStatus, const QByteArray& retryAfter)
{
    QString reason = QStringLiteral("アーカイブが混み合っていて応じませんでした (HTTP %1)").arg(httpStatus);
    bool seconds = false;
    const int wait = retryAfter.trimmed().toInt(&seconds);
    if (seconds && wait > 0)
        reason += QStringLiteral("。%1 秒ほど待ってから開き直してください").arg(wait);
    else if (!retryAfter.trimmed().isEmpty())
        reason += QStringLiteral("。%1 より後に開き直してください").arg(QString::fromLatin1(retryAfter.trimmed()));
    else
        reason += QStringLiteral("。しばらく待ってから開き直してください");
    return reason;
}

QString notArchivedReason(const QString& caption)
{
    return QStringLiteral("%1にこのページはありません").arg(caption);
}

} // namespace orvane
