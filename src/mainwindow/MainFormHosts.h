/*
 * Gathers the five host interfaces through which the page list, chart import, page sender, page
 * tab and slip entry areas call back, into one adapter over the main window. Each area is handed
 * this single object and reaches the window's state only through it. The inline members show the
 * pattern: the form's registry is handed out directly. Because the adapter holds the form by
 * reference, the form must outlive it and every area using it. Members listed under more than one
 * interface, such as workingPages in const and non-const forms, serve the send unit and the page
 * tab separately.
 */
#pragma once
// The window's side of the areas' host interfaces.

#include "import/ChartImport.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "pageview/PageTab.h"
#include "send/PageSender.h"
#include "slips/SlipEntryHost.h"

class QLabel;

class MainFormAreaHost : public TPageListHost,
                         public TChartImportHost,
                         public TPageSenderHost,
                         public TPageHost,
                         public TSlipEntryHost {
public:
    // Only the reference is kept, so nothing is read from the form at construction and the form
    // may still be half built.
    explicit MainFormAreaHost(TMainForm& form) : form_(form) {}

    // Shared by the areas.
    QWidget* window() override;
    // Both overloads return the form's own registry object, so a change made through the non-const
    // one is seen by every area.
    TRegistory& reg() override { return form_.Reg; }
    const TRegistory& reg() const override { return form_.Reg; }
    const Workspace& workspace() const override;
    void setStatus(int panel, const QString& text) override;
    void addError(const QString& message) override;
    void setBusy(bool on) override;
    bool isBusy() const override;
    bool shownPageMayBeLeft() override;
    void showPageList() override;
    bool numberConfirmed() const override;
    int patientNo() const override;

    // The pages area.
    QString statusText(int panel) const override;
    QString scannerKeepFolder() const override;
    void cancelConfirmation() override;
    void chartButtonsOff() override;
    bool pageListShown() const override;
    void focusPatientNumber() override;
    void coverBatchUp(std::optional<int> patientNo) override;
    void showCoverBatchesLeft(int count) override;

    // The import unit.
    TPageList& pages() override;
    void takePatientNumber(int patientNo) override;
    void pagesAdded() override;

    // The send unit.
    int volumeNo() const override;
    int shownPage() const override;
    // The send unit only reads the working pages; the page tab's non-const overload below may
    // change them.
    const TWorkingPages& workingPages() const override;
    QString pagePath(const QString& fileName) const override;
    TPageTab& pageTab() override;
    const QImage& pageBitmap() const override;
    TPdfWriteForm& pdfWriter() override;
    std::vector<IndexRow> volumeRows(int patientNo, int volumeNo) override;
    QString pageHeader(const QDateTime& at) const override;
    void saveFailure(const QString& box, int button, const QString& log,
                     const QString& status) override;
    void writeActivity(const QString& text) override;
    void reportActivityFailure() override;

    // The page tab.
    TWorkingPages& workingPages() override;
    int currentPage() const override;
    void setCurrentPage(int index) override;
    bool pagePicked() const override;
    void pageRecordChanged(int index, bool imageWritten) override;
    int showImage() const override;
    void setShowImage(int zoomIndex) override;

    // The slip entry tab.
    TPathString folderRule() const override;
    void addErrorUntimed(const QString& text) override;
    bool addSlipPage(const QString& fileName) override;

private:
    // Not owned; it must stay valid for as long as any area holds this host.
    TMainForm& form_;
    // Starts null and stays so until something sets it.
    QLabel* batchesLeft_ = nullptr;
};
