#include "indexwork/RichTextFile.h"

#include <QSaveFile>

QByteArray richTextDocument(const QString& text) {
    // Font 0 is a Japanese Gothic face (charset 128 is Shift-JIS); readers without it pick
    // their own, the \u escapes carry the characters either way.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg932\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fmodern\\fcharset128 MS Gothic;}}\r\n"
                     "\\viewkind4\\pard\\f0\\fs20 ";
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (QChar c : lines[i]) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == u'\r') {
                continue;
            } else if (u == u'\t') {
                out += "\\tab ";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u >= 0x80) {
                // \uN takes a signed 16-bit number; characters beyond the BMP go as their two
                // surrogates, as RTF writers do.
                out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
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
