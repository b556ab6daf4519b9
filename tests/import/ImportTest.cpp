// "インポート": a chart PDF sent into the Import folder is read into the working pages and moved
// to the desktop trash; the checks of its name and patient number before anything is read, and
// the failures after which the file stays.

#include "ImportFixture.h"
#include "chartfile/PdfTestBuilder.h"
#include "import/ChartImport.h"
#include "pages/PageList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Tests the Import folder import through the main window. PatientNumberOfFile's reading of send
// file names comes first, then the path from pressImport: the file dialog, the patient number
// checks, reading the chart PDF into the working pages and Scanner images, and moving the file to
// the desktop trash. pressImport queues the file dialog's answer before clicking ImportBtn, so
// each test writes its files, starts the window, then presses. ImportRefused runs one test over
// files that the reader refuses. The last tests cover a failing page, a trash that cannot be made,
// and presses during the reading.
TEST(PatientNumberOfFile, ReadsTheNumberOfASendPdfName) {
    // Each case pairs a path with the expected number; -1 means the name carries no number.
    const struct {
        const char* path;
        int number;
    } cases[] = {
        {"ID_123_2_0.pdf", 123},
        {"/home/clinic/Import/ID_77_1_0.pdf", 77},
        {"ID_99999999_1.pdf", 99999999},
        {"ID_00000077_1.pdf", 77},
        {"ID_123.pdf", -1},   // no "_" after the number
        {"ID_0_1_0.pdf", -1}, // below 1
        {"ID_100000000_1.pdf", -1},
        {"ID_abc_1.pdf", -1},
        {"ID__1.pdf", -1},
        {"ID_-5_1.pdf", -1},
        {"ID_+5_1.pdf", -1},
        {"ID_ 5_1.pdf", -1},
        {"ID_７７_1.pdf", -1}, // full-width digits
        {"id_77_1.pdf", -1},
        {"HP1234567_77_1.pdf", -1},
        {"/x/ID_5_/other.pdf", -1}, // only the name counts, not its folder
    };
    // From the cases: the name must start with exactly "ID_", followed by ASCII digits with no
    // sign or space and then "_". Only values from 1 to 99999999 count, so "00000077" gives 77 but
    // 100000000 gives -1. Only the file name is read, never its folders.
    for (const auto& c : cases)
        EXPECT_EQ(PatientNumberOfFile(QString::fromUtf8(c.path)), c.number) << c.path;
}

class Import : public ImportFixture {};

TEST_F(Import, ASentFileIsReadTakesItsPatientNumberAndGoesToTheTrash) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    const QList<ChartPdfPage> stored = readChartPdfPages(file);
    auto form = startSaveForm();
    // Starting on KanjaKihon shows that the import itself moves the window to Pagekakunin.
    form->PageControl->setCurrentWidget(form->KanjaKihon);
    pressImport(*form, file);

    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    // The dialog opened on the Import folder with both filters, "全て" first.
    EXPECT_EQ(dialogs.fileDialogFolders, QStringList{workspace.importDir()});
    // With no patient confirmed, the patient filter's pattern carries 0; a later test shows it
    // carrying the confirmed 12.
    EXPECT_EQ(dialogs.fileFilters.value(0), (QStringList{QStringLiteral("全て (*.pdf)"),
                                                         QStringLiteral("患者番号 (ID_0_*.pdf)")}));
    EXPECT_EQ(dialogs.openFilterShown, QList<int>{0});
    // The dialog preselected filter index 0, and the register stores it as 1: ImportFilter counts
    // from 1, so ImportFilter 2 preselects index 1.
    EXPECT_EQ(form->Reg.ImportFilter, 1);

    // The number is taken over but not confirmed: "確認" is still the user's.
    EXPECT_EQ(form->IdEdit->text(), QStringLiteral("77"));
    EXPECT_EQ(form->PatientNo, 77);
    // The name's 77 fills IdEdit and PatientNo but leaves NumberConfirmed false.
    EXPECT_FALSE(form->NumberConfirmed);

    expectPagesOf(*form, stored);
    EXPECT_EQ(bookmarks(*form),
              (QStringList{QStringLiteral("初診"), QString(), QStringLiteral("検査")}));
    // Only the start of the note is compared, so the stored line ending stays out of this check.
    EXPECT_TRUE(notes(*form).at(0).startsWith(QStringLiteral("所見あり")));
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // near allows a small difference in colour; index i checks that the page order is kept.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(itemColour(form->Pages->ListView1, i), colours[i])) << i;

    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(trashedFiles(), QStringList{QStringLiteral("ID_77_1_0.pdf")});
    // Status field 1 reports the deletion only after the file has left the Import folder.
    EXPECT_EQ(form->StatusText(1), QStringLiteral("ImportFileを削除しました。"));
    EXPECT_EQ(form->PageControl->currentWidget(), form->Pagekakunin);
    EXPECT_TRUE(form->Pages->PageDeleteMenu->isEnabled());
    // The busy state is over.
    EXPECT_TRUE(form->PidBtn->isEnabled());
    // PidBtn and PageControl are enabled again, so the window is no longer busy.
    EXPECT_TRUE(form->PageControl->isEnabled());
    EXPECT_TRUE(errorMessages(*form).isEmpty());
}

TEST_F(Import, NamesWithoutAPatientNumberAreRefusedBeforeAnythingIsRead) {
    for (const char* name : {"ID_0_1_0.pdf", "ID_abc_1.pdf"}) {
        SCOPED_TRACE(name);
        // dialogs lives across the loop while a new form is started each time, so the boxes of the
        // previous name are cleared first.
        dialogs.boxes.clear();
        const QString file = sentFile(QString::fromLatin1(name));
        auto form = startSaveForm();
        pressImport(*form, file);
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("ImportFileの確認に失敗しました。"));
        // The refusal comes before any reading: one Abort box, no pages, no Scanner images, the
        // file kept and IdEdit empty.
        EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
        EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
        EXPECT_TRUE(scannerFiles().isEmpty());
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(form->IdEdit->text().isEmpty());
    }
}

TEST_F(Import, UnderAllFilesAFileOfAnotherPatientThanTheConfirmedOneIsNotRead) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    auto form = startSaveForm();
    // Under "全て", the default filter, the name's 77 is compared with the confirmed 12 and refused;
    // the window keeps 12.
    confirmPatient(*form, QStringLiteral("12"));
    ASSERT_TRUE(form->NumberConfirmed);
    pressImport(*form, file);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("ID番号と違うImportFileです。")});
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    EXPECT_TRUE(scannerFiles().isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(form->PatientNo, 12);
    EXPECT_EQ(form->IdEdit->text(), QStringLiteral("12"));
}

TEST_F(Import, ThePatientFilterOffersTheConfirmedPatientsFilesAndComparesNothing) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    auto form = startSaveForm();
    // ImportFilter 2 preselects the patient filter, whose pattern uses the confirmed 12. A 77 file
    // chosen there is read without any comparison, and PatientNo stays 12.
    form->Reg.ImportFilter = 2;
    confirmPatient(*form, QStringLiteral("12"));
    pressImport(*form, file);
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.fileFilters.value(0).value(1), QStringLiteral("患者番号 (ID_12_*.pdf)"));
    EXPECT_EQ(dialogs.openFilterShown, QList<int>{1});
    EXPECT_EQ(form->Reg.ImportFilter, 2);
    EXPECT_EQ(form->Pages->WorkingPages.count(), 3);
    EXPECT_EQ(form->PatientNo, 12);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Import, ThePatientFilterWithoutAConfirmedNumberAsksFirst) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    auto form = startSaveForm();
    form->Reg.ImportFilter = 2;

    // "No" stops before the file dialog opens, so the answer that pressImport queued is not used;
    // it is cleared so the next press starts from its own answer.
    dialogs.answers.push_back(Dialogs::No);
    pressImport(*form, file);
    ASSERT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("患者番号がありません。\nこのまま実行しますか?")});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes | Dialogs::No));
    EXPECT_TRUE(dialogs.fileDialogFolders.isEmpty()); // no file dialog after "No"
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    dialogs.fileAnswers.clear();

    // "Yes", and the user switches to "全て" in the dialog: the number is taken from the name.
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::Yes);
    // The dialog answers with filter 0, so ImportFilter is saved as 1 and the number comes from
    // the name as under "全て".
    dialogs.openFilterAnswers.push_back(0);
    pressImport(*form, file);
    // The one box is the confirmation itself; the import adds no box.
    EXPECT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(form->Reg.ImportFilter, 1);
    EXPECT_EQ(form->IdEdit->text(), QStringLiteral("77"));
    EXPECT_EQ(form->Pages->WorkingPages.count(), 3);
}

TEST_F(Import, PagesImportedForANumberConfirmedWithoutPagesCanBeSaved) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    auto form = startSaveForm();
    confirmPatient(*form, QStringLiteral("77"));
    // A confirmed number without pages leaves saving disabled.
    ASSERT_FALSE(form->SaveButton->isEnabled()) << "no pages yet";
    pressImport(*form, file);
    ASSERT_EQ(form->Pages->WorkingPages.count(), 3);
    EXPECT_TRUE(form->NumberConfirmed);
    EXPECT_TRUE(form->SaveButton->isEnabled()) << "not a dead end: 確認 77 again is refused";
    form->SaveButton->click();
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("保存しました。")))
        << dialogs.texts().join(" | ").toStdString();
    // The imported pages are saved as volume 0 of patient 77.
    EXPECT_TRUE(QFile::exists(savedPath(77, 0)));
}

TEST_F(Import, TheNumberOfAnImportedFileWaitsForItsOwnConfirmation) {
    // A stored volume of patient 12 makes SubNoBtn usable once 12 is confirmed.
    storeVolume(12, 1, {{Qt::white, QString(), QString()}});
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    auto form = startSaveForm();
    confirmPatient(*form, QStringLiteral("12")); // volumes listed, none selected yet
    ASSERT_TRUE(form->SubNoBtn->isEnabled());
    pressImport(*form, file);
    ASSERT_EQ(form->IdEdit->text(), QStringLiteral("77"));
    // Patient 12's volumes are no choice for 77, and the title names no patient.
    EXPECT_FALSE(form->SubNoBtn->isEnabled());
    EXPECT_FALSE(form->VolNoEdit->isEnabled());
    EXPECT_FALSE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("トヴァネファイル Lite"));

    dialogs.boxes.clear();
    // Confirming 77, which has no stored volume, is a new registration with no box, and saving is
    // enabled again.
    form->PidBtn->click();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(form->StatusMess1->text(), QStringLiteral("患者番号の新規登録"));
    EXPECT_TRUE(form->SaveButton->isEnabled());
}

TEST_F(Import, CancelAndAMissingImportFolderEachSayWhy) {
    auto form = startSaveForm();
    // An empty answer cancels; the reason appears in the status line, not in a box.
    pressImport(*form, QString());
    EXPECT_EQ(form->StatusText(1), QStringLiteral("インポートはキャンセルされました。"));
    EXPECT_TRUE(dialogs.boxes.isEmpty());

    // Without the Import folder, the second press reports a system error in the status line and
    // never opens the file dialog.
    ASSERT_TRUE(QDir(workspace.importDir()).removeRecursively());
    pressImport(*form, QString());
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("インポートフォルダーがありません。*** System Error"));
    EXPECT_EQ(dialogs.fileDialogFolders.size(), 1); // only the first press opened the dialog
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(Import, TheSameFileImportedTwiceAddsItsPagesOnce) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    const QByteArray bytes = readFile(file);
    auto form = startSaveForm();
    pressImport(*form, file);
    ASSERT_EQ(form->Pages->WorkingPages.count(), 3);
    // The same bytes are written again under the same name. The second reading adds no page and no
    // image, and both copies end up in the trash.
    writeFile(file, bytes); // sent once more
    pressImport(*form, file);
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(form->Pages->WorkingPages.count(), 3);
    EXPECT_EQ(scannerFiles().size(), 3);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(trashedFiles().size(), 2);
}

TEST_F(Import, PagesOfAtMostAHundredBytesAreNotAddedButTheFileIsStillTrashed) {
    ChartPdfFixture chart;
    // Pages of 100 and 40 bytes are both at or below the limit, so neither is added, yet the file
    // still goes to the trash as read.
    chart.pageList = {{fakeJpeg(100, 'a'), QStringLiteral("note"), QStringLiteral("mark"), {}},
                      {fakeJpeg(40, 'b'), {}, {}, {}}};
    QDir().mkpath(workspace.importDir());
    const QString file = workspace.importDir() + QStringLiteral("/ID_77_1_0.pdf");
    writeFile(file, chart.build());
    auto form = startSaveForm();
    pressImport(*form, file);
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    EXPECT_TRUE(scannerFiles().isEmpty());
    // With no pages, page deletion stays disabled.
    EXPECT_FALSE(form->Pages->PageDeleteMenu->isEnabled());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("ImportFileを削除しました。"));
}

// A file that the reader refuses: its message in an error box, nothing added, the file kept,
// the window usable again.
struct RefusedFile {
    // It is also the parameter name in the test's name, so it must be a valid identifier.
    const char* name;
    // The function builds the refused file at path; it receives the fixture so that it can use
    // writeChart and patchFile.
    std::function<void(ImportFixture&, const QString& path)> make;
    QString message; // empty: the reader's own message for the file
};

// The using declarations make the protected helpers public, so the lambdas of the instantiation
// can reach them through a cast.
class ImportRefused : public ImportFixture, public ::testing::WithParamInterface<RefusedFile> {
public:
    using ImportFixture::patchFile;
    using ImportFixture::writeChart;
};

TEST_P(ImportRefused, ShowsTheMessageAndKeepsTheFile) {
    const RefusedFile& row = GetParam();
    QDir().mkpath(workspace.importDir());
    const QString file = workspace.importDir() + QStringLiteral("/ID_77_1_0.pdf");
    row.make(*this, file);
    QString message = row.message;
    // With no fixed message, the expected text comes from running the reader directly; FAIL ends
    // the test if the reader accepts the file.
    if (message.isEmpty()) {
        try {
            readChartPdfPages(file);
            FAIL() << "the reader accepts the file";
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
    }
    auto form = startSaveForm();
    pressImport(*form, file);
    // The reader's refusal gives one error box and changes nothing: no pages, no images, the file
    // neither moved nor trashed, no error-log line, and the window usable.
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, message);
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    EXPECT_TRUE(scannerFiles().isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(trashedFiles().isEmpty());
    EXPECT_TRUE(errorMessages(*form).isEmpty());
    EXPECT_TRUE(form->PidBtn->isEnabled());
    EXPECT_TRUE(form->PageControl->isEnabled());
}

// The Author and Subject as the writer stores them: UTF-16 hex after the language escape.
const QByteArray authorHex = "FF32FF12FF0EFF10";  // Ｒ２．０
const QByteArray subjectHex = "FF2CFF29FF34FF25"; // ＬＩＴＥ

INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefused,
    ::testing::Values(
        RefusedFile{"AnotherAuthor",
                    [](ImportFixture& fixture, const QString& path) {
                        static_cast<ImportRefused&>(fixture).writeChart(path);
                        // Only the last hex digit of the second UTF-16 unit changes, so the length
                        // stays equal, as patchFile requires.
                        ImportRefused::patchFile(path, authorHex, "FF32FF13FF0EFF10");
                    },
                    QStringLiteral("Pdf is Not TovaneFile")},
        RefusedFile{"AnotherSubject",
                    [](ImportFixture& fixture, const QString& path) {
                        static_cast<ImportRefused&>(fixture).writeChart(path);
                        // Here the fourth unit's last digit changes, leaving the Author intact, so
                        // this row reaches the Subject check.
                        ImportRefused::patchFile(path, subjectHex, "FF2CFF29FF34FF21");
                    },
                    QStringLiteral("Pdf is Not TovaneFile Lite")},
        RefusedFile{"AnotherProgramsPdf",
                    [](ImportFixture&, const QString& path) {
                        // img2pdf builds a PDF from a JPEG with another program. The ASSERT
                        // returns only from the lambda, and the temporary JPEG is removed so that
                        // only the PDF is left.
                        const QString jpeg = path + QStringLiteral(".jpg");
                        writeJpegPage(jpeg, Qt::red);
                        ASSERT_EQ(QProcess::execute(QStringLiteral("img2pdf"),
                                                    {jpeg, QStringLiteral("-o"), path}),
                                  0);
                        QFile::remove(jpeg);
                    },
                    QString()},
        RefusedFile{"NotAPdf",
                    [](ImportFixture&, const QString& path) { writeFile(path, "hello"); },
                    QString()}),
    [](const auto& row) { return std::string(row.param.name); });

// A page that cannot be added stops the reading: "Import エラー" and the error-log line, the
// pages before it kept, the file kept.
TEST_F(Import, APageThatCannotBeAddedStopsTheReadingAndKeepsTheFile) {
    const struct {
        const char* name;
        bool badName; // else a damaged image
    } cases[] = {{"DamagedImage", false}, {"ImageNameWithDots", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
        const QList<ChartPdfPage> stored = readChartPdfPages(file);
        // Both damages hit the second page, with patchFile keeping the length. One turns the last
        // two characters of its image name into "..", the other overwrites its JPEG bytes with
        // 'x'.
        if (c.badName) {
            const QByteArray name = stored[1].imageName.toLatin1();
            patchFile(file, name, name.left(name.size() - 2) + "..");
        } else {
            patchFile(file, stored[1].jpeg, QByteArray(stored[1].jpeg.size(), 'x'));
        }
        dialogs.boxes.clear();
        auto form = startSaveForm();
        pressImport(*form, file);

        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Import エラー"));
        // The error log gets one line with the file's full path.
        EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("*** Import Error : ") + file});
        // The first page, read before the failure, stays in the working pages.
        expectPagesOf(*form, stored.mid(0, 1));
        // No image of the failed page is left behind to pass for a page present already.
        EXPECT_EQ(scannerFiles(), QStringList{stored[0].imageName + QStringLiteral(".jpg")});
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(form->Pages->PageDeleteMenu->isEnabled());
        EXPECT_TRUE(form->PidBtn->isEnabled());
        // The form is destroyed and the Scanner folder emptied, so the next case does not find
        // page one's image already present and skip it.
        form.reset();
        QDir(workspace.scannerDir()).removeRecursively();
        QDir().mkpath(workspace.scannerDir());
    }
}

TEST_F(Import, AFileThatDidNotReachTheTrashIsReportedAndStays) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    // A regular file where the trash folder's parent should be: no trash can be made.
    writeFile(temp.file(QStringLiteral("notrash")), "x");
    // XDG_DATA_HOME names a regular file, so the desktop trash, kept under that folder, cannot be
    // created there.
    qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("notrash")).toLocal8Bit());
    auto form = startSaveForm();
    pressImport(*form, file);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("ImportFileの削除に失敗しました。")});
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    EXPECT_TRUE(QFile::exists(file));
    // The pages stay added even though the file could not be removed, and the status line does not
    // report a deletion.
    EXPECT_EQ(form->Pages->WorkingPages.count(), 3);
    EXPECT_NE(form->StatusText(1), QStringLiteral("ImportFileを削除しました。"));
}

TEST_F(Import, WhileReadingASecondImportAndClosingAreIgnored) {
    const QString file = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    auto form = startSaveForm();
    bool busySeen = false;
    // Runs inside the reading, when it lets window events run.
    QTimer::singleShot(0, form.get(), [&] {
        // Counts only if the reading is running and PidBtn is disabled at that moment.
        busySeen = form->ChartImport->isReading() && !form->PidBtn->isEnabled();
        form->ImportBtn->click();
        form->FileImportMenu->trigger();
        form->PrinterSetMenu->trigger();
        form->close();
    });
    pressImport(*form, file);
    EXPECT_TRUE(busySeen);
    // Only the first press opened a file dialog, the menu commands ran no dialog, the window
    // refused to close, and the reading still finished with three pages.
    EXPECT_EQ(dialogs.fileDialogFolders.size(), 1);
    EXPECT_TRUE(dialogs.dialogsRun.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Pages->WorkingPages.count(), 3);
    EXPECT_FALSE(form->ChartImport->isReading());
}

} // namespace
