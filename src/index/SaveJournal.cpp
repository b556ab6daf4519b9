/*
 * Keeps the save journal as one JSON array of intent objects in a single file. record and forget
 * each read the whole array, drop any entry for the same path, and write the rest back through
 * store. record also appends the new intent before writing. store removes the file once nothing is
 * left. finishSaveIntents reads the intents once and decides each one against the disk. It writes
 * a row through ChartIndex only when the file at the path has the size and inode recorded from the
 * temporary file.
 */
#include "index/SaveJournal.h"

#include "core/DurableFile.h"
#include "index/ChartIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <system_error>

namespace {

const char* const kTexts[] = {"tovaneDate", "filePath", "inetPath", "fileName"};

QJsonObject toJson(const SaveIntent& intent) {
    const IndexRow& row = intent.row;
    QJsonArray keys;
    for (const QString& key : row.keys)
        keys.append(key);
    // Size and inode go in as decimal strings, because a JSON number is read back as a double,
    // which holds integers exactly only up to 2^53. fromJson reads these strings back with
    // toLongLong and toULongLong.
    return QJsonObject{
        {"path", intent.path},
        {"temporaryPath", intent.temporaryPath},
        {"size", QString::number(intent.size)},
        {"inode", QString::number(intent.inode)},
        {"patientNo", row.patientNo},
        {"volumeNo", row.volumeNo},
        {kTexts[0], row.tovaneDate},
        {kTexts[1], row.filePath},
        {kTexts[2], row.inetPath},
        {kTexts[3], row.fileName},
        {"keys", keys},
    };
}

SaveIntent fromJson(const QJsonObject& object) {
    SaveIntent intent;
    intent.path = object.value("path").toString();
    intent.temporaryPath = object.value("temporaryPath").toString();
    // A missing or unreadable field reads as an empty string and so as 0, just as a missing text
    // field becomes an empty QString.
    intent.size = object.value("size").toString().toLongLong();
    intent.inode = object.value("inode").toString().toULongLong();
    IndexRow& row = intent.row;
    row.patientNo = object.value("patientNo").toInt();
    row.volumeNo = object.value("volumeNo").toInt();
    row.tovaneDate = object.value(kTexts[0]).toString();
    row.filePath = object.value(kTexts[1]).toString();
    row.inetPath = object.value(kTexts[2]).toString();
    row.fileName = object.value(kTexts[3]).toString();
    const QJsonArray keys = object.value("keys").toArray();
    // At most keyCount keys are taken. Keys missing from the file keep their default value, and
    // any extra keys are ignored.
    for (int i = 0; i < keyCount && i < keys.size(); ++i)
        row.keys[size_t(i)] = keys[i].toString();
    return intent;
}

// This is false for a missing path and for anything that is not a regular file, such as a
// directory, so neither counts as a placed chart file.
bool statFile(const QString& path, struct stat& info) {
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

SaveJournal::SaveJournal(const QString& databaseDir)
    : file_(databaseDir + QStringLiteral("/SaveJournal.json")) {}

std::vector<SaveIntent> SaveJournal::intents() const {
    QFile file(file_);
    std::vector<SaveIntent> intents;
    // A missing journal or one that cannot be opened yields no intents. Malformed JSON gives a
    // null document whose array() is empty, and entries that are not objects are skipped.
    if (!file.open(QIODevice::ReadOnly))
        return intents;
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : array)
        if (value.isObject())
            intents.push_back(fromJson(value.toObject()));
    return intents;
}

void SaveJournal::store(const std::vector<SaveIntent>& intents) const {
    // An empty list deletes the file instead of writing "[]", so the file exists only while some
    // intent is pending.
    if (intents.empty()) {
        if (QFile::exists(file_) && !QFile::remove(file_))
            throw std::system_error(EACCES, std::generic_category(), "save journal");
        return;
    }
    QJsonArray array;
    for (const SaveIntent& intent : intents)
        array.append(toJson(intent));
    const int error = writeFileDurably(file_, QJsonDocument(array).toJson());
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "save journal");
}

void SaveJournal::record(const QString& path, const QString& temporaryPath, const IndexRow& row) {
    SaveIntent intent;
    intent.path = path;
    intent.temporaryPath = temporaryPath;
    intent.row = row;
    // The inode is read while the file still has its temporary name. A rename keeps the inode, so
    // finishSaveIntents can recognise the same file at `path` later.
    struct stat info {};
    if (!statFile(temporaryPath, info))
        throw std::system_error(errno, std::generic_category(), "save journal");
    intent.size = qint64(info.st_size);
    intent.inode = quint64(info.st_ino);
    std::vector<SaveIntent> all = intents();
    // This keeps at most one intent per path: recording the same path again replaces its entry and
    // moves it to the end.
    std::erase_if(all, [&](const SaveIntent& other) { return other.path == path; });
    all.push_back(intent);
    store(all);
}

bool SaveJournal::forget(const QString& path) {
    std::vector<SaveIntent> all = intents();
    std::erase_if(all, [&](const SaveIntent& intent) { return intent.path == path; });
    // store's failure is turned into false here. The intent then stays on disk.
    try {
        store(all);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

QStringList finishSaveIntents(SaveJournal& journal, ChartIndex& index) {
    QStringList completed;
    // The list is read once, and each forget below re-reads and rewrites the file.
    for (const SaveIntent& intent : journal.intents()) {
        struct stat info {};
        if (QFileInfo::exists(intent.temporaryPath)) {
            // Never placed: the earlier file (or none) is what the row describes.
            QFile::remove(intent.temporaryPath);
        } else if (statFile(intent.path, info) && qint64(info.st_size) == intent.size &&
                   quint64(info.st_ino) == intent.inode) {
            try {
                // The row is inserted when the volume has no row yet, and updated otherwise.
                if (index.volumeRows(intent.row.patientNo, intent.row.volumeNo).empty())
                    index.insertVolume(intent.row);
                else
                    index.updateVolume(intent.row);
            } catch (const std::exception&) {
                // Skipping forget is what keeps the intent in the journal.
                continue; // the intent stays for the next start
            }
            completed << intent.path;
        }
        // This is reached after the temporary file was removed, after the row was written, or when
        // the file at the path is missing or differs. In that last case the intent is dropped with
        // nothing written.
        journal.forget(intent.path);
    }
    return completed;
}
