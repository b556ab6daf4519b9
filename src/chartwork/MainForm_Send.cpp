// Printing and sending: the eight send buttons hand the shown page to the send unit, "印刷"
// opens the current volume's chart PDF in the desktop's PDF reader, and "送信先設定" edits
// the destinations.

#include "chartwork/MainForm.h"

#include "chartwork/PageSender.h"
#include "chartwork/PageTab.h"
#include "chartwork/PageView.h"
#include "core/Cp932.h"
#include "platform/Dialogs.h"
#include "settings/PrinterSetForm.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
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

int TMainForm::ShownPage() const {
    return PageShown() ? CurrentPage : -1;
}

QImage TMainForm::ShownPageImage() const {
    return PageShown() ? PageView->PageBitmap() : QImage();
}

bool TMainForm::StoreShownPage() {
    // The bookmark and note typed for the page go into its record, so that the export file
    // carries them; its changed pixels go into its file.
    PageTab->TakePageEdits();
    return StorePageImage();
}

void TMainForm::PrintButtonClick() {
    for (int i = 0; i < 8; ++i)
        if (sender() == PrintButtons[i])
            Sender->Send(i);
}

void TMainForm::PrintBtnClick() {
    SetStatus(1, QString());
    QString systemPath;
    try {
        const std::vector<IndexRow> rows = Index.volumeRows(PatientNo, VolumeNo);
        if (!rows.empty())
            systemPath =
                Reg.Target + rows.front().filePath + QLatin1Char('\\') + rows.front().fileName;
    } catch (const std::exception&) {
        saveFailure(QStringLiteral("DB System エラー"), Dialogs::Abort,
                    QStringLiteral("*** Database Error : 印刷"));
        return;
    }
    if (cp932Length(systemPath) < 4) {
        saveFailure(QStringLiteral("File Path エラー"), Dialogs::Abort,
                    QStringLiteral("*** File Path Error : 印刷"));
        return;
    }
    const QString path = toNativePath(reduceSeparators(toSystemPath(systemPath)));
    if (!QFileInfo::exists(path)) {
        saveFailure(QStringLiteral("ファイルが見つかりません。"), Dialogs::Abort,
                    QStringLiteral("*** File is not Exist Error : 印刷"));
        return;
    }
    SetStatus(1, QStringLiteral("Readerを起動中です。"));
    // The reader runs on its own; a failure it reports later shows when it comes, unless the
    // window is gone by then.
    const QPointer<TMainForm> self(this);
    const int code = Dialogs::instance().shellOpen(path, [self](int failure) {
        if (self)
            self->SetStatus(1, shellResultText(failure));
    });
    SetStatus(1, shellResultText(code));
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
