#pragma once
// INI text files in code page 932, as the slip templates are kept: "[Section]" lines, each
// followed by "Key=Value" lines. Section and key names compare without regard to ASCII case;
// the first of two sections or keys of one name counts. Values are read without their
// leading and trailing blanks. Changing a value keeps every other line where it stood, so
// sections and keys that other programs put in the file survive a save.

#include <QByteArray>
#include <QByteArrayView>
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

    // A leading UTF-8 byte-order mark is skipped.
    void parse(const QByteArray& bytes);
    // Every line ended by CR LF.
    QByteArray serialize() const;

    // Section and key names are given as their code page 932 bytes.
    bool hasSection(QByteArrayView section) const;
    // The value, or `fallback` when the section or the key is missing.
    QString readString(QByteArrayView section, QByteArrayView key, const QString& fallback) const;
    // A decimal integer with an optional sign; `fallback` when missing or not an integer.
    int readInteger(QByteArrayView section, QByteArrayView key, int fallback) const;
    // True when the integer is not 0; `fallback` when missing or not an integer.
    bool readBool(QByteArrayView section, QByteArrayView key, bool fallback) const;

    // Replaces the value of an existing key in place; a new key goes after the last line of
    // its section, a new section at the end after one blank line. Line breaks in the value
    // become blanks, so a value never spills into the next line.
    void writeString(QByteArrayView section, QByteArrayView key, const QString& value);
    void writeInteger(QByteArrayView section, QByteArrayView key, int value);
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);

    static constexpr qsizetype MaxFileSize = 16 * 1024 * 1024;

private:
    // Lines read from a file stay views of its bytes (source_) until they are written: a
    // template of 70 items is read and saved without a copy of each of its lines.
    struct Line {
        QByteArray text;
        qsizetype equals = -1; // position of the "=" of a key line, -1 for any other line
        size_t hash = 0;       // of the folded key name of a key line
    };
    struct Section {
        QByteArray header; // the "[...]" line
        QList<Line> lines;
        // Only for a section of more than SmallSection lines (a template's items have 21): hash of
        // the folded key name -> the first line holding a key of that hash; names are compared
        // on lookup, and a line of another name there sends the search on. A small section is
        // searched line by line.
        QHash<size_t, qsizetype> keys;
        bool hasHeader = false; // false for the lines before the first section
    };

    const QByteArray* find(QByteArrayView section, QByteArrayView key) const;
    const Section* findSection(QByteArrayView section) const;
    Section& sectionFor(QByteArrayView section);
    static constexpr qsizetype SmallSection = 8;
    static qsizetype findKey(const Section& section, QByteArrayView key);
    static void addLine(Section& section, qsizetype at, const Line& line);
    void writeValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    QByteArray source_;
    QList<Section> sections_{Section{}};
    // Hash of the folded section name -> the first section of that hash.
    QHash<size_t, qsizetype> index_;
    // The name last found by findSection and its section; sections found stay where they are
    // until the next parse.
    mutable QByteArray lastFoundName_;
    mutable qsizetype lastFound_ = -1;
};
