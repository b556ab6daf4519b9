#pragma once
// Pages that leave the Scanner folder without being saved: those left by a run that ended
// without saving, and deleted pages. They are never deleted: the desktop's trash takes them
// (restorable), and what it cannot take goes into a folder of its own, so that the Scanner
// folder is rid of them all the same.

#include <QString>

// Where one file went.
enum class ScannerFileMove {
    Trashed, // to the desktop's trash
    Kept,    // into the keeping folder
    Gone,    // it was no longer there
    Stuck,   // neither would take it: it is still in the Scanner folder
};

// Moves the file at `path` to the trash, or, when the trash cannot take it, into
// `keepFolder`, which is made when needed.
ScannerFileMove moveScannerFile(const QString& path, const QString& keepFolder);

struct ScannerLeftovers {
    int trashed = 0; // moved to the desktop's trash
    int kept = 0;    // moved into the keeping folder instead
};

// Moves every plain file of `scannerDir` (hidden files and folders are left alone) as
// moveScannerFile does.
ScannerLeftovers moveScannerLeftovers(const QString& scannerDir, const QString& keepFolder);
