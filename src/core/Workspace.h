#pragma once
// The folders and files of the workstation's workspace, and where the workspace is.

#include <QDateTime>
#include <QString>

// The workspace folder (called the program folder, as the workspace of the old workstations
// lay beside the program file), looked for in this order: $TOVANE_PROGRAM_DIR when set (tests,
// the demo, a clinic that sets it for every user); else the folder of the program file when it
// holds a Database folder (a workstation copied over whole); else
// $XDG_DATA_HOME/TovaneFile (by default ~/.local/share/TovaneFile), the place of an installed
// program. Native ("/") form, no trailing separator.
QString programDir();
// As programDir(), for a program file in `programFileDir`.
QString workspaceFolder(const QString& programFileDir);

// The workspace below a program folder. Every path is in native form.
struct Workspace {
    QString programDir;

    static Workspace current() { return Workspace{::programDir()}; }

    QString scannerDir() const { return programDir + QStringLiteral("/Scanner"); }
    QString databaseDir() const { return programDir + QStringLiteral("/Database"); }
    QString indexFile() const { return databaseDir() + QStringLiteral("/WembaTovaneDb.sqb"); }
    QString importDir() const { return programDir + QStringLiteral("/Import"); }
    QString logDir() const { return programDir + QStringLiteral("/Log"); }
    QString exportDir() const { return programDir + QStringLiteral("/Export"); }
    QString paperDir() const { return programDir + QStringLiteral("/Paper"); }
    QString commentFile() const { return programDir + QStringLiteral("/Comment.txt"); }
    QString shioriFile() const { return programDir + QStringLiteral("/Shiori.txt"); }
    QString helpFile() const { return programDir + QStringLiteral("/TovaneFileLite.chm"); }
    // The base folder of the chart PDFs when the settings name none.
    QString chartsDir() const { return programDir + QStringLiteral("/Charts"); }
    // True when the workspace holds any of its files or folders: a workspace that was set up
    // (even one that lost its index) as against one that was never made.
    bool hasAnyEntry() const;
    // Log/Log<stamp>.txt for a run started at `start`.
    QString activityLogFile(const QDateTime& start) const;
};
