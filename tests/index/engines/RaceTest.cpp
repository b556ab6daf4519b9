// Two workstation processes on one index and one chart folder, both saving the same new
// patient and then both overwriting the same volume, round after round.
#include "IndexServer.h"

#include "chartfile/ChartFileReader.h"
#include "core/DurableFile.h"

#include <QDir>
#include <QProcess>

namespace {

constexpr int rounds = 100;

class Race : public EngineTest {};

TEST_P(Race, NoVolumeIsLostDoubledOverwrittenOrTorn) {
    const QString charts = dir.file(QStringLiteral("charts"));
    QDir().mkpath(charts);
    index.close();
    QProcess desks[2];
    const char* names[] = {"A", "B"};
    for (int d = 0; d < 2; ++d)
        desks[d].start(QStringLiteral(TOVANE_RACE_DESK),
                       {target(), charts, QString::fromLatin1(names[d]), QString::number(rounds)});
    QStringList outcomes[2];
    for (int d = 0; d < 2; ++d) {
        ASSERT_TRUE(desks[d].waitForFinished(300000));
        ASSERT_EQ(desks[d].exitCode(), 0) << desks[d].readAllStandardError().toStdString();
        outcomes[d] =
            QString::fromUtf8(desks[d].readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    openAnother(index);

    int overwrites = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Both new volumes were filed, under two numbers, each file its own desk's.
        std::vector<IndexRow> rows = index.patientVolumes(50000 + round);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_NE(rows[0].volumeNo, rows[1].volumeNo);
        for (int d = 0; d < 2; ++d) {
            const QString line = outcomes[d].value(2 * round);
            EXPECT_TRUE(line.endsWith(QStringLiteral(" Saved"))) << line.toStdString();
        }
        // One overwrite of the first volume won; its file and row are the winner's, whole.
        QString winner;
        for (int d = 0; d < 2; ++d) {
            const QString line = outcomes[d].value(2 * round + 1);
            if (line.endsWith(QStringLiteral(" Saved"))) {
                EXPECT_TRUE(winner.isEmpty()) << "both overwrites went through";
                winner = QString::fromLatin1(names[d]);
            } else {
                EXPECT_TRUE(line.endsWith(QStringLiteral(" Conflict"))) << line.toStdString();
            }
        }
        ASSERT_FALSE(winner.isEmpty());
        ++overwrites;
        for (const IndexRow& row : rows) {
            // A torn chart PDF does not read back; a whole one names its desk in its note.
            QString header;
            try {
                header = readChartPdfPages(charts + QLatin1Char('/') + row.fileName)
                             .value(0)
                             .note.trimmed();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "torn: " << row.fileName.toStdString() << ": " << e.what();
            }
            if (row.volumeNo == rows[0].volumeNo) {
                EXPECT_EQ(header, QStringLiteral("%1 over %2").arg(winner).arg(round));
                EXPECT_EQ(row.keys[0], QStringLiteral("over ") + winner);
            } else {
                EXPECT_EQ(header, QStringLiteral("%1 new %2").arg(row.keys[0].right(1)).arg(round));
            }
        }
    }
    EXPECT_EQ(overwrites, rounds);
    for (const QString& name : QDir(charts).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(isOwnTemporaryName(name)) << "left behind: " << name.toStdString();
    std::cout << "[ race     ] " << engineName(GetParam()) << ": " << rounds << " rounds, "
              << 2 * rounds << " new volumes filed, " << overwrites << " overwrites won and "
              << overwrites << " refused as conflicts\n";
}

INSTANTIATE_TEST_SUITE_P(Engines, Race, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& p) { return engineName(p.param); });

} // namespace
