// The ORCA link on the patient tab: the window owns the link and hands the button over to it.

#include "mainwindow/MainForm.h"

#include "orca/OrcaLink.h"
#include "patient/PatientTab.h"

#include <QPushButton>
#include <QTabWidget>

void TMainForm::connectOrca() {
    TOrcaLink::Hooks hooks;
    hooks.fill = [this](const TBL_PTINF_TYPE& patient) {
        PatientTab->FillFromOrca(patient);
    };
    hooks.addError = [this](const QString& line) {
        AddError(line);
    };
    // The query waits for the server with events running, where the window is repainted; the
    // busy state runs no events of its own on the way in and out, each a repaint more.
    hooks.setBusy = [this](bool on) {
        SetBusy(on, false);
    };
    OrcaLink = new TOrcaLink(this, Reg, std::move(hooks));
    connect(PatientTab->GetOrcaBtn, &QPushButton::clicked, this, &TMainForm::GetOrcaBtnClick);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == KanjaKihon)
            KanjaKihonShow();
    });
}

void TMainForm::GetOrcaBtnClick() {
    OrcaLink->GetOrcaBtnClick(NumberConfirmed, PatientNo);
}

void TMainForm::KanjaKihonShow() {
    PatientTab->GetOrcaBtn->setEnabled(Reg.OrcaOnline);
}
