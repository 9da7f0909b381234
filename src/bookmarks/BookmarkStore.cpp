#include "bookmarks/BookmarkStore.h"

#include "core/BookmarkFormat.h"
#include "platform/ShiftJisCodec.h"
#include "platform/WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include <cerrno>

namespace {

bool roundTrips(const std::string& bytes)
{
    return orvane::toShiftJis(orvane::fromShiftJis(bytes)) == bytes;
}

orvane::Expected<QByteArray, QString> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return orvane::Unexpected(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return orvane::Unexpected(file.errorString());
    return bytes;
}

orvane::Expected<void, QString> writeWhole(const QString& path, const QByteArray& bytes)
{
    // Users link the file to one kept elsewhere on purpose: the link stays.
    // A writable file in a folder that refuses new files can still be saved
    // where it is.
    using orvane::WholeFileWriter;
    return WholeFileWriter(path, WholeFileWriter::Link::Follow, WholeFileWriter::InPlace::WhenFolderRefuses)
        .write(bytes);
}

// The file's bytes as the list shows them, with what the list cannot.
BookmarkStore::Loaded entriesOf(const QByteArray& bytes)
{
    BookmarkStore::Loaded result;
    const orvane::BookmarkReadResult read
        = orvane::readBookmarks(std::string_view(bytes.constData(), size_t(bytes.size())));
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
QList<BookmarkEntry> applyChange(
    const QList<BookmarkEntry>& before, const QList<BookmarkEntry>& after, QList<BookmarkEntry> onDisk)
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
// backup holds something else. Returns the backup's path.
orvane::Expected<QString, QString> backUp(const QString& path)
{
    const auto former = readWhole(path);
    if (!former)
        return orvane::Unexpected(former.error());
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(".bak") + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(candidate)) {
            const auto existing = readWhole(candidate);
            if (existing && *existing == *former)
                return candidate;
            continue;
        }
        if (const auto written = writeWhole(candidate, *former); !written)
            return orvane::Unexpected(written.error());
        return candidate;
    }
}

} // namespace

QString BookmarkStore::filePath()
{
    return QDir::current().absoluteFilePath(kFileName);
}

orvane::Expected<BookmarkStore::Loaded, QString> BookmarkStore::load()
{
    const QString path = filePath();
    m_keep = Keep {path};
    m_known = Known {path, false, {}, {}};
    const QFileInfo info(path);
    if (!info.exists()) {
        m_known.known = true;
        return Loaded {};
    }
    if (info.isDir())
        return orvane::Unexpected(qt_error_string(EISDIR));
    const auto bytes = readWhole(path);
    if (!bytes) {
        // Saving over it unread would lose it; the save must copy it first.
        m_keep.unreadable = true;
        return orvane::Unexpected(bytes.error());
    }

    Loaded result = entriesOf(*bytes);
    m_keep.notLoaded = result.notLoaded;
    m_keep.altered = result.altered;
    m_known.known = true;
    m_known.bytes = *bytes;
    m_known.entries = result.entries;
    return result;
}

QString BookmarkStore::storable(const QString& text)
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

orvane::Expected<void, QString> BookmarkStore::check(const BookmarkEntry& entry)
{
    using orvane::Unexpected;
    if (entry.url.trimmed().isEmpty())
        return Unexpected(QStringLiteral("URL を入力してください。"));
    if (entry.url.contains(QLatin1Char(',')))
        return Unexpected(QStringLiteral("URL にカンマ (,) は使えません。%2C と書いてください。"));
    for (const QString* text : {&entry.url, &entry.title}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n')))
            return Unexpected(QStringLiteral("URL とタイトルに改行は使えません。"));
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
        return Unexpected(
            QStringLiteral("次の文字はブックマークファイル (Shift-JIS) に保存できません: %1").arg(unsaveable));
    return {};
}

orvane::Expected<BookmarkStore::Saved, BookmarkStore::SaveFailure> BookmarkStore::save(
    const QList<BookmarkEntry>& changed)
{
    using orvane::Unexpected;
    const QString path = filePath();

    // Another running copy may save the same file: one at a time, and what
    // it saved since this copy last looked is kept.
    const QString lockPath = path + QStringLiteral(".lock");
    // A lock file is a plain file; anything else there would make every
    // save wait for a copy that does not exist.
    if (const QFileInfo there(lockPath); there.isSymLink() || (there.exists() && !there.isFile()))
        return Unexpected(SaveFailure {SaveFailure::Kind::NotALock, lockPath, {}});
    QLockFile lock(lockPath);
    lock.setStaleLockTime(30000);
    // A folder where no lock can be made is one where only an in-place save
    // is possible: the save goes ahead without one.
    if (!lock.tryLock(5000) && lock.error() == QLockFile::LockFailedError)
        return Unexpected(SaveFailure {SaveFailure::Kind::Busy, {}, {}});
    Saved saved {changed, false, {}};
    if (m_known.known && m_known.path == path) {
        // A file gone altogether was removed by hand, not saved by a copy
        // of ours: the list is written whole, as it stands.
        if (QFileInfo::exists(path)) {
            if (const auto onDisk = readWhole(path); onDisk && *onDisk != m_known.bytes) {
                saved.entries = applyChange(m_known.entries, changed, entriesOf(*onDisk).entries);
                saved.merged = true;
            }
        }
    }

    if (m_keep.path == path && m_keep.needed() && QFileInfo::exists(path)) {
        const auto backup = backUp(path);
        if (!backup)
            return Unexpected(SaveFailure {SaveFailure::Kind::NotBackedUp, backup.error(), {}});
        saved.backup = Backup {*backup, m_keep.notLoaded, m_keep.altered, m_keep.unreadable};
        m_keep = Keep {path};
    }

    std::vector<orvane::BookmarkLine> lines;
    lines.reserve(size_t(saved.entries.size()));
    for (const BookmarkEntry& entry : saved.entries)
        lines.push_back({orvane::toShiftJis(entry.url), orvane::toShiftJis(entry.title)});
    const std::string bytes = orvane::writeBookmarks(lines);

    const QByteArray written(bytes.data(), qsizetype(bytes.size()));
    if (const auto result = writeWhole(path, written); !result)
        return Unexpected(SaveFailure {SaveFailure::Kind::NotWritten, result.error(), saved.backup});
    m_known = Known {path, true, written, saved.entries};
    return saved;
}
