/*
 * Each held file is recorded by name, byte size and modification time. hold replaces any earlier
 * record of that name, so there is at most one record per name. Before answering, heldAmong drops
 * every record whose file is gone or differs, so a replaced file is read again.
 */
#include "pages/ScannerHeldFiles.h"

#include <QFile>
#include <QFileInfo>

#include <system_error>

namespace {

// Goes through QFile::encodeName, so the file system gets the same bytes for the name that Qt
// itself would use.
std::filesystem::path fsPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

void TScannerHeldFiles::hold(const QString& path) {
    std::error_code error;
    const auto file = fsPath(path);
    // The error_code overloads throw nothing; a missing or unreadable file leaves nothing held.
    if (!std::filesystem::is_regular_file(file, error))
        return;
    const auto size = std::filesystem::file_size(file, error);
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return;
    const QString name = QFileInfo(path).fileName();
    held_.removeIf([&](const Held& held) { return held.name == name; });
    held_.append({name, size, modified});
}

bool TScannerHeldFiles::unchanged(const QString& folder, const Held& held) {
    std::error_code error;
    const auto file = fsPath(folder + QLatin1Char('/') + held.name);
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const auto size = std::filesystem::file_size(file, error);
    const auto modified = std::filesystem::last_write_time(file, error);
    return !error && size == held.size && modified == held.modified;
}

QStringList TScannerHeldFiles::heldAmong(const QString& folder, const QStringList& names) {
    // Pruning comes first, so a name matches only while its file is still the one recorded.
    held_.removeIf([&](const Held& held) { return !unchanged(folder, held); });
    QStringList found;
    // The result keeps the order of `names`.
    for (const QString& name : names)
        for (const Held& held : held_)
            if (held.name == name) {
                found << name;
                break;
            }
    return found;
}
