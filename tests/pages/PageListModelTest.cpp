// The working pages without a window: drag moves, names, thumbnails, the Scanner folder's
// files and the names of stored pages.

#include "pages/Thumbnail.h"
#include "pages/WorkingPages.h"
#include "pages/WorkingPagesFiles.h"
#include "support/PageListTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Sets only the name, thumbnail index and bookmark; every other field keeps APageList's default.
APageList pageRecord(const QString& name, int thumbIndex = 0, const QString& bookmark = {}) {
    APageList page;
    page.FileName = name;
    page.ThumbIndex = thumbIndex;
    page.Bookmark = bookmark;
    return page;
}

// Makes one page per character, named "<c>.jpg" and bookmarked with that character, so order() can
// spell the list back.
TWorkingPages pagesOf(const QString& names) {
    TWorkingPages pages;
    for (const QChar c : names)
        pages.append(pageRecord(QString(c) + QStringLiteral(".jpg"), 0, QString(c)));
    return pages;
}

// Joins the bookmarks in list order. After pagesOf("ABCD") and a move, it gives a string such as
// "BACD".
QString order(const TWorkingPages& pages) {
    QString out;
    for (const APageList& page : pages)
        out += page.Bookmark;
    return out;
}

// dragMove takes the source page out and puts it just before the target page, where the target is
// counted in the original indices. A target of -1 means the end. The returned span covers the rows
// that changed. Example: 0 onto 2 removes A and inserts it before C, giving BACD with rows 0 to 1
// changed.
TEST(WorkingPages, DragMovesEndJustBeforeTheTarget) {
    const struct {
        int source, target;
        const char* after;
        int first, last; // list items to refresh
    } cases[] = {
        {0, 2, "BACD", 0, 1},  // page 0 onto C
        {3, 1, "ADBC", 1, 3},  // D onto B
        {1, -1, "ACDB", 1, 3}, // B onto empty space
        {2, 2, "ABCD", 0, -1}, // onto itself: nothing
        {3, -1, "ABCD", 3, 3}, // the last page onto empty space stays last
        {4, 0, "ABCD", 0, -1}, // no such page
        {0, 4, "ABCD", 0, -1},
    };
    for (const auto& c : cases) {
        TWorkingPages pages = pagesOf(QStringLiteral("ABCD"));
        const auto span = pages.dragMove(c.source, c.target);
        EXPECT_EQ(order(pages), QString::fromLatin1(c.after)) << c.source << "->" << c.target;
        // For a move that changes nothing, the span's ends are not checked, only that it is empty.
        // An expected last below first marks such a case.
        EXPECT_EQ(span.first, span.isEmpty() ? span.first : c.first);
        EXPECT_EQ(span.last, span.isEmpty() && c.last < 0 ? span.last : c.last);
        EXPECT_EQ(span.isEmpty(), c.last < c.first);
    }
}

// Only the file name part of a path is compared, case included. So "/some/folder/b.jpg" matches,
// but "B.jpg" and "b.jpg/" do not. With a duplicate name, lastIndexOfName gives the later index,
// here 2.
TEST(WorkingPages, NamesCompareByteForByteOnTheNamePart) {
    TWorkingPages pages;
    pages.append(pageRecord(QStringLiteral("a.jpg"), 0));
    pages.append(pageRecord(QStringLiteral("b.jpg"), 1));
    pages.append(pageRecord(QStringLiteral("a.jpg"), 2));
    EXPECT_TRUE(pages.hasPageFile(QStringLiteral("/some/folder/b.jpg")));
    EXPECT_FALSE(pages.hasPageFile(QStringLiteral("B.jpg")));
    EXPECT_FALSE(pages.hasPageFile(QStringLiteral("b.jpg/")));
    EXPECT_EQ(pages.lastIndexOfName(QStringLiteral("x/a.jpg")), 2);
    EXPECT_EQ(pages.lastIndexOfName(QStringLiteral("c.jpg")), -1);
}

// Marks a page as read from storage at the given patient, volume and position.
PageSource storedAt(int patientNo, int volumeNo, int position) {
    PageSource source;
    source.Origin = PageOrigin::Stored;
    source.PatientNo = patientNo;
    source.VolumeNo = volumeNo;
    source.Position = position;
    return source;
}

// Three pages read in order from volume 0 of patient 5, and one read from patient 6.
TWorkingPages volumeRead() {
    TWorkingPages pages;
    for (int position = 0; position < 3; ++position) {
        APageList page = pageRecord(QStringLiteral("p%1.jpg").arg(position), position);
        page.Source = storedAt(5, 0, position);
        pages.append(page);
    }
    APageList other = pageRecord(QStringLiteral("q.jpg"), 3);
    other.Source = storedAt(6, 2, 0);
    pages.append(other);
    return pages;
}

// Pages read from storage count as saved until one of them changes: a bookmark, a note, written
// pixels, a reorder or a deletion. Saved state is checked both for the whole list and per patient.
// A new scan makes the list unsaved, but not patient 5.
TEST(WorkingPages, AVolumeReadStaysSavedUntilSomethingOfItChanges) {
    using Removal = TWorkingPages::Removal;
    const struct {
        const char* what;
        std::function<void(TWorkingPages&)> change;
        bool unsaved;         // anything in the list
        bool patient5Unsaved; // the pages of patient 5
    } cases[] = {
        {"only looked at", [](TWorkingPages&) {}, false, false},
        {"a scan joined",
         [](TWorkingPages& p) { p.append(pageRecord(QStringLiteral("s.jpg"), 9)); }, true, false},
        {"a bookmark", [](TWorkingPages& p) { p[1].Bookmark = QStringLiteral("所見"); }, true,
         true},
        {"a note", [](TWorkingPages& p) { p[2].Note = QStringLiteral("a\r\n"); }, true, true},
        {"pixels written back", [](TWorkingPages& p) { p[0].ImageWritten = true; }, true, true},
        {"the order", [](TWorkingPages& p) { p.dragMove(0, 2); }, true, true},
        {"the last page deleted", [](TWorkingPages& p) { p.removeAt(2); }, true, true},
        {"every page deleted",
         [](TWorkingPages& p) {
             for (int i = 0; i < 3; ++i)
                 p.removeAt(0);
         },
         true, true},
        {"the other patient's page changed", [](TWorkingPages& p) { p[3].ImageWritten = true; },
         true, false},
        {"patient 5 dropped after a deletion",
         [](TWorkingPages& p) {
             // Deleting page 1 makes patient 5 unsaved. The two Drop removals then take out that
             // patient's remaining pages. With none of them left, nothing is unsaved, even though
             // the deletion happened.
             p.removeAt(1);
             p.removeAt(0, Removal::Drop);
             p.removeAt(0, Removal::Drop);
         },
         false, false},
    };
    for (const auto& c : cases) {
        TWorkingPages pages = volumeRead();
        c.change(pages);
        EXPECT_EQ(pages.hasUnsavedPages(), c.unsaved) << c.what;
        EXPECT_EQ(pages.patientUnsaved(5), c.patient5Unsaved) << c.what;
    }
}

// An imported page is matched only when both its image name and its read digest agree. A scan
// carries no read source, so it is not matched, even with an empty digest.
TEST(WorkingPages, APageReadBeforeIsKnownByItsImageNameAndTheBytesReadOnly) {
    TWorkingPages pages;
    APageList page = pageRecord(QStringLiteral("PRJpegImage17.jpg"), 0);
    page.Source.Origin = PageOrigin::Import;
    page.Source.ImageName = QStringLiteral("PRJpegImage17");
    page.Source.ReadDigest = pageDigest("page bytes");
    pages.append(page);
    EXPECT_TRUE(pages.holdsReadPage(QStringLiteral("PRJpegImage17"), pageDigest("page bytes")));
    EXPECT_FALSE(pages.holdsReadPage(QStringLiteral("PRJpegImage17"), pageDigest("other")));
    EXPECT_FALSE(pages.holdsReadPage(QStringLiteral("PRJpegImage18"), pageDigest("page bytes")));
    pages.append(pageRecord(QStringLiteral("PRJpegImage18.jpg"), 1)); // a scan: nothing read
    EXPECT_FALSE(pages.holdsReadPage(QStringLiteral("PRJpegImage18"), QByteArray()));
}

// The page's larger side fits the square exactly, the scaled size drops fractions, and the
// page sits centred on white.
TEST(Thumbnail, FitsTheLargerSideAndCentresOnWhite) {
    const struct {
        QSize page;
        int side;
        QRect placed;
    } cases[] = {
        {{300, 100}, 64, {0, 21, 64, 21}},   // 100 * 64 / 300 = 21.3
        {{100, 300}, 96, {32, 0, 32, 96}},   // 100 * 96 / 300 = 32
        {{250, 250}, 192, {0, 0, 192, 192}}, // square: no margin
        {{40, 30}, 128, {0, 16, 128, 96}},   // small pages are enlarged
    };
    for (const auto& c : cases) {
        const QImage thumb = makeThumbnailImage(solidPage(Qt::red, c.page), c.side);
        ASSERT_EQ(thumb.size(), QSize(c.side, c.side));
        QRect red;
        // Takes the bounding box of the strongly red pixels: high red and low green, which the
        // white margin fails.
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                if (qRed(thumb.pixel(x, y)) > 200 && qGreen(thumb.pixel(x, y)) < 60)
                    red |= QRect(x, y, 1, 1);
        EXPECT_EQ(red, c.placed) << c.page.width() << "x" << c.page.height();
        // The top-left pixel is white only when the page leaves a margin at that corner. The
        // square case fills it with red.
        EXPECT_EQ(thumb.pixel(0, 0) == qRgb(255, 255, 255), c.placed.topLeft() != QPoint(0, 0));
    }
}

// A full A4 page at 300 dpi goes through loadThumbnail from a file. It is compared on a 4-pixel
// grid against makeThumbnailImage of the same page at full size, within near's tolerance of 24.
TEST(Thumbnail, LargeJpegThroughDctScalingMatchesTheFullDecode) {
    TempDir dir;
    // A page with a dark band in its top half, so that scaling errors show.
    QImage page = solidPage(Qt::white, QSize(2480, 3508));
    for (int y = 400; y < 1200; ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(20, 40, 160));
    writeFile(dir.file(QStringLiteral("scan.jpg")), encodeJpeg(page, 85));
    const QImage viaFile = loadThumbnail(dir.file(QStringLiteral("scan.jpg")), 192);
    const QImage reference = makeThumbnailImage(page, 192);
    ASSERT_EQ(viaFile.size(), QSize(192, 192));
    for (int y = 0; y < 192; y += 4)
        for (int x = 0; x < 192; x += 4)
            ASSERT_TRUE(near(viaFile.pixelColor(x, y), reference.pixelColor(x, y), 24))
                << x << "," << y;
}

// Page 2 is overwritten with text, and a sixth path names no file. Both give null thumbnails, read
// alone and in a batch. take(i) returns the i-th path's thumbnail, so the colours line up with
// their indices.
TEST(Thumbnail, UnreadableFilesGiveNoThumbnailAndBatchesKeepTheirOrder) {
    TempDir dir;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << dir.file(QStringLiteral("p%1.jpg").arg(i));
        writeJpegPage(paths.last(), colours[i]);
    }
    writeFile(paths[2], "not an image");
    paths << dir.file(QStringLiteral("missing.jpg"));
    EXPECT_TRUE(loadThumbnail(paths[2], 64).isNull());
    EXPECT_TRUE(loadThumbnail(paths[5], 64).isNull());

    ThumbnailBatch batch(paths, 96);
    for (int i = 0; i < 6; ++i) {
        const QImage thumb = batch.take(i);
        EXPECT_EQ(thumb.isNull(), i == 2 || i == 5) << i;
        if (!thumb.isNull()) {
            EXPECT_TRUE(near(thumb.pixelColor(48, 48), colours[i])) << i;
        }
    }
}

// Enabled types' patterns follow the "ファイル形式|" label, each ending in ';'. With no type enabled the
// filter is empty. filterPatterns splits the part after '|' back into patterns without an empty
// last entry.
TEST(ScannerFolder, FilterFollowsTheEnabledTypes) {
    const struct {
        bool jpeg, tiff, bmp, png;
        const char* filter;
    } cases[] = {
        {true, true, true, true, "ファイル形式|*.jpg;*.Jpeg;*.tif;*.tiff;*.bmp;*.png;"},
        {true, false, false, false, "ファイル形式|*.jpg;*.Jpeg;"},
        {false, true, true, false, "ファイル形式|*.tif;*.tiff;*.bmp;"},
        {false, false, false, true, "ファイル形式|*.png;"},
        {false, false, false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageFileFilter(c.jpeg, c.tiff, c.bmp, c.png), QString::fromUtf8(c.filter));
    EXPECT_EQ(filterPatterns(QStringLiteral("ファイル形式|*.tif;*.tiff;")),
              QStringList({QStringLiteral("*.tif"), QStringLiteral("*.tiff")}));
}

// Only plain files whose whole name matches a pattern are listed, sorted with case ignored.
// Matching is also case-blind: a.JPG matches *.jpg. The folder named folder.jpg, the hidden file
// and g.jpg.bak are left out.
TEST(ScannerFolder, ListsMatchingPlainFilesInCaseBlindNameOrder) {
    TempDir dir;
    for (const char* name : {"b.jpg", "a.JPG", "C.jpeg", "d.png", "e.tiff", "f.txt", "g.jpg.bak",
                             ".hidden.jpg", "A.jpg"})
        writeFile(dir.file(QString::fromLatin1(name)), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));
    EXPECT_EQ(matchingFiles(dir.path(), {QStringLiteral("*.jpg"), QStringLiteral("*.Jpeg"),
                                         QStringLiteral("*.png")}),
              QStringList({"A.jpg", "a.JPG", "b.jpg", "C.jpeg", "d.png"}));
    EXPECT_TRUE(matchingFiles(dir.path(), {QStringLiteral("*.bmp")}).isEmpty());
}

// Visible plain files are removed, the read-only one included. The hidden file and the subfolder
// with its contents stay.
TEST(ScannerFolder, EmptyingDeletesPlainFilesOnly) {
    TempDir dir;
    writeFile(dir.file(QStringLiteral("a.jpg")), "x");
    writeFile(dir.file(QStringLiteral("locked.jpg")), "x");
    QFile::setPermissions(dir.file(QStringLiteral("locked.jpg")), QFileDevice::ReadOwner);
    writeFile(dir.file(QStringLiteral(".hidden")), "x");
    writeFile(dir.file(QStringLiteral("sub/inner.jpg")), "x");
    emptyFolder(dir.path());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("a.jpg"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("locked.jpg"))));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral(".hidden"))));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("sub/inner.jpg"))));
}

// Each bad name throws a PageError whose message starts with the given text. Bad names here are:
// empty, either path separator, "..", a colon, a wildcard, a tab, a pipe, or 300 characters.
// Spaces, dots, dashes and non-ASCII letters pass.
TEST(ScannerFolder, StoredPageNamesMustBeOnePlainFileName) {
    for (const QString& bad :
         {QString(), QStringLiteral("../evil"), QStringLiteral(".."), QStringLiteral("a/b"),
          QStringLiteral("a\\b"), QStringLiteral("x..y"), QStringLiteral("c:name"),
          QStringLiteral("a*b"), QStringLiteral("a\tb"), QStringLiteral("a|b"),
          QString(300, QLatin1Char('n'))}) {
        try {
            checkStoredImageName(bad);
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const PageError& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("ページの画像名が正しくありません。")));
        }
    }
    for (const QString& good :
         {QStringLiteral("IMG0001"), QStringLiteral("頁 1.2"), QStringLiteral("a.b-c_d")})
        EXPECT_NO_THROW(checkStoredImageName(good)) << good.toStdString();
}

// copyIntoFolder places the source under its own name in the folder. It replaces an existing file,
// leaves the copy writable and leaves no temporary file behind. It returns false when the source
// or the folder is missing.
TEST(ScannerFolder, CopyingInReplacesWholeAndClearsReadOnly) {
    TempDir dir;
    const QString source = dir.file(QStringLiteral("in/page.jpg"));
    const QString folder = dir.file(QStringLiteral("Scanner"));
    writeFile(source, "new content");
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    writeFile(folder + QStringLiteral("/page.jpg"), "old");

    ASSERT_TRUE(copyIntoFolder(source, folder));
    EXPECT_EQ(readFile(folder + QStringLiteral("/page.jpg")), "new content");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/page.jpg")).isWritable());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no leftovers";

    // A file copied onto itself stays whole.
    ASSERT_TRUE(copyIntoFolder(folder + QStringLiteral("/page.jpg"), folder));
    EXPECT_EQ(readFile(folder + QStringLiteral("/page.jpg")), "new content");

    EXPECT_FALSE(copyIntoFolder(dir.file(QStringLiteral("in/missing.jpg")), folder));
    EXPECT_FALSE(copyIntoFolder(source, dir.file(QStringLiteral("no such folder"))));
}

} // namespace
