#pragma once
// Main window tests of the patient and volume selection: stored volumes made for real (chart
// PDFs written by the chart PDF writer below a chart base folder, rows in the index file) and
// pages held before a selection.

#include "MainFormFixture.h"
#include "index/IndexRow.h"

#include <QColor>
#include <QList>
#include <QString>

class TMainForm;

struct StoredPage {
    QColor colour;
    QString note;
    QString bookmark;
    bool grain = false; // a page at the default page size with a scanner's grain
};

class SelectionFixture : public MainFormFixture {
protected:
    SelectionFixture();

    // The chart base folder (Target) of the tests, native form with a trailing "/".
    QString target() const;

    // Writes the chart PDF of a volume into its patient folder below target() and inserts its
    // index row. Returns the PDF's native path. Call before startForm() or after it.
    QString storeVolume(int patientNo, int volumeNo, const QList<StoredPage>& pages,
                        const IndexKeys& keys = {});
    // When set, every chart PDF written from here on names its images as the first one
    // written did ("PRJpegImage10", "PRJpegImage11", ...), as two charts may by chance.
    bool sameImageNames = false;

    // Writes a chart PDF of `pages` with the writer to `path`, titled `title`; returns `path`.
    QString writeChart(const QString& path, const QList<StoredPage>& pages, const QString& title);
    // Only the index row, pointing at a file that need not exist.
    void addIndexRow(int patientNo, int volumeNo, const QString& fileName,
                     const IndexKeys& keys = {});

    // Starts the main window with target() as Target and "01" as the terminal number.
    std::unique_ptr<TMainForm> startSelectionForm();

    // Puts a page of the given colour into the working pages, as a file of the Scanner folder.
    void holdPage(TMainForm& form, const QString& name, const QColor& colour);

    // Types into the patient number box and presses "確認"; the same for the volume.
    void confirmPatient(TMainForm& form, const QString& text);
    void selectVolume(TMainForm& form, const QString& text);

    // The patient folder of a patient, as the index keeps it (system form).
    static QString patientFolder(int patientNo);
    static QString volumeFileName(int patientNo, int volumeNo);
};

// The file names of the working pages, in order.
QStringList pageFiles(const TMainForm& form);
// Overwrites bytes of a file in place, keeping its length and so every offset in it.
void patchFile(const QString& path, const QByteArray& from, const QByteArray& to);
// The error log's messages without their timestamps.
QStringList errorMessages(const TMainForm& form);
// Shows a window whose start must stop for want of its index, and checks that it did: the
// window closed, the connection box the only box, the index not open. Returns the error log's
// messages, where the reason is.
QStringList stoppedStartMessages(TMainForm& form, const ScriptedDialogs& dialogs);
