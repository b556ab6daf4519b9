/*
 * Holds the ordered working pages and their thumbnails, and tells whether the list differs from
 * the saved charts. A stored page counts as saved while its pixels, note and bookmark match what
 * was read and its volume's pages still stand in read order with none deleted. deletedFrom_
 * records each volume that lost a page; only clear() or dropping a patient's pages erases that
 * record. TThumbNailList only appends or replaces until reset, so the ThumbIndex of a remaining
 * page keeps pointing at its thumbnail after other pages leave.
 */
#include "pages/WorkingPages.h"

#include <QHash>

#include <array>

QString pageNameOf(const QString& file) {
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    // Only '/' counts as a separator: "a/b.jpg" gives "b.jpg", and a bare name gives -1 and is
    // returned whole.
    return slash < 0 ? file : file.mid(slash + 1);
}

QByteArray pageDigest(const QByteArray& jpeg) {
    // Digests are compared only within one run, between pages of the same image name, and
    // every page of a volume opened is digested on the window thread: two keyed 64-bit hashes
    // of the bytes (AES-based where the processor has it) take a thirtieth of a
    // cryptographic hash's time there, and telling two different pages of one name apart by
    // chance needs no more than 128 bits.
    const std::array<size_t, 2> halves = {
        qHashBits(jpeg.constData(), size_t(jpeg.size()), size_t(0x9e3779b97f4a7c15ULL)),
        qHashBits(jpeg.constData(), size_t(jpeg.size()), size_t(0xc2b2ae3d27d4eb4fULL))};
    // The two hashes' bytes in memory order, 16 bytes where size_t is 64 bits; the digest depends
    // on the machine, which is enough for comparing within one run.
    return QByteArray(reinterpret_cast<const char*>(halves.data()), qsizetype(sizeof halves));
}

void TWorkingPages::removeAt(int index, Removal how) {
    if (index < 0 || index >= count())
        return;
    const PageSource& source = pages_[index].Source;
    // A deletion records its (patient, volume) so that the volume counts as changed even though
    // its remaining pages keep their order. A drop erases the patient's records, because all of
    // that patient's pages leave with it.
    if (source.Origin == PageOrigin::Stored) {
        if (how == Removal::Deletion)
            deletedFrom_.insert({source.PatientNo, source.VolumeNo});
        else
            deletedFrom_.removeIf([&](const std::pair<int, int>& volume) {
                return volume.first == source.PatientNo;
            });
    }
    pages_[index].ThumbIndex = -1;
    pages_.removeAt(index);
}

void TWorkingPages::clear() {
    for (APageList& page : pages_)
        page.ThumbIndex = -1;
    pages_.clear();
    deletedFrom_.clear();
}

// Pages with an empty ReadDigest, such as scans, never match; both the name and the digest must
// agree.
bool TWorkingPages::holdsReadPage(const QString& imageName, const QByteArray& digest) const {
    for (const APageList& page : pages_)
        if (!page.Source.ReadDigest.isEmpty() && page.Source.ImageName == imageName &&
            page.Source.ReadDigest == digest)
            return true;
    return false;
}

QList<int> TWorkingPages::storedRowsOf(int patientNo) const {
    QList<int> rows;
    for (int i = 0; i < count(); ++i)
        if (pages_[i].Source.Origin == PageOrigin::Stored &&
            pages_[i].Source.PatientNo == patientNo)
            rows << i;
    return rows;
}

// Patients are kept in first-seen order: pages of patients 5, 3, 5 give [5, 3].
QList<int> TWorkingPages::storedPatients() const {
    QList<int> patients;
    for (const APageList& page : pages_)
        if (page.Source.Origin == PageOrigin::Stored && !patients.contains(page.Source.PatientNo))
            patients << page.Source.PatientNo;
    return patients;
}

namespace {

// A note as its lines: a chart PDF gives a note back without its last line feed, the note box
// gives every line a CR LF, and both are the same note.
QString noteLines(const QString& note) {
    QString text = note;
    // "a\r\nb\r\n" and "a\nb" both become "a\nb"; a lone CR also counts as a line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

bool TWorkingPages::pageUnsaved(int index) const {
    const APageList& page = pages_.at(index);
    if (page.Source.Origin != PageOrigin::Stored)
        return true;
    return page.ImageWritten || noteLines(page.Note) != noteLines(page.Source.ReadNote) ||
           page.Bookmark != page.Source.ReadBookmark;
}

bool TWorkingPages::volumeRearranged(int patientNo, int volumeNo) const {
    if (deletedFrom_.contains({patientNo, volumeNo}))
        return true;
    // The volume's stored pages, taken in list order, must have Positions 0, 1, 2, …; positions 0,
    // 2, 1 fail at the second page because 2 != 1. A lost last page still passes this test, and
    // deletedFrom_ reports it.
    int expected = 0;
    for (const APageList& page : pages_) {
        const PageSource& source = page.Source;
        if (source.Origin != PageOrigin::Stored || source.PatientNo != patientNo ||
            source.VolumeNo != volumeNo)
            continue;
        if (source.Position != expected++)
            return true;
    }
    return false;
}

bool TWorkingPages::patientUnsaved(int patientNo) const {
    for (const int row : storedRowsOf(patientNo)) {
        if (pageUnsaved(row) || volumeRearranged(patientNo, pages_[row].Source.VolumeNo))
            return true;
    }
    // A volume whose every page was deleted has no row left, so its deletions are checked here on
    // their own.
    for (const auto& [patient, volume] : deletedFrom_)
        if (patient == patientNo)
            return true;
    return false;
}

bool TWorkingPages::hasUnsavedPages() const {
    // A scan or import page is already unsaved, so its -1 patient and volume never reach
    // volumeRearranged.
    if (!deletedFrom_.isEmpty())
        return true;
    for (int i = 0; i < count(); ++i) {
        const PageSource& source = pages_[i].Source;
        if (pageUnsaved(i) || volumeRearranged(source.PatientNo, source.VolumeNo))
            return true;
    }
    return false;
}

bool TWorkingPages::hasPageFile(const QString& file) const {
    const QString name = pageNameOf(file);
    for (const APageList& page : pages_)
        if (page.FileName == name)
            return true;
    return false;
}

int TWorkingPages::lastIndexOfName(const QString& file) const {
    const QString name = pageNameOf(file);
    for (int i = count() - 1; i >= 0; --i)
        if (pages_[i].FileName == name)
            return i;
    return -1;
}

// With 5 pages: source 1, target 3 puts the page at index 2 and refreshes 1..2; source 3, target 1
// puts it at 1 and refreshes 1..3.
TWorkingPages::Span TWorkingPages::dragMove(int source, int target) {
    const int n = count();
    if (source < 0 || source >= n || target >= n || target < -1)
        return {};
    if (target == -1) {
        pages_.move(source, n - 1);
        return {source, n - 1};
    }
    // Taking the page out shifts the target up by one, so target - 1 is just before it.
    if (target > source) {
        pages_.move(source, target - 1);
        return {source, target - 1};
    }
    if (target < source) {
        pages_.move(source, target);
        return {target, source};
    }
    return {};
}

void TThumbNailList::reset(int side) {
    images_.clear();
    side_ = side;
}

int TThumbNailList::append(const QImage& thumbnail) {
    images_.append(thumbnail);
    return count() - 1;
}

void TThumbNailList::replace(int index, const QImage& thumbnail) {
    if (index >= 0 && index < count())
        images_[index] = thumbnail;
}
