#pragma once
// The version of a volume and what a save or an erase that checks it comes to.
//
// A desk takes the version when it selects a volume (and after its own save) and hands it back
// when it overwrites or erases that volume: when another desk changed the volume meanwhile,
// the versions differ and nothing is written. The version is opaque: on the server it is the
// row's ROW_VERSION; on SQLite, whose table has no column for it, it is the row as read
// (every column, NULL told apart from empty) together with the chart file's identity (size,
// modification time in nanoseconds, inode), since a second overwrite within the same second
// with the same patient facts leaves the row itself unchanged.

#include <QByteArray>
#include <QString>

class IndexVersion {
public:
    IndexVersion() = default;
    // False for a version that was never taken, and for one of a volume without a row.
    bool hasRow() const { return !token_.isEmpty(); }
    bool operator==(const IndexVersion&) const = default;

private:
    friend class ChartIndex;
    explicit IndexVersion(QByteArray token) : token_(std::move(token)) {}
    QByteArray token_;
};

struct VolumeSave {
    enum class Outcome {
        Saved,          // row and file are in place
        Conflict,       // another desk filed the new volume first, or changed or erased the
                        // volume since it was read; nothing was placed
        FileTaken,      // a new volume's file name is already taken (a file without a row)
        FileFailed,     // the file could not be put at its name; nothing was placed
        DatabaseFailed, // the index failed; `placed` tells whether the file went in
    };
    Outcome outcome = Outcome::DatabaseFailed;
    bool placed = false;  // the chart file is at its name (also when the commit then failed)
    IndexVersion version; // after Saved: the volume's new version
    QString message;      // the engine's or the file system's message on failure
};

struct VolumeErase {
    enum class Outcome {
        Erased,         // the row is deleted and the file went to the trash
        Conflict,       // the volume changed or went since it was read; nothing happened
        TrashFailed,    // the file did not reach the trash; the row stays
        DatabaseFailed, // the index failed; `trashed` tells whether the file went
    };
    Outcome outcome = Outcome::DatabaseFailed;
    bool trashed = false;
    QString message;
};
