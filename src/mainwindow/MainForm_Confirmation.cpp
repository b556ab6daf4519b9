// What keeps the patient number on screen and the chart being filed the same: an edit of the
// number box cancels its acceptance, the keyboard runs "確認" and "選択", the window title
// names the open chart, and a new volume starts with the patient's known facts.

#include "mainwindow/MainForm.h"

#include "pages/PageList.h"

#include "core/HalfWidthDigits.h"
#include "patient/PatientBanner.h"
#include "patient/PatientTab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

const char* const TMainForm::ProgramName = "トヴァネファイル Lite";

void TMainForm::connectConfirmation() {
    connect(IdEdit, &QLineEdit::textChanged, this, &TMainForm::IdEditChange);
    // Enter in a number field presses its button.
    connect(IdEdit, &QLineEdit::returnPressed, PidBtn, &QPushButton::click);
    connect(VolNoEdit->lineEdit(), &QLineEdit::returnPressed, SubNoBtn, &QPushButton::click);
    connect(PatientTab->PName, &QLineEdit::textChanged, this, &TMainForm::UpdateTitle);
    UpdateTitle();
}

void TMainForm::IdEditChange() {
    // The same number written otherwise (blanks, full-width digits) still agrees.
    const std::optional<int> shown = typedNumber(IdEdit->text());
    if (shown && *shown == PatientNo)
        return;
    if (!patientAccepted_ && !NumberConfirmed) {
        // After a save "印刷" and "消去" act on the volume just saved; with another number in
        // the box they would seem to act on that one.
        PrintBtn->setEnabled(false);
        EraseBtn->setEnabled(false);
        return;
    }
    cancelConfirmation();
}

void TMainForm::cancelConfirmation() {
    // The number must be confirmed again, and any number may be: -1 is no patient number,
    // where the 0 of a reset would still refuse 0 as "the same".
    NumberConfirmed = false;
    LastPatientNo = -1;
    patientAccepted_ = false;
    FilingState = TFilingState::Idle;
    saveWaitsForPages_ = false;
    for (QWidget* control : {static_cast<QWidget*>(SaveButton), static_cast<QWidget*>(PrintBtn),
                             static_cast<QWidget*>(EraseBtn), static_cast<QWidget*>(SubNoBtn),
                             static_cast<QWidget*>(VolNoEdit)})
        control->setEnabled(false);
    for (QLineEdit* line : {StatusMess1, StatusMess2, StatusMess3})
        line->clear();
    SetStatus(1, QStringLiteral("患者番号を入力してください。"));
    PatientTab->Banner->Clear();
    UpdateTitle();
}

void TMainForm::PagesAdded() {
    // "確認" (or "選択") held "保存" back only for want of pages; "確認" of the same number
    // would now be refused, so the pages that came by this road let the chart be saved.
    if (!saveWaitsForPages_ || Pages->WorkingPages.isEmpty() || !NumberConfirmed ||
        FilingState == TFilingState::Idle)
        return;
    saveWaitsForPages_ = false;
    if (busyDepth_ == 0) {
        SaveButton->setEnabled(true);
        return;
    }
    // Under a long operation the button gets this state back when the operation ends.
    const int index = int(busyControls().indexOf(SaveButton));
    if (index >= 0 && index < busyStates_.size())
        busyStates_[index] = true;
}

void TMainForm::UpdateTitle() {
    QString title = QString::fromUtf8(ProgramName);
    if (patientAccepted_ || NumberConfirmed) {
        title += QStringLiteral(" — ") + QString::number(PatientNo);
        const QString name = PatientTab->PName->text().trimmed();
        if (!name.isEmpty())
            title += QLatin1Char(' ') + name;
        if (NumberConfirmed)
            title += QStringLiteral(" — 連番 ") + QString::number(VolumeNo);
    }
    setWindowTitle(title);
}

void TMainForm::prefillNewVolume() {
    const IndexKeys typed = PatientTab->keys();
    if (std::any_of(typed.begin(), typed.end(), [](const QString& key) { return !key.isEmpty(); }))
        return;
    std::vector<IndexRow> rows;
    try {
        rows = Index.patientVolumes(PatientNo);
    } catch (const std::exception&) {
        return; // the fields stay empty, to be typed as before
    }
    if (rows.empty())
        return;
    PatientTab->setKeys(newestVolume(rows).keys);
}
