// The slip entry tab 伝票記入 on the window (its host is the window's area host).

#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormHosts.h"
#include "slips/SlipEntryTab.h"

#include <QTabWidget>

QWidget* TMainForm::buildSlipTab() {
    SlipTab = new TSlipEntryTab(Ws, ItemFormat, *areaHost_, this);
    return SlipTab;
}

void TMainForm::connectSlips() {
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl->currentWidget() == DenpyoKinyu)
            SlipTab->DenpyoKinyuShow();
    });
}
