#pragma once
// Files a chart volume whose complete new file lies under a temporary name beside its final
// one, as every save of a workstation does. The save's intent goes into the save journal
// first, so that a save cut off once its file is placed is finished at the next start; then
// the file and its row go in together through the index's checked save of a new volume or its
// checked overwrite (ChartIndex.h), and the intent is forgotten again.

#include "index/ChartIndex.h"
#include "index/SaveJournal.h"

#include <functional>

class VolumeFiling {
public:
    // The index to file into and the folder of its save journal.
    VolumeFiling(ChartIndex& index, const QString& databaseDir);

    // Files `temporaryFile` as `chartFile` with the index row `row`: a new volume, or with
    // `overwrite` the volume whose version this desk read as `read`. Throws std::system_error,
    // with nothing placed and the temporary file left to the caller, when the journal cannot
    // record the intent.
    VolumeSave file(const QString& temporaryFile, const QString& chartFile, const IndexRow& row,
                    bool overwrite, const IndexVersion& read = {});

    // Runs once the file is at its name, before the index commits its row.
    std::function<void()> placed;

private:
    ChartIndex& index_;
    SaveJournal journal_;
};
