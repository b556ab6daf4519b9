// The index windows on large inputs, driven through their buttons as a person drives them:
// - the keyword search "山田" on the generated 1,000,000-row index (about 50,000 rows found):
//   click to the first screen painted, and click to the total shown, each beside the bare
//   scan of the same statement with the code page 932 LIKE, measured in the same iteration;
// - the unindexed-file check of a tree of 20,000 files, and how soon "停止" ends it;
// - the existence check of 100,000 rows of which 1,000 files are missing.
// The trees and indexes of the checks are generated once into the temporary folder.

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

// Records when the grid's viewport is first painted with rows.
class FirstPaint : public QObject {
public:
    FirstPaint(QTableView* grid, const QElapsedTimer& clock) : grid_(grid), clock_(clock) {
        grid->viewport()->installEventFilter(this);
    }
    qint64 at = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at < 0 && grid_->model()->rowCount() > 0)
            at = clock_.nsecsElapsed();
        return false;
    }

private:
    QTableView* grid_;
    const QElapsedTimer& clock_;
};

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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
