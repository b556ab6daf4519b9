#pragma once
// The format kinds of slip entry fields: how a typed entry is checked and what text is drawn
// for it on the form image. Positions and lengths count code page 932 bytes, so a full-width
// character takes two.

#include <QDate>
#include <QString>
#include <QStringList>

class TItemFormat {
public:
    static constexpr int KindCount = 15;

    // Fills KindNames from the table of kinds.
    TItemFormat();

    // The 15 kind names, in kind order ("文字", "数字", ... "数字性別"); a name's index is
    // its kind number. The template designer lists them in its format drop-downs.
    QStringList KindNames;

    // True for the kinds typed as free text (0 and 1): the input method is switched on for
    // their fields.
    bool NeedsInputMethod(int kind) const;

    // True when `text` is acceptable for `kind`; `result` then holds the text to draw. On a
    // false return `result` is empty or partial and must not be used.
    bool FormatText(const QString& text, int kind, QString& result) const;

    // Half-width 0-9 . + - and full-width ０-９ ． ＋ －, in any order; the empty text passes.
    bool IsNumberText(const QString& text) const;
};

// Reads a typed date: year/month/day with "/" (four-digit year, one- or two-digit month and
// day), optionally followed by a blank and a time H:mm or H:mm:ss. Blanks around are allowed.
bool readTypedDate(const QString& text, QDate& date);
