// What would be lost, and whose pages are filed where: one rule decides whether closing and
// "クリア" ask first, and "確認" asks before a patient's stored pages go into another
// patient's chart.

#include "mainwindow/UnsavedWork.h"

#include "mainwindow/MainForm.h"

#include "pages/PageList.h"

#include "pages/ScannerLeftovers.h"
#include "pageview/PageTab.h"
#include "pageview/PageView.h"
#include "patient/PatientTab.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

bool TUnsavedWork::shownPageHoldsChanges(int patientNo) {
    if (!form_.PageShown())
        return false;
    // The boxes of the tab are the shown page's bookmark and note.
    form_.PageTab->TakePageEdits();
    const PageSource& source = form_.Pages->WorkingPages.at(form_.Pages->CurrentPage).Source;
    if (patientNo >= 0 && (source.Origin != PageOrigin::Stored || source.PatientNo != patientNo))
        return false;
    return form_.PageView->PageChanged() ||
           form_.Pages->WorkingPages.pageUnsaved(form_.Pages->CurrentPage);
}

bool TUnsavedWork::WouldBeLost(bool countScannerFiles) {
    if (shownPageHoldsChanges() || form_.Pages->WorkingPages.hasUnsavedPages())
        return true;
    if (form_.PatientTab->keys() != OpenedKeys)
        return true;
    if (countScannerFiles) {
        // A scan the scanner's program left in the folder and not taken in yet goes with it;
        // a file held back from reads is no page of anybody's.
        const QStringList files =
            QDir(form_.Ws.scannerDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const QStringList held = form_.Pages->ScannerHeld().heldAmong(form_.Ws.scannerDir(), files);
        for (const QString& file : files)
            if (!form_.Pages->HasPageFile(file) && !held.contains(file))
                return true;
    }
    return false;
}

bool TUnsavedWork::SettleOtherPatientsPages(int patientNo) {
    // Every answer is taken before anything is dropped: a refusal of the second question
    // leaves the list as it was.
    QList<int> dropped;
    for (const int other : form_.Pages->WorkingPages.storedPatients()) {
        if (other == patientNo)
            continue;
        const QString question = QStringLiteral("一覧に患者番号 %1 のページが %2 ページあります。"
                                                "患者番号 %3 のカルテに加えますか？")
                                     .arg(other)
                                     .arg(form_.Pages->WorkingPages.storedRowsOf(other).size())
                                     .arg(patientNo);
        if (Dialogs::instance().message(&form_, Dialogs::Kind::Confirmation, question,
                                        Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) ==
            Dialogs::Yes)
            continue;
        if ((form_.Pages->WorkingPages.patientUnsaved(other) || shownPageHoldsChanges(other)) &&
            Dialogs::instance().message(
                &form_, Dialogs::Kind::Confirmation,
                QStringLiteral("患者番号 %1 のページに保存していない変更があります。破棄しますか？")
                    .arg(other),
                Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) != Dialogs::Yes) {
            form_.IdEdit->setFocus();
            return false;
        }
        dropped << other;
    }
    for (const int other : dropped)
        dropPatientPages(other);
    return true;
}

void TUnsavedWork::dropPatientPages(int patientNo) {
    const QString current = form_.Pages->CurrentPage >= 0 &&
                                    form_.Pages->CurrentPage < form_.Pages->WorkingPages.count()
                                ? form_.Pages->WorkingPages.at(form_.Pages->CurrentPage).FileName
                                : QString();
    const QList<int> rows = form_.Pages->WorkingPages.storedRowsOf(patientNo);
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QString file = form_.Pages->PagePath(form_.Pages->WorkingPages.at(*row).FileName);
        form_.Pages->WorkingPages.removeAt(*row, TWorkingPages::Removal::Drop);
        form_.Pages->TakeListItem(*row);
        discardPageFile(file);
    }
    // The page picked stays picked where it went; a page dropped is no longer shown.
    form_.Pages->CurrentPage =
        current.isEmpty() ? -1 : form_.Pages->WorkingPages.lastIndexOfName(current);
    if (form_.Pages->CurrentPage < 0) {
        form_.Pages->PagePicked = false;
        form_.PageTab->ClearPage();
        form_.Pages->ListView1->clearSelection();
        form_.Pages->ListView1->setCurrentItem(nullptr);
    } else {
        form_.Pages->PickPage(form_.Pages->CurrentPage);
    }
    form_.Pages->PageDeleteMenu->setEnabled(!form_.Pages->WorkingPages.isEmpty());
}

void TUnsavedWork::discardPageFile(const QString& path) {
    // Restorable from the desktop's trash, or kept where the start puts left-over pages; a
    // file that stays is held back from every later read of the Scanner folder.
    if (moveScannerFile(path, form_.scannerKeepFolder()) == ScannerFileMove::Stuck)
        form_.Pages->holdBackScannerFiles({path});
}
