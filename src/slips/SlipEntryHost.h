#pragma once
// What the slip entry tab needs of the window that owns it: the chart state, the status bar,
// the error log and the working pages. The tab sees nothing else of that window.

#include <QString>

class TPathString;

class TSlipEntryHost {
public:
    virtual ~TSlipEntryHost() = default;

    // The patient number has been confirmed ("確認"), and which it is.
    virtual bool numberConfirmed() const = 0;
    virtual int patientNo() const = 0;
    // The patient folder rule of the settings (base folder, prefixes and suffixes).
    virtual TPathString folderRule() const = 0;

    virtual void setStatus(int panel, const QString& text) = 0;
    // Appends a timestamped line to the error log.
    virtual void addError(const QString& text) = 0;
    // Appends a line as it stands (no time stamp) to the error log.
    virtual void addErrorUntimed(const QString& text) = 0;

    // Disables and later restores the window's controls around a long operation.
    virtual void setBusy(bool on) = 0;
    // Takes the file `fileName` of the Scanner folder into the working pages (no other file)
    // and makes its page the current one. False when it did not join; status panel 1 then
    // says why. Throws on an unreadable image.
    virtual bool addSlipPage(const QString& fileName) = 0;
};
