#pragma once
// The chart index: where every chart volume lies, with eight searchable facts about its
// patient (table PDF_PATH, see IndexRow.h). It lives either in the workspace's SQLite file or,
// when several workstations share one index, on a PostgreSQL server (IndexEngine.h); every
// function below works the same on both.
//
// One connection, used from one thread. Every function below is one statement the program
// sends (or one short transaction); each throws IndexError with the engine's message when it
// fails (also when the index is not open), and the caller shows its own box for it.
//
// Texts cross this boundary as QString and are stored as code page 932 would hold them: a
// character code page 932 lacks becomes "?", and a text is cut to its column's byte limit.
// Every value is bound as a statement parameter, never pasted into the SQL text, so quotes and
// other characters in names and keywords are stored and searched as typed.

#include "index/IndexEngine.h"
#include "index/IndexRow.h"
#include "index/IndexVersion.h"
#include "index/Sqlite.h" // for database(), the test hook below

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// The rows of one running query, read one at a time, so that a long result can be shown
// while it is still being read. The cursor may hold its statement open on the connection until
// it is destroyed (a search on the server reads in slices, each a statement of its own): read
// to the end (or drop it) within one user action; nothing else can run on the connection
// meanwhile.
class IndexCursor {
public:
    explicit IndexCursor(std::unique_ptr<IndexRows> rows);
    // Steps to the next row: false at the end. Throws IndexError.
    bool next();
    // The current row, every column decoded.
    IndexRow row() const;
    // One text column of the current row, decoded alone (cheaper than row()).
    QString text(IndexColumn column) const;
    // One column of the current row as the index stores it (code page 932 bytes; valid until
    // the next step), and a number column.
    QByteArrayView stored(IndexColumn column) const;
    qint64 number(IndexColumn column) const;

private:
    std::unique_ptr<IndexRows> rows_;
    std::array<int, 14> columns_{}; // the statement's column of each IndexColumn
    bool named_ = false;
};

class ChartIndex {
public:
    // Connects to the index file at `path`. The file must exist (it is never created here),
    // must be an SQLite database and must hold the table PDF_PATH; otherwise IndexError.
    // A file another process is writing is waited for up to 5 s. Opening an open index
    // reconnects.
    void open(const QString& path);
    // Connects to the index on a PostgreSQL server (a libpq connection string or URI without
    // a password; see PgConnection.h). Refuses a database that is not UTF8 or lacks the index
    // table or a known schema version.
    void openServer(const QString& connection);
    // The settings value IndexDb chooses: empty, the SQLite file `file`; otherwise the server.
    void openIndexDb(const QString& indexDb, const QString& file);
    // Disconnects; harmless when not open.
    void close();
    bool isOpen() const { return engine_ != nullptr; }
    // Which engine holds the index; only while open.
    IndexEngineKind engineKind() const;

    // The volumes of a patient, in ascending volume number (1, 2, 10).
    std::vector<IndexRow> patientVolumes(int patientNo);
    // The row(s) of one volume; normally none or one.
    std::vector<IndexRow> volumeRows(int patientNo, int volumeNo);
    // Deletes the row(s) of one volume, without an explicit transaction.
    void deleteVolume(int patientNo, int volumeNo);
    // Inserts the row of a new volume inside a transaction (rolled back on failure). Texts
    // longer than their column's byte limit are cut (FILEPATH, INETPATH 255 bytes, FILENAME
    // 63, KEY1 to KEY8 48), never inside a double-byte character. `row.rowId` is ignored.
    // Returns the new row's row id.
    qint64 insertVolume(const IndexRow& row);
    // Sets TOVANEDATE and KEY1 to KEY8 (cut as above) of the volume row.patientNo /
    // row.volumeNo, inside a transaction; the file columns stay. Returns the number of rows
    // changed: 0 when the volume has no row, which is not an error.
    int updateVolume(const IndexRow& row);
    // Rows whose KEYn contains keys[n-1] for every non-empty keys[n-1], all conditions
    // joined by "and". "%" and "_" in a keyword act as wildcards, there is no escape
    // character; single-byte letters match without regard to case, every other character
    // exactly (see Cp932Like.h). Rows in row id order. Throws std::invalid_argument when every
    // keyword is empty.
    std::vector<IndexRow> searchKeys(const IndexKeys& keys);
    // The same statement as a cursor.
    IndexCursor keySearch(const IndexKeys& keys);
    // The rows of a patient, in row id order.
    std::vector<IndexRow> patientRows(int patientNo);
    // The rows whose FILENAME is exactly `fileName` (letter case counts).
    std::vector<IndexRow> rowsWithFileName(const QString& fileName);
    // FILENAME and FILEPATH of every row as stored (code page 932 bytes, valid only during
    // the call), in row id order, one statement read once; stops when `row` returns false.
    void
    readFileLocations(const std::function<bool(QByteArrayView name, QByteArrayView path)>& row);
    // The rows with from <= TOVANENO <= to, in row id order.
    std::vector<IndexRow> patientRange(int from, int to);
    // The same statement as a cursor.
    IndexCursor rangeCursor(int from, int to);
    // Compacts the index file (SQLite) or tidies the table and its statistics (server).
    void vacuum();

    // Browsing and editing the whole table by hand (maintenance), rows addressed by row id.
    // All rows in row id order, with rowId filled.
    std::vector<IndexRow> allRows();
    // The row ids of every row, ascending: the maintenance grid holds only these and reads
    // the rows it shows in blocks.
    std::vector<qint64> allRowIds();
    // The rows with first <= row id <= last, in row id order, with rowId filled.
    std::vector<IndexRow> rowsBetween(qint64 first, qint64 last);
    // Sets one text column of one row (cut to the column's byte limit).
    void setText(qint64 rowId, IndexColumn column, const QString& value);
    // Sets TOVANENO or TOVANESUBNO of one row.
    void setNumber(qint64 rowId, IndexColumn column, int value);
    // Writes the given columns of `row` to the row `rowId` in one transaction: all of them
    // or, when a statement fails, none. Texts are cut to their limits; columns not named keep
    // their stored bytes. Returns the number of rows changed (0 when the row is gone).
    int updateRow(qint64 rowId, const IndexRow& row, const std::vector<IndexColumn>& columns);
    void deleteRow(qint64 rowId);

    // The version of a volume as it is now, to be compared at a later overwrite or erase
    // (see IndexVersion.h). `chartFile` is the volume's file, whose identity is part of the
    // version on SQLite.
    IndexVersion volumeVersion(int patientNo, int volumeNo, const QString& chartFile);

    // Files a new volume: `temporaryFile` (the complete chart PDF, written beside its final
    // name) becomes `chartFile` and `row` its row, both or neither. In one write transaction:
    // the pair must have no row (on the server a unique key decides between two desks), the
    // row goes in, then the file is put at its name without replacing anything there.
    // `onPlaced` runs once the file is at its name, before the transaction commits.
    VolumeSave saveNewVolume(const IndexRow& row, const QString& temporaryFile,
                             const QString& chartFile, const std::function<void()>& onPlaced = {});
    // Overwrites a volume: in one write transaction the row is locked and must still have the
    // version `read`; then `temporaryFile` is renamed over `chartFile` (and `onPlaced` runs) and
    // the row's date and keys are updated.
    VolumeSave overwriteVolume(const IndexRow& row, const IndexVersion& read,
                               const QString& temporaryFile, const QString& chartFile,
                               const std::function<void()>& onPlaced = {});
    // Erases a volume: in one write transaction the version must still be `read`, the row is
    // deleted, and `toTrash` moves the file away; when it returns false the row stays.
    VolumeErase eraseVolume(int patientNo, int volumeNo, const IndexVersion& read,
                            const QString& chartFile, const std::function<bool()>& toTrash);

    // The SQLite connection, for tests that change the file behind the index's back; throws
    // IndexError when the index is not an open SQLite file.
    SqliteDatabase& database();

private:
    IndexEngine& engine() const;
    std::vector<IndexRow> readRows(const std::string& sql, const IndexParams& params);
    std::vector<IndexRow> readRowsWithIds(const std::string& sql, const IndexParams& params);
    QByteArray versionToken(int patientNo, int volumeNo, const QString& chartFile, bool lock);
    // The statements of insertVolume and updateVolume, in the caller's transaction.
    qint64 insertRow(const IndexRow& row);
    int updateVolumeRow(const IndexRow& row);

    std::unique_ptr<IndexEngine> engine_;
};
