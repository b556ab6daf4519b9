// The checked save and erase of a volume, with two desks on one index and one chart folder.
#include "IndexServer.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Two ChartIndex objects on one target act as the two desks; charts and temporary files share the
// test's folder.
class VolumeSaveTest : public EngineTest {
protected:
    void SetUp() override {
        // The base opens index on a fresh target first; other then joins that same one.
        EngineTest::SetUp();
        openAnother(other);
    }

    // Every volume belongs to patient 1001 and is filed as HP1001_ followed by its volume number
    // and .pdf; no folder path is set.
    IndexRow volume(int volumeNo, const QString& name = QStringLiteral("山田 太郎")) const {
        IndexRow row;
        row.patientNo = 1001;
        row.volumeNo = volumeNo;
        row.tovaneDate = QStringLiteral("2024/01/02 3:04:05");
        row.fileName = QStringLiteral("HP1001_%1.pdf").arg(volumeNo);
        row.keys[0] = name;
        return row;
    }
    QString chart(int volumeNo) const {
        return dir.file(QStringLiteral("HP1001_%1.pdf").arg(volumeNo));
    }
    // A complete chart written under a temporary hidden name, as the save writes it first.
    QString temporary(const QByteArray& content) {
        // A counter gives each temporary a distinct name, .tmp1, .tmp2 and so on, which
        // hiddenFiles matches.
        const QString path = dir.file(QStringLiteral(".tmp%1").arg(++temporaries_));
        writeFile(path, content);
        return path;
    }
    // An empty list after a save means the save's temporary was placed or removed, whatever the
    // outcome.
    QStringList hiddenFiles() const {
        return QDir(dir.path()).entryList({QStringLiteral(".tmp*")}, QDir::Files | QDir::Hidden);
    }

    ChartIndex other; // the second desk
    int temporaries_ = 0;
};

TEST_P(VolumeSaveTest, ANewVolumeFiledByAnotherDeskIsAConflictAndPlacesNothing) {
    // The temporary becomes chart(1), and the returned version names the new row.
    const VolumeSave first = index.saveNewVolume(volume(1), temporary("desk A"), chart(1));
    ASSERT_EQ(first.outcome, VolumeSave::Outcome::Saved) << first.message.toStdString();
    EXPECT_TRUE(first.version.hasRow());

    // The other desk files the same patient and volume after the first one did: a conflict that
    // places nothing, leaving desk A's chart and single row.
    const VolumeSave second =
        other.saveNewVolume(volume(1, QStringLiteral("別人")), temporary("desk B"), chart(1));
    EXPECT_EQ(second.outcome, VolumeSave::Outcome::Conflict);
    EXPECT_FALSE(second.placed);
    EXPECT_EQ(readFile(chart(1)), "desk A");
    EXPECT_EQ(index.volumeRows(1001, 1).size(), 1u);
    EXPECT_TRUE(hiddenFiles().isEmpty());
}

TEST_P(VolumeSaveTest, ATakenFileNameWithoutARowKeepsItsFileAndAddsNoRow) {
    // The chart exists on disk with no row pointing at it.
    writeFile(chart(2), "a file without a row");
    const VolumeSave save = index.saveNewVolume(volume(2), temporary("new"), chart(2));
    // FileTaken keeps the existing file and adds no row.
    EXPECT_EQ(save.outcome, VolumeSave::Outcome::FileTaken);
    EXPECT_EQ(readFile(chart(2)), "a file without a row");
    EXPECT_TRUE(index.volumeRows(1001, 2).empty());
    EXPECT_TRUE(hiddenFiles().isEmpty());
}

TEST_P(VolumeSaveTest, AnOverwriteChecksTheVersionReadAtSelection) {
    ASSERT_EQ(index.saveNewVolume(volume(1), temporary("v1"), chart(1)).outcome,
              VolumeSave::Outcome::Saved);
    // Both desks select the volume; the other desk overwrites it first, with the very same
    // patient facts and date: only the file tells the versions apart on SQLite.
    const IndexVersion mine = index.volumeVersion(1001, 1, chart(1));
    const IndexVersion theirs = other.volumeVersion(1001, 1, chart(1));
    // Both read before any change, the two versions are equal.
    EXPECT_EQ(mine, theirs);
    const VolumeSave overwrite =
        other.overwriteVolume(volume(1), theirs, temporary("v2 by B"), chart(1));
    ASSERT_EQ(overwrite.outcome, VolumeSave::Outcome::Saved) << overwrite.message.toStdString();

    // mine predates B's overwrite, so A is refused and neither the file nor the row changes.
    const VolumeSave late = index.overwriteVolume(volume(1, QStringLiteral("遅い")), mine,
                                                  temporary("v2 by A"), chart(1));
    EXPECT_EQ(late.outcome, VolumeSave::Outcome::Conflict);
    EXPECT_EQ(readFile(chart(1)), "v2 by B");
    EXPECT_EQ(index.volumeRows(1001, 1).at(0).keys[0], QStringLiteral("山田 太郎"));
    EXPECT_TRUE(hiddenFiles().isEmpty());

    // Selected again, the overwrite goes through, and its own new version holds for the next.
    const VolumeSave again = index.overwriteVolume(volume(1, QStringLiteral("山田 次郎")),
                                                   index.volumeVersion(1001, 1, chart(1)),
                                                   temporary("v3 by A"), chart(1));
    ASSERT_EQ(again.outcome, VolumeSave::Outcome::Saved);
    // The file and the first key now carry A's third version.
    EXPECT_EQ(readFile(chart(1)), "v3 by A");
    EXPECT_EQ(index.volumeRows(1001, 1).at(0).keys[0], QStringLiteral("山田 次郎"));
    EXPECT_EQ(index.overwriteVolume(volume(1), again.version, temporary("v4"), chart(1)).outcome,
              VolumeSave::Outcome::Saved);
}

TEST_P(VolumeSaveTest, AnEraseChecksTheVersionBeforeTheFileGoesToTheTrash) {
    ASSERT_EQ(index.saveNewVolume(volume(1), temporary("v1"), chart(1)).outcome,
              VolumeSave::Outcome::Saved);
    // Read before the other desk's overwrite, so it is stale by the time of the erase.
    const IndexVersion mine = index.volumeVersion(1001, 1, chart(1));
    ASSERT_EQ(other
                  .overwriteVolume(volume(1, QStringLiteral("更新")),
                                   other.volumeVersion(1001, 1, chart(1)), temporary("v2"),
                                   chart(1))
                  .outcome,
              VolumeSave::Outcome::Saved);

    bool trashed = false;
    // Records that the erase reached the trash step, which here removes the chart.
    const auto toTrash = [&] {
        trashed = true;
        return QFile::remove(chart(1));
    };
    // The version is checked before the trash callback, so a stale one leaves toTrash uncalled and
    // the file in place.
    EXPECT_EQ(index.eraseVolume(1001, 1, mine, chart(1), toTrash).outcome,
              VolumeErase::Outcome::Conflict);
    EXPECT_FALSE(trashed);
    EXPECT_EQ(index.volumeRows(1001, 1).size(), 1u);

    // A trash that fails keeps the row.
    const IndexVersion fresh = index.volumeVersion(1001, 1, chart(1));
    // The version is current, but the callback reports failure, so the row stays.
    EXPECT_EQ(index.eraseVolume(1001, 1, fresh, chart(1), [] { return false; }).outcome,
              VolumeErase::Outcome::TrashFailed);
    EXPECT_EQ(index.volumeRows(1001, 1).size(), 1u);

    // The failed attempt changed nothing, so the same fresh version still erases.
    EXPECT_EQ(index.eraseVolume(1001, 1, fresh, chart(1), toTrash).outcome,
              VolumeErase::Outcome::Erased);
    EXPECT_TRUE(trashed);
    EXPECT_TRUE(index.volumeRows(1001, 1).empty());

    // The other desk still holds the volume it selected: its overwrite is a conflict now.
    writeFile(chart(1), "elsewhere");
    // A file now stands under the erased volume's name with no row; fresh names a row that is
    // gone, so the overwrite is refused and that file stays.
    EXPECT_EQ(other.overwriteVolume(volume(1), fresh, temporary("late"), chart(1)).outcome,
              VolumeSave::Outcome::Conflict);
    EXPECT_EQ(readFile(chart(1)), "elsewhere");
}

// Runs on SQLite and on the server database under the C locale.
INSTANTIATE_TEST_SUITE_P(Engines, VolumeSaveTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& p) { return engineName(p.param); });

} // namespace
