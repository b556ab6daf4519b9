// The checked save and erase of a volume: the version a desk read, compared inside the write
// transaction that changes the volume.
#include "index/ChartIndex.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The result of placing a file. Done means the file is at the new name, Taken means the name
// already existed (EEXIST), and Failed covers any other error.
enum class Placed { Done, Taken, Failed };

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString systemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Copies `from` into the new name `to`, created with O_EXCL so that nothing there is replaced.
Placed copyExclusive(const QByteArray& from, const QByteArray& to, QString* message) {
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *message = systemMessage(errno);
        return Placed::Failed;
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        *message = systemMessage(error);
        // Only EEXIST means another file holds the name. Any other open failure is Failed, which
        // keeps a conflict apart from a bad path or a permission error.
        return error == EEXIST ? Placed::Taken : Placed::Failed;
    }
    char buffer[1 << 16];
    bool ok = true;
    // Reads until read returns 0 at end of file. A read cut short by a signal (EINTR) is retried,
    // and any other read error ends the copy.
    for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        // A write may take fewer bytes than asked, and done advances by what was written. So a
        // 65536-byte chunk written as 40000 then 25536 bytes still goes out whole; EINTR retries,
        // and a zero or failed write stops the copy.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            ok = w > 0 || (w < 0 && errno == EINTR);
            done += w > 0 ? w : 0;
        }
    }
    ok = ok && ::fsync(out) == 0;
    if (!ok)
        *message = systemMessage(errno);
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) {
        ::unlink(to.constData());
        return Placed::Failed;
    }
    return Placed::Done;
}

// Puts the complete file `from` at the name `to` without replacing anything there: a hard
// link (which also works on a network share), or where the file system has none a copy into a
// name created exclusively. Never rename, which would replace a file of that name. `from` is
// gone afterwards unless the result is Failed or Taken.
Placed placeNew(const QString& fromPath, const QString& toPath, QString* message) {
    const QByteArray from = native(fromPath);
    const QByteArray to = native(toPath);
    Placed placed = Placed::Done;
    // link gives the chart name the temporary file's inode in one step and fails with EEXIST
    // rather than replacing anything.
    if (::link(from.constData(), to.constData()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            *message = systemMessage(error);
            return Placed::Taken;
        }
        // Only these errors, where the file system cannot make the link (no support, too many
        // links, another device), fall back to a copy; any other error is Failed.
        if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != ENOSYS &&
            error != EMLINK && error != EXDEV) {
            *message = systemMessage(error);
            return Placed::Failed;
        }
        placed = copyExclusive(from, to, message);
        if (placed != Placed::Done)
            return placed;
    }
    ::unlink(from.constData());
    return placed;
}

// The identity of a chart file: size, modification time in nanoseconds and inode.
QByteArray fileIdentity(const QString& path) {
    // A file that cannot be stat'ed gives the fixed marker F-, which differs from the identity of
    // any present file.
    struct stat info {};
    if (::stat(native(path).constData(), &info) != 0)
        return "F-";
    // Example: 2048 bytes, modified at 17 s plus 5 ns, inode 42 gives F2048:17000000005:42; a file
    // replaced by rename gets a new inode, so its identity changes.
    return "F" + QByteArray::number(qint64(info.st_size)) + ':' +
           QByteArray::number(qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec) +
           ':' + QByteArray::number(quint64(info.st_ino));
}

// Ends a save that placed nothing: its transaction rolled back, its temporary file removed.
VolumeSave placedNothing(IndexTransaction& transaction, const QString& temporaryFile,
                         VolumeSave::Outcome outcome, const QString& message = QString()) {
    transaction.rollback();
    QFile::remove(temporaryFile);
    VolumeSave result;
    result.outcome = outcome;
    result.message = message;
    return result;
}

} // namespace

// Builds a byte string that changes whenever the pair's rows change, and on the non-PostgreSQL
// path also its chart file. An empty token means the pair has no row. Tokens are only compared as
// bytes.
QByteArray ChartIndex::versionToken(int patientNo, int volumeNo, const QString& chartFile,
                                    bool lock) {
    IndexEngine& e = engine();
    const IndexParams pair{qint64(patientNo), qint64(volumeNo)};
    QByteArray token;
    if (e.kind() == IndexEngineKind::PostgreSql) {
        // Each row's ROW_VERSION stands for the row here. With lock, the lockRows() clause is
        // appended, and the chart file's identity is not part of this token.
        std::unique_ptr<IndexRows> rows =
            e.query(std::string("SELECT ROW_VERSION FROM PDF_PATH WHERE TOVANENO = ? AND "
                                "TOVANESUBNO = ?") +
                        (lock ? e.lockRows() : ""),
                    pair);
        while (rows->next())
            token += 'V' + rows->text(0).toByteArray();
        return token;
    }
    // Every column of every row of the pair, NULL told apart from any text, and the file.
    std::unique_ptr<IndexRows> rows = e.query(
        "SELECT rowid, * FROM PDF_PATH WHERE TOVANENO = ? AND TOVANESUBNO = ? ORDER BY rowid",
        pair);
    while (rows->next()) {
        token += 'R';
        for (int c = 0; c < rows->columnCount(); ++c) {
            if (rows->isNull(c)) {
                token += 'N';
                continue;
            }
            const QByteArrayView text = rows->text(c);
            // The length prefix keeps column boundaries from shifting: the values ab, c give
            // T2:abT1:c while a, bc give T1:aT2:bc.
            token += 'T' + QByteArray::number(text.size()) + ':' + text.toByteArray();
        }
    }
    // The file identity is added only when a row exists, so a pair with no row still gives an
    // empty token.
    if (!token.isEmpty())
        token += fileIdentity(chartFile);
    return token;
}

IndexVersion ChartIndex::volumeVersion(int patientNo, int volumeNo, const QString& chartFile) {
    return IndexVersion(versionToken(patientNo, volumeNo, chartFile, false));
}

VolumeSave ChartIndex::saveNewVolume(const IndexRow& row, const QString& temporaryFile,
                                     const QString& chartFile,
                                     const std::function<void()>& onPlaced) {
    VolumeSave result;
    try {
        IndexTransaction transaction(engine(), true);
        bool taken = !versionToken(row.patientNo, row.volumeNo, chartFile, false).isEmpty();
        if (!taken) {
            try {
                insertRow(row);
            } catch (const IndexError& error) {
                // On the server a second desk's insert waits for the first and then fails here.
                if (error.kind() != IndexError::Kind::Duplicate)
                    throw;
                taken = true;
            }
        }
        if (taken)
            return placedNothing(transaction, temporaryFile, VolumeSave::Outcome::Conflict);
        // The file is placed while the transaction is still open, so a name already taken on disk
        // rolls back the row just inserted.
        const Placed placed = placeNew(temporaryFile, chartFile, &result.message);
        if (placed != Placed::Done)
            return placedNothing(transaction, temporaryFile,
                                 placed == Placed::Taken ? VolumeSave::Outcome::FileTaken
                                                         : VolumeSave::Outcome::FileFailed,
                                 result.message);
        // From here the file is in place. A later IndexError still reports DatabaseFailed, but
        // with placed set to true.
        result.placed = true;
        if (onPlaced)
            onPlaced();
        // Read before commit, inside the same transaction, so the version already includes the
        // placed file's identity and the new row.
        result.version = IndexVersion(versionToken(row.patientNo, row.volumeNo, chartFile, false));
        transaction.commit();
        result.outcome = VolumeSave::Outcome::Saved;
    } catch (const IndexError& error) {
        if (!result.placed)
            QFile::remove(temporaryFile);
        result.outcome = VolumeSave::Outcome::DatabaseFailed;
        result.message = error.message();
    }
    return result;
}

VolumeSave ChartIndex::overwriteVolume(const IndexRow& row, const IndexVersion& read,
                                       const QString& temporaryFile, const QString& chartFile,
                                       const std::function<void()>& onPlaced) {
    VolumeSave result;
    try {
        IndexTransaction transaction(engine(), true);
        // An overwrite needs a version read from an existing row. The token is read again with
        // lock, and any difference in a column or in the file makes the save a Conflict.
        if (!read.hasRow() ||
            versionToken(row.patientNo, row.volumeNo, chartFile, true) != read.token_)
            return placedNothing(transaction, temporaryFile, VolumeSave::Outcome::Conflict);
        // rename replaces the chart file in one step. The new file has its own inode, so the
        // volume's version changes even when size and time are equal.
        if (::rename(native(temporaryFile).constData(), native(chartFile).constData()) != 0)
            return placedNothing(transaction, temporaryFile, VolumeSave::Outcome::FileFailed,
                                 systemMessage(errno));
        result.placed = true;
        if (onPlaced)
            onPlaced();
        updateVolumeRow(row);
        result.version = IndexVersion(versionToken(row.patientNo, row.volumeNo, chartFile, false));
        transaction.commit();
        result.outcome = VolumeSave::Outcome::Saved;
    } catch (const IndexError& error) {
        if (!result.placed)
            QFile::remove(temporaryFile);
        result.outcome = VolumeSave::Outcome::DatabaseFailed;
        result.message = error.message();
    }
    return result;
}

VolumeErase ChartIndex::eraseVolume(int patientNo, int volumeNo, const IndexVersion& read,
                                    const QString& chartFile,
                                    const std::function<bool()>& toTrash) {
    VolumeErase result;
    try {
        IndexTransaction transaction(engine(), true);
        if (!read.hasRow() || versionToken(patientNo, volumeNo, chartFile, true) != read.token_) {
            result.outcome = VolumeErase::Outcome::Conflict;
            return result;
        }
        // The row is deleted before the file is moved, but commit happens only after toTrash
        // reports success; on TrashFailed the function returns without committing.
        deleteVolume(patientNo, volumeNo);
        if (!toTrash()) {
            result.outcome = VolumeErase::Outcome::TrashFailed;
            return result;
        }
        result.trashed = true;
        transaction.commit();
        result.outcome = VolumeErase::Outcome::Erased;
    } catch (const IndexError& error) {
        result.outcome = VolumeErase::Outcome::DatabaseFailed;
        result.message = error.message();
    }
    return result;
}
