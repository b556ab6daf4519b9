// Lookups and keyword searches on an index of 1,000,000 volumes.
//
// The index is generated once (GeneratedIndex.h). Patients get one to a few volumes each, in
// the shuffled order in which a clinic saves them.

#include "GeneratedIndex.h"
#include "core/Cp932.h"
#include "index/ChartIndex.h"
#include "index/Cp932Like.h"

#include <benchmark/benchmark.h>

namespace {

ChartIndex& benchIndex() {
    static ChartIndex index = [] {
        ChartIndex opened;
        opened.open(generatedIndexPath());
        return opened;
    }();
    return index;
}

void searchKeys(benchmark::State& state, const IndexKeys& keys) {
    ChartIndex& index = benchIndex();
    size_t found = 0;
    for (auto _ : state) {
        found = index.searchKeys(keys).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(found);
}

void BM_PatientLookup(benchmark::State& state) {
    ChartIndex& index = benchIndex();
    quint32 i = 0;
    size_t found = 0;
    for (auto _ : state) {
        found += index.patientVolumes(int(benchMix(++i ^ 0x5bd1e995U) % benchPatientCount)).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows/lookup"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_PatientLookup);

void BM_KeywordSearchOne(benchmark::State& state) {
    IndexKeys keys;
    keys[0] = QStringLiteral("山田");
    searchKeys(state, keys);
}
BENCHMARK(BM_KeywordSearchOne)->Unit(benchmark::kMillisecond);

void BM_KeywordSearchTwo(benchmark::State& state) {
    IndexKeys keys;
    keys[0] = QStringLiteral("山田");
    keys[2] = QStringLiteral("女性");
    searchKeys(state, keys);
}
BENCHMARK(BM_KeywordSearchTwo)->Unit(benchmark::kMillisecond);

void BM_KeywordSearchReading(benchmark::State& state) {
    IndexKeys keys;
    keys[1] = QStringLiteral("ヤマダ");
    searchKeys(state, keys);
}
BENCHMARK(BM_KeywordSearchReading)->Unit(benchmark::kMillisecond);

// A keyword that few rows hold: the time is the scan of the table, not the reading of rows.
void BM_KeywordSearchSelective(benchmark::State& state) {
    IndexKeys keys;
    keys[7] = QStringLiteral("090-1234-");
    searchKeys(state, keys);
}
BENCHMARK(BM_KeywordSearchSelective)->Unit(benchmark::kMillisecond);

// The scan alone (a count, no rows read back), with SQLite's own LIKE and with the code page
// 932 LIKE the index installs: what the correct matching costs. (Their matches differ on
// katakana, not on this pattern.)
void likeScan(benchmark::State& state, bool cp932) {
    benchIndex();
    SqliteDatabase db(generatedIndexPath(), SqliteDatabase::Mode::ReadWrite);
    if (cp932)
        installCp932Like(db.handle());
    SqliteStatement s(db, "SELECT count(*) AS N FROM PDF_PATH WHERE KEY1 LIKE '%' || ? || '%';");
    s.bind(1, toCp932(QStringLiteral("山田")));
    qint64 found = 0;
    for (auto _ : state) {
        s.step();
        found = s.integer("N");
        s.reset();
    }
    state.counters["rows"] = double(found);
}
void BM_LikeScanSqlite(benchmark::State& state) {
    likeScan(state, false);
}
BENCHMARK(BM_LikeScanSqlite)->Unit(benchmark::kMillisecond);
void BM_LikeScanCp932(benchmark::State& state) {
    likeScan(state, true);
}
BENCHMARK(BM_LikeScanCp932)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
