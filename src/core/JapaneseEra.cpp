#include "core/JapaneseEra.h"

#include <array>

namespace {

// 明治 is counted from the first day of 1868, as the Japanese calendar of the workstations
// gives it; the other boundaries are the days each era began.
const std::array<JapaneseEra, 5>& eras() {
    static const std::array<JapaneseEra, 5> table{{
        {1, QStringLiteral("明治"), QStringLiteral("明"), QStringLiteral("M"), QDate(1868, 1, 1)},
        {2, QStringLiteral("大正"), QStringLiteral("大"), QStringLiteral("T"), QDate(1912, 7, 30)},
        {3, QStringLiteral("昭和"), QStringLiteral("昭"), QStringLiteral("S"), QDate(1926, 12, 25)},
        {4, QStringLiteral("平成"), QStringLiteral("平"), QStringLiteral("H"), QDate(1989, 1, 8)},
        {5, QStringLiteral("令和"), QStringLiteral("令"), QStringLiteral("R"), QDate(2019, 5, 1)},
    }};
    return table;
}

} // namespace

const JapaneseEra* eraByCode(int code) {
    for (const JapaneseEra& era : eras())
        if (era.code == code)
            return &era;
    return nullptr;
}

const JapaneseEra* eraOfDate(const QDate& date) {
    if (!date.isValid())
        return nullptr;
    const JapaneseEra* found = nullptr;
    for (const JapaneseEra& era : eras())
        if (date >= era.firstDay)
            found = &era;
    return found;
}
