/*
 * Creates a missing workspace and starts the main window. createWorkspace builds every folder, the
 * two empty list files and the index inside a temporary folder under the target. It then renames
 * each entry into the target with Database last, and on any failure undoes what was moved.
 * startWorkstation asks before creating, then builds the form, sets its default target, runs
 * FormCreate and hands the shown form out.
 */
#include "mainwindow/WorkstationStart.h"

#include "index/IndexFile.h"
#include "index/Sqlite.h"
#include "mainwindow/MainForm.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

bool createWorkspace(const Workspace& workspace) {
    const QString target = workspace.programDir;
    // Recorded so that the rollback removes the target folder only when this call made it.
    const bool targetExisted = QFileInfo::exists(target);
    if (!QDir().mkpath(target))
        return false;
    // The draft lives inside the target, so each rename below moves within one folder tree;
    // QTemporaryDir removes the draft when it goes out of scope.
    QTemporaryDir building(target + QStringLiteral("/.setup-XXXXXX"));
    const Workspace draft{building.path()};
    // built stays false from the first failed step on, and the && skips every later mkdir, open
    // and the index creation.
    bool built = building.isValid();
    for (const QString& folder :
         {draft.scannerDir(), draft.databaseDir(), draft.importDir(), draft.logDir(),
          draft.exportDir(), draft.paperDir(), draft.chartsDir()})
        built = built && QDir().mkdir(folder);
    for (const QString& list : {draft.commentFile(), draft.shioriFile()}) {
        QFile file(list);
        built = built && file.open(QIODevice::WriteOnly);
    }
    try {
        if (built)
            createIndexFile(draft.indexFile());
    } catch (const SqliteError&) {
        built = false;
    }

    // The Database folder, which holds the index, comes last, so that a workspace with an
    // index is a complete one.
    QStringList moved;
    const QStringList names = {
        QStringLiteral("Scanner"),     QStringLiteral("Import"),     QStringLiteral("Log"),
        QStringLiteral("Export"),      QStringLiteral("Paper"),      QStringLiteral("Charts"),
        QStringLiteral("Comment.txt"), QStringLiteral("Shiori.txt"), QStringLiteral("Database")};
    for (const QString& name : names) {
        if (!built)
            break;
        // A failed rename stops the loop, so moved lists only the entries already in place.
        built = QDir().rename(draft.programDir + QLatin1Char('/') + name,
                              target + QLatin1Char('/') + name);
        if (built)
            moved << target + QLatin1Char('/') + name;
    }
    if (built)
        return true;
    // Take back what was placed: each is an empty folder or file made above.
    for (const QString& path : moved)
        QFileInfo(path).isDir() ? QDir().rmdir(path) : QFile::remove(path);
    building.remove();
    if (!targetExisted)
        QDir().rmdir(target);
    return false;
}

WorkstationStart startWorkstation(const Workspace& workspace) {
    if (!workspace.hasAnyEntry()) {
        const QString question = QStringLiteral("作業フォルダーがありません。\n") +
                                 QDir::toNativeSeparators(workspace.programDir) +
                                 QStringLiteral("\nに作成しますか？");
        if (Dialogs::instance().message(nullptr, Dialogs::Kind::Confirmation, question,
                                        Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
            return {};
        // A workspace that could not be made lacks its index: the creation steps below stop
        // with the database message.
        createWorkspace(workspace);
    }
    auto form = std::make_unique<TMainForm>(workspace);
    form->Reg.setDefaultTarget(workspace.chartsDir() + QLatin1Char('/'));
    // A failed FormCreate gives no form and exit code 1, while the refusal above returns a default
    // result: no form, exit code 0.
    if (!form->FormCreate())
        return {nullptr, 1};
    form->show();
    return {std::move(form), 0};
}
