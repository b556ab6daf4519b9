/*
 * Asks for confirmation, runs index.vacuum() under a wait cursor, and turns the outcome into a
 * status text or an error box.
 */
#include "indexwork/DBVacuum.h"

#include "index/ChartIndex.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCursor>

QString VacuumIndex(QWidget* parent, ChartIndex& index) {
    Dialogs& dialogs = Dialogs::instance();
    if (dialogs.message(parent, Dialogs::Kind::Information,
                        QStringLiteral("DataBase の Vacuum を開始します。"),
                        Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return {};
    // VACUUM rewrites the whole file in one call; the window cannot paint meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A throwing vacuum leaves done false. The exception is swallowed so that the cursor is always
    // restored before the error box appears.
    bool done = false;
    try {
        index.vacuum();
        done = true;
    } catch (const std::exception&) {
    }
    QApplication::restoreOverrideCursor();
    if (!done) {
        dialogs.message(parent, Dialogs::Kind::Error, QStringLiteral("DB Vacuum Error"),
                        Dialogs::Abort);
        return {};
    }
    return QStringLiteral("Vacuum を完了しました。");
}
