/*
 * A file goes to the trash first. Only when the trash refuses it and it still exists is it renamed
 * into the keeping folder. The folder-wide move counts only the trashed and kept files, so a gone
 * or stuck file adds to neither count.
 */
#include "pages/ScannerLeftovers.h"

#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScannerFileMove moveScannerFile(const QString& path, const QString& keepFolder) {
    if (moveFileToTrash(path))
        return ScannerFileMove::Trashed;
    // A failed trash with the file gone means it left some other way.
    if (!QFileInfo(path).isFile())
        return ScannerFileMove::Gone; // it went elsewhere and could not be brought back
    // QFile::rename does not overwrite, so a name already in the keeping folder leaves the file
    // stuck.
    if (QDir().mkpath(keepFolder) &&
        QFile::rename(path, keepFolder + QLatin1Char('/') + QFileInfo(path).fileName()))
        return ScannerFileMove::Kept;
    return ScannerFileMove::Stuck;
}

ScannerLeftovers moveScannerLeftovers(const QString& scannerDir, const QString& keepFolder) {
    ScannerLeftovers result;
    const QFileInfoList entries =
        QDir(scannerDir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        switch (moveScannerFile(entry.filePath(), keepFolder)) {
        case ScannerFileMove::Trashed:
            ++result.trashed;
            break;
        case ScannerFileMove::Kept:
            ++result.kept;
            break;
        case ScannerFileMove::Gone:
        case ScannerFileMove::Stuck:
            break;
        }
    }
    return result;
}
