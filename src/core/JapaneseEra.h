#pragma once
// The Japanese imperial eras that slips print: their names, characters and letters, the
// coded era digit of a typed era date, and the era of a Gregorian date.

#include <QDate>
#include <QString>

struct JapaneseEra {
    int code;          // the era digit of a coded era date: 1 明治 to 5 令和
    QString name;      // "昭和"
    QString character; // "昭", the first character of the name
    QString letter;    // "S"
    QDate firstDay;    // the first day of the era in the Gregorian calendar
    // The year within the era of a date on or after firstDay (the first year is 1).
    int yearOf(const QDate& date) const { return date.year() - firstDay.year() + 1; }
};

// The era of a coded era digit, or nullptr for a digit that names none.
const JapaneseEra* eraByCode(int code);

// The era in which `date` lies, or nullptr for a date before 明治 (or an invalid date).
const JapaneseEra* eraOfDate(const QDate& date);
