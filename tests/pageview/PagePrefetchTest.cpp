// The pages decoded ahead on the tab "ページ", on the real main window: paging shows and
// writes exactly what it shows and writes when every page loads as it is shown, a page file
// replaced on disk is shown as it is now, and a page written back is shown from its file.

#include "PageViewFixture.h"
#include "imaging/PageImage.h"
#include "pageview/PageTab.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using PagePrefetch = PageViewFixture;

// A page with grain, whose JPEG at quality 80 differs from its pixels.
QImage grainyPage(const QColor& colour, quint32 seed) {
    QImage image = solidPage(colour, QSize(160, 220));
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, colour.lighter(90 + int(random.bounded(20))));
    return image;
}

// A JPEG padded with zeros after its end to `length` bytes: decoders stop at the end mark,
// so two pages of different colours can have files of the same size.
QByteArray paddedJpeg(const QColor& colour, int length) {
    QByteArray bytes = encodeJpeg(solidPage(colour), 90);
    EXPECT_LT(bytes.size(), length);
    bytes.resize(length, '\0');
    return bytes;
}

void waitForDecodes(TMainForm& form) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.PageTab->Prefetch().Working(); }));
}

// What a person sees and what the pages' files hold after each step of a walk over five
// pages with marks on the second and the fourth, at zoom 0.5, where the view shows the
// smoothed reduction.
struct Walk {
    QList<QImage> shown;
    QList<bool> undoEnabled;
    QList<QByteArray> files;
};

class PagePrefetchWalk : public PagePrefetch {
protected:
    Walk walk(bool prefetch) {
        QList<PageFile> pages;
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < 5; ++i)
            pages.append({QStringLiteral("P%1.jpg").arg(i), grainyPage(colours[i], quint32(i))});
        auto form = formWithPages(pages);
        form->PageTab->Prefetch().SetEnabled(prefetch);
        form->PageTools.ZoomOutBtn->click();
        form->PageTools.ZoomOutBtn->click();
        form->PageTools.PenBtn->click();
        Walk seen;
        auto look = [&] {
            waitForDecodes(*form);
            seen.shown.append(form->PageView->canvas()->grab().toImage());
            seen.undoEnabled.append(form->PageTools.UndoBtn->isEnabled());
        };
        QPushButton* after = form->PageTools.AfterBtn;
        QPushButton* before = form->PageTools.BeforeBtn;
        look();
        after->click(); // the second page: marked
        look();
        drag(*form, {{10, 20}, {60, 30}});
        look();
        after->click(); // the third: Undo has nothing of the second to undo here
        look();
        form->PageTools.UndoBtn->click();
        look();
        after->click(); // the fourth: marked twice, the second mark undone
        drag(*form, {{20, 60}, {50, 90}});
        drag(*form, {{5, 5}, {70, 100}});
        look();
        form->PageTools.UndoBtn->click();
        look();
        after->click();
        look();
        for (int i = 0; i < 4; ++i) {
            before->click();
            look();
        }
        for (int i = 0; i < 5; ++i)
            seen.files.append(readFile(workspace.scannerDir() + QStringLiteral("/P%1.jpg").arg(i)));
        return seen;
    }
};

TEST_F(PagePrefetchWalk, PagingWithMarksShowsAndWritesWhatItDoesWithoutDecodingAhead) {
    const Walk today = walk(false);
    const Walk ahead = walk(true);
    ASSERT_EQ(ahead.shown.size(), today.shown.size());
    for (int step = 0; step < today.shown.size(); ++step) {
        EXPECT_EQ(ahead.shown[step], today.shown[step]) << "step " << step;
        EXPECT_EQ(ahead.undoEnabled[step], today.undoEnabled[step]) << "step " << step;
    }
    EXPECT_EQ(ahead.files, today.files);
    // The marks went into the second and fourth pages only.
    EXPECT_EQ(ahead.undoEnabled, (QList<bool>{false, false, true, false, false, true, true, false,
                                              false, false, false, false}));
}

// Each row changes one of size, modification time and inode of a page file while another
// page is shown, keeping the other two as they were.
struct Replacement {
    const char* name;
    bool renamedOver; // a new file put in its place, or the same file written again
    int length;       // the new file's size; the old files are 6000 bytes
    bool sameTime;    // the old modification time given back
};

void PrintTo(const Replacement& r, std::ostream* out) {
    *out << r.name;
}

class PagePrefetchReplaced : public PagePrefetch,
                             public ::testing::WithParamInterface<Replacement> {};

TEST_P(PagePrefetchReplaced, APageFileReplacedBetweenTwoVisitsIsShownAsItIsNow) {
    const Replacement& r = GetParam();
    const QDateTime fixed(QDate(2024, 1, 1), QTime(9, 0));
    auto form = formWithPages({{"A.jpg", {}, paddedJpeg(Qt::red, 6000)},
                               {"B.jpg", {}, paddedJpeg(Qt::green, 6000)},
                               {"C.jpg", {}, paddedJpeg(Qt::blue, 6000)}});
    auto replace = [&](const char* name, const QColor& colour) {
        const QString path = workspace.scannerDir() + QLatin1Char('/') + QLatin1String(name);
        if (r.renamedOver) {
            writeFile(path + ".new", paddedJpeg(colour, r.length));
            QFile::remove(path);
            ASSERT_TRUE(QFile::rename(path + ".new", path));
        } else {
            writeFile(path, paddedJpeg(colour, r.length));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(r.sameTime ? fixed : fixed.addSecs(60),
                                     QFileDevice::FileModificationTime));
    };
    for (const char* name : {"A.jpg", "C.jpg"}) {
        QFile file(workspace.scannerDir() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(fixed, QFileDevice::FileModificationTime));
    }
    // A is shown afresh and left, C decoded ahead while B is shown.
    form->PageTab->KanjakakuninShow();
    waitForDecodes(*form);
    form->PageTools.AfterBtn->click();
    waitForDecodes(*form);
    replace("A.jpg", Qt::yellow);
    replace("C.jpg", Qt::magenta);

    form->PageTools.BeforeBtn->click();
    EXPECT_TRUE(near(page(*form).pixelColor(60, 80), Qt::yellow)) << r.name;
    form->PageTools.AfterBtn->click();
    form->PageTools.AfterBtn->click();
    EXPECT_TRUE(near(page(*form).pixelColor(60, 80), Qt::magenta)) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    OneOfThree, PagePrefetchReplaced,
    ::testing::Values(Replacement{"written again, only the time differs", false, 6000, false},
                      Replacement{"renamed over, only the inode differs", true, 6000, true},
                      Replacement{"written again, only the size differs", false, 6500, true}),
    [](const ::testing::TestParamInfo<Replacement>& row) {
        return std::string("row") + std::to_string(row.index);
    });

TEST_F(PagePrefetch, AMarkedPageLeftAndShownAgainShowsItsWrittenFile) {
    auto form = formWithPages({{"A.jpg", grainyPage(Qt::red, 1)},
                               {"B.jpg", grainyPage(Qt::green, 2)},
                               {"C.jpg", grainyPage(Qt::blue, 3)}});
    const QString a = workspace.scannerDir() + "/A.jpg";
    waitForDecodes(*form);
    form->PageTools.PenBtn->click();
    drag(*form, {{10, 20}, {120, 40}});
    const QImage marked = page(*form);

    form->PageTools.AfterBtn->click();
    waitForDecodes(*form);
    form->PageTools.BeforeBtn->click();
    const QImage written = loadPageImage(a);
    EXPECT_EQ(page(*form), written);
    // The file holds the page at quality 80, not the pixels the view held before the write.
    EXPECT_NE(written, marked);
    EXPECT_FALSE(form->PageTools.UndoBtn->isEnabled());
}

} // namespace
