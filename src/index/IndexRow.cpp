/*
 * Maps each index column to its PDF_PATH name and its byte limit, and picks a patient's newest
 * volume.
 */
#include "index/IndexRow.h"

#include <algorithm>

const char* columnName(IndexColumn column) {
    static const char* const names[] = {
        "TOVANENO", "TOVANESUBNO", "TOVANEDATE", "FILEPATH", "INETPATH", "FILENAME", "KEY1",
        "KEY2",     "KEY3",        "KEY4",       "KEY5",     "KEY6",     "KEY7",     "KEY8"};
    // The array is indexed by the enum's value, so the names must stay in IndexColumn's order.
    return names[int(column)];
}

int columnByteLimit(IndexColumn column) {
    switch (column) {
    case IndexColumn::TovaneNo:
    case IndexColumn::TovaneSubNo:
    case IndexColumn::TovaneDate:
        return 0;
    case IndexColumn::FilePath:
    case IndexColumn::InetPath:
        return 255;
    case IndexColumn::FileName:
        return 63;
    default:
        return 48;
    }
}

const IndexRow& newestVolume(const std::vector<IndexRow>& rows) {
    // When volume numbers are equal, max_element keeps the first such row.
    return *std::max_element(rows.begin(), rows.end(), [](const IndexRow& a, const IndexRow& b) {
        return a.volumeNo < b.volumeNo;
    });
}
