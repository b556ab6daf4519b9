#include "index/IndexText.h"

#include "core/Cp932.h"

namespace {

// Most index texts (dates, paths, file names, postcodes, telephone numbers) are plain ASCII,
// which code page 932 holds unchanged; they skip the general conversion, which costs far more
// per call. Reading 50,000 result rows spends most of its time here.
bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QString decodeIndexText(QByteArrayView bytes) {
    return isAscii(bytes) ? QString::fromLatin1(bytes) : fromCp932(bytes.toByteArray());
}

QByteArray encodeIndexText(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return toCp932(text);
    return text.toLatin1();
}

QByteArray columnBytes(IndexColumn column, const QString& text) {
    const int limit = columnByteLimit(column);
    return limit > 0 ? cutToBytes(encodeIndexText(text), limit) : encodeIndexText(text);
}
