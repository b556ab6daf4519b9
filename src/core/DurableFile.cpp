/*
 * Writes whole files through a temporary file in the target's folder, which is flushed, renamed
 * over the target, and then the folder is flushed. A DurableFile is used in order: construct,
 * write once, place. The destructor closes the descriptor and removes any temporary file that was
 * never placed. error_ keeps the errno of the first failure from any step, and writeFileDurably
 * runs the whole sequence and returns it. removeStaleTemporaries sweeps temporary files that a
 * kill left behind, recognised by name and age.
 */
#include "core/DurableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The marker stands between the target's name and the six characters that mkostemp fills in.
const QString kMarker = QStringLiteral(".tovane-");

// Flushes a folder's entries (a rename in it) to the disk. Some file systems refuse to sync a
// folder; the rename itself has happened then, so that is no failure.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool isOwnTemporaryName(const QString& fileName) {
    // ".chart.pdf.tovane-a1B2c3" matches and "chart.pdf" does not; the leading dot makes these
    // names hidden, which is why the listing asks for hidden files.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tovane-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

int removeStaleTemporaries(const QString& folder, int seconds) {
    // A file changed within the last `seconds` may belong to a write still in progress, so it is
    // kept.
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-seconds);
    int removed = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        if (isOwnTemporaryName(file.fileName()) && file.lastModified() < limit &&
            QFile::remove(file.absoluteFilePath()))
            ++removed;
    return removed;
}

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

DurableFile::DurableFile(const QString& path) : path_(path) {
    const QFileInfo target(path);
    // The temporary file sits in the target's own folder, so the later rename stays within one
    // file system.
    QByteArray pattern = QFile::encodeName(target.absolutePath() + QLatin1String("/.") +
                                           target.fileName() + kMarker + QLatin1String("XXXXXX"));
    // mkostemp replaces the XXXXXX in `pattern` in place, so the actual temporary path is read
    // back from that buffer.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    temporaryPath_ = QFile::decodeName(pattern);
    // mkstemp makes the file 0600; a chart file gets what a plain new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

DurableFile::~DurableFile() {
    if (fd_ >= 0)
        ::close(fd_);
    // A temporary file that was written but never placed is removed too.
    if (!placed_ && !temporaryPath_.isEmpty())
        ::unlink(QFile::encodeName(temporaryPath_).constData());
}

bool DurableFile::fail() {
    // Only the first failure's errno is kept; later failures leave it as it is.
    if (error_ == 0)
        error_ = errno;
    return false;
}

bool DurableFile::write(const QByteArray& bytes) {
    if (fd_ < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        // An interrupted write is retried, and a partial write advances past the bytes already
        // written.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns zero sets no errno, so EIO is given to keep error() non-zero.
            if (n == 0)
                errno = EIO;
            return fail();
        }
        data += n;
        left -= n;
    }
    if (::fsync(fd_) != 0)
        return fail();
    const int fd = fd_;
    // fd_ is cleared before close, so the destructor does not close it again and place() sees that
    // the write has finished.
    fd_ = -1;
    if (::close(fd) != 0)
        return fail();
    return true;
}

bool DurableFile::place() {
    // place() refuses after any earlier failure, when no temporary file exists, or before write()
    // has closed the file.
    if (error_ != 0 || temporaryPath_.isEmpty() || fd_ >= 0)
        return false;
    if (::rename(QFile::encodeName(temporaryPath_).constData(),
                 QFile::encodeName(path_).constData()) != 0)
        return fail();
    placed_ = true;
    // The folder is flushed after placed_ is set; a folder that cannot be flushed is not reported.
    syncFolder(QFileInfo(path_).absolutePath());
    return true;
}

int writeFileDurably(const QString& path, const QByteArray& bytes) {
    DurableFile file(path);
    // place() is tried only after a full write; its failure shows up through error().
    if (file.write(bytes))
        file.place();
    return file.error();
}
