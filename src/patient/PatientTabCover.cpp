// "表紙印刷" on the patient tab: the accepted patient's cover sheet on the default printer.

#include "patient/PatientTab.h"

#include "core/Registory.h"
#include "patient/CoverSheet.h"
#include "patient/PatientBanner.h"
#include "platform/Dialogs.h"
#include "platform/PrintService.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

void TPatientTab::CoverPrintBtnClick(bool accepted, int patientNo,
                                     const std::function<void(const QString&)>& addError) {
    Dialogs& dialogs = Dialogs::instance();
    // Every dialog is parented to the window that holds the tab.
    QWidget* window = PatientGroup->window();
    // Without an accepted number nothing is printed; the warning is the only effect.
    if (!accepted) {
        dialogs.message(window, Dialogs::Kind::Warning,
                        QStringLiteral("患者番号が確定しておりません。"), Dialogs::Yes);
        return;
    }
    CoverSheetFacts facts;
    facts.hpCode = settings_.HPCode;
    facts.clinicName = settings_.HPName;
    facts.patientNo = patientNo;
    facts.name = PName->text().trimmed();
    facts.reading = PKana->text().trimmed();
    // Before "選択" the fields are still empty; the name shown large is the index's.
    if (facts.name.isEmpty() && Banner && Banner->ShowsKnownPatient()) {
        facts.name = Banner->NameLabel->text();
        facts.reading = Banner->KanaLabel->text();
    }

    PrintService printing;
    const QString printer = PrintService::defaultPrinterName();
    // An empty default name means no printer is set, and select can still refuse a named printer;
    // both cases end with the same message.
    if (printer.isEmpty() || !printing.select(printer)) {
        dialogs.message(window, Dialogs::Kind::Error,
                        QStringLiteral("プリンタの指定がありません。"), Dialogs::Yes);
        return;
    }
    if (!printCoverSheet(printing, facts)) {
        dialogs.message(window, Dialogs::Kind::Error, QStringLiteral("印刷に失敗しました。"),
                        Dialogs::Yes);
        // addError may be an empty function; the failure line naming the printer is sent only when
        // it is set.
        if (addError)
            addError(QStringLiteral("*** Print Error : ") + printer);
    }
}
