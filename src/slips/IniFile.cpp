#include "slips/IniFile.h"

#include "core/Cp932.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && isBlank(bytes[first]))
        ++first;
    while (last > first && isBlank(bytes[last - 1]))
        --last;
    return bytes.mid(first, last - first);
}

// Names compare without regard to ASCII case only: a double-byte character's trail byte may
// be a letter and must stay as it is.
QByteArray nameKey(const QByteArray& name) {
    QByteArray key = trimBlanks(name);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (isCp932LeadByte(c) && i + 1 < key.size())
            ++i;
        else if (c >= 'A' && c <= 'Z')
            key[i] = char(c - 'A' + 'a');
    }
    return key;
}

// A "[name]" line opens a section; text after the "]" does not count.
bool isSectionHeader(const QByteArray& line) {
    const QByteArray trimmed = trimBlanks(line);
    return trimmed.startsWith('[') && trimmed.indexOf(']') > 0;
}

QByteArray sectionName(const QByteArray& header) {
    const QByteArray trimmed = trimBlanks(header);
    return trimmed.mid(1, trimmed.indexOf(']') - 1);
}

} // namespace

bool TIniFile::load(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        parse({});
        return true;
    }
    if (QFileInfo(path).size() > MaxFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize || file.error() != QFileDevice::NoError)
        return false;
    parse(bytes);
    return true;
}

bool TIniFile::save(const QString& path) const {
    return writeWholeFile(path, serialize());
}

void TIniFile::parse(const QByteArray& bytes) {
    sections_.clear();
    sections_.append(Section{});
    // Editors that save as UTF-8 may put a byte-order mark first; it is no part of the first
    // line, which would otherwise not read as a section header.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray text = bytes.mid(start, end - start);
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
        if (isSectionHeader(text)) {
            sections_.append(Section{text, {}, true});
            continue;
        }
        const qsizetype equals = text.indexOf('=');
        sections_.last().lines.append(
            Line{text, equals > 0 ? nameKey(text.left(equals)) : QByteArray()});
    }
    reindex();
}

void TIniFile::reindex() {
    index_.clear();
    for (qsizetype i = 1; i < sections_.size(); ++i) {
        const QByteArray key = nameKey(sectionName(sections_[i].header));
        if (!index_.contains(key))
            index_.insert(key, i);
    }
}

QByteArray TIniFile::serialize() const {
    QByteArray out;
    for (const Section& section : sections_) {
        if (section.hasHeader) {
            out += section.header;
            out += "\r\n";
        }
        for (const Line& line : section.lines) {
            out += line.text;
            out += "\r\n";
        }
    }
    return out;
}

bool TIniFile::hasSection(const QString& section) const {
    return index_.contains(nameKey(toCp932(section)));
}

const QByteArray* TIniFile::find(const QString& section, const QString& key) const {
    const auto at = index_.constFind(nameKey(toCp932(section)));
    if (at == index_.constEnd())
        return nullptr;
    const QByteArray wanted = nameKey(toCp932(key));
    for (const Line& line : sections_[*at].lines)
        if (!line.key.isEmpty() && line.key == wanted)
            return &line.text;
    return nullptr;
}

QString TIniFile::readString(const QString& section, const QString& key,
                             const QString& fallback) const {
    const QByteArray* line = find(section, key);
    if (!line)
        return fallback;
    return fromCp932(trimBlanks(line->mid(line->indexOf('=') + 1)));
}

int TIniFile::readInteger(const QString& section, const QString& key, int fallback) const {
    const QByteArray* line = find(section, key);
    if (!line)
        return fallback;
    const QByteArray value = trimBlanks(line->mid(line->indexOf('=') + 1));
    const char* first = value.constData();
    const char* last = first + value.size();
    if (last - first > 1 && *first == '+' && first[1] != '-')
        ++first;
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (first == last || error != std::errc() || end != last)
        return fallback;
    return number;
}

bool TIniFile::readBool(const QString& section, const QString& key, bool fallback) const {
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

TIniFile::Section& TIniFile::sectionFor(const QString& section) {
    const QByteArray name = toCp932(section);
    const auto at = index_.constFind(nameKey(name));
    if (at != index_.constEnd())
        return sections_[*at];
    // One blank line before each section but the first.
    Section& previous = sections_.last();
    const bool fileEmpty = sections_.size() == 1 && previous.lines.isEmpty();
    if (!fileEmpty &&
        (previous.lines.isEmpty() || !trimBlanks(previous.lines.last().text).isEmpty()))
        previous.lines.append(Line{});
    sections_.append(Section{'[' + name + ']', {}, true});
    index_.insert(nameKey(name), sections_.size() - 1);
    return sections_.last();
}

void TIniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray keyBytes = toCp932(key);
    const Line line{keyBytes + '=' + toCp932(flat), nameKey(keyBytes)};
    Section& target = sectionFor(section);
    for (Line& existing : target.lines) {
        if (!existing.key.isEmpty() && existing.key == line.key) {
            existing = line;
            return;
        }
    }
    // After the section's last line that is not blank, so the blank line before the next
    // section stays before it.
    qsizetype at = target.lines.size();
    while (at > 0 && trimBlanks(target.lines[at - 1].text).isEmpty())
        --at;
    target.lines.insert(at, line);
}

void TIniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void TIniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
