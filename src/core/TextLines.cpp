/*
 * Splits files into lines at CR LF, LF or a lone CR, either as bytes or converted from code page
 * 932. Line lists are written back with CR LF after each line, through writeWholeFile, which
 * replaces the file whole.
 */
#include "core/TextLines.h"

#include "core/Cp932.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// An empty input gives no lines, and a break at the very end adds no empty line; blank lines
// inside stay as empty entries.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // CR and LF never occur as the trail byte of a double-byte character, so splitting the
    // bytes before conversion is safe.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << bytes.mid(start);
    return lines;
}

} // namespace

QStringList splitCp932Lines(const QByteArray& bytes) {
    QStringList lines;
    for (const QByteArray& line : splitLines(bytes))
        lines << fromCp932(line);
    return lines;
}

QStringList readCp932Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return splitCp932Lines(file.readAll());
}

bool writeCp932Lines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toCp932(line) + "\r\n";
    return writeWholeFile(path, bytes);
}

QList<QByteArray> readRawLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return splitLines(file.readAll());
}

bool writeRawLines(const QString& path, const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return writeWholeFile(path, bytes);
}

// Code page 932 is used when every line converts to text and back to the same bytes. Otherwise
// each line is tried as UTF-8, and one invalid line sends the whole list back to the code page 932
// texts, so a list never mixes the two encodings.
QStringList presetLineTexts(const QList<QByteArray>& lines) {
    QStringList cp932;
    bool exact = true;
    for (const QByteArray& line : lines) {
        cp932 << fromCp932(line);
        exact = exact && toCp932(cp932.constLast()) == line;
    }
    if (exact)
        return cp932;
    QStringList utf8;
    for (const QByteArray& line : lines) {
        // A fresh stateless decoder for each line means an error is seen line by line and no
        // partial sequence carries over into the next line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        utf8 << decoder(line);
        if (decoder.hasError())
            return cp932;
    }
    return utf8;
}
