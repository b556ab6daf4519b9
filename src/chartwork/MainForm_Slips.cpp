// The slip entry tab's view of the main window: the chart state, the status bar, the error
// log and the working pages it adds its pages to.

#include "chartwork/MainForm.h"

#include "chartwork/ErrorLogForm.h"
#include "slips/SlipEntryHost.h"
#include "slips/SlipEntryTab.h"

#include <QTabWidget>

namespace {

class SlipHost : public TSlipEntryHost {
public:
    explicit SlipHost(TMainForm& form) : form_(form) {}

    bool numberConfirmed() const override { return form_.NumberConfirmed; }
    int patientNo() const override { return form_.PatientNo; }
    TPathString folderRule() const override {
        TPathString rule;
        setFolderRule(rule, form_.Reg);
        return rule;
    }
    void setStatus(int panel, const QString& text) override { form_.SetStatus(panel, text); }
    void addError(const QString& text) override { form_.AddError(text); }
    void addErrorUntimed(const QString& text) override { form_.ErrorLogForm->AddUntimed(text); }
    void setBusy(bool on) override { form_.SetBusy(on); }
    bool addSlipPage(const QString& fileName) override {
        // Only the slip's own page joins: the other files of the Scanner folder wait for
        // "取込", where the user sees what is taken in.
        if (!form_.AddScannerFile(fileName))
            return false;
        form_.SelectPageByName(fileName);
        if (const int row = form_.WorkingPages.lastIndexOfName(fileName); row >= 0)
            form_.WorkingPages[row].Source.Origin = PageOrigin::Slip;
        form_.PagesAdded();
        return true;
    }

private:
    TMainForm& form_;
};

} // namespace

QWidget* TMainForm::buildSlipTab() {
    slipHost_ = std::make_unique<SlipHost>(*this);
    SlipTab = new TSlipEntryTab(Ws, ItemFormat, *slipHost_, this);
    return SlipTab;
}

void TMainForm::connectSlips() {
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl->currentWidget() == DenpyoKinyu)
            SlipTab->DenpyoKinyuShow();
    });
}
