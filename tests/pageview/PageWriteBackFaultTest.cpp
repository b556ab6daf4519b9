// Leaving a page on the tab "ページ": a write that really fails, undo that stays with its page,
// the tools reset for a page shown from the tab, the ellipse against the rectangle, and each
// page written back in its own format.

#include "PageViewFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImageReader>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using PageWriteBackFault = PageViewFixture;

// The message the tests expect when the marked page cannot be written back.
const QString protectFailed = QStringLiteral("カルテ画像の保護に失敗しました。");

// A folder made immutable for the test's run: nothing can be created or renamed in it, even
// by root, while its files stay writable.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const QString& path) : path_(path) {
        // Runs chattr +i on the folder; ok is true only when the command exits with 0, so a test
        // can stop where the attribute cannot be set.
        ok_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~ImmutableFolder() {
        // Takes the attribute off when the object leaves its scope, so later writes and cleanup of
        // the folder work again.
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    bool ok() const { return ok_; }

private:
    QString path_;
    bool ok_ = false;
};

TEST_F(PageWriteBackFault, AWriteThatFailsKeepsTheFileAndThePage) {
    auto form = formWithPages(
        {{"A.png", whitePage(QSize(100, 100))}, {"B.png", whitePage(QSize(100, 100))}});
    const QString path = workspace.scannerDir() + "/A.png";
    const QByteArray before = readFile(path);
    form->PageTools.PenBtn->click();
    drag(*form, {{10, 50}, {90, 50}});
    {
        // The folder is immutable only inside these braces.
        ImmutableFolder scanner(workspace.scannerDir());
        ASSERT_TRUE(scanner.ok());
        // The file itself stays writable, so the failure comes from the folder refusing new or
        // renamed entries.
        ASSERT_TRUE(QFileInfo(path).isWritable());
        form->PageTools.AfterBtn->click();
        // Leaving the page tries the write, which fails with exactly one message.
        EXPECT_EQ(dialogs.texts(), QStringList{protectFailed});
        // The view stays on the first page; its file is byte for byte as before and its mark is
        // still shown.
        EXPECT_EQ(form->Pages->CurrentPage, 0);
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(page(*form).pixelColor(50, 50), QColor(Qt::black));
    }
    // No stray file, hidden ones included, is left in the folder after the failure.
    EXPECT_EQ(QDir(workspace.scannerDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"A.png", "B.png"}));
    // Once the folder takes files again, the marked page is written and left.
    form->PageTools.AfterBtn->click();
    // The same button now writes the mark and moves on to page 1.
    EXPECT_EQ(form->Pages->CurrentPage, 1);
    EXPECT_EQ(QImage(path).pixelColor(50, 50), QColor(Qt::black));
}

TEST_F(PageWriteBackFault, UndoNeverReachesIntoAnotherPage) {
    const QImage grey = solidPage(QColor(128, 128, 128), QSize(100, 100));
    auto form = formWithPages({{"A.png", whitePage(QSize(100, 100))}, {"B.png", grey}});
    form->PageTools.PenBtn->click();
    // Nine strokes on page A give it a filled undo store.
    for (int y = 10; y < 100; y += 10)
        drag(*form, {{5, y}, {95, y}});
    form->PageTools.AfterBtn->click();
    // Page B starts with an empty store.
    EXPECT_FALSE(form->PageTools.UndoBtn->isEnabled());
    // The direct call bypasses the disabled button; B must stay grey.
    form->PageView->UndoBtnClick();
    EXPECT_EQ(page(*form).convertToFormat(grey.format()), grey);
}

TEST_F(PageWriteBackFault, TheEllipseLeavesTheCornersTheRectangleMarks) {
    auto form = formWithPages({{"A.png", whitePage(QSize(200, 100))}});
    const QColor white(Qt::white);
    const struct {
        QToolButton* button;
        QPoint from, to;
        // Whether the box's corners must be marked.
        bool corners;
    } cases[] = {{form->PageTools.CurcleBtn, {10, 10}, {90, 90}, false},
                 {form->PageTools.SquareBtn, {110, 10}, {190, 90}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->click();
        drag(*form, {c.from, c.to});
        // (50, 50) for the ellipse, (150, 50) for the rectangle.
        const QPoint middle = (c.from + c.to) / 2;
        // The midpoints of the box's four sides lie on both outlines.
        for (const QPoint& side : {QPoint(c.from.x(), middle.y()), QPoint(middle.x(), c.from.y()),
                                   QPoint(c.to.x(), middle.y()), QPoint(middle.x(), c.to.y())})
            EXPECT_NE(page(*form).pixelColor(side), white) << side.x() << "," << side.y();
        // Three box corners: on the rectangle's outline, off the ellipse's.
        for (const QPoint& corner : {c.from, c.to, QPoint(c.from.x(), c.to.y())})
            EXPECT_EQ(page(*form).pixelColor(corner) != white, c.corners)
                << corner.x() << "," << corner.y();
        EXPECT_EQ(page(*form).pixelColor(middle), white);
    }
}

TEST_F(PageWriteBackFault, APageShownFromTheTabStartsWithNoToolBlackAndTheBoxsFont) {
    auto form = formWithPages(
        {{"A.png", whitePage(QSize(100, 100))}, {"B.png", whitePage(QSize(100, 100))}});
    // Tool, pen colour and text font are all changed first, so the reset below can be seen.
    form->PageTools.PenBtn->click();
    dialogs.colorAnswers.push_back(Qt::red);
    form->PageTools.ColorBtn->click();
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPixelSize(40);
    dialogs.fontAnswers.push_back({big, Qt::blue});
    form->PageTools.StrPropertyBtn->click();
    ASSERT_EQ(form->PageView->PenColor(), QColor(Qt::red));
    ASSERT_EQ(form->PageView->TextFont().pixelSize(), 40);

    // Showing a page from the tab: switch to the page list, pick page 1, switch back.
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    pick(*form, 1);
    form->PageControl->setCurrentWidget(form->Kanjakakunin);
    EXPECT_EQ(form->PageView->Tool(), TTool::None);
    EXPECT_EQ(form->PageTools.DispToolBtn->text(), QStringLiteral("ツール"));
    EXPECT_EQ(form->PageView->PenColor(), QColor(Qt::black));
    EXPECT_EQ(form->PageTools.ColorPanel->palette().color(QPalette::Window), QColor(Qt::black));
    // The text font is taken from the text box's font, not kept from before.
    EXPECT_EQ(form->PageView->TextFont(), form->PageTools.StrBox->font());
    EXPECT_EQ(form->PageView->TextFontColor(), QColor(Qt::black));
    // No tool: a press marks nothing.
    drag(*form, {{10, 50}, {90, 50}});
    // A drag with no tool leaves the plain white page.
    EXPECT_EQ(page(*form), whitePage(QSize(100, 100)));
}

// The luminance quantization table of a JPEG file, in file order; empty when there is none.
QList<int> lumaTable(const QByteArray& jpeg) {
    // The walk starts after the two start-of-image bytes and reads one segment per step; anything
    // but a marker byte ends it with an empty table.
    for (int at = 2; at + 4 < jpeg.size();) {
        if (quint8(jpeg[at]) != 0xFF)
            return {};
        const int marker = quint8(jpeg[at + 1]);
        // The length is big-endian and counts its own two bytes but not the marker's.
        const int length = quint8(jpeg[at + 2]) * 256 + quint8(jpeg[at + 3]);
        // DQT: tables of 1 + 64 bytes each (8-bit precision); table 0 is the luminance's.
        for (int t = at + 4; marker == 0xDB && t + 65 <= at + 2 + length; t += 65) {
            // The header's low four bits are the table number; tables other than 0 are skipped.
            if ((quint8(jpeg[t]) & 0x0F) != 0)
                continue;
            QList<int> table;
            for (int i = 1; i <= 64; ++i)
                table << quint8(jpeg[t + i]);
            return table;
        }
        // Skips the marker and the segment to the next marker.
        at += 2 + length;
    }
    return {};
}

TEST_F(PageWriteBackFault, EachPageIsWrittenBackInItsOwnFormatJpegAtQuality80) {
    auto form = formWithPages({{"A.tif", whitePage(QSize(90, 60))},
                               {"B.bmp", whitePage(QSize(90, 60))},
                               {"C.jpg", whitePage(QSize(90, 60))},
                               {"D.png", whitePage(QSize(90, 60))}});
    const struct {
        QString name;
        QByteArray format;
    } cases[] = {{"A.tif", "tiff"}, {"B.bmp", "bmp"}, {"C.jpg", "jpeg"}};
    form->PageTools.PenBtn->click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        drag(*form, {{10, 30}, {80, 30}});
        const QImage marked = page(*form);
        form->PageTools.AfterBtn->click();
        const QString path = workspace.scannerDir() + "/" + c.name;
        EXPECT_EQ(QImageReader(path).format(), c.format);
        // JPEG is lossy, so only the other formats are compared pixel for pixel.
        if (c.format != "jpeg") {
            EXPECT_EQ(QImage(path).convertToFormat(marked.format()), marked);
        }
    }
    // Quality 80 scales the standard luminance table by 0.4: every entry (q * 40 + 50) / 100.
    const int standard[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                              58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                              22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                              77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                              103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
    QList<int> expected;
    for (int q : standard)
        expected << std::clamp((q * 40 + 50) / 100, 1, 255);
    QList<int> written = lumaTable(readFile(workspace.scannerDir() + "/C.jpg"));
    // Sorting compares the entries as values, whatever order they are stored in.
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
}

} // namespace
