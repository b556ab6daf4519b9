/*
 * Builds the query for one patient row of TBL_PTINF, reads that row into a TBL_PTINF_TYPE and
 * formats its birth date. ReadOrcaPatient runs OrcaPatientStatement through the TPQCompo, takes
 * the result set, moves to its first row and copies every column through readRecord. ReadOrcaName
 * runs a narrower query and copies three fields. Both return false when there is no result set or
 * it has no rows.
 */
#include "orca/OrcaPatient.h"

#include "orca/PQCompo.h"
#include "orca/PQResultset.h"
#include "platform/Dialogs.h"
#include "pq/PQErrors.h"

// patientNo goes in through QString::number, so the WHERE clause holds only digits and perhaps a
// minus sign.
QString OrcaPatientStatement(int patientNo) {
    return QStringLiteral("SELECT PTID,NAME,KANANAME,SEX,BIRTHDAY,HOME_POST,HOME_ADRS,HOME_TEL1,"
                          "KEITAI_TEL,") +
           QStringLiteral("COMMENT_1,COMMENT_2,TABOO_1,TABOO_2,ALLERGY_1,ALLERGY_2,KANSENSYO_1,"
                          "KANSENSYO_2,") +
           QStringLiteral("RENRAKU_NAME,RENRAKU_ADRS,RENRAKU_TEL1,UPYMD,OFFICE_NAME,OFFICE_ADRS,"
                          "OFFICE_TEL ") +
           QStringLiteral("FROM TBL_PTINF WHERE PTID = ") + QString::number(patientNo) +
           QStringLiteral(" ;");
}

// Cuts by position, characters 0–3, 4–5 and 6–7, so "19800512" gives "1980/05/12" and a short
// "1980" gives "1980//". The empty check keeps "" from becoming "//".
QString OrcaBirthdayText(const QString& yyyymmdd) {
    if (yyyymmdd.isEmpty())
        return QString();
    return yyyymmdd.mid(0, 4) + QLatin1Char('/') + yyyymmdd.mid(4, 2) + QLatin1Char('/') +
           yyyymmdd.mid(6, 2);
}

namespace {

// The returned reference points into `rows` and is valid only while that result set lives.
const TPQField& column(const TPQResultset& rows, const char* name) {
    const TPQField* field = rows.FieldByName(QLatin1String(name));
    if (!field)
        throw EPQError(QStringLiteral("Field '%1' not found").arg(QLatin1String(name)));
    return *field;
}

// Writes `r` member by member, so a throw partway leaves `r` half filled.
void readRecord(const TPQResultset& rows, TBL_PTINF_TYPE& r) {
    auto text = [&](const char* name) {
        return column(rows, name).AsString();
    };
    r.PTID = column(rows, "PTID").AsInteger();
    r.NAME = text("NAME");
    r.KANANAME = text("KANANAME");
    r.SEX = column(rows, "SEX").AsInteger();
    r.BIRTHDAY = text("BIRTHDAY");
    r.HOME_POST = text("HOME_POST");
    r.HOME_ADRS = text("HOME_ADRS");
    r.HOME_TEL1 = text("HOME_TEL1");
    r.KEITAI_TEL = text("KEITAI_TEL");
    r.COMMENT_1 = text("COMMENT_1");
    r.COMMENT_2 = text("COMMENT_2");
    r.TABOO_1 = text("TABOO_1");
    r.TABOO_2 = text("TABOO_2");
    r.ALLERGY_1 = text("ALLERGY_1");
    r.ALLERGY_2 = text("ALLERGY_2");
    r.KANSENSYO_1 = text("KANSENSYO_1");
    r.KANSENSYO_2 = text("KANSENSYO_2");
    r.RENRAKU_NAME = text("RENRAKU_NAME");
    r.RENRAKU_ADRS = text("RENRAKU_ADRS");
    r.RENRAKU_TEL1 = text("RENRAKU_TEL1");
    r.OFFICE_NAME = text("OFFICE_NAME");
    r.OFFICE_ADRS = text("OFFICE_ADRS");
    r.OFFICE_TEL = text("OFFICE_TEL");
}

} // namespace

bool ReadOrcaPatient(TPQCompo& sql, int patientNo, TBL_PTINF_TYPE& record, QWidget* parent,
                     const std::function<void(const QString&)>& addError) {
    sql.ExecSQL(OrcaPatientStatement(patientNo));
    // The result set takes over the component's result and is freed when this function returns.
    const std::unique_ptr<TPQResultset> rows = sql.GetResultset();
    if (!rows || rows->RecordCount() == 0)
        return false;
    // Only the first row is read, even when the query returns more.
    rows->First();
    // The record is filled only from a row read whole.
    TBL_PTINF_TYPE read;
    try {
        readRecord(*rows, read);
    } catch (const std::exception&) {
        Dialogs::instance().message(
            parent, Dialogs::Kind::Error,
            QStringLiteral("医事データエラー：ORCA情報に誤りがあります。\n読み込みを終了します。"),
            Dialogs::Yes);
        if (addError)
            addError(QStringLiteral("** Orca Data Format Error"));
        // A bare rethrow keeps the exception's original type for the caller.
        throw;
    }
    record = read;
    return true;
}

bool ReadOrcaName(TPQCompo& sql, int patientNo, TBL_PTINF_TYPE& record) {
    sql.ExecSQL(QStringLiteral("SELECT NAME,KANANAME,BIRTHDAY FROM TBL_PTINF WHERE PTID = ") +
                QString::number(patientNo) + QStringLiteral(" ;"));
    const std::unique_ptr<TPQResultset> rows = sql.GetResultset();
    if (!rows || rows->RecordCount() == 0)
        return false;
    rows->First();
    const TPQField* name = rows->FieldByName(QStringLiteral("NAME"));
    const TPQField* kana = rows->FieldByName(QStringLiteral("KANANAME"));
    const TPQField* birthday = rows->FieldByName(QStringLiteral("BIRTHDAY"));
    // A missing column returns false before `record` is touched.
    if (!name || !kana || !birthday)
        return false;
    // PTID comes from the argument, not the row, and the fields this query does not read keep
    // their old values.
    record.PTID = patientNo;
    record.NAME = name->AsString();
    record.KANANAME = kana->AsString();
    record.BIRTHDAY = birthday->AsString();
    return true;
}
