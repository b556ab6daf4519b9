// Connecting the chart index when the main window is first shown, and closing it at the end;
// the windows that search, check and maintain it.

#include "mainwindow/MainForm.h"

#include "indexwork/DBMenteForm.h"
#include "indexwork/DBRegChkForm.h"
#include "indexwork/DBSearchForm.h"
#include "indexwork/DBVacuum.h"
#include "indexwork/TovaneExistForm.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QPushButton>

bool TMainForm::ConnectIndex() {
    // IndexDb empty or missing: the workspace's SQLite file; otherwise the server it names.
    // The reason logged is the engine's or libpq's message, never the connection string.
    try {
        Index.openIndexDb(Reg.readStoredText(QStringLiteral("IndexDb")), Ws.indexFile());
        return true;
    } catch (const std::exception& e) {
        Dialogs::instance().message(
            this, Dialogs::Kind::Error,
            QStringLiteral("データベースへの接続をキャンセルします。\nシステムを終了します。"),
            Dialogs::Yes);
        AddError(QStringLiteral("*** DataBase Connect Error : ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TMainForm::DisconnectIndex() {
    Index.close();
}

void TMainForm::connectIndexWindows() {
    DBSearchForm = new TDBSearchForm(Index, Reg, this);
    DBMenteForm = new TDBMenteForm(Index, this);
    DBRegChkForm = new TDBRegChkForm(Index, Reg, this);
    TovaneExistForm = new TTovaneExistForm(Index, Reg, this);
    // A keyword search reads its rows while window events run: the main window is busy then.
    connect(DBSearchForm, &TDBSearchForm::busyChanged, this, [this](bool on) { SetBusy(on); });
    connect(SearchBtn, &QPushButton::clicked, this, &TMainForm::SearchBtnClick);
    connect(VacuumMenu, &QAction::triggered, this, &TMainForm::DBVacuumMenuClick);
    connect(MenteMenu, &QAction::triggered, this, &TMainForm::DBMenteMenuClick);
    connect(DBRegChkMenu, &QAction::triggered, this, &TMainForm::DBRegChkMenuClick);
    connect(ExistMenu, &QAction::triggered, this, &TMainForm::TovaneExistMenuClick);
}

void TMainForm::SearchBtnClick() {
    SetStatus(1, QString());
    DBSearchForm->Open();
}

void TMainForm::DBVacuumMenuClick() {
    const QString done = VacuumIndex(this, Index);
    if (!done.isEmpty())
        SetStatus(1, done);
}

void TMainForm::DBMenteMenuClick() {
    Dialogs::instance().exec(DBMenteForm);
}

void TMainForm::DBRegChkMenuClick() {
    Dialogs::instance().exec(DBRegChkForm);
}

void TMainForm::TovaneExistMenuClick() {
    Dialogs::instance().exec(TovaneExistForm);
}
