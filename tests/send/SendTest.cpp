// The send buttons on the main window: the checks before anything is sent, the confirmation,
// printing on the test program's own CUPS server, the folder copy with its export file, and
// every failure, each checked by what a person sees and by the files and jobs left behind.

#include "SendFixture.h"
#include "chartfile/ChartFileReader.h"
#include "pages/PageList.h"
#include "pageview/PageView.h"
#include "send/SendPagePrint.h"

#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString sentName = QStringLiteral("ID_12_3_0.pdf");

// The state of a send refused before anything went out: no job, no file anywhere.
#define EXPECT_NOTHING_SENT()                                                                      \
    do {                                                                                           \
        EXPECT_TRUE(cups().jobs().isEmpty());                                                      \
        EXPECT_TRUE(exportFiles().isEmpty()) << exportFiles().join(' ').toStdString();             \
        EXPECT_TRUE(destinationFiles().isEmpty()) << destinationFiles().join(' ').toStdString();   \
    } while (false)

using SendTest = SendFixture;

// The checks in their order: number, shown page, stored page, destination in use. Each stops
// the send with its box (one button, Yes) before the confirmation.
TEST_F(SendTest, RefusesBeforeTheConfirmation) {
    auto form = startSendForm();
    setDestination(*form, 1, QStringLiteral("薬局"), false, QString(), false, destination());

    struct Case {
        const char* name;
        std::function<void()> arrange;
        Dialogs::Kind kind;
        QString text;
        bool headerBuilt;
    } cases[] = {
        {"number not confirmed", [&] { form->NumberConfirmed = false; },
         Dialogs::Kind::Confirmation,
         QStringLiteral("患者番号と項番が不明です\n確認してください。"), false},
        {"no page shown", [&] { showPage(*form, -1); }, Dialogs::Kind::Confirmation,
         QStringLiteral("カルテ画像がありません。"), false},
        {"page file read-only",
         [&] {
             QFile::setPermissions(form->Pages->PagePath(QStringLiteral("page1.jpg")),
                                   QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         },
         Dialogs::Kind::Confirmation, QStringLiteral("カルテ画像の保護に失敗しました。"), false},
        {"page file missing",
         [&] { QFile::remove(form->Pages->PagePath(QStringLiteral("page1.jpg"))); },
         Dialogs::Kind::Confirmation, QStringLiteral("カルテ画像の保護に失敗しました。"), false},
        {"neither printer nor folder", [] {}, Dialogs::Kind::Warning,
         QStringLiteral("送信先の指定がありません。\n送信を終了します。"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->NumberConfirmed = true;
        writeJpegPage(form->Pages->PagePath(QStringLiteral("page1.jpg")), Qt::red);
        QFile::setPermissions(form->Pages->PagePath(QStringLiteral("page1.jpg")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        showPage(*form, 0);
        form->Sender->SendHeader.clear();
        dialogs.boxes.clear();
        c.arrange();

        form->PageTools.PrintButtons[0]->click();

        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.last().kind, c.kind);
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes));
        EXPECT_EQ(form->Sender->SendHeader, c.headerBuilt ? sentHeader() : QString());
        EXPECT_NOTHING_SENT();
    }
}

// The confirmation names the destination and what is used of it; "No" sends nothing, but the
// header is built already.
TEST_F(SendTest, ConfirmationTextsAndNo) {
    auto form = startSendForm();
    const QString folder = destination();
    setDestination(*form, 2, QStringLiteral("検査室"), true, QStringLiteral("TovaneLab"), true,
                   folder);
    setDestination(*form, 3, QStringLiteral("病棟"), true, QStringLiteral("TovaneWard"), false,
                   folder);
    setDestination(*form, 4, QStringLiteral("薬局"), false, QStringLiteral("TovaneLab"), true,
                   folder);
    const QString tail = QStringLiteral("へ12:3を送信します。");
    const QString texts[] = {
        QStringLiteral("検査室\n印刷 TovaneLab\nFolder ") + folder + QLatin1Char('\n') + tail,
        QStringLiteral("病棟\n印刷 TovaneWard\n") + tail,
        QStringLiteral("薬局\nFolder ") + folder + QLatin1Char('\n') + tail,
    };
    for (int n = 2; n <= 4; ++n) {
        dialogs.boxes.clear();
        form->Sender->SendHeader.clear();
        send(*form, n, Dialogs::No);
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Information);
        EXPECT_EQ(dialogs.last().text, texts[n - 2]);
        EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes | Dialogs::No));
        EXPECT_EQ(form->Sender->SendHeader, sentHeader());
    }
    EXPECT_NOTHING_SENT();
    EXPECT_TRUE(activityLines(*form).isEmpty());
}

// "No" after the page was marked: nothing is sent, but the mark is in the page's file.
TEST_F(SendTest, NoAfterMarkingStoresThePage) {
    auto form = startSendForm();
    setDestination(*form, 1, QStringLiteral("薬局"), true, QStringLiteral("TovaneLab"), true,
                   destination());
    const QString file = form->Pages->PagePath(QStringLiteral("page1.jpg"));
    const QByteArray before = readFile(file);
    form->PageView->SetZoomIndex(5); // 1.0: view points are page points
    form->PageView->ChooseTool(TTool::Pen);
    form->PageView->Image1MouseDown(Qt::LeftButton, QPoint(20, 100));
    form->PageView->Image1MouseMove(QPoint(200, 100));
    form->PageView->Image1MouseUp(Qt::LeftButton, QPoint(200, 100));

    send(*form, 1, Dialogs::No);

    EXPECT_EQ(form->Sender->SendHeader, sentHeader());
    EXPECT_NOTHING_SENT();
    EXPECT_NE(readFile(file), before);
    const QImage stored(file);
    EXPECT_TRUE(near(stored.pixelColor(110, 100), Qt::black, 60));
    EXPECT_TRUE(near(stored.pixelColor(110, 200), Qt::red));
}

// A printer-only destination: one job on its queue, titled with the header, holding the
// header text and the page image; no export file; the activity line.
TEST_F(SendTest, PrinterOnlyPrintsOneJob) {
    auto form = startSendForm();
    setDestination(*form, 5, QStringLiteral("病棟"), true, QStringLiteral("TovaneWard"), false,
                   destination());
    send(*form, 5);

    const QList<CupsServer::Job> jobs = cups().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].queue, QStringLiteral("TovaneWard"));
    EXPECT_EQ(jobs[0].title, QStringLiteral("TovaneFile ") + sentHeader());
    EXPECT_TRUE(poppler(QStringLiteral("pdftotext"), jobs[0].data).contains(sentHeader()));
    const QStringList images =
        poppler(QStringLiteral("pdfimages"), jobs[0].data, {QStringLiteral("-list")});
    ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString(); // two heading lines
    EXPECT_TRUE(images[2].simplified().startsWith(QStringLiteral("1 0 image 240 340")))
        << images[2].toStdString();
    EXPECT_EQ(dialogs.texts().size(), 1); // the confirmation only
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_TRUE(destinationFiles().isEmpty());
    EXPECT_EQ(activityLines(*form),
              QStringList{QStringLiteral("2026/12/11 9:03:07 ") + sentHeader() +
                          QStringLiteral(" : print to TovaneWard")});
    EXPECT_TRUE(form->PageControl->isEnabled());
    EXPECT_TRUE(form->CloseButton->isEnabled());
}

// The printed page is turned to the chart PDF's page proportions: landscape when
// PdfPageWidth is the greater, portrait otherwise, whatever the previous job was.
TEST_F(SendTest, OrientationFollowsThePdfPageSize) {
    auto form = startSendForm();
    setDestination(*form, 5, QStringLiteral("病棟"), true, QStringLiteral("TovaneWard"), false,
                   QString());
    const struct {
        int width, height;
        bool landscape;
    } cases[] = {{842, 595, true}, {595, 842, false}, {700, 700, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        cups().clearJobs();
        form->Reg.PdfPageWidth = c.width;
        form->Reg.PdfPageHeight = c.height;
        send(*form, 5);
        const QList<CupsServer::Job> jobs = cups().waitForJobs(1);
        ASSERT_EQ(jobs.size(), 1);
        // "Page size:       842 x 595 pts (A4)"
        const QStringList info = poppler(QStringLiteral("pdfinfo"), jobs[0].data, {});
        const auto size = std::find_if(info.begin(), info.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Page size:"));
        });
        ASSERT_NE(size, info.end());
        const QStringList words = size->simplified().split(QLatin1Char(' '));
        ASSERT_GE(words.size(), 5);
        EXPECT_EQ(words[2].toDouble() > words[4].toDouble(), c.landscape) << size->toStdString();
    }
}

// A folder-only destination: ID_12_3_0.pdf replaces an older file of that name, the export
// file is gone from Export, and the status bar names the destination. The file is a chart
// PDF of the shown page, readable by others.
TEST_F(SendTest, FolderOnlyReplacesTheFileAndDropsTheExport) {
    auto form = startSendForm();
    writeFile(destination() + QLatin1Char('/') + sentName, "older");
    setDestination(*form, 8, QStringLiteral("薬局"), false, QString(), true, destination());
    send(*form, 8);

    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("薬局へ送信しました。"));
    EXPECT_EQ(destinationFiles(), QStringList{sentName});
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_TRUE(cups().jobs().isEmpty());
    const QString sent = destination() + QLatin1Char('/') + sentName;
    expectQpdfClean(sent);
    EXPECT_TRUE(QFileInfo(sent).permissions() & QFileDevice::ReadOther);

    const QList<ChartPdfPage> pages = readChartPdfPages(sent);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].note, QStringLiteral("所見あり\r")); // lines end in CR in a chart PDF
    EXPECT_EQ(pages[0].bookmark, QStringLiteral("初診"));
    const QImage image = QImage::fromData(pages[0].jpeg);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(near(image.pixelColor(image.width() / 2, image.height() / 2), Qt::red));
    EXPECT_TRUE(poppler(QStringLiteral("pdftotext"), readFile(sent)).contains(sentHeader()));

    // The workstation's own tool reads it as any chart PDF.
    QProcess info;
    info.start(QStringLiteral(TOVANE_CHARTPDF), {QStringLiteral("info"), sent});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(info.readAllStandardOutput()).split('\n');
    EXPECT_EQ(info.exitCode(), 0);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("pages\t1"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t所見あり\\r\t初診"))) << lines[1].toStdString();
}

// A printer that is no longer installed is reported, and the folder part still runs.
TEST_F(SendTest, MissingPrinterStillSendsToTheFolder) {
    auto form = startSendForm();
    setDestination(*form, 1, QStringLiteral("検査室"), true, QStringLiteral("GoneQueue"), true,
                   destination());
    send(*form, 1);
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("指定したプリンタが見つかりません。"));
    EXPECT_EQ(destinationFiles(), QStringList{sentName});
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_TRUE(activityLines(*form).isEmpty());

    // The same with no printer named at all.
    dialogs.boxes.clear();
    setDestination(*form, 1, QStringLiteral("検査室"), true, QString(), true, destination());
    send(*form, 1);
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("プリンタの指定がありません。"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("検査室へ送信しました。"));
    EXPECT_TRUE(cups().jobs().isEmpty());
}

// A job that the print system refuses is reported and logged as an error, not as printed;
// the folder part still runs.
TEST_F(SendTest, RefusedPrintJobIsReportedAndTheFolderStillSent) {
    auto form = startSendForm();
    setDestination(*form, 2, QStringLiteral("検査室"), true, QStringLiteral("TovaneWard"), true,
                   destination());
    cups().setAccepting(QStringLiteral("TovaneWard"), false);
    send(*form, 2);
    cups().setAccepting(QStringLiteral("TovaneWard"), true);

    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("印刷に失敗しました。"));
    EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("*** Print Error : TovaneWard")});
    EXPECT_TRUE(activityLines(*form).isEmpty());
    EXPECT_TRUE(cups().waitForJobs(1, 1000).isEmpty());
    EXPECT_EQ(destinationFiles(), QStringList{sentName});
    EXPECT_EQ(form->StatusText(1), QStringLiteral("検査室へ送信しました。"));
}

// A copy that cannot be made: "送信エラーです。" in the status bar only, the export file kept
// in Export, and nothing at all left in the destination folder.
TEST_F(SendTest, FailedCopyKeepsTheExportAndLeavesNoPartialFile) {
    auto form = startSendForm();
    struct Case {
        const char* name;
        QString folder;
        std::function<void()> arrange;
        QStringList left; // what the destination folder holds afterwards
    } cases[] = {
        {"folder missing", destination() + QStringLiteral("/gone"), [] {}, {}},
        {"no folder named", QString(), [] {}, {}},
        {"relative folder", QStringLiteral("pharmacy"), [] {}, {}},
        // The rename fails at the very end: the complete temporary copy must go again.
        {"name taken by a folder",
         destination(),
         [&] { QDir().mkpath(destination() + QLatin1Char('/') + sentName + QStringLiteral("/x")); },
         {sentName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(workspace.exportDir()).removeRecursively();
        QDir().mkpath(workspace.exportDir());
        dialogs.boxes.clear();
        c.arrange();
        setDestination(*form, 6, QStringLiteral("薬局"), false, QString(), true, c.folder);
        send(*form, 6);
        EXPECT_EQ(dialogs.boxes.size(), 1); // the confirmation only
        EXPECT_EQ(form->StatusText(1), QStringLiteral("送信エラーです。"));
        EXPECT_EQ(exportFiles(), QStringList{sentName});
        EXPECT_EQ(destinationFiles(), c.left);
        EXPECT_TRUE(form->PageControl->isEnabled());
    }
}

// An export file that cannot be written (Export is a file) is reported and nothing is copied.
TEST_F(SendTest, ExportFileThatCannotBeWritten) {
    auto form = startSendForm();
    QDir(workspace.exportDir()).removeRecursively();
    writeFile(workspace.exportDir(), "not a folder");
    setDestination(*form, 7, QStringLiteral("薬局"), false, QString(), true, destination());
    send(*form, 7);
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("エクスポートファイルの作成に失敗しました。"));
    EXPECT_TRUE(destinationFiles().isEmpty());
}

// The page is sent whatever the filing state: after a save the state is idle, and the export
// still holds the shown page. With WriteDate on, the name carries the time of the send.
TEST_F(SendTest, IdleStateAndDatedName) {
    auto form = startSendForm();
    form->FilingState = TFilingState::Idle;
    form->Reg.WriteDate = true;
    setDestination(*form, 1, QStringLiteral("薬局"), false, QString(), true, destination());
    send(*form, 1);
    const QString dated = QStringLiteral("ID_12_3_0_2026_12_11_10_4_5.pdf");
    ASSERT_EQ(destinationFiles(), QStringList{dated});
    EXPECT_EQ(readChartPdfPages(destination() + QLatin1Char('/') + dated).size(), 1);
}

// A send lets window events run while it writes: meanwhile no other send starts, the
// controls are locked, and a close request is refused.
TEST_F(SendTest, BusyWhileSending) {
    auto form = startSendForm();
    setDestination(*form, 1, QStringLiteral("薬局"), false, QString(), true, destination());
    setDestination(*form, 2, QStringLiteral("病棟"), true, QStringLiteral("TovaneWard"), false,
                   QString());
    bool locked = false;
    QTimer::singleShot(0, form.get(), [&] {
        locked = !form->PageControl->isEnabled() && !form->ClearButton->isEnabled() &&
                 !form->CloseButton->isEnabled();
        form->PageTools.PrintButtons[1]->click();
        form->Sender->Send(1);
        form->PrinterSetMenu->trigger();
        form->close();
    });
    send(*form, 1);
    EXPECT_TRUE(locked);
    EXPECT_EQ(dialogs.boxes.size(), 1); // the confirmation of the first send only
    EXPECT_TRUE(dialogs.dialogsRun.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(destinationFiles(), QStringList{sentName});
    EXPECT_TRUE(form->PageControl->isEnabled());
    EXPECT_TRUE(form->CloseButton->isEnabled());
    EXPECT_TRUE(cups().jobs().isEmpty());
}

// The print layout: margins of a twentieth, the header above, the image box 2 pixels below it,
// scaled by the smaller ratio in single precision, cut to whole pixels, not centred.
TEST(SendPrintLayout, Table) {
    struct Row {
        QSize page;
        int headerHeight;
        QSize image;
        QRect header;
        QRect image_;
    } rows[] = {
        // A4 at 600 dpi, a 300 dpi A4 scan: the height limits.
        {{4961, 7016}, 100, {2480, 3508}, {248, 350, 4465, 100}, {248, 452, 4393, 6214}},
        // A wide image: the width limits.
        {{1000, 1000}, 10, {300, 100}, {50, 50, 900, 10}, {50, 62, 900, 300}},
        // Single precision, cut: 1798 / 7 * 7 stays 1798 (double precision gives 1797), and
        // 900 / 13 * 13 gives 899 (double precision 900).
        {{1000, 2000}, 0, {3, 7}, {50, 100, 900, 0}, {50, 102, 770, 1798}},
        {{1000, 2000}, 0, {13, 7}, {50, 100, 900, 0}, {50, 102, 899, 484}},
        // A page too small for any image box.
        {{20, 20}, 30, {10, 10}, {1, 1, 18, 30}, {}},
    };
    for (const Row& r : rows) {
        const SendPrintLayout layout = sendPrintLayout(r.page, r.headerHeight, r.image);
        EXPECT_EQ(layout.header, r.header);
        EXPECT_EQ(layout.image, r.image_);
    }
}

} // namespace
