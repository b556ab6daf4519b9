#include "indexwork/RichTextFile.h"

#include "core/Cp932.h"

#include <QSaveFile>

namespace {

void appendHex(QByteArray& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

// One character beyond ASCII (a surrogate pair counts as one).
void appendCharacter(QByteArray& out, const QString& character) {
    const QByteArray cp932 = toCp932(character);
    if (fromCp932(cp932) == character) {
        for (char byte : cp932)
            appendHex(out, static_cast<unsigned char>(byte));
        return;
    }
    // Not in code page 932: its UTF-16 units as \uN (a signed 16-bit number) with "?" for
    // readers that do not know \u.
    for (QChar unit : character)
        out += "\\u" + QByteArray::number(int(qint16(unit.unicode()))) + '?';
}

} // namespace

QByteArray richTextDocument(const QString& text) {
    // Font 0 is a Japanese Gothic face (charset 128 is Shift-JIS) and the code page is 932,
    // so readers take the \'hh bytes as code page 932.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg932\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fmodern\\fcharset128 MS Gothic;}}\r\n"
                     "\\viewkind4\\pard\\f0\\fs20 ";
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        for (qsizetype k = 0; k < line.size(); ++k) {
            const char16_t u = line[k].unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == u'\t') {
                out += "\\tab ";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u >= 0x80) {
                const qsizetype length = line[k].isHighSurrogate() && k + 1 < line.size() ? 2 : 1;
                appendCharacter(out, line.mid(k, length));
                k += length - 1;
            }
        }
        if (i + 1 < lines.size())
            out += "\\par\r\n";
    }
    out += "\\par\r\n}\r\n";
    return out;
}

bool writeRichTextFile(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(richTextDocument(text)) < 0 ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
