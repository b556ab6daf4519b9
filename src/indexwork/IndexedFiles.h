#pragma once
// Where the index says each file lies: FILENAME and FILEPATH of every row, read once per check
// of the chart folders and held compactly (one block of bytes and a sorted table of entries).
// The check then decides each file in memory instead of asking the index once a file, which
// on an index without an index on FILENAME scans the whole table for every file.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <vector>

class IndexedFiles {
public:
    // Forgets every row and gives the memory back.
    void clear();
    // Adds one row as the index stores it (code page 932 bytes).
    void add(QByteArrayView name, QByteArrayView path);
    // Makes the rows added so far searchable; call after the last add().
    void seal();

    // FILEPATH of every row whose FILENAME is `name` (letter case counting), as text. None
    // when code page 932 cannot write the name: no such name was ever stored.
    QStringList pathsOf(const QString& name) const;

private:
    struct Entry {
        quint32 at; // the name's first byte in bytes_; the path follows it
        quint32 nameSize;
        quint32 pathSize;
    };
    QByteArrayView nameOf(const Entry& entry) const;

    QByteArray bytes_;
    std::vector<Entry> entries_;
};
