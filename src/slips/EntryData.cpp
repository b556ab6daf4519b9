/*
 * Reads and writes a slip's entry data as text in code page 932. Each used item with lines gets a
 * header "/n:name", followed by numbered lines "%i:text", each ending in CR LF. entryDataBytes
 * builds the bytes and WriteEntryData writes them whole. ReadEntryData reads a size-limited file,
 * and parseEntryData walks its lines, checking each header against the slip template and
 * collecting the lines that follow into that item's field. Parsing stops at the first bad line and
 * reports it with its text, and ok is set only after every line has passed.
 */
#include "slips/EntryData.h"

#include "core/Cp932.h"
#include "core/PathString.h"
#include "core/WholeFile.h"

#include <QFile>

#include <charconv>

namespace {

// Leading and trailing blanks and control characters, as the old workstations trimmed them.
QByteArray trimmed(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    // Bytes 0 to 32 count as blank, which covers spaces, tabs, CR, LF and other control codes.
    while (first < last && static_cast<unsigned char>(bytes[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(bytes[last - 1]) <= ' ')
        --last;
    return bytes.mid(first, last - first);
}

bool readInteger(const QByteArray& text, int& value) {
    const QByteArray digits = trimmed(text);
    const char* first = digits.constData();
    const char* last = first + digits.size();
    // from_chars does not accept a leading '+', so it is skipped here. "+-5" keeps its '+' and
    // fails.
    if (last - first > 1 && *first == '+' && first[1] != '-')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Empty text and trailing characters both fail: " 12 " reads as 12, but "12a" does not.
    return first != last && error == std::errc() && end == last;
}

QByteArray itemKey(const QString& itemName) {
    // Item names are compared as trimmed code page 932 bytes, the same form the writer puts in
    // headers.
    return trimmed(toCp932(itemName));
}

// The lines of a file: CR LF, LF and a lone CR each end a line.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.append(bytes.mid(start, end - start));
        // CR LF counts as one line end. "a\r\nb" gives "a" and "b", and "a\r\rb" gives "a", "" and
        // "b". A final line end adds no empty line.
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

QStringList fieldLines(const QString& text) {
    // Empty text gives no lines rather than one empty line. A single trailing newline adds none,
    // so "a\nb\n" gives two lines.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString EntryDataFolder(const TPathString& folderRule, int patientNo) {
    // Works on a copy, so the caller's rule keeps its own number.
    TPathString rule(folderRule);
    rule.SetNumber(patientNo);
    return toNativePath(rule.FullFolder());
}

QString EntryDataPath(const TPathString& folderRule, int patientNo, const QString& name) {
    return EntryDataFolder(folderRule, patientNo) + QLatin1Char('/') + name +
           QStringLiteral(".dat");
}

QByteArray entryDataBytes(const TSlipTemplate& slip, const TSlipFieldLines& fields) {
    QByteArray out;
    // Item numbers are 1-based in the file and 0-based in the arrays.
    for (int n = 1; n <= SlipItemCount; ++n) {
        const TSlipItem& item = slip.Items[size_t(n - 1)];
        const QStringList& lines = fields[size_t(n - 1)];
        // Unused items and empty fields write nothing, so reading the file back leaves those
        // fields unset.
        if (!item.Use || lines.isEmpty())
            continue;
        out += '/' + QByteArray::number(n) + ':' + itemKey(item.ItemName) + "\r\n";
        for (qsizetype i = 0; i < lines.size(); ++i)
            out += '%' + QByteArray::number(i + 1) + ':' + toCp932(lines[i]) + "\r\n";
    }
    return out;
}

bool WriteEntryData(const QString& path, const TSlipTemplate& slip, const TSlipFieldLines& fields) {
    return writeWholeFile(path, entryDataBytes(slip, fields));
}

TEntryDataRead parseEntryData(const QByteArray& bytes, const TSlipTemplate& slip) {
    TEntryDataRead read;
    int current = 0; // the item whose lines follow; 0 before the first item header
    for (const QByteArray& line : splitLines(bytes)) {
        const char kind = line.isEmpty() ? '\0' : line[0];
        // Lines that do not start with '/' or '%' are skipped, blank lines included.
        if (kind != '/' && kind != '%')
            continue;
        // fail records the message and the offending line and returns with ok still false; fields
        // parsed before it stay filled.
        const auto fail = [&](const char* message) {
            read.error = QString::fromUtf8(message);
            read.errorLine = fromCp932(line);
            return read;
        };
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return fail("Data Read Error -> Delimiter : ");
        int number = 0;
        // The number is the text between the marker and the first colon.
        const bool isNumber = readInteger(line.mid(1, colon - 1), number);
        // The text after the colon is cut to 255 bytes by cutToBytes, then trimmed.
        const QByteArray text = trimmed(cutToBytes(line.mid(colon + 1), 255));
        if (kind == '/') {
            if (!isNumber)
                return fail("Data Read Error -> 項番");
            if (number < 1 || number > SlipItemCount)
                return fail("Data Read Error ->  項番");
            if (text.isEmpty())
                return fail("Data Read Error ->  項目");
            // The name must match the template's item at that number, so a file whose names differ
            // from the template is refused.
            if (text != itemKey(slip.Items[size_t(number - 1)].ItemName))
                return fail("Data Read Error -> 項番と項目アンマッチ");
            current = number;
            // An item whose header appears again starts empty, dropping the lines read under its
            // earlier header.
            read.fields[size_t(number - 1)] = QStringList();
        } else {
            if (!isNumber)
                return fail("Data Read Error -> 行番号");
            // A line before any item header has no field to go to.
            if (current == 0)
                return fail("Data Read Error -> 項番");
            // Lines are appended in file order; their numbers play no part in placement.
            read.fields[size_t(current - 1)]->append(fromCp932(text));
        }
    }
    read.ok = true;
    return read;
}

TEntryDataRead ReadEntryData(const QString& path, const TSlipTemplate& slip) {
    QFile file(path);
    // A file over MaxEntryDataFileSize is refused before reading. One byte more is requested, so a
    // file that grew after the size check is still caught.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxEntryDataFileSize)
        return {};
    const QByteArray bytes = file.read(MaxEntryDataFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxEntryDataFileSize)
        return {};
    return parseEntryData(bytes, slip);
}
