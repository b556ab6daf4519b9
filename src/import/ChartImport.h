#pragma once
// Import of chart PDFs into the working pages, as if their pages had just been scanned:
// "インポート" takes a file sent into the workspace folder Import and moves it to the desktop's
// trash once its pages are read; "ファイルインポート" takes a volume of the chart store through
// the dialog TFileImportForm and leaves it in place.

#include <QObject>
#include <QString>

class TFileImportForm;
class TMainForm;

// The patient number in a send PDF name ("ID_" + number + "_" ...): the file name without its
// folder must start with "ID_", and the characters up to the next "_" must read as an integer
// from 1 to 99999999. Otherwise -1.
int PatientNumberOfFile(const QString& path);

class TChartImport : public QObject {
    Q_OBJECT

public:
    explicit TChartImport(TMainForm& form);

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

    TMainForm& form_;
    bool reading_ = false;
};
