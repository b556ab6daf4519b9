#pragma once
// A scanned stack split at its patients' cover sheets. Each sheet whose code names a patient
// of this installation starts that patient's batch; a sheet that cannot be read (or names
// another installation) stops the split, and it and every page after it form one batch
// without a number. Pages before the first sheet form a batch without a number too.
//
// Batches wait as files, in order, each in a subfolder "Batch<nnn>" of the Scanner folder
// with its read cover sheet and "batch.txt": its number (or an empty line), its sheet's file
// name, the name of its unreadable sheet (or empty lines), then its pages' names in order. The
// batch on screen keeps its subfolder, marked by a file "shown", with its sheet; its pages are in
// the Scanner folder. A run that ends before its save thus leaves it to the next start as the first
// batch. The Scanner folder's plain files are not batches: the start's clean-up of left-over pages
// passes over the subfolders.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the thumbnail workers saw of one page of a stack.
struct CoverLook {
    QString name;      // the page's file name in the Scanner folder
    bool bar = false;  // it shows a cover sheet's bar
    QStringList codes; // the codes read from it (only when it shows the bar)
};

struct CoverBatch {
    std::optional<int> patientNo; // none: a batch without a number
    QString sheet;                // the file of its read cover sheet; empty when none
    QString unreadable;           // its first page, a sheet nobody could read; or empty
    QStringList pages;            // its pages' file names, in order
};

struct CoverSplit {
    QList<CoverBatch> batches;
    int unreadableAt = 0;   // the place (from 1) of the sheet that stopped the split; 0: none
    QString unreadablePage; // that page's file name
};

// Splits a stack at its cover sheets; a stack without a page showing the bar gives no
// batches. `hpCode` is this installation's.
CoverSplit splitAtCoverSheets(const QList<CoverLook>& stack, const QString& hpCode);

// The box that lists a split stack's batches: "3 人分のページを読み込みました：1001（4 ページ）、
// 番号なし（2 ページ）".
QString coverBatchesText(const QList<CoverBatch>& batches);

class TCoverBatches {
public:
    explicit TCoverBatches(QString scannerDir = QString()) : scannerDir_(std::move(scannerDir)) {}
    void setScannerDir(const QString& dir) { scannerDir_ = dir; }

    // Puts `batch` at the end of the waiting line: its sheet and pages move into its own
    // subfolder. False when the subfolder could not be made.
    bool wait(const CoverBatch& batch) { return store(batch, false); }
    // Makes `batch` the one on screen: its pages stay in the Scanner folder, its sheet goes
    // into its subfolder with its number and the names of its pages.
    bool show(const CoverBatch& batch) { return store(batch, true); }
    int waitingCount() const;
    bool hasShown() const;
    // The batch on screen is done with (saved or cleared): its sheet goes to the trash (or
    // into `keepFolder`), its subfolder goes.
    void finishShown(const QString& keepFolder);
    // Brings the first waiting batch up as the one on screen: its pages move into the
    // Scanner folder. Nothing when none waits, or when a page's name is taken there (the
    // batch keeps waiting).
    std::optional<CoverBatch> bringUpNext();
    // At the start: the pages of the batch a run left on screen go back into its subfolder,
    // so that it waits first and its pages are no left-overs.
    void takeBackShown();

private:
    bool store(const CoverBatch& batch, bool shown);
    QStringList folders() const; // the batch subfolders, in order
    QString shownFolder() const; // the subfolder marked "shown"; empty when none
    QString newFolder() const;   // the path of the next subfolder
    std::optional<CoverBatch> readBatch(const QString& folder) const;
    QString scannerDir_;
};
