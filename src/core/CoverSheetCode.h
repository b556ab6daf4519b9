#pragma once
// The text of a patient's cover sheet code: "TF-PATIENT:<HPCode>:<number>". The HPCode names
// the installation that printed the sheet, so a sheet of another site is told apart.

#include <QString>

#include <optional>

QString coverSheetCode(const QString& hpCode, int patientNo);

// The patient number of a code printed by the installation `hpCode`; nothing for a code of
// another installation or a text that is no cover sheet code.
std::optional<int> coverSheetPatient(const QString& code, const QString& hpCode);
