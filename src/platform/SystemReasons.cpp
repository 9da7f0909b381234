/*
 * Turns English system error texts into Japanese by searching for known phrases. The input comes
 * back unchanged when none of them occurs.
 */
#include "platform/SystemReasons.h"

#include <utility>

namespace orvane {

QString japaneseSystemReason(const QString& system)
{
    static const std::pair<const char*, const char*> kReasons[] = {
        {"No such file or directory", "ファイルまたはフォルダーが見つかりません"},
        {"Permission denied", "権限がありません"},
        {"Operation not permitted", "権限がありません"},
        {"Is a directory", "フォルダーです"},
        {"Filename refers to a directory", "フォルダーです"},
        {"No space left on device", "ディスクがいっぱいです"},
        {"Disk quota exceeded", "ディスクの割り当てを超えました"},
        {"Read-only file system", "読み取り専用のファイルシステムです"},
    };
    // Table order decides: the first phrase found anywhere in the text wins, ignoring case. So
    // "open: Permission denied (x)" gives 権限がありません.
    for (const auto& [english, japanese] : kReasons) {
        if (system.contains(QLatin1String(english), Qt::CaseInsensitive))
            return QString::fromUtf8(japanese);
    }
    return system;
}

} // namespace orvane
