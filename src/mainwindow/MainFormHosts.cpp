// The window as the pages area, the send unit and the import unit see it: each through its
// own small interface, nothing else of the window.

#include "mainwindow/MainFormHosts.h"

#include "mainwindow/ErrorLogForm.h"

#include "index/ChartIndex.h"
#include "pages/PageList.h"
#include "pageview/PageTab.h"
#include "pageview/PageView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

// Implements MainFormAreaHost, through which the pages area and the other areas reach the main
// window. Most methods forward to one TMainForm method or read or set one of its fields directly,
// which the friend declaration allows. A few do more. coverBatchUp fills the patient number and
// runs PidBtnClick as a click would. showCoverBatchesLeft creates its status-bar label the first
// time it is needed. folderRule builds a path rule from the settings. addSlipPage adds a single
// slip page to the list and marks where it came from. All chart state lives in the window; the
// host itself keeps only that label.
QWidget* MainFormAreaHost::window() {
    return &form_;
}
const Workspace& MainFormAreaHost::workspace() const {
    return form_.Ws;
}
void MainFormAreaHost::setStatus(int panel, const QString& text) {
    form_.SetStatus(panel, text);
}
QString MainFormAreaHost::statusText(int panel) const {
    return form_.StatusText(panel);
}
void MainFormAreaHost::addError(const QString& message) {
    form_.AddError(message);
}
void MainFormAreaHost::setBusy(bool on) {
    form_.SetBusy(on);
}
bool MainFormAreaHost::isBusy() const {
    return form_.IsBusy();
}
QString MainFormAreaHost::scannerKeepFolder() const {
    return form_.scannerKeepFolder();
}
bool MainFormAreaHost::shownPageMayBeLeft() {
    return form_.ShownPageMayBeLeft();
}
void MainFormAreaHost::cancelConfirmation() {
    form_.cancelConfirmation();
}
void MainFormAreaHost::chartButtonsOff() {
    // These three buttons are only turned off here; nothing in the host turns them back on.
    form_.SaveButton->setEnabled(false);
    form_.PrintBtn->setEnabled(false);
    form_.EraseBtn->setEnabled(false);
}
bool MainFormAreaHost::pageListShown() const {
    return form_.PageControl->currentWidget() == form_.Pagekakunin;
}
void MainFormAreaHost::showPageList() {
    form_.PageControl->setCurrentWidget(form_.Pagekakunin);
}
void MainFormAreaHost::focusPatientNumber() {
    form_.IdEdit->setFocus();
    form_.IdEdit->selectAll();
}

void MainFormAreaHost::coverBatchUp(std::optional<int> patientNo) {
    // With nullopt the box is emptied and only given focus, so a batch without a number waits for
    // the user to type one.
    form_.IdEdit->setText(patientNo ? QString::number(*patientNo) : QString());
    // Taken as if typed: the same refusals and questions as a number typed by hand.
    if (patientNo)
        form_.PidBtnClick();
    else
        focusPatientNumber();
}

void MainFormAreaHost::showCoverBatchesLeft(int count) {
    // No label is made while nothing was ever waiting. Once made it stays: a count of 3 shows its
    // text, and a later 0 blanks it rather than removing it.
    if (!batchesLeft_ && count == 0)
        return;
    if (!batchesLeft_) {
        // The status bar is the parent and deletes the label; batchesLeft_ is a plain pointer to
        // it.
        batchesLeft_ = new QLabel(form_.statusBar());
        batchesLeft_->setObjectName(QStringLiteral("CoverBatchesLeft"));
        form_.statusBar()->addPermanentWidget(batchesLeft_);
    }
    const QString text = count > 0 ? QStringLiteral("残り %1 人分").arg(count) : QString();
    batchesLeft_->setText(text);
    // The accessible name follows the visible text, so screen readers hear the same count.
    batchesLeft_->setAccessibleName(text);
}

TPageList& MainFormAreaHost::pages() {
    return *form_.Pages;
}
bool MainFormAreaHost::numberConfirmed() const {
    return form_.NumberConfirmed;
}
int MainFormAreaHost::patientNo() const {
    return form_.PatientNo;
}
void MainFormAreaHost::takePatientNumber(int patientNo) {
    // The box is written before PatientNo. setText emits the box's textChanged, so any handler
    // connected to it runs while PatientNo still holds the old number.
    form_.IdEdit->setText(QString::number(patientNo));
    form_.PatientNo = patientNo;
}
void MainFormAreaHost::pagesAdded() {
    form_.PagesAdded();
}

int MainFormAreaHost::volumeNo() const {
    return form_.VolumeNo;
}
int MainFormAreaHost::shownPage() const {
    // Returns -1 while the tab shows no page.
    return form_.PageShown() ? form_.Pages->CurrentPage : -1;
}
const TWorkingPages& MainFormAreaHost::workingPages() const {
    return form_.Pages->WorkingPages;
}
QString MainFormAreaHost::pagePath(const QString& fileName) const {
    return form_.Pages->PagePath(fileName);
}
TPageTab& MainFormAreaHost::pageTab() {
    return *form_.PageTab;
}
const QImage& MainFormAreaHost::pageBitmap() const {
    return form_.PageView->PageBitmap();
}
TPdfWriteForm& MainFormAreaHost::pdfWriter() {
    return form_.PdfWriteForm;
}
std::vector<IndexRow> MainFormAreaHost::volumeRows(int patientNo, int volumeNo) {
    return form_.Index.volumeRows(patientNo, volumeNo);
}
QString MainFormAreaHost::pageHeader(const QDateTime& at) const {
    return form_.PageHeader(at);
}
void MainFormAreaHost::saveFailure(const QString& box, int button, const QString& log,
                                   const QString& status) {
    form_.saveFailure(box, button, log, status);
}
void MainFormAreaHost::writeActivity(const QString& text) {
    form_.WriteActivity(text);
}
void MainFormAreaHost::reportActivityFailure() {
    form_.ReportActivityFailure();
}

TWorkingPages& MainFormAreaHost::workingPages() {
    return form_.Pages->WorkingPages;
}

int MainFormAreaHost::currentPage() const {
    return form_.Pages->CurrentPage;
}

void MainFormAreaHost::setCurrentPage(int index) {
    // Goes through PickPage rather than writing CurrentPage, so the list's own selection handling
    // runs.
    form_.Pages->PickPage(index);
}

bool MainFormAreaHost::pagePicked() const {
    return form_.Pages->PagePicked;
}

void MainFormAreaHost::pageRecordChanged(int index, bool imageWritten) {
    form_.Pages->PageRecordChanged(index, imageWritten);
}

int MainFormAreaHost::showImage() const {
    return form_.Reg.ShowImage;
}

void MainFormAreaHost::setShowImage(int zoomIndex) {
    // The zoom index lives in Reg, so Reg.Save at closing keeps it for the next run.
    form_.Reg.ShowImage = zoomIndex;
}

TPathString MainFormAreaHost::folderRule() const {
    // Built fresh from Reg on every call, so a change to the settings shows at the next call.
    TPathString rule;
    setFolderRule(rule, form_.Reg);
    return rule;
}

void MainFormAreaHost::addErrorUntimed(const QString& text) {
    form_.ErrorLogForm->AddUntimed(text);
}

bool MainFormAreaHost::addSlipPage(const QString& fileName) {
    form_.PageTab->PageFileChanged(fileName); // written again under its name, perhaps
    // Only the slip's own page joins: the other files of the Scanner folder wait for "取込",
    // where the user sees what is taken in.
    if (!form_.Pages->AddScannerFile(fileName))
        return false;
    form_.Pages->SelectPageByName(fileName);
    // lastIndexOfName returns the last row with that name, so with duplicate names the newest row
    // is marked Slip, and -1 marks nothing.
    if (const int row = form_.Pages->WorkingPages.lastIndexOfName(fileName); row >= 0)
        form_.Pages->WorkingPages[row].Source.Origin = PageOrigin::Slip;
    form_.PagesAdded();
    return true;
}
