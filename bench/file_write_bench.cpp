// The price of saving a file whole: the work file is written for every page
// shown, so its save must stay cheap next to a page's fetch and drawing.
// WholeFileWriter (each write checked, fsync, rename; the work file's kind
// without the fsync) against QSaveFile (the buffered save it replaced), on the disk under the folder given by
// --dir=PATH (default: the current folder), for a page-sized file and a
// large bookmark file.

#include "platform/WholeFileWriter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

QString s_folder = QStringLiteral(".");

QByteArray content(qsizetype size)
{
    QByteArray bytes(size, 'x');
    for (qsizetype i = 79; i < size; i += 80)
        bytes[i] = '\n';
    return bytes;
}

void saveWhole(benchmark::State& state, orvane::WholeFileWriter::Sync sync)
{
    using orvane::WholeFileWriter;
    QTemporaryDir dir(QDir(s_folder).filePath(QStringLiteral("bench-XXXXXX")));
    const QByteArray bytes = content(state.range(0));
    const WholeFileWriter writer(dir.filePath(QStringLiteral("work.htm")), WholeFileWriter::Link::Replace,
        WholeFileWriter::InPlace::Never, sync);
    for (auto _ : state) {
        if (!writer.write(bytes))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_WholeFileWriter(benchmark::State& state)
{
    saveWhole(state, orvane::WholeFileWriter::Sync::ToDisk);
}

// The work file's save: the same, without waiting for the disk.
void BM_WholeFileWriterScratch(benchmark::State& state)
{
    saveWhole(state, orvane::WholeFileWriter::Sync::Never);
}

void BM_QSaveFile(benchmark::State& state)
{
    QTemporaryDir dir(QDir(s_folder).filePath(QStringLiteral("bench-XXXXXX")));
    const QByteArray bytes = content(state.range(0));
    const QString path = dir.filePath(QStringLiteral("work.htm"));
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// 10 KB: a page; 200 KB: some three thousand bookmarks.
BENCHMARK(BM_WholeFileWriter)->Arg(10 << 10)->Arg(200 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFileWriterScratch)->Arg(10 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QSaveFile)->Arg(10 << 10)->Arg(200 << 10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--dir=", 6) == 0)
            s_folder = QString::fromLocal8Bit(argv[i] + 6);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
