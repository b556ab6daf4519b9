/*
 * Keeps every added name and path back to back in one byte block. Each entry holds the offset and
 * the two sizes of its row. seal() sorts the entries by their name bytes, so pathsOf can find all
 * rows for a name with one binary search.
 */
#include "indexwork/IndexedFiles.h"

#include "core/Cp932.h"

#include <algorithm>

void IndexedFiles::clear() {
    bytes_ = QByteArray();
    // Swapping with an empty vector releases the capacity, which clear() on the vector would keep.
    std::vector<Entry>().swap(entries_);
}

void IndexedFiles::add(QByteArrayView name, QByteArrayView path) {
    // The entry's offset is the block size before appending. The name goes first and the path
    // right after, so the path starts at at + nameSize.
    entries_.push_back({quint32(bytes_.size()), quint32(name.size()), quint32(path.size())});
    bytes_.append(name);
    bytes_.append(path);
}

QByteArrayView IndexedFiles::nameOf(const Entry& entry) const {
    return QByteArrayView(bytes_.constData() + entry.at, entry.nameSize);
}

void IndexedFiles::seal() {
    std::sort(entries_.begin(), entries_.end(),
              [this](const Entry& a, const Entry& b) { return nameOf(a) < nameOf(b); });
}

QStringList IndexedFiles::pathsOf(const QString& name) const {
    const QByteArray stored = toCp932(name);
    // "?" stands in for what code page 932 lacks; it must not match a name with a real "?".
    if (fromCp932(stored) != name)
        return {};
    const QByteArrayView key(stored);
    // equal_range compares in both directions, so Less needs one overload for each argument order.
    struct Less {
        const IndexedFiles* self;
        bool operator()(const Entry& a, QByteArrayView b) const { return self->nameOf(a) < b; }
        bool operator()(QByteArrayView a, const Entry& b) const { return a < self->nameOf(b); }
    };
    // After sorting, equal names are adjacent, so the range covers every row with that name.
    const auto [first, last] = std::equal_range(entries_.begin(), entries_.end(), key, Less{this});
    QStringList paths;
    for (auto it = first; it != last; ++it)
        paths << fromCp932(
            QByteArray(bytes_.constData() + it->at + it->nameSize, qsizetype(it->pathSize)));
    return paths;
}
