#pragma once
// Pages left in the Scanner folder by a run that ended without saving. They are never
// deleted: the desktop's trash takes them (restorable), and what it cannot take goes into a
// folder of its own, so that the folder is empty for the next chart all the same.

#include <QString>

struct ScannerLeftovers {
    int trashed = 0; // moved to the desktop's trash
    int kept = 0;    // moved into the keeping folder instead
};

// Moves every plain file of `scannerDir` (hidden files and folders are left alone) to the
// trash, or, when the trash cannot take it, into `keepFolder`, which is made when needed.
ScannerLeftovers moveScannerLeftovers(const QString& scannerDir, const QString& keepFolder);
