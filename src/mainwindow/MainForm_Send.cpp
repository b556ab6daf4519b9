// Printing and sending: the eight send buttons hand the shown page to the send unit, "印刷"
// opens the current volume's chart PDF in the desktop's PDF reader, and "送信先設定" edits
// the destinations.

#include "mainwindow/MainForm.h"

#include "send/PageSender.h"
#include "platform/Dialogs.h"
#include "settings/PrinterSetForm.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

void TMainForm::connectSending() {
    Sender = new TPageSender(*this);
    PrinterSetForm = new TPrinterSetForm(this);
    for (QToolButton* button : PrintButtons)
        connect(button, &QToolButton::clicked, this, &TMainForm::PrintButtonClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TMainForm::PrintBtnClick);
    connect(PrinterSetMenu, &QAction::triggered, this, &TMainForm::PrinterMenuClick);
}

void TMainForm::ShowSendHints() {
    for (int i = 0; i < 8; ++i)
        PrintButtons[i]->setToolTip(Reg.SendName[i]);
}

void TMainForm::PrintButtonClick() {
    for (int i = 0; i < 8; ++i)
        if (sender() == PrintButtons[i])
            Sender->Send(i);
}

void TMainForm::PrintBtnClick() {
    Sender->OpenFiledVolume();
}

void TMainForm::PrinterMenuClick() {
    // Not in the middle of a send, an import or any other operation that lets events run.
    if (IsBusy())
        return;
    PrinterSetForm->Fill(Reg);
    if (Dialogs::instance().exec(PrinterSetForm) != QDialog::Accepted)
        return;
    PrinterSetForm->Store(Reg);
    ShowSendHints();
}
