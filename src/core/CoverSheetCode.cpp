/*
 * Builds and reads the cover sheet code text. Reading checks the prefix, the installation code
 * between the prefix and the last colon, and one to eight ASCII digits after it.
 */
#include "core/CoverSheetCode.h"

namespace {

// The prefix ends in the colon that separates it from the HPCode.
const QString prefix = QStringLiteral("TF-PATIENT:");

} // namespace

QString coverSheetCode(const QString& hpCode, int patientNo) {
    return prefix + hpCode + QLatin1Char(':') + QString::number(patientNo);
}

std::optional<int> coverSheetPatient(const QString& code, const QString& hpCode) {
    if (!code.startsWith(prefix))
        return std::nullopt;
    // The number follows the last colon, so an HPCode holding a colon still reads.
    const qsizetype colon = code.lastIndexOf(QLatin1Char(':'));
    // When the last colon is the prefix's own (index 10), the code holds no number and is refused.
    // With hpCode "H:01", the text "TF-PATIENT:H:01:123" reads as 123.
    if (colon < prefix.size() || code.mid(prefix.size(), colon - prefix.size()) != hpCode)
        return std::nullopt;
    const QString digits = code.mid(colon + 1);
    // At most eight digits keeps the value below 100000000, well inside an int; leading zeros
    // pass, so "007" reads as 7.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toInt();
}
