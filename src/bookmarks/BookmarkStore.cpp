#include "bookmarks/BookmarkStore.h"

#include "bookmarks/FrmList.h"
#include "platform/WholeFileWriter.h"
#include "core/BookmarkFormat.h"
#include "platform/ShiftJisCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include <unistd.h>

namespace BookmarkStore {

namespace {

// What the last load of a file found that a save would throw away.
struct Keep {
    QString path;
    int notLoaded = 0;
    int altered = 0;
    bool unreadable = false; // an existing file we could not read
    bool needed() const { return notLoaded > 0 || altered > 0 || unreadable; }
};
Keep s_keep;

// The file as this copy of the program last read or wrote it: another
// copy's save since then shows as different bytes.
struct Known {
    QString path;
    bool known = false;
    QByteArray bytes;
    QList<BookmarkEntry> entries;
};
Known s_known;

// The common reasons in the user's language; the system's own words for
// the rare rest.
QString reasonText(const QString& system)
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
    for (const auto& [english, japanese] : kReasons) {
        if (system.contains(QLatin1String(english), Qt::CaseInsensitive))
            return QString::fromUtf8(japanese);
    }
    return system;
}

bool roundTrips(const std::string& bytes)
{
    return orvane::toShiftJis(orvane::fromShiftJis(bytes)) == bytes;
}

bool readWhole(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    const bool ok = file.error() == QFileDevice::NoError;
    if (!ok)
        *error = file.errorString();
    file.close();
    return ok;
}

// Over the file's own bytes, for a folder that takes no new file: all the
// bytes written and flushed, then the file cut to their length.
bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.write(bytes) == bytes.size() && file.flush() && file.resize(bytes.size())
        && ::fsync(file.handle()) == 0;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // Users link the file to one kept elsewhere on purpose: the link stays.
    const auto written = orvane::WholeFileWriter(path, orvane::WholeFileWriter::Link::Follow).write(bytes);
    if (written)
        return true;
    // A writable file in a folder that refuses new files can still be
    // saved where it is.
    const QFileInfo file(path);
    if (file.exists() && file.isWritable() && !QFileInfo(file.canonicalPath()).isWritable()
        && writeInPlace(file.canonicalFilePath(), bytes))
        return true;
    *error = reasonText(written.error());
    return false;
}

// The file's bytes as the list shows them, with what the list cannot.
Loaded entriesOf(const QByteArray& bytes)
{
    Loaded result;
    const orvane::BookmarkReadResult read = orvane::readBookmarks(std::string_view(bytes.constData(), size_t(bytes.size())));
    result.notLoaded = read.notLoaded;
    result.entries.reserve(qsizetype(read.entries.size()));
    for (const orvane::BookmarkLine& line : read.entries) {
        if (!roundTrips(line.url) || !roundTrips(line.title))
            ++result.altered;
        result.entries.append({orvane::fromShiftJis(line.url), orvane::fromShiftJis(line.title)});
    }
    return result;
}

// This copy's change (from `before` to `after`: an add, an edit or a
// delete) made to the list another copy saved.
QList<BookmarkEntry> applyChange(const QList<BookmarkEntry>& before, const QList<BookmarkEntry>& after,
    QList<BookmarkEntry> onDisk)
{
    QHash<QString, QString> was, now;
    for (const BookmarkEntry& e : before)
        was.insert(e.url, e.title);
    for (const BookmarkEntry& e : after)
        now.insert(e.url, e.title);
    QList<BookmarkEntry> result;
    result.reserve(onDisk.size() + 1);
    QHash<QString, qsizetype> at;
    for (BookmarkEntry& e : onDisk) {
        if (was.contains(e.url) && !now.contains(e.url))
            continue; // deleted here
        at.insert(e.url, result.size());
        result.append(std::move(e));
    }
    for (const BookmarkEntry& e : after) {
        const auto former = was.constFind(e.url);
        if (former != was.constEnd() && *former == e.title)
            continue; // not changed here
        if (const auto there = at.constFind(e.url); there != at.constEnd()) {
            result[*there].title = e.title;
        } else {
            at.insert(e.url, result.size());
            result.append(e);
        }
    }
    return result;
}

// Copies the file to "<name>.bak", or to "<name>.bak2", ... when an earlier
// backup holds something else. Returns the backup's path, or empty.
QString backUp(const QString& path, QString* error)
{
    QByteArray former;
    if (!readWhole(path, &former, error))
        return {};
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(".bak") + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(candidate)) {
            QByteArray existing;
            QString ignored;
            if (readWhole(candidate, &existing, &ignored) && existing == former)
                return candidate;
            continue;
        }
        return writeWhole(candidate, former, error) ? candidate : QString();
    }
}

} // namespace

QString filePath()
{
    return QDir::current().absoluteFilePath(kFileName);
}

Loaded load()
{
    Loaded result;
    const QString path = filePath();
    s_keep = Keep{path};
    s_known = Known{path};
    const QFileInfo info(path);
    if (!info.exists()) {
        s_known.known = true;
        return result;
    }
    if (info.isDir()) {
        result.error = QStringLiteral("フォルダーです");
        return result;
    }
    QByteArray bytes;
    if (!readWhole(path, &bytes, &result.error)) {
        result.error = reasonText(result.error);
        // Saving over it unread would lose it; the save must copy it first.
        s_keep.unreadable = true;
        return result;
    }

    result = entriesOf(bytes);
    s_keep.notLoaded = result.notLoaded;
    s_keep.altered = result.altered;
    s_known.known = true;
    s_known.bytes = bytes;
    s_known.entries = result.entries;
    return result;
}

QString storable(const QString& text)
{
    // Twins that input methods produce but Shift-JIS spells otherwise.
    static const std::pair<char16_t, char16_t> kTwins[] = {
        {u'\u301C', u'\uFF5E'}, // wave dash
        {u'\u2212', u'\uFF0D'}, // minus sign
        {u'\u2016', u'\u2225'}, // double vertical line
        {u'\u2014', u'\u2015'}, // em dash
        {u'\u00A2', u'\uFFE0'}, // cent
        {u'\u00A3', u'\uFFE1'}, // pound
        {u'\u00AC', u'\uFFE2'}, // not sign
    };
    QString out = text;
    for (const auto& [from, to] : kTwins)
        out.replace(QChar(from), QChar(to));
    return out;
}

QString entryProblem(const BookmarkEntry& entry)
{
    if (entry.url.trimmed().isEmpty())
        return QStringLiteral("URL を入力してください。");
    if (entry.url.contains(QLatin1Char(',')))
        return QStringLiteral("URL にカンマ (,) は使えません。%2C と書いてください。");
    for (const QString* text : {&entry.url, &entry.title}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n')))
            return QStringLiteral("URL とタイトルに改行は使えません。");
    }
    QString unsaveable;
    for (const QString* text : {&entry.url, &entry.title}) {
        for (const uint codePoint : text->toUcs4()) {
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
            if (orvane::fromShiftJis(orvane::toShiftJis(character)) != character && !unsaveable.contains(character))
                unsaveable += character;
        }
    }
    if (!unsaveable.isEmpty())
        return QStringLiteral("次の文字はブックマークファイル (Shift-JIS) に保存できません: %1").arg(unsaveable);
    return {};
}

QMessageBox* showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    auto* box = new QMessageBox(icon, kCaption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Above every other window until read: a window opened at the same
    // time (the main window at start-up, say) must not come over any of it.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
    return box;
}

} // namespace BookmarkStore

bool BookMarkSave(const QList<BookmarkEntry>& changed)
{
    using namespace BookmarkStore;
    const QString path = filePath();
    QWidget* parent = FrmList::instance();

    // Another running copy may save the same file: one at a time, and what
    // it saved since this copy last looked is kept.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    // A folder where no lock can be made is one where only an in-place save
    // is possible: the save goes ahead without one.
    if (!lock.tryLock(5000) && lock.error() == QLockFile::LockFailedError) {
        showMessage(parent,
            QStringLiteral("ブックマークを保存できませんでした。別の orvane が %1 を保存中です。\n"
                           "一覧の内容はそのまま残っています。もう一度お試しください。")
                .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QList<BookmarkEntry> entries = changed;
    bool merged = false;
    if (s_known.known && s_known.path == path) {
        // A file gone altogether was removed by hand, not saved by a copy
        // of ours: the list is written whole, as it stands.
        QByteArray onDisk;
        QString ignored;
        if (QFileInfo::exists(path) && readWhole(path, &onDisk, &ignored) && onDisk != s_known.bytes) {
            entries = applyChange(s_known.entries, changed, entriesOf(onDisk).entries);
            merged = true;
        }
    }

    if (s_keep.path == path && s_keep.needed() && QFileInfo::exists(path)) {
        QString error;
        const QString backup = backUp(path, &error);
        if (backup.isEmpty()) {
            showMessage(parent,
                QStringLiteral("ブックマークを保存しませんでした。%1 には一覧に出ていない内容があり、"
                               "その控えを作れなかったためです: %2")
                    .arg(QDir::toNativeSeparators(path), error));
            return false;
        }
        QStringList what;
        if (s_keep.notLoaded > 0)
            what << QStringLiteral("%1 行は読み込めませんでした (同じ URL が前にあるか、URL がありません)").arg(s_keep.notLoaded);
        if (s_keep.altered > 0)
            what << QStringLiteral("%1 行には Shift-JIS として読めない文字がありました").arg(s_keep.altered);
        if (s_keep.unreadable)
            what << QStringLiteral("読み込めなかった内容があります");
        showMessage(parent,
            QStringLiteral("%1 のうち %2。保存前のファイルを %3 に残しました。")
                .arg(kFileName, what.join(QStringLiteral("。")), QDir::toNativeSeparators(backup)),
            QMessageBox::Information);
        s_keep = Keep{path};
    }

    std::vector<orvane::BookmarkLine> lines;
    lines.reserve(size_t(entries.size()));
    for (const BookmarkEntry& entry : entries)
        lines.push_back({orvane::toShiftJis(entry.url), orvane::toShiftJis(entry.title)});
    const std::string bytes = orvane::writeBookmarks(lines);

    QString error;
    const QByteArray written(bytes.data(), qsizetype(bytes.size()));
    if (!writeWhole(path, written, &error)) {
        showMessage(parent,
            QStringLiteral("ブックマークを %1 に保存できませんでした: %2\n一覧の内容はそのまま残っています。")
                .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    s_known = Known{path, true, written, entries};
    if (merged) {
        if (FrmList* list = FrmList::instance())
            list->showEntries(entries);
    }
    return true;
}
