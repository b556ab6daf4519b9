#include "index/VolumeFiling.h"

VolumeFiling::VolumeFiling(ChartIndex& index, const QString& databaseDir)
    : index_(index), journal_(databaseDir) {}

VolumeSave VolumeFiling::file(const QString& temporaryFile, const QString& chartFile,
                              const IndexRow& row, bool overwrite, const IndexVersion& read) {
    journal_.record(chartFile, temporaryFile, row);
    const VolumeSave save =
        overwrite ? index_.overwriteVolume(row, read, temporaryFile, chartFile, placed)
                  : index_.saveNewVolume(row, temporaryFile, chartFile, placed);
    // Whatever came of it, nothing is left for the next start to finish: the row is in, or
    // nothing was placed, or the failure was reported with the file in place.
    journal_.forget(chartFile);
    return save;
}
