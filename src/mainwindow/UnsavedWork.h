#pragma once
// What closing or "クリア" would lose, and whose stored pages "確認" is about to file in another
// patient's chart: the window asks before either, and this decides when.

#include "index/IndexRow.h"

#include <QString>

class TMainForm;

class TUnsavedWork {
public:
    explicit TUnsavedWork(TMainForm& form) : form_(form) {}

    // Whether closing (or, with the Scanner files, "クリア") would lose something: a page in
    // no saved chart as it stands (see TWorkingPages), a change on the page tab, patient
    // fields other than those the volume was opened with, a scan not taken in yet.
    bool WouldBeLost(bool countScannerFiles);
    // Before "確認" accepts `patientNo`: asks about the stored pages of every other patient in
    // the list, and takes out those the user does not add. False when the user kept them
    // after all (the number is then not accepted).
    bool SettleOtherPatientsPages(int patientNo);

    // The patient fields as the chart open was opened with (empty for none).
    IndexKeys OpenedKeys;

private:
    // Whether the shown page holds a change not in a saved chart (only a stored page of
    // `patientNo` counts when one is given). Takes the tab's bookmark and note first.
    bool shownPageHoldsChanges(int patientNo = -1);
    // Takes a patient's stored pages out of the list, their files to the desktop's trash.
    void dropPatientPages(int patientNo);
    void discardPageFile(const QString& path);

    TMainForm& form_;
};
