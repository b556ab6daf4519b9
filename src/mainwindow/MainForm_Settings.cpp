// The settings menu's dialogs "読込設定" and "保存設定": each edits the settings held in
// memory; the window then applies what changed.

#include "mainwindow/MainForm.h"

#include "pages/PageList.h"

#include "pages/WorkingPages.h"
#include "patient/PatientTab.h"
#include "platform/Dialogs.h"
#include "settings/ReadSetDialog.h"
#include "settings/WriteSetForm.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

void TMainForm::connectSettings() {
    ReadSet = new TReadSet(this);
    WriteSetForm = new TWriteSetForm(this);
    connect(ReadSetMenu, &QAction::triggered, this, &TMainForm::ReadImageClick);
    connect(WriteSetMenu, &QAction::triggered, this, &TMainForm::SaveSettingClick);
}

void TMainForm::ReadImageClick() {
    if (busyDepth_ > 0)
        return;
    const int size = Reg.ImSize;
    if (!ReadSet->Execute(Reg))
        return;
    if (Reg.ImSize != size)
        Pages->ResizePictures();
    PatientTab->ShowOrcaButton(Reg.OrcaOnline);
    KanjaKihonShow();
}

void TMainForm::SaveSettingClick() {
    if (busyDepth_ > 0)
        return;
    if (WriteSetForm->Execute(Reg))
        EndFiling();
}

void TMainForm::EndFiling() {
    FilingState = TFilingState::Idle;
    // The filing starts again by "選択", or by "確認" of the same number for a patient
    // without volumes, who has no "選択": that number is not refused as the same.
    LastPatientNo = -1;
    SaveButton->setEnabled(false);
    SaveButton->setText(QStringLiteral("保存"));
    for (QLineEdit* line : {StatusMess1, StatusMess2, StatusMess3})
        line->clear();
    setStatusLineColor(QColor(255, 255, 255));
}
