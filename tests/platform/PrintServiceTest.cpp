// The printing service against the test program's own CUPS server: the printer list, the
// selection, page geometry and orientation, and a job checked by what reaches the queue.

#include "platform/PrintService.h"

#include "support/CupsServer.h"
#include "support/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The text or the image list of a PDF, by poppler's tools.
QString popplerOutput(const QString& tool, const QByteArray& pdf, const QStringList& args) {
    // The poppler tools read a path, so the job bytes are first written to a file in a temporary
    // folder.
    TempDir temp;
    const QString path = temp.file(QStringLiteral("job.pdf"));
    writeFile(path, pdf);
    QProcess process;
    // pdftotext writes to "-"; pdfimages -list takes the file alone.
    const QStringList files =
        args.isEmpty() ? QStringList{path, QStringLiteral("-")} : QStringList{path};
    // Options come before the files, giving "pdfimages -list job.pdf" or "pdftotext job.pdf -".
    process.start(tool, args + files);
    // The wait is capped at 30 s; whatever the tool wrote by then is returned, so a missing tool
    // gives an empty string and the caller's check fails instead of hanging.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintServiceTest : public ::testing::Test {
protected:
    // Recorded jobs are cleared before each test, so waitForJobs counts only the jobs this test
    // sends.
    void SetUp() override { CupsServer::instance().clearJobs(); }
    CupsServer& cups() { return CupsServer::instance(); }
};

TEST_F(PrintServiceTest, ListsAndSelectsTheInstalledPrinters) {
    cups();
    const QStringList names = PrintService::printerNames();
    // The service may list more printers than the server, but it must list each of the server's
    // queues.
    for (const QString& queue : CupsServer::queues())
        EXPECT_TRUE(names.contains(queue)) << queue.toStdString();
    EXPECT_EQ(PrintService::defaultPrinterName(), CupsServer::queues().constFirst());

    PrintService printing;
    // With no printer selected, orientation cannot change and no document can begin.
    EXPECT_FALSE(printing.canChangeOrientation()); // nothing selected
    EXPECT_FALSE(printing.beginDocument(QStringLiteral("x")));
    // An empty name, an unknown name and a lower-case spelling of an installed queue are all
    // refused, and the selection stays empty.
    for (const QString& missing :
         {QString(), QStringLiteral("NoSuchQueue"), QStringLiteral("tovanelab")}) {
        EXPECT_FALSE(printing.select(missing)) << missing.toStdString();
        EXPECT_TRUE(printing.selected().isEmpty());
    }
    ASSERT_TRUE(printing.select(QStringLiteral("TovaneWard")));
    EXPECT_EQ(printing.selected(), QStringLiteral("TovaneWard"));
    // A failed select keeps the printer chosen before.
    EXPECT_FALSE(printing.select(QStringLiteral("NoSuchQueue")));
    EXPECT_EQ(printing.selected(), QStringLiteral("TovaneWard"));
    EXPECT_TRUE(printing.canChangeOrientation());
}

TEST_F(PrintServiceTest, OrientationTurnsThePageSize) {
    cups();
    PrintService printing;
    ASSERT_TRUE(printing.select(QStringLiteral("TovaneLab")));
    printing.setOrientation(QPageLayout::Portrait);
    const QSize portrait = printing.pageSize();
    EXPECT_GT(portrait.height(), portrait.width());
    EXPECT_GT(printing.resolution(), 72);
    // Turning to landscape swaps the sides, so a portrait size (w, h) must become (h, w).
    printing.setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(printing.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printing.pageSize(), portrait.transposed());
    // A positive height for Japanese text shows that text is measured with the selected printer.
    EXPECT_GT(printing.textHeight(QStringLiteral("トヴァネ")), 0);
}

TEST_F(PrintServiceTest, AJobReachesTheQueueWithItsTitleTextAndImage) {
    cups();
    PrintService printing;
    ASSERT_TRUE(printing.select(QStringLiteral("TovaneWard")));
    const QSize before = printing.pageSize();
    ASSERT_TRUE(printing.beginDocument(QStringLiteral("TovaneFile 検査票 12")));
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QSize page = printing.pageSize();
    // Beginning a job must keep the page size measured before it.
    EXPECT_EQ(page, before); // the job's page is the printer's page
    printing.drawText(QRect(0, 0, page.width(), 200), QStringLiteral("トヴァネ医院 12 3"));
    // The 40×60 image is drawn into a 400×600 rectangle, but the PDF must keep its own 40×60
    // pixels, as checked below.
    printing.drawImage(QRect(0, 300, 400, 600), image);
    EXPECT_TRUE(printing.endDocument());
    EXPECT_FALSE(printing.printing());

    const QList<CupsServer::Job> jobs = cups().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].queue, QStringLiteral("TovaneWard"));
    EXPECT_EQ(jobs[0].title, QStringLiteral("TovaneFile 検査票 12"));
    ASSERT_TRUE(jobs[0].data.startsWith("%PDF"));
    EXPECT_TRUE(popplerOutput(QStringLiteral("pdftotext"), jobs[0].data, {})
                    .contains(QStringLiteral("トヴァネ医院 12 3")));
    const QStringList images =
        popplerOutput(QStringLiteral("pdfimages"), jobs[0].data, {QStringLiteral("-list")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdfimages -list prints two heading lines and then one line per image, so three lines mean
    // exactly one image: page 1, number 0, 40 wide and 60 high.
    ASSERT_EQ(images.size(), 3); // two heading lines, one image
    EXPECT_TRUE(images[2].simplified().startsWith(QStringLiteral("1 0 image 40 60")))
        << images[2].toStdString();
}

// A queue that refuses jobs: the job ends as failed, and nothing reaches the queue.
TEST_F(PrintServiceTest, AJobTheQueueRefusesFails) {
    // The queue is made to refuse jobs, so ending the document must fail.
    cups().setAccepting(QStringLiteral("TovaneLab"), false);
    PrintService printing;
    ASSERT_TRUE(printing.select(QStringLiteral("TovaneLab")));
    ASSERT_TRUE(printing.beginDocument(QStringLiteral("TovaneFile refused")));
    printing.drawText(QRect(0, 0, 400, 100), QStringLiteral("x"));
    const bool ended = printing.endDocument();
    // Accepting is turned back on right after the job ends and before the checks, so later tests
    // meet a queue that accepts.
    cups().setAccepting(QStringLiteral("TovaneLab"), true);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(printing.printing());
    // Waits only 1 s; an empty list means the refused job never reached the queue.
    EXPECT_TRUE(cups().waitForJobs(1, 1000).isEmpty());

    // Accepting again, the next job goes through.
    ASSERT_TRUE(printing.beginDocument(QStringLiteral("TovaneFile accepted")));
    // A document with nothing drawn still ends successfully once the queue accepts again.
    EXPECT_TRUE(printing.endDocument());
    ASSERT_EQ(cups().waitForJobs(1).size(), 1);
}

} // namespace
