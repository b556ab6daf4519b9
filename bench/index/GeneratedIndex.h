#pragma once
// The index the benchmarks search: 1,000,000 volumes of 400,000 patients with Japanese names
// (one family name in twenty is 山田), generated once into the temporary folder
// (tovane-index-bench-1000000.sqb) and reused by later runs; delete it to generate it again.

#include <QString>

constexpr int benchRowCount = 1'000'000;
constexpr int benchPatientCount = 400'000;

// The path of the generated index, generated first when it is missing.
QString generatedIndexPath();
// The fixed pseudo-random sequence of the generator.
quint32 benchMix(quint32 x);
