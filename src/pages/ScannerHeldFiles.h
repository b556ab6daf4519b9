#pragma once
// Files of the Scanner folder that could not be deleted when the folder was emptied. They
// belonged to a chart already saved or cleared, so no read of the folder may take them into
// the next patient's pages. A file is held back only while it stays exactly as it was left
// (same name, size and modification time): once it is gone, or replaced by a new file of
// that name, it is forgotten.

#include <QList>
#include <QString>
#include <QStringList>

#include <filesystem>

class TScannerHeldFiles {
public:
    // Holds the file at `path` back as it is now; a file that is not there holds nothing.
    void hold(const QString& path);
    // Forgets every file of `folder` that is gone or no longer the one held, and returns the
    // names of `names` that are held back.
    QStringList heldAmong(const QString& folder, const QStringList& names);
    bool isEmpty() const { return held_.isEmpty(); }

private:
    struct Held {
        QString name;
        std::uintmax_t size = 0;
        // At the file system's own precision: a scan saved again within the same second
        // under the same name is a new file.
        std::filesystem::file_time_type modified;
    };
    // True when the file `name` of `folder` is still the one held.
    static bool unchanged(const QString& folder, const Held& held);
    QList<Held> held_;
};
