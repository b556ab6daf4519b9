// The index on both engines side by side, in the same run: patient lookup and keyword search
// on the generated 1,000,000 volumes (GeneratedIndex.h) in the SQLite file and, copied with
// tovane-index's copy, on a PostgreSQL server of the benchmark's own (the tests' server).
//
// The copy's rows per second are printed before the benchmarks. The keyword search "山田"
// (about 50,000 rows found) is measured twice: the first 40 rows through the cursor alone, and
// the search window driven as a person drives it, click on 検索 to the grid first painted with
// rows (the window reads its first screen, paints it, then reads the rest).

#include "FirstPaint.h"
#include "GeneratedIndex.h"
#include "index/ChartIndex.h"
#include "core/Registory.h"
#include "index/IndexTableModel.h"
#include "index/IndexTransfer.h"
#include "index/PgConnection.h"
#include "indexwork/DBSearchForm.h"
#include "pq/PQLibrary.h"
#include "support/PgTestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <iostream>
#include <sstream>

namespace {

PgTestServer* server = nullptr;
QString serverIndex;

ChartIndex& sqliteIndex() {
    static ChartIndex index = [] {
        ChartIndex opened;
        opened.open(generatedIndexPath());
        return opened;
    }();
    return index;
}

ChartIndex& serverIndexOpen() {
    static ChartIndex index = [] {
        ChartIndex opened;
        opened.openServer(serverIndex);
        return opened;
    }();
    return index;
}

ChartIndex& engine(const benchmark::State& state) {
    return state.range(0) == 0 ? sqliteIndex() : serverIndexOpen();
}

void label(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
}

void BM_PatientLookup(benchmark::State& state) {
    ChartIndex& index = engine(state);
    quint32 i = 0;
    size_t found = 0;
    for (auto _ : state) {
        found += index.patientVolumes(int(benchMix(++i ^ 0x5bd1e995U) % benchPatientCount)).size();
        benchmark::DoNotOptimize(found);
    }
    label(state);
}
BENCHMARK(BM_PatientLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

IndexKeys yamada() {
    IndexKeys keys;
    keys[0] = QStringLiteral("山田");
    return keys;
}

// What the search window shows first: the first 40 rows, the rest of the statement dropped.
void BM_KeywordSearchFirstScreen(benchmark::State& state) {
    ChartIndex& index = engine(state);
    for (auto _ : state) {
        IndexCursor cursor = index.keySearch(yamada());
        for (int n = 0; n < 40 && cursor.next(); ++n)
            benchmark::DoNotOptimize(cursor.number(IndexColumn::TovaneNo));
    }
    label(state);
}
BENCHMARK(BM_KeywordSearchFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KeywordSearchAll(benchmark::State& state) {
    ChartIndex& index = engine(state);
    size_t found = 0;
    for (auto _ : state) {
        found = index.searchKeys(yamada()).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(found);
    label(state);
}
BENCHMARK(BM_KeywordSearchAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The search window's first screen: click on 検索 to the grid painted with rows.
void BM_SearchWindowFirstScreen(benchmark::State& state) {
    TRegistory settings;
    settings.KeyWordUse = true;
    TDBSearchForm form(engine(state), settings);
    form.resize(1000, 560);
    form.Open();
    QCoreApplication::processEvents();
    form.Edit[0]->setText(QStringLiteral("山田"));
    for (auto _ : state) {
        form.SrchQuery->clear();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        FirstPaint paint(form.DBGrid1, clock);
        clock.start();
        form.KeyButton->click();
        state.SetIterationTime(double(paint.at) / 1e9);
    }
    form.close();
    label(state);
}
BENCHMARK(BM_SearchWindowFirstScreen)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PgTestServer pg;
    // A server sized for its index, as a clinic's would be: the table of 1,000,000 rows (about
    // 300 MB) held in the server's own cache, as the SQLite file is held in the system's.
    const QString failure = pg.start({QStringLiteral("shared_buffers=512MB")});
    if (!failure.isEmpty()) {
        std::cerr << failure.toStdString() << '\n';
        return 1;
    }
    server = &pg;
    pg.runSql(QStringLiteral("postgres"),
              QStringLiteral("CREATE DATABASE bench_index ENCODING 'UTF8' TEMPLATE template0;"));
    const QString passFile = pg.socketDir() + QStringLiteral("/bench.pgpass");
    {
        QFile file(passFile);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("*:*:*:%1:%2\n")
                       .arg(PgTestServer::superUser(), PgTestServer::superPassword())
                       .toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    serverIndex = QStringLiteral("host=%1 port=%2 dbname=bench_index user=%3")
                      .arg(pg.socketDir())
                      .arg(pg.tcpPort())
                      .arg(PgTestServer::superUser());

    // The copy, timed once: tovane-index copy of the 1,000,000 rows into the empty database.
    const QString source = generatedIndexPath();
    std::ostringstream out, err;
    QElapsedTimer clock;
    clock.start();
    const int code = copyIndex(source, serverIndex, TransferOptions(), out, err);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (code != 0) {
        std::cerr << err.str();
        pg.stop();
        return 1;
    }
    // As autovacuum leaves a table long in use: statistics taken, hint bits and visibility
    // map set. Without it autovacuum would do this work in the middle of the benchmarks.
    pg.runSql(QStringLiteral("bench_index"), QStringLiteral("VACUUM (ANALYZE) PDF_PATH;"));
    {
        PgConnection connection(serverIndex);
        PgResult size = connection.exec("SELECT pg_size_pretty(pg_table_size('pdf_path'))");
        std::cout << "table size on the server: "
                  << PgConnection::value(size.get(), 0, 0).toByteArray().toStdString() << '\n';
    }
    std::cout << "copy of " << benchRowCount << " rows into the server: " << seconds << " s, "
              << qint64(benchRowCount / seconds) << " rows/s\n";

    // The server's own time for the first slice of the keyword search, and its plan.
    {
        PgConnection connection(serverIndex);
        PgResult plan = connection.exec(
            "EXPLAIN (ANALYZE) SELECT * FROM PDF_PATH WHERE ( KEY1 COLLATE \"C\" LIKE '%' || ? "
            "|| '%' ESCAPE '' ) AND ROW_ID > ? ORDER BY ROW_ID LIMIT ?",
            {QByteArray("山田"), QByteArray("-9223372036854775808"), QByteArray("64")});
        for (int row = 0; row < PQLibrary::standard().PQntuples()(plan.get()); ++row)
            std::cout << PgConnection::value(plan.get(), row, 0).toByteArray().toStdString()
                      << '\n';
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    serverIndexOpen().close();
    pg.stop();
    return 0;
}
