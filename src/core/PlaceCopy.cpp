#include "core/PlaceCopy.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes all of `size` bytes, going on after a partial write or an interrupt.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

QString placeCopyTemporaryName(const QString& name) {
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    return QLatin1Char('.') + name + QLatin1Char('.') + letters + QStringLiteral(".part");
}

bool placeCopy(const QString& source, const QString& folder, const QString& name) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QDir dir(folder);
    const QByteArray target = QFile::encodeName(dir.filePath(name));

    // A fresh temporary name each try; O_EXCL never opens a file that is there already.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(dir.filePath(placeCopyTemporaryName(name)));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = true;
    char buffer[1 << 16];
    for (qint64 got; ok && (got = in.read(buffer, sizeof buffer)) != 0;)
        ok = got > 0 && writeAll(fd, buffer, got);
    // On disk before it gets its name: a crash never leaves a named, empty file.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // rename replaces an earlier file of that name in one step.
    ok = ok && std::rename(temporary.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}
