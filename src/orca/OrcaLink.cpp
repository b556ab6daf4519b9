#include "orca/OrcaLink.h"

#include "orca/OrcaForm.h"
#include "orca/PQCompo.h"
#include "platform/Dialogs.h"

#include <QWidget>

TOrcaLink::TOrcaLink(QWidget* window, const TRegistory& settings, Hooks hooks, PQLibrary* library)
    : QObject(window), window_(window), hooks_(std::move(hooks)) {
    OrcaForm = new TOrcaForm(window, settings, library ? *library : PQLibrary::standard(),
                             hooks_.addError);
}

bool TOrcaLink::IsOrcaConnected() const {
    try {
        return OrcaForm->OrcaSql->Connected();
    } catch (...) {
        return false;
    }
}

bool TOrcaLink::ReadOrcaPatient(int patientNo, TBL_PTINF_TYPE& record) {
    return ::ReadOrcaPatient(*OrcaForm->OrcaSql, patientNo, record, window_, hooks_.addError);
}

void TOrcaLink::FillFromOrca(int patientNo) {
    TBL_PTINF_TYPE record;
    if (ReadOrcaPatient(patientNo, record) && hooks_.fill)
        hooks_.fill(record);
}

void TOrcaLink::LookUpName(int patientNo, const std::function<void(const TBL_PTINF_TYPE&)>& found) {
    // An import holds the connection: its statement is not to be met by another one.
    if (lookingUp_ || importing_ || !IsOrcaConnected())
        return;
    TPQCompo& sql = *OrcaForm->OrcaSql;
    lookingUp_ = true;
    const int timeout = sql.QueryTimeout;
    sql.QueryTimeout = 1;
    TBL_PTINF_TYPE record;
    bool read = false;
    try {
        read = ReadOrcaName(sql, patientNo, record);
    } catch (const std::exception&) {
        // The name from the index stays; ORCA's trouble is the import's to report.
    }
    sql.QueryTimeout = timeout;
    lookingUp_ = false;
    emit nameLookupDone();
    if (read && found)
        found(record);
}

void TOrcaLink::GetOrcaBtnClick(bool numberConfirmed, int patientNo) {
    Dialogs& dialogs = Dialogs::instance();
    if (lookingUp_) {
        // A name read started by "確認" holds the connection for at most a second; its wait
        // lies below this click on the stack, so the import starts once it has ended.
        connect(
            this, &TOrcaLink::nameLookupDone, this,
            [this, numberConfirmed, patientNo] { GetOrcaBtnClick(numberConfirmed, patientNo); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    if (!numberConfirmed) {
        dialogs.message(window_, Dialogs::Kind::Warning,
                        QStringLiteral("患者番号が確定しておりません。"), Dialogs::Yes);
        return;
    }
    // The window is locked from the moment it could be used meanwhile: at once when a login
    // or a box may come (they run events), else only if the query is not answered at once
    // and starts running events while it waits. A quick import thus locks and repaints
    // nothing but the filled fields.
    TPQCompo& sql = *OrcaForm->OrcaSql;
    bool locked = false;
    auto lock = [this, &locked] {
        if (!locked && hooks_.setBusy)
            hooks_.setBusy(true);
        locked = true;
    };
    // Set first: a name read started meanwhile waits for the import.
    importing_ = true;
    struct Free {
        TOrcaLink& link;
        TPQCompo& sql;
        bool& locked;
        ~Free() {
            link.importing_ = false;
            sql.BeforeEventsRun = nullptr;
            if (locked && link.hooks_.setBusy)
                link.hooks_.setBusy(false);
        }
    } free{*this, sql, locked};
    sql.BeforeEventsRun = lock;

    if (!IsOrcaConnected()) {
        lock();
        if (OrcaForm->Execute() != QDialog::Accepted &&
            dialogs.message(window_, Dialogs::Kind::Warning,
                            QStringLiteral("医事データが見つかりません。\n続けますか?"),
                            Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
            return;
    }
    // Without a login the query fails with the client's "not connected.", which is shown as
    // any other failure of the import; the tab keeps what it held.
    try {
        FillFromOrca(patientNo);
    } catch (const std::exception& e) {
        lock();
        dialogs.message(window_, Dialogs::Kind::Error, QString::fromUtf8(e.what()), Dialogs::Ok);
    }
}
