// The handlers of the main window refuse to start in the middle of a long operation even when
// reached past their disabled controls (a shortcut, a queued click, a menu built later): each
// is fired here straight through its control's signal while a volume loads or the page list
// is rebuilt, and nothing may happen. A scan that cannot start, or whose page is still being
// saved, leaves the window locked no longer and no shorter than that.

#include "SelectionFixture.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "platform/Scanner.h"
#include "support/PageListTestFiles.h"
#include "support/SaneTestBackend.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

class BusyGuard : public SelectionFixture {
protected:
    // A form showing patient 42's volume 2 of two pages once `selectVolume` is pressed, with
    // `action` fired inside the load once its first page is in. The window lets events run
    // only once a load has taken a while: the first page's file takes 60 ms to write here, as
    // on a slow disk.
    std::unique_ptr<TMainForm> loadVolumeRunning(std::function<void(TMainForm&)> action) {
        storeVolume(42, 2, {{Qt::red, QString(), QString()}, {Qt::blue, QString(), QString()}});
        auto form = startSelectionForm();
        confirmPatient(*form, QStringLiteral("42"));
        TMainForm* shown = form.get();
        auto slowed = std::make_shared<bool>(false), fired = std::make_shared<bool>(false);
        QObject::connect(form->Pages, &TPageList::pageFileChanged, form.get(), [slowed] {
            if (!std::exchange(*slowed, true))
                QThread::msleep(60);
        });
        whenEventsRun(
            *form, [shown] { return shown->IsBusy() && !shown->Pages->WorkingPages.isEmpty(); },
            [shown, action, fired] {
                *fired = true;
                action(*shown);
            });
        selectVolume(*form, QStringLiteral("2"));
        EXPECT_TRUE(*fired) << "the load let no events run";
        return form;
    }

    void expectVolumeLoaded(TMainForm& form) {
        EXPECT_EQ(form.FilingState, TFilingState::Overwrite);
        EXPECT_TRUE(form.NumberConfirmed);
        ASSERT_EQ(form.Pages->WorkingPages.count(), 2);
        ASSERT_EQ(form.Pages->ListView1->count(), 2);
        EXPECT_TRUE(near(itemColour(form.Pages->ListView1, 0), Qt::red));
        EXPECT_TRUE(near(itemColour(form.Pages->ListView1, 1), Qt::blue));
        EXPECT_EQ(QDir(workspace.scannerDir()).entryList(QDir::Files).size(), 2);
    }

    // Runs `action` once, at the first moment the window lets events run while `ready` holds.
    static void whenEventsRun(TMainForm& form, std::function<bool()> ready,
                              std::function<void()> action) {
        auto* timer = new QTimer(&form);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, action] {
            if (!ready())
                return;
            timer->stop();
            action();
        });
        timer->start();
    }

    // Runs `action` once, when the rebuild of the page list has emptied the list: where a
    // click lands while the thumbnails are being made (the rebuild lets events run while it
    // waits for one, which depends on the machine's speed, so the moment is taken here from
    // the list itself).
    static void whenTheListEmpties(TMainForm& form, std::function<void()> action) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(form.Pages->ListView1->model(),
                                       &QAbstractItemModel::modelReset, [connection, action] {
                                           QObject::disconnect(*connection);
                                           action();
                                       });
    }

    // Four pages taken in with "取込", of four colours.
    std::unique_ptr<TMainForm> formWithFourPages() {
        auto form = startForm();
        for (int i = 0; i < 4; ++i)
            writeJpegPage(workspace.scannerDir() + QStringLiteral("/p%1.jpg").arg(i), colour(i));
        form->ScannerRead->click();
        return form;
    }
    static QColor colour(int i) { return QColor(20 + 50 * i, 100, 200); }

    static void expectFourPages(TMainForm& form) {
        EXPECT_EQ(form.Pages->WorkingPages.count(), 4);
        ASSERT_EQ(form.Pages->ListView1->count(), 4);
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(near(itemColour(form.Pages->ListView1, row), colour(row))) << row;
    }
};

TEST_F(BusyGuard, ClearDoesNothingWhileAVolumeLoads) {
    auto form = loadVolumeRunning([](TMainForm& shown) { emit shown.ClearButton->clicked(); });
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    expectVolumeLoaded(*form);
}

TEST_F(BusyGuard, ImportDoesNothingWhileAVolumeLoads) {
    QDir().mkpath(workspace.importDir());
    auto form = loadVolumeRunning([](TMainForm& shown) { emit shown.ImportBtn->clicked(); });
    EXPECT_TRUE(dialogs.fileDialogFolders.isEmpty());
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    expectVolumeLoaded(*form);
}

TEST_F(BusyGuard, ARebuildOfThePageListDoesNotStartInsideAnother) {
    auto form = formWithFourPages();
    whenTheListEmpties(*form, [&] { emit form->Pages->PageRedrawMenu->triggered(); });
    form->Pages->PageRedrawMenu->trigger();
    expectFourPages(*form);
}

TEST_F(BusyGuard, NoPageIsDeletedWhileThePageListIsRebuilt) {
    auto form = formWithFourPages();
    QTest::mouseClick(
        form->Pages->ListView1->viewport(), Qt::LeftButton, {},
        form->Pages->ListView1->visualItemRect(form->Pages->ListView1->item(2)).center());
    ASSERT_EQ(form->Pages->CurrentPage, 2);
    whenTheListEmpties(*form, [&] { emit form->Pages->PageDeleteMenu->triggered(); });
    form->Pages->PageRedrawMenu->trigger();
    expectFourPages(*form);
    EXPECT_EQ(QDir(workspace.scannerDir()).entryList(QDir::Files).size(), 4);
}

TEST_F(BusyGuard, AScanThatCannotStartLeavesTheWindowUnlocked) {
    auto form = startForm();
    // No device was ever chosen: the scanner refuses to start.
    form->Pages->TwainReadMenu->setEnabled(true);
    form->Pages->TwainReadMenu->trigger();
    EXPECT_FALSE(form->Pages->TwainScanner->isBusy());
    for (QPushButton* button :
         {form->ScannerRead, form->ClearButton, form->ImportBtn, form->PidBtn, form->CloseButton})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    form->close();
    EXPECT_FALSE(form->isVisible());
}

// Watches a button: whether the scanned file was on disk each time the button came back on.
class UnlockWatch : public QObject {
public:
    UnlockWatch(QWidget* button, QString file) : button_(button), file_(std::move(file)) {
        button_->installEventFilter(this);
    }
    QList<bool> fileThereAtUnlock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::EnabledChange && button_->isEnabled())
            fileThereAtUnlock << QFile::exists(file_);
        return false;
    }

private:
    QWidget* button_;
    QString file_;
};

TEST_F(BusyGuard, TheWindowStaysLockedUntilTheScannedPageIsSaved) {
    useSaneTestBackend({QStringLiteral("test-picture \"Color pattern\"")});
    auto form = startForm();
    form->Pages->TwainScanner->setDevice(QStringLiteral("test:0"));
    form->Pages->TwainReadMenu->setEnabled(true);
    const QString saved = workspace.scannerDir() + QStringLiteral("/scan1.jpg");
    dialogs.fileAnswers.push_back({saved});
    UnlockWatch watch(form->ClearButton, saved);

    QSignalSpy done(form->Pages->TwainScanner, SIGNAL(acquired(QImage)));
    form->Pages->TwainReadMenu->trigger();
    ASSERT_TRUE(done.wait(20000));
    // "クリア" pressed in between would empty the Scanner folder under the page being saved.
    EXPECT_EQ(watch.fileThereAtUnlock, QList<bool>{true});
    EXPECT_TRUE(form->ClearButton->isEnabled());
}

} // namespace
