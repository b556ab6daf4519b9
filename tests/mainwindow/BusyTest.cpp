// Long operations on the real main window: while a scan, a folder read, a volume load or a
// rebuild of the page list runs, nothing else starts and the window does not close.

#include "SelectionFixture.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "platform/Scanner.h"
#include "platform/ScannerSourceDialog.h"
#include "support/PageListTestFiles.h"
#include "support/SaneTestBackend.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture for tests that start a long operation and then try a click or a close while it still
// runs; the helpers below only add and list files in the workspace's Scanner folder.
class Busy : public SelectionFixture {
protected:
    // Only plain files are listed, sorted by name, so a test can compare the result with a fixed
    // list whatever order the folder returns.
    QStringList scannerFiles() const {
        return QDir(workspace.scannerDir()).entryList(QDir::Files, QDir::Name);
    }

    // Page i is written as pN.jpg with colour (20*i, 100, 200), so each page can be told apart by
    // its thumbnail; for example, p2.jpg has red 40. The tests use at most four pages and check
    // the thumbnails against the same formula.
    void writePages(int count) {
        for (int i = 0; i < count; ++i)
            writeJpegPage(workspace.scannerDir() + QStringLiteral("/p%1.jpg").arg(i),
                          QColor(20 * i, 100, 200));
    }

    // Runs `action` at the first moment the window lets events run.
    static void duringNextOperation(std::function<void()> action) {
        // A zero-delay single shot fires only when the event loop next runs. If the operation
        // started right after this processes events, the action lands inside it, as a click would.
        // Otherwise the action runs only after the operation returns.
        QTimer::singleShot(0, std::move(action));
    }
};

TEST_F(Busy, AScanKeepsTheWindowBusyUntilItsPageIsSaved) {
    useSaneTestBackend({QStringLiteral("test-picture \"Color pattern\"")});
    auto form = startSelectionForm();
    // The handler answers the source dialog by selecting device test:0 and rejects any other
    // dialog, so the source menu below leaves the scanner pointed at the test backend.
    dialogs.dialogHandlers.push_back([](QDialog* dialog) {
        auto* source = qobject_cast<ScannerSourceDialog*>(dialog);
        return int(source && source->selectDevice(QStringLiteral("test:0")) ? QDialog::Accepted
                                                                            : QDialog::Rejected);
    });
    form->Pages->TwainSelectMenu->trigger();
    // Holding a page and confirming a patient enables Save before the scan, so the checks below
    // show that the scan itself disabled it.
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("5678"));
    ASSERT_TRUE(form->SaveButton->isEnabled());
    // Boxes from setup are dropped so that the emptiness check further down only covers what
    // happens during the scan.
    dialogs.boxes.clear();

    QSignalSpy done(form->Pages->TwainScanner, SIGNAL(acquired(QImage)));
    // This queues the file name answer for the scanned page, scan1.jpg in the Scanner folder,
    // which the spy's signal and the file check at the end rely on.
    dialogs.fileAnswers.push_back({workspace.scannerDir() + QStringLiteral("/scan1.jpg")});
    form->Pages->TwainReadMenu->trigger();
    // The trigger returns while the scan still runs, which is what lets the click and the close
    // below arrive mid-scan.
    ASSERT_TRUE(form->Pages->TwainScanner->isBusy());
    for (QPushButton* button : {form->SaveButton, form->ClearButton, form->ScannerRead,
                                form->ImportBtn, form->CloseButton})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    // A save pressed now would end in the reset that empties the Scanner folder, under the
    // page still being scanned.
    form->SaveButton->click();
    // The close is ignored silently: the window stays visible and the box check shows that no
    // message was raised instead.
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();

    // The acquired signal marks the end of the scan; the test backend gets up to 20 seconds.
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(form->ScannerRead->isEnabled());
    EXPECT_TRUE(form->ClearButton->isEnabled());
    EXPECT_FALSE(form->SaveButton->isEnabled()) << "the scan waits for 取込 and 確認";
    EXPECT_EQ(scannerFiles(), (QStringList{"held.jpg", "scan1.jpg"}));
}

// The device is set directly and the read menu is enabled by hand, so no source dialog is needed.
// The lambda reads isBusy right after its own trigger, while the save is still under way if the
// save processes events.
TEST_F(Busy, NoScanStartsDuringASave) {
    useSaneTestBackend();
    auto form = startSelectionForm();
    form->Pages->TwainScanner->setDevice(QStringLiteral("test:0"));
    form->Pages->TwainReadMenu->setEnabled(true);
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("5678"));
    bool scanStarted = false;
    duringNextOperation([&] {
        form->Pages->TwainReadMenu->trigger();
        scanStarted = form->Pages->TwainScanner->isBusy();
    });
    form->SaveButton->click();
    EXPECT_FALSE(scanStarted);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("保存しました。")));
}

// The close is queued to arrive during the folder read. Afterwards, all three pages are in the
// list and the index is still open, so the read was not cut short by a shutdown.
TEST_F(Busy, ClosingIsIgnoredWhileTheScannerFolderIsRead) {
    auto form = startForm();
    writePages(3);
    duringNextOperation([&] { form->close(); });
    form->ScannerRead->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Pages->WorkingPages.count(), 3);
    EXPECT_TRUE(form->Index.isOpen());
    form->close();
    EXPECT_FALSE(form->isVisible()) << "closing works again after the read";
}

// The stored volume has two pages. A click on the close button is queued during its load, yet the
// load completes into overwrite mode with both pages.
TEST_F(Busy, ClosingIsIgnoredWhileAVolumeLoads) {
    storeVolume(42, 2, {{Qt::red, QString(), QString()}, {Qt::blue, QString(), QString()}});
    auto form = startSelectionForm();
    confirmPatient(*form, QStringLiteral("42"));
    duringNextOperation([&] { form->CloseButton->click(); });
    selectVolume(*form, QStringLiteral("2"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Pages->WorkingPages.count(), 2);
    EXPECT_EQ(form->FilingState, TFilingState::Overwrite);
}

TEST_F(Busy, TheRebuildOfThePageListRunsBusy) {
    // "クリア" or "取込" pressed while the thumbnails are rebuilt would remove or add pages
    // under the rebuild.
    for (const char* pressed : {"ClearButton", "ScannerRead"}) {
        auto form = startForm();
        writePages(4);
        form->ScannerRead->click();
        // p9.jpg is added after the read, so a 取込 run during the rebuild would show as a fifth
        // page. A クリア run then would leave fewer than four.
        writeJpegPage(workspace.scannerDir() + QStringLiteral("/p9.jpg"), Qt::black);
        auto* button = form->findChild<QPushButton*>(QString::fromLatin1(pressed));
        duringNextOperation([&] { button->click(); });
        form->Pages->PageRedrawMenu->trigger();
        EXPECT_EQ(form->Pages->WorkingPages.count(), 4) << pressed;
        ASSERT_EQ(form->Pages->ListView1->count(), 4) << pressed;
        // Each row keeps the colour of the page written for it. For example, row 3 must show (60,
        // 100, 200), which proves the list was rebuilt from the same four pages in order.
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(near(itemColour(form->Pages->ListView1, row), QColor(20 * row, 100, 200)))
                << pressed << " " << row;
        EXPECT_TRUE(button->isEnabled());
        // The form is destroyed before the files are removed, and every file is removed, p9.jpg
        // included, so the next pass reads exactly four pages again.
        form.reset();
        for (const QString& name : scannerFiles())
            QFile::remove(workspace.scannerDir() + QLatin1Char('/') + name);
    }
}

} // namespace
