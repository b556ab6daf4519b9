#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The trash folder that holds `trashed` in its "files" folder, with the restore record
// "info/<name>.trashinfo" beside it; empty when `trashed` is not such an entry.
QString trashFolderOf(const QString& trashed) {
    const QFileInfo entry(trashed);
    const QDir files = entry.absoluteDir();
    if (files.dirName() != QStringLiteral("files"))
        return {};
    const QString trash = QFileInfo(files.absolutePath()).absolutePath();
    if (!QFileInfo::exists(trash + QStringLiteral("/info/") + entry.fileName() +
                           QStringLiteral(".trashinfo")))
        return {};
    return trash;
}

bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

bool moveFileToTrash(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    // The home trash lives in the user's data folder, which a fresh account may not have yet.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return false;
    const QString trash = trashFolderOf(trashed);
    // When no trash folder can be made, Qt 6.4 uses the current folder as the trash and puts
    // the file into "files" below it. That is no trash: the file goes back where it was.
    if (!trash.isEmpty() && !sameFolder(trash, QDir::currentPath()) && !QFileInfo::exists(path))
        return true;
    if (!QFileInfo::exists(path) && QFile::rename(trashed, path)) {
        const QFileInfo entry(trashed);
        const QString folder = QFileInfo(entry.absolutePath()).absolutePath();
        QFile::remove(folder + QStringLiteral("/info/") + entry.fileName() +
                      QStringLiteral(".trashinfo"));
        // The two folders made for the stray trash go again when nothing else is in them.
        QDir(folder).rmdir(QStringLiteral("files"));
        QDir(folder).rmdir(QStringLiteral("info"));
    }
    return false;
}

bool RecycleFile(const QString& path) {
    return moveFileToTrash(path);
}
