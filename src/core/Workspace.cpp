#include "core/Workspace.h"

#include "core/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// $XDG_DATA_HOME, else ~/.local/share; a relative XDG_DATA_HOME is ignored, as the base
// directory rules of freedesktop.org ask.
QString dataHome() {
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return home;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace

QString programDir() {
    return workspaceFolder(QCoreApplication::applicationDirPath());
}

QString workspaceFolder(const QString& programFileDir) {
    QString dir = qEnvironmentVariable("TOVANE_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QFileInfo(programFileDir + QStringLiteral("/Database")).isDir()
                  ? programFileDir
                  : dataHome() + QStringLiteral("/TovaneFile");
    // Absolute, so that paths handed to other programs (the help viewer) mean the same there.
    dir = QDir(QDir::fromNativeSeparators(dir)).absolutePath();
    // cleanPath keeps "/" for the root folder; every path is built as dir + "/Name".
    if (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

bool Workspace::hasAnyEntry() const {
    const QString entries[] = {scannerDir(), databaseDir(), importDir(),  logDir(),  exportDir(),
                               paperDir(),   commentFile(), shioriFile(), helpFile()};
    for (const QString& entry : entries)
        if (QFileInfo::exists(entry))
            return true;
    return false;
}

QString Workspace::activityLogFile(const QDateTime& start) const {
    return logDir() + QStringLiteral("/Log") + activityLogStamp(start) + QStringLiteral(".txt");
}
