#pragma once
// The save journal: a small file beside the index that records what a save is about to do
// before its chart file takes its place, so that a save cut off between placing the file and
// committing the index row (a kill, a power cut) is finished at the next start instead of
// leaving a chart file without its row, or with a stale one.
//
// A save records its intent once the new file is complete under its temporary name, places
// the file, commits the row, and then forgets the intent. At start every intent left is
// resolved against the disk: when the temporary file is still there, the file was never
// placed and the intent is rolled back (the temporary file goes, no row is written); when the
// file at the path is the one recorded (same size and inode as the temporary file had), it
// was placed and gets its row; otherwise nothing is written.
//
// The journal is written whole through a temporary file, flushed to the disk and renamed, so
// a kill never leaves it torn. The index file itself is left alone: it keeps its one table.

#include "index/IndexRow.h"

#include <QString>

#include <vector>

class ChartIndex;

struct SaveIntent {
    QString path;          // the chart file, native form
    QString temporaryPath; // the complete new file that is about to replace it
    qint64 size = 0;       // size and inode of the new file
    quint64 inode = 0;
    IndexRow row; // the row the save writes: inserted when the volume has none, else updated
};

class SaveJournal {
public:
    // The journal file "SaveJournal.json" in `databaseDir`.
    explicit SaveJournal(const QString& databaseDir);

    const QString& file() const { return file_; }

    // The intents recorded and not yet forgotten, oldest first. An unreadable journal has none.
    std::vector<SaveIntent> intents() const;

    // Records an intent for `path` whose new file lies at `temporaryPath` (its size and inode
    // are read now), on disk before it returns. Throws std::system_error when it cannot be.
    void record(const QString& path, const QString& temporaryPath, const IndexRow& row);

    // Forgets the intent for `path`; the journal file goes when none is left. False when the
    // journal could not be written.
    bool forget(const QString& path);

private:
    void store(const std::vector<SaveIntent>& intents) const; // throws std::system_error

    QString file_;
};

// Resolves every intent left in `journal` with `index` as described above. Returns the paths
// whose row was written. An intent whose row could not be written stays for the next start.
QStringList finishSaveIntents(SaveJournal& journal, ChartIndex& index);
