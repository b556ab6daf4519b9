// The save journal resolved at start against the disk: a file placed gets its row, a file
// never placed gets none and its temporary file goes; the index keeps its one table.

#include "index/SaveJournal.h"
#include "IndexFixture.h"
#include "core/DurableFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

class SaveJournalTest : public IndexFixture {};

// Each case may start with an old row and file. It writes the new file through DurableFile and
// records the intent with its row. Then it either places the file, leaves only the temporary file
// as a kill would, or places it and lets another file replace it. finishSaveIntents then writes
// the row only where the placed file is still there. It returns those paths, removes the temporary
// file and empties the journal, including its file.
TEST_F(SaveJournalTest, EachIntentIsFinishedOrRolledBackByWhatTheDiskHolds) {
    enum class Disk { NotPlaced, Placed, ReplacedSince };
    const struct {
        const char* name;
        bool rowBefore; // an overwrite: the volume already has its row
        Disk disk;
        bool rowAfter; // the row holds the intent's values
    } cases[] = {
        {"new, not placed", false, Disk::NotPlaced, false},
        {"new, placed", false, Disk::Placed, true},
        {"new, another file there now", false, Disk::ReplacedSince, false},
        {"overwrite, not placed", true, Disk::NotPlaced, false},
        {"overwrite, placed", true, Disk::Placed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no row and no file for patient 7, whatever the previous case left.
        index.deleteVolume(7, 0);
        const QString path = dir.file(QStringLiteral("HP7_0.pdf"));
        QFile::remove(path);
        if (c.rowBefore) {
            index.insertVolume(volume(7, 0, QStringLiteral("旧")));
            writeFile(path, "the earlier file");
        }
        IndexRow row = volume(7, 0, QStringLiteral("新"));
        row.tovaneDate = QStringLiteral("2026/12/11 9:03:07");

        // The journal is made fresh for each case.
        SaveJournal journal(dir.path());
        QString temporary;
        {
            DurableFile file(path);
            ASSERT_TRUE(file.write("the new file"));
            temporary = file.temporaryPath();
            // The intent is recorded after the write and before the place.
            journal.record(path, temporary, row);
            if (c.disk != Disk::NotPlaced) {
                ASSERT_TRUE(file.place());
            } else { // a kill leaves the temporary file behind
                // The copy is renamed back after the DurableFile goes out of scope, so the
                // temporary file exists afterwards as a killed process would leave it.
                ASSERT_TRUE(QFile::copy(temporary, temporary + ".kept"));
            }
        }
        if (c.disk == Disk::NotPlaced) {
            ASSERT_TRUE(QFile::rename(temporary + ".kept", temporary));
        }
        // The placed file is swapped for other content, so the recorded file is no longer there
        // and the expected result is no row.
        if (c.disk == Disk::ReplacedSince) {
            QFile::remove(path);
            writeFile(path, "another file, written since");
        }
        ASSERT_EQ(journal.intents().size(), 1u);

        const QStringList completed = finishSaveIntents(journal, index);

        EXPECT_EQ(completed, c.rowAfter ? QStringList{path} : QStringList());
        EXPECT_FALSE(QFile::exists(temporary));
        EXPECT_TRUE(journal.intents().empty());
        EXPECT_FALSE(QFile::exists(journal.file()));
        const std::vector<IndexRow> rows = index.volumeRows(7, 0);
        if (c.rowAfter) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].tovaneDate, row.tovaneDate);
            EXPECT_EQ(rows[0].keys[0], QStringLiteral("新"));
        } else {
            // A rolled-back overwrite keeps the old row with its old name.
            EXPECT_EQ(rows.size(), c.rowBefore ? 1u : 0u);
            if (!rows.empty()) {
                EXPECT_EQ(rows[0].keys[0], QStringLiteral("旧"));
            }
        }
    }
    // After all cases the file holds the PDF_PATH table alone.
    EXPECT_EQ(raw("select group_concat(name) as V from sqlite_master where type = 'table'"),
              QByteArray("PDF_PATH"));
}

} // namespace
