/*
 * Replaces full-width digits with ASCII digits; typedNumber converts them, trims blanks and parses
 * base 10, giving nothing whenever toInt fails.
 */
#include "core/HalfWidthDigits.h"

QString halfWidthDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    return out;
}

std::optional<int> typedNumber(const QString& text) {
    bool ok = false;
    const int value = halfWidthDigits(text).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}
