// What would be lost, and whose pages are filed where: one rule decides whether closing and
// "クリア" ask first, and "確認" asks before a patient's stored pages go into another
// patient's chart.

#include "chartwork/MainForm.h"

#include "chartwork/PageTab.h"
#include "chartwork/PageView.h"
#include "chartwork/PatientTab.h"
#include "chartwork/ScannerLeftovers.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

bool TMainForm::shownPageHoldsChanges(int patientNo) {
    if (!PageShown())
        return false;
    // The boxes of the tab are the shown page's bookmark and note.
    PageTab->TakePageEdits();
    const PageSource& source = WorkingPages.at(CurrentPage).Source;
    if (patientNo >= 0 && (source.Origin != PageOrigin::Stored || source.PatientNo != patientNo))
        return false;
    return PageView->PageChanged() || WorkingPages.pageUnsaved(CurrentPage);
}

bool TMainForm::workWouldBeLost(bool countScannerFiles) {
    if (shownPageHoldsChanges() || WorkingPages.hasUnsavedPages())
        return true;
    if (PatientTab->keys() != openedKeys_)
        return true;
    if (countScannerFiles) {
        // A scan the scanner's program left in the folder and not taken in yet goes with it;
        // a file held back from reads is no page of anybody's.
        const QStringList files =
            QDir(Ws.scannerDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const QStringList held = scannerHeld_.heldAmong(Ws.scannerDir(), files);
        for (const QString& file : files)
            if (!HasPageFile(file) && !held.contains(file))
                return true;
    }
    return false;
}

bool TMainForm::settleOtherPatientsPages(int patientNo) {
    // Every answer is taken before anything is dropped: a refusal of the second question
    // leaves the list as it was.
    QList<int> dropped;
    for (const int other : WorkingPages.storedPatients()) {
        if (other == patientNo)
            continue;
        const QString question = QStringLiteral("一覧に患者番号 %1 のページが %2 ページあります。"
                                                "患者番号 %3 のカルテに加えますか？")
                                     .arg(other)
                                     .arg(WorkingPages.storedRowsOf(other).size())
                                     .arg(patientNo);
        if (Dialogs::instance().message(this, Dialogs::Kind::Confirmation, question,
                                        Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) ==
            Dialogs::Yes)
            continue;
        if ((WorkingPages.patientUnsaved(other) || shownPageHoldsChanges(other)) &&
            Dialogs::instance().message(
                this, Dialogs::Kind::Confirmation,
                QStringLiteral("患者番号 %1 のページに保存していない変更があります。破棄しますか？")
                    .arg(other),
                Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) != Dialogs::Yes) {
            IdEdit->setFocus();
            return false;
        }
        dropped << other;
    }
    for (const int other : dropped)
        dropPatientPages(other);
    return true;
}

void TMainForm::dropPatientPages(int patientNo) {
    const QString current = CurrentPage >= 0 && CurrentPage < WorkingPages.count()
                                ? WorkingPages.at(CurrentPage).FileName
                                : QString();
    const QList<int> rows = WorkingPages.storedRowsOf(patientNo);
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QString file = PagePath(WorkingPages.at(*row).FileName);
        WorkingPages.removeAt(*row, TWorkingPages::Removal::Drop);
        fillingList_ = true;
        delete ListView1->takeItem(*row);
        fillingList_ = false;
        discardPageFile(file);
    }
    // The page picked stays picked where it went; a page dropped is no longer shown.
    CurrentPage = current.isEmpty() ? -1 : WorkingPages.lastIndexOfName(current);
    if (CurrentPage < 0) {
        PagePicked = false;
        PageTab->ClearPage();
        ListView1->clearSelection();
        ListView1->setCurrentItem(nullptr);
    } else {
        fillingList_ = true;
        ListView1->setCurrentRow(CurrentPage, QItemSelectionModel::ClearAndSelect);
        fillingList_ = false;
    }
    PageDeleteMenu->setEnabled(!WorkingPages.isEmpty());
}

void TMainForm::discardPageFile(const QString& path) {
    // Restorable from the desktop's trash, or kept where the start puts left-over pages; a
    // file that stays is held back from every later read of the Scanner folder.
    if (moveScannerFile(path, scannerKeepFolder()) == ScannerFileMove::Stuck)
        holdBackScannerFiles({path});
}
