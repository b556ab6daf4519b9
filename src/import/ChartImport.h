#pragma once
// Import of chart PDFs into the working pages, as if their pages had just been scanned:
// "インポート" takes a file sent into the workspace folder Import and moves it to the desktop's
// trash once its pages are read; "ファイルインポート" takes a volume of the chart store through
// the dialog TFileImportForm and leaves it in place.

#include <QObject>
#include <QString>

class QWidget;
class TFileImportForm;
class TPageList;
class TRegistory;
class Workspace;

// What the import unit needs of the window: its widget (boxes, the close it holds back while
// reading), the chart state, the pages area, busy, the status panels and the error log.
class TChartImportHost {
public:
    virtual ~TChartImportHost() = default;
    virtual QWidget* window() = 0;
    virtual TRegistory& reg() = 0;
    virtual const Workspace& workspace() const = 0;
    virtual TPageList& pages() = 0;
    virtual bool numberConfirmed() const = 0;
    virtual int patientNo() const = 0;
    // Puts a patient number into the number box and the chart state, still to be confirmed.
    virtual void takePatientNumber(int patientNo) = 0;
    // Before a command that leaves the tab "ページ": its edits and changed pixels stored; false
    // when they could not be.
    virtual bool shownPageMayBeLeft() = 0;
    // Pages joined the list by another road than "取込".
    virtual void pagesAdded() = 0;
    virtual void showPageList() = 0;
    virtual void setBusy(bool on) = 0;
    virtual bool isBusy() const = 0;
    virtual void setStatus(int panel, const QString& text) = 0;
    virtual void addError(const QString& message) = 0;
};

// The patient number in a send PDF name ("ID_" + number + "_" ...): the file name without its
// folder must start with "ID_", and the characters up to the next "_" must read as an integer
// from 1 to 99999999. Otherwise -1.
int PatientNumberOfFile(const QString& path);

class TChartImport : public QObject {
    Q_OBJECT

public:
    TChartImport(TChartImportHost& host, QObject* parent);

    // The dialog of "ファイルインポート", alive as long as the main window.
    TFileImportForm* FileImportForm = nullptr;

    // Whether an import reading is running.
    bool isReading() const { return reading_; }

    // The import reading: the pages of the chart PDF at `path` with more than 100 bytes of
    // image become working pages, a page whose image file is in the Scanner folder already
    // passed over. The window is busy meanwhile. Raises the reader's errors before any page is
    // added; a page that cannot be added gives the error-log line "*** Import Error : " + path
    // and the error "Import エラー", the pages before it kept.
    void ReadImportFile(const QString& path);

public slots:
    void ImportClick();
    void ImportMenuClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The reading with its errors shown as an error box; false when it failed.
    bool readShowingErrors(const QString& path);

    TChartImportHost& host_;
    bool reading_ = false;
};
