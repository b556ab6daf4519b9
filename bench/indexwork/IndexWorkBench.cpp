// The index windows on large inputs, driven through their buttons as a person drives them:
// - the keyword search "山田" on the generated 1,000,000-row index (about 50,000 rows found):
//   click to the first screen painted, and click to the total shown, each beside the bare
//   scan of the same statement with the code page 932 LIKE, measured in the same iteration;
// - the unindexed-file check of a tree of 20,000 files, and how soon "停止" ends it;
// - the existence check of 100,000 rows of which 1,000 files are missing;
// - the unindexed-file check of 20,000 files against the generated index, without and with an
//   index on FILENAME, in the same run;
// - "停止" on trees of 20,000 and of 2,000 patient folders four levels deep, in the same run;
// - the peak resident memory before a match-all keyword search ("%") on the generated index
//   and after its grid is full.
// The trees and indexes of the checks are generated once into the temporary folder.

#include "FirstPaint.h"
#include "GeneratedIndex.h"
#include "core/Cp932.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "index/ChartIndex.h"
#include "index/Cp932Like.h"
#include "index/IndexFile.h"
#include "index/IndexTableModel.h"
#include "indexwork/DBRegChkForm.h"
#include "indexwork/DBSearchForm.h"
#include "indexwork/TovaneExistForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

double seconds(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e9;
}

// The bare scan of the search statement: a count, no row read back.
double bareScanSeconds(const QString& path) {
    SqliteDatabase db(path, SqliteDatabase::Mode::ReadWrite);
    installCp932Like(db.handle());
    SqliteStatement s(db, "SELECT count(*) AS N FROM PDF_PATH WHERE KEY1 LIKE '%' || ? || '%';");
    s.bind(1, toCp932(QStringLiteral("山田")));
    QElapsedTimer t;
    t.start();
    s.step();
    benchmark::DoNotOptimize(s.integer("N"));
    return seconds(t);
}

void BM_KeywordSearchWindow(benchmark::State& state) {
    const QString path = generatedIndexPath();
    ChartIndex index;
    index.open(path);
    TRegistory settings;
    settings.KeyWordUse = true;
    TDBSearchForm form(index, settings);
    form.resize(1000, 560);
    form.Open();
    QCoreApplication::processEvents();
    form.Edit[0]->setText(QStringLiteral("山田"));
    double first = 0, total = 0, scan = 0;
    for (auto _ : state) {
        form.SrchQuery->clear();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        FirstPaint paint(form.DBGrid1, clock);
        clock.start();
        form.KeyButton->click();
        const double all = seconds(clock);
        const double bare = bareScanSeconds(path);
        state.SetIterationTime(double(paint.at) / 1e9);
        first += double(paint.at) / 1e9;
        total += all;
        scan += bare;
    }
    const double n = double(state.iterations());
    state.counters["first_screen_ms"] = first / n * 1e3;
    state.counters["total_shown_ms"] = total / n * 1e3;
    state.counters["bare_scan_ms"] = scan / n * 1e3;
    state.counters["first_vs_scan"] = first / scan;
    state.counters["rows"] = form.StatusText(0).toDouble();
}
BENCHMARK(BM_KeywordSearchWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

QString benchDir(const QString& name) {
    return QDir(QDir::tempPath()).filePath(name);
}

// 200 patient folders of 100 files each; every second file has its index row.
void makeTree(const QString& root, const QString& indexPath) {
    QDir(root).removeRecursively();
    QFile::remove(indexPath);
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    createIndexFile(indexPath);
    SqliteDatabase db(indexPath, SqliteDatabase::Mode::ReadWrite);
    SqliteStatement insert(db, "INSERT INTO PDF_PATH ( TOVANENO, TOVANESUBNO, FILEPATH, FILENAME ) "
                               "VALUES ( ?, ?, ?, ? );");
    SqliteTransaction transaction(db);
    for (int p = 0; p < 200; ++p) {
        const QString folder = QStringLiteral("%1/%2").arg(root).arg(p, 4, 10, QChar('0'));
        QDir().mkpath(folder);
        for (int v = 0; v < 100; ++v) {
            const QString name = QStringLiteral("HP%1_%2.pdf").arg(p).arg(v);
            QFile file(folder + QLatin1Char('/') + name);
            file.open(QIODevice::WriteOnly);
            if (v % 2)
                continue;
            insert.bind(1, qint64(p));
            insert.bind(2, qint64(v));
            insert.bind(3, QStringLiteral("\\%1").arg(p, 4, 10, QChar('0')).toLatin1());
            insert.bind(4, name.toLatin1());
            insert.run();
            insert.reset();
        }
    }
    transaction.commit();
}

struct CheckSetup {
    QString root = benchDir(QStringLiteral("tovane-regchk-bench/charts"));
    QString indexPath = benchDir(QStringLiteral("tovane-regchk-bench/index.sqb"));
    CheckSetup() {
        if (!QFileInfo::exists(indexPath))
            makeTree(root, indexPath);
    }
};

void BM_UnindexedCheck20000Files(benchmark::State& state) {
    CheckSetup setup;
    ChartIndex index;
    index.open(setup.indexPath);
    TRegistory settings;
    settings.Target = setup.root;
    TDBRegChkForm form(index, settings);
    form.show();
    form.PickFolder(setup.root);
    for (auto _ : state)
        form.ExecButton->click();
    state.counters["lines"] = double(form.ResultLineCount());
}
BENCHMARK(BM_UnindexedCheck20000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

// "停止" pressed 300 ms into a check: the time from the press to the end of the check.
void BM_UnindexedCheckStop(benchmark::State& state) {
    CheckSetup setup;
    ChartIndex index;
    index.open(setup.indexPath);
    TRegistory settings;
    settings.Target = setup.root;
    TDBRegChkForm form(index, settings);
    form.show();
    form.PickFolder(setup.root);
    for (auto _ : state) {
        QElapsedTimer pressed;
        QTimer::singleShot(300, &form, [&] {
            pressed.start();
            form.StopButton->click();
        });
        form.ExecButton->click();
        state.SetIterationTime(seconds(pressed));
    }
    state.counters["lines"] = double(form.ResultLineCount());
}
BENCHMARK(BM_UnindexedCheckStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 100,000 rows over 1,000 files that exist; 1,000 further rows whose files are missing.
void BM_ExistenceCheck100000Rows(benchmark::State& state) {
    const QString root = benchDir(QStringLiteral("tovane-exist-bench/charts"));
    const QString indexPath = benchDir(QStringLiteral("tovane-exist-bench/index.sqb"));
    if (!QFileInfo::exists(indexPath)) {
        QDir(root).removeRecursively();
        QDir().mkpath(QFileInfo(indexPath).absolutePath());
        createIndexFile(indexPath);
        SqliteDatabase db(indexPath, SqliteDatabase::Mode::ReadWrite);
        SqliteStatement insert(db, "INSERT INTO PDF_PATH ( TOVANENO, TOVANESUBNO, FILEPATH, "
                                   "FILENAME, KEY1 ) VALUES ( ?, ?, ?, ?, ? );");
        SqliteTransaction transaction(db);
        for (int r = 0; r < 100'000; ++r) {
            const int patient = r + 1;
            const bool missing = r % 100 == 0;
            const int file = int(benchMix(quint32(r)) % 1000);
            const QString folder = QStringLiteral("\\%1").arg(file / 100);
            const QString name = missing ? QStringLiteral("HP%1_0.pdf").arg(patient)
                                         : QStringLiteral("F%1.pdf").arg(file);
            if (!missing) {
                QDir().mkpath(root + QLatin1Char('/') + QString::number(file / 100));
                QFile f(root + toNativePath(folder) + QLatin1Char('/') + name);
                if (!f.exists())
                    f.open(QIODevice::WriteOnly);
            }
            insert.bind(1, qint64(patient));
            insert.bind(2, qint64(0));
            insert.bind(3, folder.toLatin1());
            insert.bind(4, name.toLatin1());
            insert.bind(5, toCp932(QStringLiteral("山田　太郎")));
            insert.run();
            insert.reset();
        }
        transaction.commit();
    }
    ChartIndex index;
    index.open(indexPath);
    TRegistory settings;
    settings.Target = root;
    TTovaneExistForm form(index, settings);
    form.show();
    form.FromEdit->setText(QStringLiteral("1"));
    form.ToEdit->setText(QStringLiteral("99999999"));
    for (auto _ : state)
        form.ExecButton->click();
    state.counters["lines"] = double(form.ResultLineCount());
}
BENCHMARK(BM_ExistenceCheck100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 files in patient folders as the generated index places them ("\\0000\\<patient>"):
// volumes 0 and 1 of patients 0 to 9,999, most of which the index holds.
void BM_UnindexedCheckMillionRowIndex(benchmark::State& state) {
    const QString withIndex = generatedIndexPath();
    const QString withoutIndex =
        benchDir(QStringLiteral("tovane-index-bench-1000000-nofilename.sqb"));
    if (!QFileInfo::exists(withoutIndex)) {
        const QString building = withoutIndex + QStringLiteral(".building");
        QFile::remove(building);
        QFile::copy(withIndex, building);
        {
            SqliteDatabase db(building, SqliteDatabase::Mode::ReadWrite);
            db.exec("DROP INDEX PDF_PATH_FILENAME;");
        }
        QFile::rename(building, withoutIndex);
    }
    const QString root = benchDir(QStringLiteral("tovane-regchk-million/charts"));
    if (!QFileInfo::exists(root + QStringLiteral("/done"))) {
        QDir(root).removeRecursively();
        for (int p = 0; p < 10'000; ++p) {
            const QString folder =
                QStringLiteral("%1/%2/%3").arg(root).arg(p / 10000, 4, 10, QChar('0')).arg(p);
            QDir().mkpath(folder);
            for (int v = 0; v < 2; ++v)
                QFile(folder + QStringLiteral("/HP%1_%2.pdf").arg(p).arg(v))
                    .open(QIODevice::WriteOnly);
        }
        QFile(root + QStringLiteral("/done")).open(QIODevice::WriteOnly);
    }
    TRegistory settings;
    settings.Target = root;
    auto check = [&](const QString& path, double* lines) {
        ChartIndex index;
        index.open(path);
        TDBRegChkForm form(index, settings);
        form.show();
        form.PickFolder(root);
        QElapsedTimer clock;
        clock.start();
        form.ExecButton->click();
        *lines = double(form.ResultLineCount());
        return seconds(clock);
    };
    double without = 0, with = 0, linesWithout = 0, linesWith = 0;
    for (auto _ : state) {
        without = check(withoutIndex, &linesWithout);
        with = check(withIndex, &linesWith);
        state.SetIterationTime(without);
    }
    state.counters["without_filename_index_s"] = without;
    state.counters["with_filename_index_s"] = with;
    state.counters["lines_without"] = linesWithout;
    state.counters["lines_with"] = linesWith;
}
BENCHMARK(BM_UnindexedCheckMillionRowIndex)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Patient folders four levels deep below `root` (the folder rule's pairs of the eight-digit
// number), one file each, for patients 0 to folders - 1.
QString deepTree(int folders) {
    const QString root = benchDir(QStringLiteral("tovane-regchk-deep-%1").arg(folders));
    if (QFileInfo::exists(root + QStringLiteral("/done")))
        return root;
    QDir(root).removeRecursively();
    for (int p = 0; p < folders; ++p) {
        const QString n = QStringLiteral("%1").arg(p, 8, 10, QChar('0'));
        const QString folder = QStringLiteral("%1/A%2/B%3/C%4/D%5")
                                   .arg(root, n.mid(0, 2), n.mid(2, 2), n.mid(4, 2), n.mid(6, 2));
        QDir().mkpath(folder);
        QFile(folder + QStringLiteral("/HP%1_0.pdf").arg(p)).open(QIODevice::WriteOnly);
    }
    QFile(root + QStringLiteral("/done")).open(QIODevice::WriteOnly);
    return root;
}

// "停止" pressed as the first findings show: the time from the press to the end of the check,
// on 20,000 and on 2,000 patient folders (an empty index: every file is a finding).
void BM_UnindexedCheckStopDeepTree(benchmark::State& state) {
    const QString indexPath = benchDir(QStringLiteral("tovane-regchk-deep-index.sqb"));
    if (!QFileInfo::exists(indexPath))
        createIndexFile(indexPath);
    ChartIndex index;
    index.open(indexPath);
    auto stopTime = [&](const QString& root, double* linesAtEnd) {
        TRegistory settings;
        settings.Target = root;
        TDBRegChkForm form(index, settings);
        form.show();
        form.PickFolder(root);
        QElapsedTimer pressed;
        QObject::connect(form.ResultMemo, &QPlainTextEdit::textChanged, &form, [&] {
            // The first findings shown (not the emptying at the start), with most folders left.
            if (!pressed.isValid() && !form.ResultText().isEmpty() &&
                form.StopButton->isEnabled()) {
                pressed.start();
                form.StopButton->click();
            }
        });
        form.ExecButton->click();
        *linesAtEnd = double(form.ResultLineCount());
        return pressed.isValid() ? seconds(pressed) : -1.0;
    };
    const QString large = deepTree(20'000), small = deepTree(2'000);
    double largeSum = 0, smallSum = 0, largeLines = 0, smallLines = 0;
    for (auto _ : state) {
        const double l = stopTime(large, &largeLines);
        const double s = stopTime(small, &smallLines);
        largeSum += l;
        smallSum += s;
        state.SetIterationTime(l);
    }
    const double n = double(state.iterations());
    state.counters["stop_ms_20000_folders"] = largeSum / n * 1e3;
    state.counters["stop_ms_2000_folders"] = smallSum / n * 1e3;
    state.counters["lines_20000"] = largeLines;
    state.counters["lines_2000"] = smallLines;
}
BENCHMARK(BM_UnindexedCheckStopDeepTree)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The process's peak resident memory in MB (VmHWM).
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A match-all keyword search on the generated index: the peak before the search and after the
// grid is full. The peak is reset first, so that earlier benchmarks of this run do not count.
void BM_MatchAllSearchMemory(benchmark::State& state) {
    const QString path = generatedIndexPath();
    ChartIndex index;
    index.open(path);
    TRegistory settings;
    settings.KeyWordUse = true;
    TDBSearchForm form(index, settings);
    form.resize(1000, 560);
    form.Open();
    form.Edit[0]->setText(QStringLiteral("%"));
    double before = 0, after = 0;
    for (auto _ : state) {
        form.SrchQuery->clear();
        QCoreApplication::processEvents();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak to the present resident size
        clear.close();
        before = peakMegabytes();
        QElapsedTimer clock;
        clock.start();
        form.KeyButton->click();
        state.SetIterationTime(seconds(clock));
        after = peakMegabytes();
    }
    state.counters["peak_before_MB"] = before;
    state.counters["peak_after_grid_full_MB"] = after;
    state.counters["added_MB"] = after - before;
    state.counters["rows"] = form.StatusText(0).toDouble();
}
BENCHMARK(BM_MatchAllSearchMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
