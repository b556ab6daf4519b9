/*
 * Checks a typed slip entry for its format kind and builds the text drawn for it. FormatText
 * dispatches on kinds 0 to 14. Date kinds read the entry with readTypedDate and take the era marks
 * from the Japanese era table. Coded era kinds read seven code page 932 bytes, and the last three
 * kinds map an integer to a name from a fixed list. The constructor copies kKindNames into
 * KindNames, so a name's index is its kind.
 */
#include "core/ItemFormat.h"

#include "core/Cp932.h"
#include "core/JapaneseEra.h"

#include <QRegularExpression>

#include <array>
#include <charconv>

namespace {

// The order must match the case numbers in FormatText.
const std::array<const char*, TItemFormat::KindCount> kKindNames{
    "文字",    "数字",    "西暦",    "西暦和暦英1", "西暦和暦和1", "西暦和暦和2", "レ",       "■",
    "和暦英1", "和暦和1", "和暦和2", "西暦曜日",    "数字曜日",    "本人家族",    "数字性別",
};

// Sunday first, as QDate::dayOfWeek() % 7 counts.
const std::array<const char*, 7> kWeekdayNames{"日曜日", "月曜日", "火曜日", "水曜日",
                                               "木曜日", "金曜日", "土曜日"};

// dayOfWeek counts Monday as 1 and Sunday as 7; 7 % 7 is 0, which selects 日曜日.
QString weekdayName(const QDate& date) {
    return QString::fromUtf8(kWeekdayNames[size_t(date.dayOfWeek() % 7)]);
}

// A whole ASCII text as a decimal integer with an optional sign; nothing else may stand in it.
bool readInteger(const QByteArray& bytes, int& value) {
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars accepts a '-' but no '+', so a lone leading '+' is skipped: "+07" reads 7. "+-5"
    // keeps its '+' and fails, and so does a lone "+".
    if (last - first > 1 && first[0] == '+' && first[1] != '-')
        ++first;
    if (first == last)
        return false;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

bool readInteger(const QString& text, int& value) {
    // Going through code page 932 turns full-width digits into two-byte sequences, which
    // from_chars refuses.
    return readInteger(toCp932(text), value);
}

QString twoDigits(int n) {
    // Pads to two digits: 5 becomes "05".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Kinds 3 to 5: the era mark, then the year within the era, the month and the day, each two
// digits. A date before the first era has no mark: the result is empty and the entry passes.
bool formatEraDate(const QString& text, int kind, QString& result) {
    QDate date;
    if (!readTypedDate(text, date))
        return false;
    const JapaneseEra* era = eraOfDate(date);
    if (!era)
        return true;
    const QString yy = twoDigits(era->yearOf(date));
    const QString mm = twoDigits(date.month());
    const QString dd = twoDigits(date.day());
    // Kind 3 gives the era letter and yy/mm/dd; kinds 4 and 5 give the era's character or name,
    // with 年, 月 and 日 spelled out.
    if (kind == 3)
        result = era->letter + yy + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    else
        result = (kind == 4 ? era->character : era->name) + QLatin1Char(' ') + yy +
                 QStringLiteral("年 ") + mm + QStringLiteral(" 月 ") + dd + QStringLiteral(" 日");
    return true;
}

// Kinds 8 to 10: exactly 7 bytes, E YY MM DD, E the era digit.
bool formatCodedEraDate(const QString& text, int kind, QString& result) {
    // A full-width character takes two bytes, so it either changes the length or fails the digit
    // reads.
    const QByteArray bytes = toCp932(text);
    if (bytes.size() != 7)
        return false;
    // The first byte must be an ASCII digit naming a known era code; anything else fails.
    const JapaneseEra* era =
        bytes[0] >= '0' && bytes[0] <= '9' ? eraByCode(bytes[0] - '0') : nullptr;
    if (!era)
        return false;
    // The era mark is set before the numbers are read, so a later false return leaves a partial
    // result.
    result = kind == 8 ? era->letter : kind == 9 ? era->character : era->name;
    int year = 0, month = 0, day = 0;
    // "3120304" gives era code 3, year 12, month 3 and day 4, drawn as the era mark followed by
    // "12年3月4日".
    if (!readInteger(bytes.mid(1, 2), year) || !readInteger(bytes.mid(3, 2), month) ||
        !readInteger(bytes.mid(5, 2), day))
        return false;
    // Only upper bounds: 3000000 is a valid entry and prints S0年0月0日.
    if (year >= 65 || month >= 13 || day >= 32)
        return false;
    result += QString::number(year) + QStringLiteral("年") + QString::number(month) +
              QStringLiteral("月") + QString::number(day) + QStringLiteral("日");
    return true;
}

// Kinds 12 to 14: an integer that picks one of `names`, counted from `first`.
bool pickByNumber(const QString& text, int first, std::initializer_list<const char*> names,
                  QString& result) {
    int n = 0;
    // For kind 13 (first 0, two names) only 0 and 1 pass; "2" fails the upper bound.
    if (!readInteger(text, n) || n < first || n >= first + int(names.size()))
        return false;
    result = QString::fromUtf8(names.begin()[n - first]);
    return true;
}

} // namespace

TItemFormat::TItemFormat() {
    for (const char* name : kKindNames)
        KindNames << QString::fromUtf8(name);
}

bool TItemFormat::NeedsInputMethod(int kind) const {
    // Only the free text kinds 0 and 1 return true.
    return kind == 0 || kind == 1;
}

bool TItemFormat::FormatText(const QString& text, int kind, QString& result) const {
    // Cleared first, so every failure path leaves an empty or partial result.
    result.clear();
    QDate date;
    switch (kind) {
    case 0:
        result = text;
        return true;
    case 1:
        result = text;
        // The text is kept as typed, full-width digits included; only the check decides.
        return IsNumberText(text);
    case 2:
        result = text;
        return readTypedDate(text, date);
    case 3:
    case 4:
    case 5:
        return formatEraDate(text, kind, result);
    case 6:
        // Only a leading '1' marks the box; any other text, the empty one included, draws a
        // full-width blank (kind 6) or an empty box (kind 7).
        result = text.startsWith(QLatin1Char('1')) ? QStringLiteral("レ") : QStringLiteral("　");
        return true;
    case 7:
        result = text.startsWith(QLatin1Char('1')) ? QStringLiteral("■") : QStringLiteral("□");
        return true;
    case 8:
    case 9:
    case 10:
        return formatCodedEraDate(text, kind, result);
    case 11:
        if (!readTypedDate(text, date))
            return false;
        result = weekdayName(date);
        return true;
    case 12:
        return pickByNumber(text, 1,
                            {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"},
                            result);
    case 13:
        return pickByNumber(text, 0, {"本人", "家族"}, result);
    case 14:
        return pickByNumber(text, 0, {"男", "女", "男性", "女性"}, result);
    default:
        return false;
    }
}

bool TItemFormat::IsNumberText(const QString& text) const {
    // Built once: the code page 932 bytes of the 13 full-width characters, two bytes each.
    static const QByteArray fullWidth = toCp932(QStringLiteral("０１２３４５６７８９．＋－"));
    const QByteArray bytes = toCp932(text);
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
            ++i;
            continue;
        }
        // A byte that is not a half-width number character must start a two-byte pair; a single
        // trailing byte fails.
        if (i + 1 >= bytes.size())
            return false;
        bool found = false;
        // Pairs are compared at even offsets of the table only, so a match never straddles two of
        // its characters.
        for (qsizetype k = 0; k + 1 < fullWidth.size() && !found; k += 2)
            found = bytes[i] == fullWidth[k] && bytes[i + 1] == fullWidth[k + 1];
        if (!found)
            return false;
        i += 2;
    }
    return true;
}

bool readTypedDate(const QString& text, QDate& date) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})/(\d{1,2})/(\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    // \d would take digits of every script; only ASCII digits make a date.
    for (QChar c : text)
        if (c.isDigit() && c.unicode() > 0x7F)
            return false;
    // The time groups count only when a time was typed; the seconds group may still be empty and
    // then reads as 0.
    if (m.lastCapturedIndex() >= 5) {
        const int hour = m.captured(4).toInt();
        const int minute = m.captured(5).toInt();
        const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
        if (hour > 23 || minute > 59 || second > 59)
            return false;
    }
    // QDate refuses dates that do not exist, such as month 13 or day 30 of month 2, so those
    // entries fail here.
    const QDate read(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!read.isValid())
        return false;
    // `date` is written only on success; the time is checked but not kept.
    date = read;
    return true;
}
