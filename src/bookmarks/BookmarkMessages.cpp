/*
 * Builds the non-blocking messages around a bookmark save. BookMarkSave asks the store to save the
 * list's entries. It shows any backup the store made, whether the save succeeded or failed, then a
 * failure text chosen by the kind of failure. A success that merged another copy's saves replaces
 * the list, which emits changed.
 */
#include "bookmarks/BookmarkMessages.h"

#include "platform/SystemReasons.h"

#include <QDir>
#include <QStringList>

#include <utility>

namespace orvane::bookmarkmessages {

QMessageBox* showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    // With WA_DeleteOnClose the box deletes itself once closed, so the returned pointer is valid
    // only until the user dismisses it.
    auto* box = new QMessageBox(icon, BookmarkStore::kCaption, text, QMessageBox::Ok, parent);
    // An address or a title may hold "<b>": the text is shown as it is.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Above every other window until read: a window opened at the same
    // time (the main window at start-up, say) must not come over any of it.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // show(), not exec(): returns at once and the caller carries on with the box still open.
    box->show();
    return box;
}

} // namespace orvane::bookmarkmessages

namespace {

QString backupText(const BookmarkStore::Backup& backup)
{
    // One part for each problem the backup records (lines not loaded, lines with unreadable
    // characters, unreadable content), joined by a Japanese full stop; notLoaded 2 and altered 0
    // gives a single part naming 2.
    QStringList what;
    if (backup.notLoaded > 0)
        what << QStringLiteral("%1 行は読み込めませんでした (同じ URL が前にあるか、URL がありません)")
                    .arg(backup.notLoaded);
    if (backup.altered > 0)
        what << QStringLiteral("%1 行には Shift-JIS として読めない文字がありました").arg(backup.altered);
    if (backup.unreadable)
        what << QStringLiteral("読み込めなかった内容があります");
    return QStringLiteral("%1 のうち %2。保存前のファイルを %3 に残しました。")
        .arg(BookmarkStore::kFileName, what.join(QStringLiteral("。")), QDir::toNativeSeparators(backup.path));
}

QString failureText(const BookmarkStore::SaveFailure& failure)
{
    // The bookmark file's path is named in every message except NotALock, which shows
    // failure.reason as the place where the lock file should be.
    const QString path = QDir::toNativeSeparators(BookmarkStore::filePath());
    const QString reason = orvane::japaneseSystemReason(failure.reason);
    switch (failure.kind) {
    case BookmarkStore::SaveFailure::Kind::Busy:
        return QStringLiteral("ブックマークを保存できませんでした。別の orvane が %1 を保存中です。\n"
                              "一覧の内容はそのまま残っています。もう一度お試しください。")
            .arg(path);
    case BookmarkStore::SaveFailure::Kind::NotALock:
        return QStringLiteral("ブックマークを保存できませんでした。保存中の印を置く %1 に、"
                              "ロックファイルではないもの (フォルダなど) があります。\n"
                              "それを移すか消してから、もう一度お試しください。一覧の内容はそのまま残っています。")
            .arg(QDir::toNativeSeparators(failure.reason));
    case BookmarkStore::SaveFailure::Kind::NotBackedUp:
        return QStringLiteral("ブックマークを保存しませんでした。%1 には一覧に出ていない内容があり、"
                              "その控えを作れなかったためです: %2")
            .arg(path, reason);
    // NotWritten leaves the switch for the general message below, with the path and the system's
    // reason.
    case BookmarkStore::SaveFailure::Kind::NotWritten:
        break;
    }
    return QStringLiteral("ブックマークを %1 に保存できませんでした: %2\n一覧の内容はそのまま残っています。")
        .arg(path, reason);
}

} // namespace

bool BookMarkSave(BookmarkStore& store, BookmarkList& list, QWidget* over)
{
    using orvane::bookmarkmessages::showMessage;
    const auto saved = store.save(list.entries());
    // A backup is told of even when the save after it failed.
    if (const auto& backup = saved ? saved->backup : saved.error().backup)
        showMessage(over, backupText(*backup), QMessageBox::Information);
    if (!saved) {
        showMessage(over, failureText(saved.error()));
        return false;
    }
    // Merged only when another copy had saved the file; replace then shows its entries and emits
    // changed.
    if (saved->merged)
        list.replace(saved->entries);
    return true;
}
