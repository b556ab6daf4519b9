#pragma once
// The patient named large in the top panel once a number is accepted: name and birth date in
// large type, the reading below them. The receptionist compares a name before filing, not
// eight digits.

#include "index/IndexRow.h"

#include <QWidget>

class QLabel;
class TOrcaLink;

class TPatientBanner : public QWidget {
    Q_OBJECT

public:
    explicit TPatientBanner(QWidget* parent = nullptr);

    // Shows patient `patientNo` at once from `keys` (the newest index row), or "新規" when
    // there is none. When `orca` is given and already connected, ORCA's name, reading and
    // birth date replace them if its query answers within a second; the query never logs in
    // and nobody waits for it.
    void ShowPatient(int patientNo, const IndexKeys* keys, TOrcaLink* orca);
    // Shows nothing: no patient number is accepted.
    void Clear();
    // A patient of the index or of ORCA is shown (not "新規", not nothing).
    bool ShowsKnownPatient() const { return known_; }

    QLabel* NameLabel = nullptr;
    QLabel* BirthLabel = nullptr;
    QLabel* KanaLabel = nullptr;

private:
    void show(const QString& name, const QString& kana, const QString& birth);
    // Counts the patients shown, so that a late ORCA answer for an earlier one is dropped.
    quint64 shown_ = 0;
    bool known_ = false;
};
