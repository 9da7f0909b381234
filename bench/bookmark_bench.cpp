// The bookmark list with many entries: opening the list window on a
// bookmark.dat of N entries, and one add, one edit and one delete through
// the paths the buttons take (the entry dialog's commit, 削除), each with its
// save to disk and the window's next paint. Offscreen, in a scratch folder
// with a scratch settings store.

#include "bookmarks/BookmarkStore.h"
#include "bookmarks/FrmList.h"
#include "bookmarks/FrmUrl.h"
#include "bookmarks/TreeList.h"
#include "handset/FrmMain.h"
#include "platform/ShiftJisCodec.h"
#include "state/Global.h"
#include "support/HandsetApplication.h"
#include "support/Sandbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

FrmMain* s_main = nullptr;

// Process the events a real loop would before the next input: the list's
// layout and paint are part of what the user waits for.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QString entryUrl(int n)
{
    return QStringLiteral("http://www%1.example.jp/i/%2/index.html").arg(n % 97).arg(n);
}

// A folder and settings store of its own, holding a bookmark.dat of
// `count` entries with Japanese titles of some length.
class Scratch {
public:
    explicit Scratch(int count)
    {
        std::string bytes;
        for (int n = 0; n < count; ++n) {
            const QString title = QStringLiteral("ｻﾝﾌﾟﾙ 第%1号 お知らせとニュースのページ").arg(n);
            bytes += orvane::toShiftJis(entryUrl(n)) + ',' + orvane::toShiftJis(title) + "\r\n";
        }
        QFile file(m_sandbox.filePath(QStringLiteral("bookmark.dat")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            qFatal("cannot write the bookmark file");
    }
    ~Scratch()
    {
        FrmList::closeInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    orvane::test::Sandbox m_sandbox;
};

FrmList* openList()
{
    FrmList* list = s_main->openList();
    settle();
    return list;
}

// The entry dialog as 追加 or 編集 opens it, filled in and committed with OK.
bool commitDialog(FrmList* list, bool edit, const QString& url, const QString& title)
{
    if (edit)
        list->CmdEdit_Click();
    else
        list->CmdAdd_Click();
    FrmUrl* dialog = FrmUrl::instance();
    if (!dialog)
        return false;
    dialog->TxtUrl->setText(url);
    dialog->TxtTitle->setText(title);
    dialog->CmdOK->click();
    const bool closed = !FrmUrl::instance();
    settle();
    return closed;
}

void BM_open(benchmark::State& state)
{
    const int count = int(state.range(0));
    Scratch scratch(count);
    for (auto _ : state) {
        FrmList* list = openList();
        state.PauseTiming();
        if (list->TreeView->nodeCount() != count)
            state.SkipWithError("the list does not hold every entry");
        FrmList::closeInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_add(benchmark::State& state)
{
    const int count = int(state.range(0));
    Scratch scratch(count);
    FrmList* list = openList();
    int added = 0;
    for (auto _ : state) {
        const QString url = QStringLiteral("http://added.example.jp/%1").arg(added++);
        if (!commitDialog(list, false, url, QStringLiteral("追加したページ")))
            state.SkipWithError("the add was not committed");
        state.PauseTiming();
        // Back to `count` entries, so every add meets the same list.
        list->TreeView->select(list->TreeView->find(url));
        list->CmdDel_Click();
        settle();
        state.ResumeTiming();
    }
}

void BM_edit(benchmark::State& state)
{
    const int count = int(state.range(0));
    Scratch scratch(count);
    FrmList* list = openList();
    int edits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // An entry in the middle; the edit moves it last, so each time
        // another one.
        list->TreeView->select(count / 2);
        const QString url = list->TreeView->node(count / 2).key;
        state.ResumeTiming();
        if (!commitDialog(list, true, url, QStringLiteral("編集したページ %1").arg(edits++)))
            state.SkipWithError("the edit was not committed");
    }
}

void BM_delete(benchmark::State& state)
{
    const int count = int(state.range(0));
    Scratch scratch(count);
    FrmList* list = openList();
    int readded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->TreeView->select(count / 2);
        state.ResumeTiming();
        list->CmdDel_Click();
        settle();
        state.PauseTiming();
        if (list->TreeView->nodeCount() != count - 1)
            state.SkipWithError("nothing was deleted");
        commitDialog(
            list, false, QStringLiteral("http://readded.example.jp/%1").arg(readded++), QStringLiteral("戻した"));
        state.ResumeTiming();
    }
}

// Two parts of opening on their own: reading and decoding the file, and
// filling an empty tree list with its entries.
void BM_open_read(benchmark::State& state)
{
    Scratch scratch(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s_main->bookmarks().load());
}

void BM_open_fill(benchmark::State& state)
{
    Scratch scratch(int(state.range(0)));
    QList<TreeEntry> nodes;
    const auto loaded = s_main->bookmarks().load();
    for (const BookmarkEntry& entry : loaded->entries)
        nodes.append({entry.url, entry.title, 1});
    TreeList tree;
    for (auto _ : state) {
        tree.assign(nodes);
        state.PauseTiming();
        tree.clear();
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

BENCHMARK(BM_open)->Apply(sizes);
BENCHMARK(BM_add)->Apply(sizes);
BENCHMARK(BM_edit)->Apply(sizes);
BENCHMARK(BM_delete)->Apply(sizes);
BENCHMARK(BM_open_read)->Apply(sizes);
BENCHMARK(BM_open_fill)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform cannot raise windows and says so at every open.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            previous(type, context, message);
    });
    orvane::test::HandsetApplication handset(argc, argv);
    const orvane::test::Sandbox home; // settings written while the main window is made
    s_main = new FrmMain;
    s_main->show();
    settle();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete s_main;
    return 0;
}
