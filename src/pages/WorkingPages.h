#pragma once
// The working pages: the ordered pages of the chart being put together, each an image file
// in the Scanner folder, with the square thumbnails shown for them. Nothing here knows a
// widget; the page list area of the main window keeps its list view in step with this.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <stdexcept>

// A failure of a page operation. what() is the message shown to the user, in UTF-8.
class PageError : public std::runtime_error {
public:
    explicit PageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Where a working page came from.
enum class PageOrigin { Scan, Import, Slip, Stored };

// How a page joined the list. A stored page was read from the chart PDF of a patient's
// volume; that chart holds it as it stands while its pixels, bookmark, note and place are
// those it was read with. A page read from a chart PDF keeps the name and the digest of the
// image it was read with, never of its file's present bytes, which a mark may have changed.
struct PageSource {
    PageOrigin Origin = PageOrigin::Scan;
    int PatientNo = -1; // stored: the volume it was read from
    int VolumeNo = -1;
    int Position = -1;     // stored: its place among the pages read from that volume, from 0
    QString ImageName;     // stored, import: its image name in the chart PDF
    QByteArray ReadDigest; // stored, import: pageDigest() of the JPEG bytes read
    QString ReadNote;      // stored: the note and bookmark read
    QString ReadBookmark;
};

// One page.
struct APageList {
    QString FileName;    // the image file's name in the Scanner folder
    int ThumbIndex = -1; // the page's thumbnail in TThumbNailList
    QString Note;        // empty: none; a CR LF after every line
    QString Bookmark;    // empty: none; the caption in the list
    PageSource Source;
    bool ImageWritten = false;    // its pixels were written back to its file since it joined
    bool CoverUnreadable = false; // a cover sheet whose code could not be read: badged "表紙?"
};

// The digest a page read from a chart PDF is known by within this run (not kept anywhere).
QByteArray pageDigest(const QByteArray& jpeg);

// The name part of a path ("a/b/c.jpg" gives "c.jpg"; a bare name stays as it is).
QString pageNameOf(const QString& file);

// The ordered list of pages; list order is page order in the chart PDF.
class TWorkingPages {
public:
    int count() const { return static_cast<int>(pages_.size()); }
    bool isEmpty() const { return pages_.isEmpty(); }
    const APageList& at(int index) const { return pages_.at(index); }
    APageList& operator[](int index) { return pages_[index]; }
    QList<APageList>::const_iterator begin() const { return pages_.cbegin(); }
    QList<APageList>::const_iterator end() const { return pages_.cend(); }

    void append(const APageList& page) { pages_.append(page); }
    // How a page leaves the list: a deletion changes the volume a stored page belongs to; a
    // page dropped goes with every page of its patient, whose charts then lose nothing.
    enum class Removal { Deletion, Drop };
    // Removes the record at `index` (its ThumbIndex set to -1 first, as a freed record).
    void removeAt(int index, Removal how = Removal::Deletion);
    // Frees every record.
    void clear();

    // Whether a page read from a chart PDF under `imageName` with these bytes is in the list.
    bool holdsReadPage(const QString& imageName, const QByteArray& digest) const;
    // The indexes of the stored pages of a patient, ascending.
    QList<int> storedRowsOf(int patientNo) const;
    // The patients whose stored pages the list holds, in the order of their first page.
    QList<int> storedPatients() const;
    // Whether the page at `index` is in no saved chart as it stands: a scan, an import or a
    // slip page, or a stored page whose pixels were written back or whose bookmark or note
    // changed.
    bool pageUnsaved(int index) const;
    // Whether a page of the volume was deleted, or its pages no longer stand in the order
    // they were read in.
    bool volumeRearranged(int patientNo, int volumeNo) const;
    // Whether a stored page of the patient, or one of their volumes, holds a change.
    bool patientUnsaved(int patientNo) const;
    // Whether anything in the list is in no saved chart as it stands.
    bool hasUnsavedPages() const;

    // True when some record's FileName equals the name part of `file`, byte for byte.
    bool hasPageFile(const QString& file) const;
    // The last record whose FileName equals the name part of `file`; -1 when none.
    int lastIndexOfName(const QString& file) const;

    // The list items to refresh after a move: first to last, inclusive; empty when nothing
    // moved.
    struct Span {
        int first = 0;
        int last = -1;
        bool isEmpty() const { return last < first; }
    };
    // Moves the page at `source` as a drop onto the page at `target` does: it ends just
    // before the target page (at target - 1 when moving down, at target when moving up).
    // `target` -1 (dropped on empty space) moves it to the end. Out-of-range indexes move
    // nothing.
    Span dragMove(int source, int target);

private:
    QList<APageList> pages_;
    // The volumes (patient, volume) a stored page was deleted from.
    QSet<std::pair<int, int>> deletedFrom_;
};

// The image list of square thumbnails of side S = 64 + 32 * ImSize. Thumbnails are only
// appended or replaced; a deleted page's thumbnail stays until the list is reset.
class TThumbNailList {
public:
    static int sideFor(int imSize) { return 64 + 32 * imSize; }

    int side() const { return side_; }
    int count() const { return static_cast<int>(images_.size()); }
    const QImage& at(int index) const { return images_.at(index); }

    // Empties the list and gives it the thumbnail side.
    void reset(int side);
    // Appends a thumbnail and returns its index.
    int append(const QImage& thumbnail);
    // Puts a thumbnail at an existing index; an index out of range changes nothing.
    void replace(int index, const QImage& thumbnail);

private:
    int side_ = 64;
    QList<QImage> images_;
};
