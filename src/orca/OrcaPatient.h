#pragma once
// One patient of ORCA's patient master TBL_PTINF, and the query that reads it.

#include <QString>

#include <functional>

class QWidget;
class TPQCompo;

struct TBL_PTINF_TYPE {
    int PTID = 0;
    QString NAME;
    QString KANANAME;
    int SEX = 0;      // 1 male, 2 female
    QString BIRTHDAY; // YYYYMMDD
    QString HOME_POST;
    QString HOME_ADRS;
    QString HOME_TEL1;
    QString KEITAI_TEL;
    QString COMMENT_1, COMMENT_2;
    QString TABOO_1, TABOO_2;
    QString ALLERGY_1, ALLERGY_2;
    QString KANSENSYO_1, KANSENSYO_2;
    QString RENRAKU_NAME, RENRAKU_ADRS, RENRAKU_TEL1;
    QString OFFICE_NAME, OFFICE_ADRS, OFFICE_TEL;
};

// ORCA's YYYYMMDD as YYYY/MM/DD; empty stays empty (no lone slashes).
QString OrcaBirthdayText(const QString& yyyymmdd);

// The statement that reads patient `patientNo`.
QString OrcaPatientStatement(int patientNo);

// Reads patient `patientNo` into `record`; false when ORCA has no such patient. The errors of
// the statement ("not connected.", the server's) go to the caller. A row that cannot be read
// (a missing column, a PTID or SEX that is no integer) shows the data-error box, writes its
// line through `addError` and goes on to the caller as the error it was.
bool ReadOrcaPatient(TPQCompo& sql, int patientNo, TBL_PTINF_TYPE& record, QWidget* parent,
                     const std::function<void(const QString&)>& addError);

// Reads only the name, reading and birth date of patient `patientNo` into `record`; false when
// ORCA has no such patient or a column is missing. Shows no box; errors of the statement go to
// the caller.
bool ReadOrcaName(TPQCompo& sql, int patientNo, TBL_PTINF_TYPE& record);
