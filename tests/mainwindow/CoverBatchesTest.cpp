// A day's stack in one 取込: the pages split at their patients' cover sheets and filed in one
// save per patient; a sheet nobody can read (a stain over its code, another site's code)
// stops the split; a stack read into a list that holds pages waits whole; waiting batches
// and the one on screen outlive a kill of the program.

#include "SaveFixture.h"
#include "ScannedSheets.h"
#include "chartfile/ChartFileReader.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"
#include "support/PageListTestFiles.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Sheets must carry this code to be read as this site's sheets; the second case of the
// unreadable-sheet test uses a different code and expects its sheet to stop the split.
const QString hpCode = QStringLiteral("1234567"); // the save fixture's

class CoverBatches : public SaveFixture {
protected:
    void sheet(const QString& name, scanned::Sheet s) {
        // A sheet given the code "C0123" gets hpCode instead before its image is written.
        if (s.hpCode == QStringLiteral("C0123"))
            s.hpCode = hpCode;
        writeFile(workspace.scannerDir() + QLatin1Char('/') + name, scanned::coverSheet(s));
    }
    // Each page is written with its own file name passed to the page generator, at 200 dpi unless
    // a test asks for another value.
    void page(const QString& name, int dpi = 200) {
        writeFile(workspace.scannerDir() + QLatin1Char('/') + name,
                  scanned::chartPage(dpi, name, 1));
    }
    // Three patients: 1001 with two pages, 1002 with one, 1003 with three; the sheets at
    // 300 and 200 dpi, turned, one stained beside its code.
    void threePatients() {
        // Expected split by name order: p01 opens 1001 with p02 and p03, p04 opens 1002 with p05,
        // and p06 opens 1003 with p07 to p09. The sheets themselves belong to no batch.
        sheet(QStringLiteral("p01.jpg"), {1001, hpCode, 300, 1, false, false});
        page(QStringLiteral("p02.jpg"));
        page(QStringLiteral("p03.jpg"), 300);
        sheet(QStringLiteral("p04.jpg"), {1002, hpCode, 200, -2, true, false});
        page(QStringLiteral("p05.jpg"));
        sheet(QStringLiteral("p06.jpg"), {1003, hpCode, 300, 3, false, false});
        page(QStringLiteral("p07.jpg"));
        page(QStringLiteral("p08.jpg"));
        page(QStringLiteral("p09.jpg"));
    }
    static QString left(const TMainForm& form) {
        const auto* label =
            form.statusBar()->findChild<QLabel*>(QStringLiteral("CoverBatchesLeft"));
        // An empty string stands both for a missing label and for a label with no text; a last
        // batch is expected to show the empty string.
        return label ? label->text() : QString();
    }
    // Saves the chart on screen and lets the next batch come up.
    void save(TMainForm& form) {
        form.PatientTab->PName->setText(QStringLiteral("山田 花子"));
        form.SaveButton->click();
        // The tests check the next batch as soon as this returns, so pending events are run first
        // to let it come up.
        QCoreApplication::processEvents();
    }
    QStringList savedPages(int patientNo) const {
        QStringList pages;
        // These are the image names of the pages in the PDF at savedPath(patientNo, 0). The tests
        // only count them.
        for (const ChartPdfPage& p : readChartPdfPages(savedPath(patientNo, 0)))
            pages << p.imageName;
        return pages;
    }
    QStringList batchFolders() const {
        // Subfolders of the Scanner folder; the tests expect none once every batch has been saved
        // or cleared.
        return QDir(workspace.scannerDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

// For each item of 一覧: whether its picture shows the red badge "表紙?" in its lower left.
QList<bool> badged(const TMainForm& form) {
    QList<bool> badges;
    const QListWidget* list = form.Pages->ListView1;
    for (int row = 0; row < list->count(); ++row) {
        // The icon is rendered at the list's own icon size, and the pixel at (3, height - 4) must
        // be exactly pure red to count as a badge. Any other shade counts as no badge.
        const QImage picture = list->item(row)->icon().pixmap(list->iconSize()).toImage();
        badges << (picture.pixelColor(3, picture.height() - 4) == QColor(255, 0, 0));
    }
    return badges;
}

} // namespace

TEST_F(CoverBatches, AStackOfThreePatientsIsFiledInThreeSaves) {
    auto form = startSaveForm();
    threePatients();
    form->ScannerRead->click();

    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("3 人分のページを読み込みました：1001（2 ページ）、1002（1 ページ）、"
                             "1003（3 ページ）"));
    // There is one entry per save, in the order the batches come up; `left` is the status label
    // shown before that save. With three batches, the first shows two waiting and the last shows
    // the empty string.
    const struct {
        int patientNo;
        QStringList pages;
        QString left;
    } turns[] = {{1001, {"p02.jpg", "p03.jpg"}, "残り 2 人分"},
                 {1002, {"p05.jpg"}, "残り 1 人分"},
                 {1003, {"p07.jpg", "p08.jpg", "p09.jpg"}, ""}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.patientNo);
        // Each batch comes up with its number typed and confirmed from its sheet, so save() only
        // has to fill in a name.
        EXPECT_EQ(form->IdEdit->text(), QString::number(turn.patientNo));
        EXPECT_TRUE(form->NumberConfirmed);
        EXPECT_EQ(form->PatientNo, turn.patientNo);
        EXPECT_EQ(pageFiles(*form), turn.pages);
        EXPECT_EQ(left(*form), turn.left);
        save(*form);
    }
    EXPECT_TRUE(pageFiles(*form).isEmpty());
    EXPECT_EQ(savedPages(1001).size(), 2);
    EXPECT_EQ(savedPages(1002).size(), 1);
    EXPECT_EQ(savedPages(1003).size(), 3);
    // The cover sheets end up in the trash rather than in any saved chart, and the Scanner folder
    // is left without files or batch folders.
    const QStringList trashed = trashedFiles();
    for (const char* sheet : {"p01.jpg", "p04.jpg", "p06.jpg"})
        EXPECT_TRUE(trashed.contains(QString::fromUtf8(sheet))) << sheet;
    EXPECT_TRUE(batchFolders().isEmpty()) << batchFolders().join(' ').toStdString();
    EXPECT_TRUE(QDir(workspace.scannerDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(CoverBatches, AnUnreadableSheetStopsTheSplitAndItsPagesComeWithoutANumber) {
    const struct {
        const char* what;
        int first;
        scanned::Sheet second;
    } cases[] = {
        {"a stain over the code", 1001, {1002, hpCode, 200, 1, false, true}},
        {"another site's sheet", 2001, {2002, QStringLiteral("9999999"), 300, 0, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = startSaveForm();
        // The first sheet is readable, and the second stops the split. So p02 forms a batch of one
        // page, and p03, p04 and p05 form a batch of three with no number. The sheet p05 splits
        // nothing, and the unreadable sheet stays as a page.
        sheet(QStringLiteral("p01.jpg"), {c.first, hpCode, 300, -1, false, false});
        page(QStringLiteral("p02.jpg"));
        sheet(QStringLiteral("p03.jpg"), c.second);
        page(QStringLiteral("p04.jpg"));
        // A sheet read after the unreadable one splits nothing either.
        sheet(QStringLiteral("p05.jpg"), {c.first + 2, hpCode, 300, 0, false, false});
        dialogs.boxes.clear();
        form->ScannerRead->click();

        // The second box names page 3, which is p03.jpg, the third file in name order.
        EXPECT_EQ(dialogs.texts().mid(0, 2),
                  QStringList({QStringLiteral("2 人分のページを読み込みました：%1（1 ページ）、"
                                              "番号なし（3 ページ）")
                                   .arg(c.first),
                               QStringLiteral("3 ページ目の表紙を読み取れませんでした。")}));
        EXPECT_EQ(pageFiles(*form), QStringList{"p02.jpg"});
        save(*form);
        EXPECT_EQ(savedPages(c.first).size(), 1);
        // The batch without a number comes up unconfirmed with an empty number field, and nothing
        // waits behind it.
        EXPECT_TRUE(form->IdEdit->text().isEmpty());
        EXPECT_FALSE(form->NumberConfirmed);
        EXPECT_EQ(pageFiles(*form), QStringList({"p03.jpg", "p04.jpg", "p05.jpg"}));
        EXPECT_EQ(left(*form), QString());
        // The unreadable sheet carries its badge, also after the list is drawn again.
        for (const bool redrawn : {false, true}) {
            if (redrawn)
                form->Pages->PageRedrawMenu->trigger();
            EXPECT_EQ(badged(*form), (QList<bool>{true, false, false})) << redrawn;
        }

        dialogs.answers.push_back(Dialogs::Yes); // クリア asks before the pages go
        form->ClearButton->click();
        EXPECT_TRUE(pageFiles(*form).isEmpty());
        EXPECT_TRUE(batchFolders().isEmpty()) << batchFolders().join(' ').toStdString();
    }
}

// The held page stays alone on screen, and all three batches wait, shown as 3 in the status label.
TEST_F(CoverBatches, AStackReadIntoAListWithPagesWaitsUntilThatListIsSaved) {
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    threePatients();
    form->ScannerRead->click();
    EXPECT_EQ(pageFiles(*form), QStringList{"held.jpg"});
    EXPECT_EQ(left(*form), QStringLiteral("残り 3 人分"));
    EXPECT_FALSE(form->NumberConfirmed);

    // Saving the held page under 777 brings up the first waiting batch, 1001, with the count
    // dropping to 2.
    confirmPatient(*form, QStringLiteral("777"));
    save(*form);
    EXPECT_EQ(savedPages(777).size(), 1);
    EXPECT_EQ(form->PatientNo, 1001);
    EXPECT_EQ(pageFiles(*form), QStringList({"p02.jpg", "p03.jpg"}));
    EXPECT_EQ(left(*form), QStringLiteral("残り 2 人分"));

    // Closing with batches waiting asks first; Enter answers いいえ.
    dialogs.boxes.clear();
    // A No is queued, so close() returns false. The question shows the waiting count, offers only
    // Yes and No, and has No as the default.
    dialogs.answers.push_back(Dialogs::No);
    EXPECT_FALSE(form->close());
    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("読み込んだページが残り 2 人分あります。終了しますか？"));
    EXPECT_EQ(dialogs.boxes[0].buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(dialogs.boxes[0].defaultButton, int(Dialogs::No));
}

// The child: reads the parent's stack and is killed before anything is saved.
TEST_F(CoverBatches, ChildReadsTheStackUntilKilled) {
    // Without the variable this test is skipped. With it, the workspace is the program folder
    // below the given directory.
    const QString dir = qEnvironmentVariable("TOVANE_COVER_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "the child process of the kill test";
    workspace = Workspace{dir + QStringLiteral("/program")};
    auto form = startSaveForm();
    threePatients();
    form->ScannerRead->click();
    // The process is killed as soon as the first batch is on screen, before any save. Reaching the
    // failure line means the batch never came up, and its dialog texts show in the parent's merged
    // output.
    if (form->PatientNo == 1001)
        std::raise(SIGKILL);
    ADD_FAILURE() << dialogs.texts().join(" | ").toStdString();
}

TEST_F(CoverBatches, WaitingBatchesAndTheOneOnScreenOutliveAKill) {
    // The parent reruns this same test binary, filtered to the child test, with the variable
    // pointing at its own temp folder.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOVANE_COVER_CHILD_DIR"), temp.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CoverBatches.ChildReadsTheStackUntilKilled")});
    ASSERT_TRUE(child.waitForFinished(120000));
    // A kill by signal ends the process with CrashExit; on any other end, the child's output is
    // attached to the failure.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

    // A fresh start brings back 1001 confirmed on screen with two batches waiting. The pages of
    // the waiting batches are not in the trash, and the next save brings up 1002.
    auto form = startSaveForm();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->PatientNo, 1001);
    EXPECT_TRUE(form->NumberConfirmed);
    EXPECT_EQ(pageFiles(*form), QStringList({"p02.jpg", "p03.jpg"}));
    EXPECT_EQ(left(*form), QStringLiteral("残り 2 人分"));
    for (const char* page : {"p02.jpg", "p03.jpg", "p05.jpg"})
        EXPECT_FALSE(trashedFiles().contains(QString::fromUtf8(page))) << page;
    save(*form);
    EXPECT_EQ(form->PatientNo, 1002);
    EXPECT_EQ(pageFiles(*form), QStringList{"p05.jpg"});
}
