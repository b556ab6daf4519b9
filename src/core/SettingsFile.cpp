/*
 * Reads and writes a registry export text that holds the settings key. The bytes are decoded
 * (UTF-16LE or UTF-8 when a byte order mark says so, else code page 932) and split into lines. The
 * header must be REGEDIT4 or the version 5 one, and the lines under the key named key_ become a
 * list of named values. The lines of every other key are kept verbatim in otherKeys_, so that
 * serialize can write them back after the settings key. Names are matched without regard to case,
 * and setValue keeps each name once. serialize writes the older header in code page 932 when every
 * text round-trips through it, else the newer header in UTF-16LE.
 */
#include "core/SettingsFile.h"

#include "core/Cp932.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// parse accepts both headers; serialize writes the first for a code page 932 file and the second
// for a UTF-16LE one.
const QString kRegedit4 = QStringLiteral("REGEDIT4");
const QString kRegedit5 = QStringLiteral("Windows Registry Editor Version 5.00");

// A byte order mark, when present, picks the encoding and is dropped from the text.
QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return fromCp932(bytes);
}

// A line ends at CR LF, LF or a lone CR, so "a\r\n\r\nb" gives "a", "" and "b"; a break at the
// very end adds no empty line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// Reads the quoted string that starts at text[pos] == '"'. Returns the index just after the
// closing quote, or -1 when there is none. Only \\ and \" are escapes; any other backslash
// stands for itself.
qsizetype readQuoted(const QString& text, qsizetype pos, QString* out) {
    // For example, the text "a\\b\"c\d" with its quotes gives a\b"c\d: the first two backslashes
    // escape, and the one before d stands for itself.
    out->clear();
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            return i + 1;
        if (c == QLatin1Char('\\') && i + 1 < text.size() &&
            (text.at(i + 1) == QLatin1Char('\\') || text.at(i + 1) == QLatin1Char('"'))) {
            *out += text.at(++i);
            continue;
        }
        *out += c;
    }
    // Without a closing quote the caller gives up on the text: a name line is skipped, and data is
    // kept only as raw.
    return -1;
}

// The reverse of readQuoted, so a written text reads back the same, line breaks aside: a\b"c
// becomes "a\\b\"c".
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        // A line break cannot stand inside a quoted value of this format; no setting holds one
        // on purpose, so it is kept as a blank rather than breaking the file.
        out += (c == QLatin1Char('\r') || c == QLatin1Char('\n')) ? QLatin1Char(' ') : c;
    }
    return out + QLatin1Char('"');
}

// serialize uses this round trip to decide whether the whole file can stay in code page 932.
bool holdsInCp932(const QString& text) {
    return fromCp932(toCp932(text)) == text;
}

// Takes one to eight hex digits with no sign or prefix. The unsigned value is cast to qint32, so
// "50" gives 80 and "ffffffff" gives -1. An empty field or more than eight digits gives none.
std::optional<qint32> parseDword(const QString& digits) {
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    for (const QChar c : digits)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return std::nullopt;
    return static_cast<qint32>(digits.toUInt(nullptr, 16));
}

// hex: and forms such as hex(7): all count as binary data, whose lines may run on with a
// backslash.
bool isRawBinary(const QString& data) {
    return data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive);
}

// A raw value as it may stand on one line: a binary value that ended in a blank or a
// backslash would read back otherwise, or run on into the next value.
QString writableRaw(QString raw) {
    raw = raw.trimmed();
    // For example, "hex:01,02,\" is written as "hex:01,02,".
    if (isRawBinary(raw)) {
        while (raw.endsWith(QLatin1Char('\\')))
            raw = raw.chopped(1).trimmed();
    }
    return raw;
}

// Every value keeps its data as raw. Only a whole quoted string (nothing but blanks after the
// closing quote) becomes Text, and only dword: with a valid field becomes Number. Anything else is
// later written back from raw.
SettingsFile::Value parseData(const QString& name, const QString& data) {
    SettingsFile::Value value;
    value.name = name;
    value.raw = data;
    if (data.startsWith(QLatin1Char('"'))) {
        QString text;
        const qsizetype end = readQuoted(data, 0, &text);
        if (end >= 0 && data.mid(end).trimmed().isEmpty()) {
            value.type = SettingsFile::Type::Text;
            value.text = text;
        }
    } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        // The prefix matches in any case, and blanks around the digits are trimmed before
        // parseDword.
        if (const auto n = parseDword(data.mid(6).trimmed())) {
            value.type = SettingsFile::Type::Number;
            value.number = *n;
        }
    }
    return value;
}

} // namespace

// The registry path of the settings key, compared with a section header without regard to case.
QString SettingsFile::defaultKey() {
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Nadrel\\TovaneFileLite20");
}

SettingsFile::SettingsFile(const QString& key) : key_(key) {}

void SettingsFile::clear() {
    hasKey_ = false;
    values_.clear();
    otherKeys_.clear();
}

// An unopenable file clears the object and fails just as an unparsable one does; callers that must
// tell a missing file apart check QFile::exists themselves.
bool SettingsFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        return false;
    }
    return parse(file.readAll());
}

bool SettingsFile::parse(const QByteArray& bytes) {
    // Everything read before is dropped, so a false return leaves an empty object with hasKey
    // false.
    clear();
    const QStringList lines = splitLines(decode(bytes));
    qsizetype i = 0;
    // Leading blank lines are skipped; the first other line must be one of the two headers exactly
    // (after trimming), or nothing is read.
    while (i < lines.size() && lines.at(i).trimmed().isEmpty())
        ++i;
    if (i == lines.size())
        return false;
    const QString header = lines.at(i).trimmed();
    if (header != kRegedit4 && header != kRegedit5)
        return false;

    // None covers lines before the first key, which are dropped; Other is any other key, whose
    // lines, blanks and comments included, go to otherKeys_ untrimmed, to be written back as they
    // stood.
    enum class Section { None, Ours, Other } section = Section::None;
    for (++i; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // A header matches when the text between the brackets equals key_ in any case; a
            // second section of the same key adds to the same values.
            const bool ours = line.endsWith(QLatin1Char(']')) &&
                              line.mid(1, line.size() - 2).compare(key_, Qt::CaseInsensitive) == 0;
            section = ours ? Section::Ours : Section::Other;
            if (ours)
                hasKey_ = true;
            else
                otherKeys_ << lines.at(i);
            continue;
        }
        if (section == Section::Other) {
            otherKeys_ << lines.at(i);
            continue;
        }
        // Blank and ';' comment lines inside the settings key are skipped, so serialize does not
        // write them back.
        if (section == Section::None || line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;

        QString name;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            name = QStringLiteral("@");
            pos = 1;
        } else if (line.startsWith(QLatin1Char('"'))) {
            pos = readQuoted(line, 0, &name);
            if (pos < 0)
                continue;
        } else {
            continue;
        }
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        QString data = line.mid(pos + 1).trimmed();
        // Binary values run on over lines that end with a backslash. The blanks around each
        // joint go, and a backslash with nothing after it at the end of the file is dropped,
        // so that what is read is exactly what writing it on one line reads back as.
        if (isRawBinary(data)) {
            // For example, "hex:01,\" followed by the line "  02" gives "hex:01,02".
            while (data.endsWith(QLatin1Char('\\'))) {
                data = data.chopped(1).trimmed();
                if (i + 1 < lines.size())
                    data += lines.at(++i).trimmed();
            }
        }
        // A repeated name replaces the earlier value at its first position, so the last one in the
        // file wins.
        setValue(parseData(name, data));
    }
    return true;
}

QByteArray SettingsFile::serialize() const {
    QStringList lines;
    // The key name counts too: a key that code page 932 cannot hold forces the newer format.
    bool unicode = !holdsInCp932(key_);
    // The output is the header, a blank line, the key, its values and a blank line, then the other
    // keys with their trailing blank lines cut and one blank after them, all joined by CR LF with
    // a CR LF at the end.
    lines << QString() << QLatin1Char('[') + key_ + QLatin1Char(']');
    for (const Value& v : values_) {
        const QString name = v.name == QStringLiteral("@") ? v.name : quoted(v.name);
        unicode = unicode || !holdsInCp932(v.name);
        switch (v.type) {
        case Type::Text:
            unicode = unicode || !holdsInCp932(v.text);
            lines << name + QLatin1Char('=') + quoted(v.text);
            break;
        case Type::Number:
            // A number is written as eight lowercase hex digits of its unsigned form: 80 gives
            // dword:00000050, and -1 gives dword:ffffffff.
            lines << name + QStringLiteral("=dword:") +
                         QStringLiteral("%1").arg(static_cast<quint32>(v.number), 8, 16,
                                                  QLatin1Char('0'));
            break;
        case Type::Other:
            // Raw data is written trimmed, as read, so its characters decide the encoding as well.
            unicode = unicode || !holdsInCp932(v.raw);
            lines << name + QLatin1Char('=') + writableRaw(v.raw);
            break;
        }
    }
    lines << QString();
    QStringList others = otherKeys_;
    while (!others.isEmpty() && others.last().trimmed().isEmpty())
        others.removeLast();
    for (const QString& line : others)
        unicode = unicode || !holdsInCp932(line);
    if (!others.isEmpty())
        lines << others << QString();

    lines.prepend(unicode ? kRegedit5 : kRegedit4);
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!unicode)
        return toCp932(text);
    // The newer format is written as UTF-16LE after the FF FE byte order mark, which decode
    // recognises on reading.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(utf16(text));
}

bool SettingsFile::save(const QString& path) const {
    // The folder is made first, with its parents; writeWholeFile then replaces the file whole.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    return writeWholeFile(path, serialize());
}

// Returns the first value whose name equals `name` in any case, or nullptr when there is none.
const SettingsFile::Value* SettingsFile::find(const QString& name) const {
    for (const Value& v : values_)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Gives nullopt both for an absent value and for one of another type, so callers cannot tell the
// two apart; number below works the same way.
std::optional<QString> SettingsFile::text(const QString& name) const {
    const Value* v = find(name);
    if (!v || v->type != Type::Text)
        return std::nullopt;
    return v->text;
}

std::optional<qint32> SettingsFile::number(const QString& name) const {
    const Value* v = find(name);
    if (!v || v->type != Type::Number)
        return std::nullopt;
    return v->number;
}

// Also marks the key as present, even on an object whose load failed. A value whose name matches
// in any case is replaced in place, taking the new spelling; a new name goes at the end.
void SettingsFile::setValue(const Value& value) {
    hasKey_ = true;
    for (Value& v : values_) {
        if (v.name.compare(value.name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    values_.append(value);
}

void SettingsFile::setText(const QString& name, const QString& text) {
    Value v;
    v.name = name;
    v.type = Type::Text;
    v.text = text;
    setValue(v);
}

void SettingsFile::setNumber(const QString& name, qint32 number) {
    Value v;
    v.name = name;
    v.type = Type::Number;
    v.number = number;
    setValue(v);
}

// Removes the first value of that name in any case; false when there is none.
bool SettingsFile::remove(const QString& name) {
    for (qsizetype i = 0; i < values_.size(); ++i) {
        if (values_.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            values_.removeAt(i);
            return true;
        }
    }
    return false;
}

// Takes the list as given, without setValue's name check; the other keys are left untouched.
void SettingsFile::setValues(const QList<Value>& values) {
    hasKey_ = true;
    values_ = values;
}
