#include "source/SortedIndexWriter.h"

#include "core/CdxjIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <queue>

namespace orvane {

namespace {

QString beside(const QString& path, const char* what)
{
    return path + QStringLiteral(".%1-XXXXXX").arg(QLatin1String(what));
}

// Why a write or flush of the file just failed: the system's reason for
// the call that failed, which says a full disk as "No space left on
// device" where Qt's own string, when the disk fills in the middle of a
// write, is "Unknown error".
QString failureOf(const QFileDevice& file, int systemError)
{
    return systemError != 0 ? qt_error_string(systemError) : file.errorString();
}

// A line and its line end; why not, when they could not be written.
std::optional<QString> writeLine(QFileDevice& file, const char* data, qsizetype size)
{
    errno = 0;
    if (file.write(data, size) == size && file.putChar('\n'))
        return std::nullopt;
    return failureOf(file, errno);
}

std::optional<QString> flushed(QFileDevice& file)
{
    errno = 0;
    if (file.flush())
        return std::nullopt;
    return failureOf(file, errno);
}

} // namespace

SortedIndexWriter::SortedIndexWriter(QString path, std::size_t runBytes)
    : m_path(std::move(path))
    , m_runBytes(runBytes)
{
}

SortedIndexWriter::~SortedIndexWriter() = default;

void SortedIndexWriter::add(std::string_view line)
{
    if (line.size() > kLongestCdxjLine) {
        ++m_skipped;
        return;
    }
    add(std::string(line));
}

void SortedIndexWriter::add(std::string&& line)
{
    if (line.size() > kLongestCdxjLine) {
        ++m_skipped;
        return;
    }
    m_bytes += line.size() + 1;
    m_lines.push_back(std::move(line));
    if (m_bytes >= m_runBytes)
        spill();
}

void SortedIndexWriter::spill()
{
    std::sort(m_lines.begin(), m_lines.end());
    if (!m_failure) {
        auto run = std::make_unique<QTemporaryFile>(beside(m_path, "run"));
        std::optional<QString> failure;
        if (!run->open())
            failure = run->errorString();
        for (const std::string& line : m_lines) {
            if (failure)
                break;
            failure = writeLine(*run, line.data(), qsizetype(line.size()));
        }
        if (!failure)
            failure = flushed(*run);
        if (!failure)
            m_runs.push_back(std::move(run));
        else
            m_failure = QStringLiteral("cannot write beside %1: %2").arg(m_path, *failure);
    }
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_bytes = 0;
}

Expected<void, QString> SortedIndexWriter::merge(QTemporaryFile& out)
{
    struct Source {
        QFile* file;
        QByteArray line;
    };
    std::vector<Source> sources;
    for (const auto& run : m_runs) {
        if (!run->seek(0))
            return Unexpected(QStringLiteral("cannot read back %1: %2").arg(run->fileName(), run->errorString()));
        sources.push_back({run.get(), {}});
    }
    const auto next = [](Source& source) {
        source.line = source.file->readLine();
        if (source.line.endsWith('\n'))
            source.line.chop(1);
        return !source.line.isEmpty() || !source.file->atEnd();
    };
    // The source whose line comes first on top.
    const auto later = [&](std::size_t a, std::size_t b) { return sources[b].line < sources[a].line; };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heads(later);
    for (std::size_t k = 0; k < sources.size(); ++k) {
        if (next(sources[k]))
            heads.push(k);
    }
    while (!heads.empty()) {
        const std::size_t k = heads.top();
        heads.pop();
        if (const auto failure = writeLine(out, sources[k].line.constData(), sources[k].line.size()))
            return Unexpected(QStringLiteral("cannot write %1: %2").arg(m_path, *failure));
        if (next(sources[k]))
            heads.push(k);
    }
    return {};
}

Expected<void, QString> SortedIndexWriter::finish()
{
    if (!m_runs.empty() && !m_lines.empty())
        spill();
    if (m_failure)
        return Unexpected(*m_failure);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QTemporaryFile out(beside(m_path, "new"));
    if (!out.open())
        return Unexpected(QStringLiteral("cannot write beside %1: %2").arg(m_path, out.errorString()));
    if (m_runs.empty()) {
        std::sort(m_lines.begin(), m_lines.end());
        for (const std::string& line : m_lines) {
            if (const auto failure = writeLine(out, line.data(), qsizetype(line.size())))
                return Unexpected(QStringLiteral("cannot write %1: %2").arg(m_path, *failure));
        }
    } else if (auto merged = merge(out); !merged) {
        return merged;
    }
    m_runs.clear();
    if (const auto failure = flushed(out))
        return Unexpected(QStringLiteral("cannot write %1: %2").arg(m_path, *failure));
    // Readable as the archive beside it is, not only by its maker.
    out.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    out.close();
    // rename(2) puts the new file over the old at once; QFile's would not replace it.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return Unexpected(QStringLiteral("cannot write %1: %2").arg(m_path, qt_error_string(errno)));
    out.setAutoRemove(false);
    return {};
}

} // namespace orvane
