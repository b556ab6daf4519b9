#include "slips/IniFile.h"

#include "core/Cp932.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cstring>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The loops below walk raw pointers: a template is read and saved as a whole, 1,500 lines
// at a time, and checked element access costs more than the work itself.
QByteArrayView trimBlanks(QByteArrayView bytes) {
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    while (first < last && isBlank(*first))
        ++first;
    while (last > first && isBlank(last[-1]))
        --last;
    return QByteArrayView(first, last - first);
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Names compare without regard to ASCII case only: a double-byte character's trail byte may
// be a letter and must stay as it is. The hash folds the same way, so equal names hash alike.
size_t foldedHash(QByteArrayView name) {
    size_t hash = 14695981039346656037ULL;
    const char* c = name.data();
    const char* const end = c + name.size();
    for (; c < end; ++c) {
        if (isCp932LeadByte(static_cast<unsigned char>(*c)) && c + 1 < end) {
            hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
            ++c;
            hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
        } else {
            hash = (hash ^ static_cast<unsigned char>(lowerAscii(*c))) * 1099511628211ULL;
        }
    }
    return hash;
}

bool foldedEqual(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    const char* const end = x + a.size();
    for (; x < end; ++x, ++y) {
        if (isCp932LeadByte(static_cast<unsigned char>(*x)) && x + 1 < end) {
            if (x[0] != y[0] || x[1] != y[1])
                return false;
            ++x;
            ++y;
        } else if (lowerAscii(*x) != lowerAscii(*y)) {
            return false;
        }
    }
    return true;
}

template <typename Line> QByteArrayView keyName(const Line& line) {
    return trimBlanks(QByteArrayView(line.text).first(line.equals));
}

// The first of several entries of one hash stays.
void addFirst(QHash<size_t, qsizetype>& hash, size_t key, qsizetype value) {
    if (!hash.contains(key))
        hash.insert(key, value);
}

// A "[name]" line opens a section; text after the "]" does not count.
bool isSectionHeader(QByteArrayView line) {
    const QByteArrayView trimmed = trimBlanks(line);
    return trimmed.startsWith('[') && trimmed.indexOf(']') > 0;
}

QByteArrayView sectionName(QByteArrayView header) {
    const QByteArrayView trimmed = trimBlanks(header);
    return trimBlanks(trimmed.sliced(1, trimmed.indexOf(']') - 1));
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
    // The lines are views of source_: it must own its bytes, whatever the caller holds.
    source_ = bytes;
    source_.detach();
    sections_.clear();
    sections_.append(Section{});
    index_.clear();
    lastFound_ = -1;
    // Editors that save as UTF-8 may put a byte-order mark first; it is no part of the first
    // line, which would otherwise not read as a section header.
    const char* start = source_.constData() + (source_.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    const char* const stop = source_.constData() + source_.size();
    // Lines end at CR LF, LF or CR. The next LF is kept, so a file of CR line ends is still
    // read in one pass.
    const char* nextLf = start;
    while (start < stop) {
        if (nextLf < start || (nextLf == start && *nextLf != '\n')) {
            nextLf = static_cast<const char*>(std::memchr(start, '\n', size_t(stop - start)));
            if (!nextLf)
                nextLf = stop;
        }
        const char* end =
            static_cast<const char*>(std::memchr(start, '\r', size_t(nextLf - start)));
        if (!end)
            end = nextLf;
        const QByteArray text = QByteArray::fromRawData(start, end - start);
        if (end < stop && *end == '\r' && end + 1 < stop && end[1] == '\n')
            ++end;
        start = end + 1;
        if (isSectionHeader(text)) {
            sections_.append(Section{text, {}, {}, true});
            addFirst(index_, foldedHash(sectionName(text)), sections_.size() - 1);
            continue;
        }
        const qsizetype equals = text.indexOf('=');
        const QByteArrayView name =
            equals > 0 ? trimBlanks(QByteArrayView(text).first(equals)) : QByteArrayView();
        addLine(sections_.last(), sections_.last().lines.size(),
                name.isEmpty() ? Line{text} : Line{text, equals, foldedHash(name)});
    }
}

QByteArray TIniFile::serialize() const {
    qsizetype size = 0;
    for (const Section& section : sections_) {
        size += section.hasHeader ? section.header.size() + 2 : 0;
        for (const Line& line : section.lines)
            size += line.text.size() + 2;
    }
    QByteArray out;
    out.reserve(size);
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

const TIniFile::Section* TIniFile::findSection(QByteArrayView section) const {
    // Keys are read and written section by section: the section found last is asked again.
    if (lastFound_ >= 0 && QByteArrayView(lastFoundName_) == section)
        return &sections_[lastFound_];
    const QByteArrayView name = trimBlanks(section);
    const auto first = index_.constFind(foldedHash(name));
    if (first == index_.cend())
        return nullptr;
    for (qsizetype i = *first; i < sections_.size(); ++i) {
        if (sections_[i].hasHeader && foldedEqual(sectionName(sections_[i].header), name)) {
            lastFoundName_ = section.toByteArray();
            lastFound_ = i;
            return &sections_[i];
        }
    }
    return nullptr;
}

bool TIniFile::hasSection(QByteArrayView section) const {
    return findSection(section) != nullptr;
}

qsizetype TIniFile::findKey(const Section& section, QByteArrayView key) {
    const QByteArrayView name = trimBlanks(key);
    const size_t hash = foldedHash(name);
    qsizetype from = 0;
    if (section.lines.size() > SmallSection) {
        const auto first = section.keys.constFind(hash);
        if (first == section.keys.cend())
            return -1;
        from = *first;
    }
    const Line* const lines = section.lines.constData();
    for (qsizetype i = from; i < section.lines.size(); ++i)
        if (lines[i].hash == hash && lines[i].equals > 0 && foldedEqual(keyName(lines[i]), name))
            return i;
    return -1;
}

// Inserts a line at `at`; the lines after it hold no key (blank lines before the next
// section), so no key's line number changes.
void TIniFile::addLine(Section& section, qsizetype at, const Line& line) {
    section.lines.insert(at, line);
    if (section.lines.size() <= SmallSection)
        return;
    if (section.lines.size() == SmallSection + 1) {
        for (qsizetype i = 0; i < section.lines.size(); ++i)
            if (section.lines[i].equals > 0)
                addFirst(section.keys, section.lines[i].hash, i);
    } else if (line.equals > 0) {
        addFirst(section.keys, line.hash, at);
    }
}

const QByteArray* TIniFile::find(QByteArrayView section, QByteArrayView key) const {
    const Section* found = findSection(section);
    if (!found)
        return nullptr;
    const qsizetype line = findKey(*found, key);
    return line < 0 ? nullptr : &found->lines[line].text;
}

namespace {

QByteArrayView valueOf(const QByteArray& line) {
    return trimBlanks(QByteArrayView(line).sliced(line.indexOf('=') + 1));
}

} // namespace

QString TIniFile::readString(QByteArrayView section, QByteArrayView key,
                             const QString& fallback) const {
    const QByteArray* line = find(section, key);
    if (!line)
        return fallback;
    return fromCp932(valueOf(*line).toByteArray());
}

int TIniFile::readInteger(QByteArrayView section, QByteArrayView key, int fallback) const {
    const QByteArray* line = find(section, key);
    if (!line)
        return fallback;
    const QByteArrayView value = valueOf(*line);
    const char* first = value.data();
    const char* last = first + value.size();
    if (last - first > 1 && *first == '+' && first[1] != '-')
        ++first;
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (first == last || error != std::errc() || end != last)
        return fallback;
    return number;
}

bool TIniFile::readBool(QByteArrayView section, QByteArrayView key, bool fallback) const {
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

TIniFile::Section& TIniFile::sectionFor(QByteArrayView section) {
    if (const Section* found = findSection(section))
        return sections_[found - sections_.constData()];
    // One blank line before each section but the first.
    Section& previous = sections_.last();
    const bool fileEmpty = sections_.size() == 1 && previous.lines.isEmpty();
    if (!fileEmpty &&
        (previous.lines.isEmpty() || !trimBlanks(previous.lines.last().text).isEmpty()))
        addLine(previous, previous.lines.size(), Line{});
    QByteArray header;
    header.reserve(section.size() + 2);
    header.append('[').append(section).append(']');
    sections_.append(Section{header, {}, {}, true});
    addFirst(index_, foldedHash(trimBlanks(section)), sections_.size() - 1);
    return sections_.last();
}

void TIniFile::writeValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    Section& target = sectionFor(section);
    if (const qsizetype found = findKey(target, key); found >= 0) {
        Line& existing = target.lines[found];
        const QByteArrayView text(existing.text);
        // A line that already reads so stays as it is: saving an unchanged template copies
        // nothing.
        if (text.size() == key.size() + 1 + value.size() && text.startsWith(key) &&
            text[key.size()] == '=' && text.endsWith(value))
            return;
        QByteArray line;
        line.reserve(key.size() + 1 + value.size());
        line.append(key).append('=').append(value);
        existing = Line{line, key.size(), existing.hash};
        return;
    }
    // After the section's last line that is not blank, so the blank line before the next
    // section stays before it. The blank lines after it hold no key, so no key's line moves.
    qsizetype at = target.lines.size();
    while (at > 0 && trimBlanks(target.lines[at - 1].text).isEmpty())
        --at;
    QByteArray line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append('=').append(value);
    addLine(target, at, Line{line, key.size(), foldedHash(trimBlanks(key))});
}

void TIniFile::writeString(QByteArrayView section, QByteArrayView key, const QString& value) {
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
        QString flat = value;
        flat.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        writeValue(section, key, toCp932(flat));
        return;
    }
    writeValue(section, key, toCp932(value));
}

void TIniFile::writeInteger(QByteArrayView section, QByteArrayView key, int value) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    writeValue(section, key, QByteArrayView(digits, end - digits));
}

void TIniFile::writeBool(QByteArrayView section, QByteArrayView key, bool value) {
    writeValue(section, key, value ? "1" : "0");
}
