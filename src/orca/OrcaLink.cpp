#include "orca/OrcaLink.h"

#include "orca/OrcaForm.h"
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

void TOrcaLink::GetOrcaBtnClick(bool numberConfirmed, int patientNo) {
    Dialogs& dialogs = Dialogs::instance();
    if (!numberConfirmed) {
        dialogs.message(window_, Dialogs::Kind::Warning,
                        QStringLiteral("患者番号が確定しておりません。"), Dialogs::Yes);
        return;
    }
    auto busy = [this](bool on) {
        if (hooks_.setBusy)
            hooks_.setBusy(on);
    };
    busy(true);
    struct Free {
        decltype(busy)& done;
        ~Free() { done(false); }
    } free{busy};

    if (!IsOrcaConnected() && OrcaForm->Execute() != QDialog::Accepted &&
        dialogs.message(window_, Dialogs::Kind::Warning,
                        QStringLiteral("医事データが見つかりません。\n続けますか?"),
                        Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // Without a login the query fails with the client's "not connected.", which is shown as
    // any other failure of the import; the tab keeps what it held.
    try {
        FillFromOrca(patientNo);
    } catch (const std::exception& e) {
        dialogs.message(window_, Dialogs::Kind::Error, QString::fromUtf8(e.what()), Dialogs::Ok);
    }
}
