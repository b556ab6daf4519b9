// Printing and sending: the eight send buttons and "印刷" are the send unit's, "送信先設定"
// edits the destinations.

#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormHosts.h"
#include "platform/Dialogs.h"
#include "send/PageSender.h"
#include "settings/PrinterSetForm.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

void TMainForm::connectSending() {
    Sender = new TPageSender(*areaHost_, this);
    PrinterSetForm = new TPrinterSetForm(this);
    for (int i = 0; i < 8; ++i) {
        Sender->PrintButtons[i] = PageTools.PrintButtons[i];
        connect(PageTools.PrintButtons[i], &QToolButton::clicked, Sender,
                &TPageSender::PrintButtonClick);
    }
    connect(PrintBtn, &QPushButton::clicked, Sender, &TPageSender::PrintBtnClick);
    connect(PrinterSetMenu, &QAction::triggered, this, &TMainForm::PrinterMenuClick);
}

void TMainForm::PrinterMenuClick() {
    // Not in the middle of a send, an import or any other operation that lets events run.
    if (IsBusy())
        return;
    PrinterSetForm->Fill(Reg);
    if (Dialogs::instance().exec(PrinterSetForm) != QDialog::Accepted)
        return;
    PrinterSetForm->Store(Reg);
    Sender->ShowSendHints();
}
