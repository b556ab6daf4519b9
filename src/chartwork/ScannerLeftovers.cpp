/*
 * Empties the Scanner folder of its plain files, in name order. Each file goes to the trash first,
 * or else into the keeping folder, and the counts of both outcomes are returned. A file that
 * neither place takes stays where it is and is counted in neither.
 */
#include "chartwork/ScannerLeftovers.h"

#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScannerLeftovers moveScannerLeftovers(const QString& scannerDir, const QString& keepFolder) {
    ScannerLeftovers result;
    const QFileInfoList entries =
        QDir(scannerDir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (moveFileToTrash(entry.filePath())) {
            ++result.trashed;
            continue;
        }
        if (!QFileInfo::exists(entry.filePath()))
            continue; // it went elsewhere and could not be brought back: no longer ours
        // QFile::rename does not replace an existing file, so a name already present in the
        // keeping folder leaves the file in the Scanner folder.
        if (QDir().mkpath(keepFolder) &&
            QFile::rename(entry.filePath(), keepFolder + QLatin1Char('/') + entry.fileName()))
            ++result.kept;
    }
    return result;
}
