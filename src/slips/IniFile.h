#pragma once
// INI text files in code page 932, as the slip templates are kept: "[Section]" lines, each
// followed by "Key=Value" lines. Section and key names compare without regard to ASCII case;
// the first of two sections or keys of one name counts. Values are read without their
// leading and trailing blanks. Changing a value keeps every other line where it stood, so
// sections and keys that other programs put in the file survive a save.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class TIniFile {
public:
    // Reads the file; a missing file is an empty one. False when it exists but cannot be read
    // or is larger than any template could be.
    bool load(const QString& path);
    // Writes the whole file through a temporary file; false when it could not be written, an
    // earlier file then stays as it was.
    bool save(const QString& path) const;

    void parse(const QByteArray& bytes);
    // Every line ended by CR LF.
    QByteArray serialize() const;

    bool hasSection(const QString& section) const;
    // The value, or `fallback` when the section or the key is missing.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // A decimal integer with an optional sign; `fallback` when missing or not an integer.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // True when the integer is not 0; `fallback` when missing or not an integer.
    bool readBool(const QString& section, const QString& key, bool fallback) const;

    // Replaces the value of an existing key in place; a new key goes after the last line of
    // its section, a new section at the end after one blank line. Line breaks in the value
    // become blanks, so a value never spills into the next line.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    static constexpr qsizetype MaxFileSize = 16 * 1024 * 1024;

private:
    struct Line {
        QByteArray text;
        QByteArray key; // lower-cased, trimmed; empty for a line that holds no key
    };
    struct Section {
        QByteArray header; // the "[...]" line
        QList<Line> lines;
        bool hasHeader = false; // false for the lines before the first section
    };

    const QByteArray* find(const QString& section, const QString& key) const;
    Section& sectionFor(const QString& section);
    void reindex();

    QList<Section> sections_{Section{}};
    QHash<QByteArray, qsizetype> index_; // lower-cased section name -> first such section
};
