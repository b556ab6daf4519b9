#pragma once
// The link to the ORCA receipt system as the main window uses it: the login dialog with its
// database client, and the import of one patient's basic data behind "ＯＲＣＡ情報の取込み".
// The window owns one link for the whole run and gives it what it needs to know of the chart.

#include "orca/OrcaPatient.h"

#include <QObject>

#include <functional>

class PQLibrary;
class QWidget;
class TOrcaForm;
class TRegistory;

class TOrcaLink : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // Puts an imported patient into the patient tab.
        std::function<void(const TBL_PTINF_TYPE&)> fill;
        // Appends a line to the error log.
        std::function<void(const QString&)> addError;
        // Marks the window busy (true) and free again (false) around an import.
        std::function<void(bool)> setBusy;
    };

    // `window` is the parent of every box and of the login dialog; `settings` must outlive
    // the link.
    TOrcaLink(QWidget* window, const TRegistory& settings, Hooks hooks,
              PQLibrary* library = nullptr);

    // True when the ORCA client is connected; any error while finding out counts as not.
    bool IsOrcaConnected() const;
    // Reads the patient into `record`; false when ORCA does not know the number.
    bool ReadOrcaPatient(int patientNo, TBL_PTINF_TYPE& record);
    // Reads the patient and, when there is one, fills the tab; errors go to the caller.
    void FillFromOrca(int patientNo);

    // When connected already, reads the patient's name, reading and birth date and hands
    // them to `found`, if ORCA answers within a second; never logs in and shows no box. A
    // slower answer is given up (the statement's time-out lets the connection go). The
    // import waits for a read in flight rather than meeting it on the connection.
    void LookUpName(int patientNo, const std::function<void(const TBL_PTINF_TYPE&)>& found);

    // The button's flow: refuses an unconfirmed number, logs in when not connected, imports.
    void GetOrcaBtnClick(bool numberConfirmed, int patientNo);

    TOrcaForm* OrcaForm = nullptr;

signals:
    void nameLookupDone();

private:
    QWidget* window_;
    Hooks hooks_;
    bool lookingUp_ = false;
    bool importing_ = false;
};
