/*
 * Maps full-width digits, minus signs, the full-width plus and the ideographic space to ASCII,
 * then trims the text and parses it in base 10. For example "－１２" becomes "-12", giving -12, while
 * "1 2" fails.
 */
#include "index/TypedNumber.h"

bool parseTypedNumber(const QString& text, int* out) {
    QString ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            ascii += QChar(u'0' + (u - u'０'));
        else if (u == u'－' || u == u'−')
            ascii += QLatin1Char('-');
        else if (u == u'＋')
            ascii += QLatin1Char('+');
        else if (u == u'　')
            ascii += QLatin1Char(' ');
        else
            ascii += c;
    }
    bool ok = false;
    const int value = ascii.trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    *out = value;
    return true;
}
