// "選択" of a long volume: every page is in the list as soon as the volume is open, the
// pictures are made behind the free window, and what changes or files the list waits for
// them.

#include "SelectionFixture.h"
#include "chartfile/ChartFileReader.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "pages/Thumbnail.h"
#include "support/PageListTestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

constexpr int kPages = 200;

QString bookmarkOf(int page) {
    return QStringLiteral("p%1").arg(page, 3, 10, QLatin1Char('0'));
}

class LargeVolume : public SelectionFixture {
protected:
    // Patient 42's volume 1: 200 grainy pages in seven colours, each with its own bookmark;
    // the last page's image is the only one of its colour. The grain makes each picture cost
    // a real decode, so that the pictures beyond the first screen are still being made when
    // "選択" returns.
    void SetUp() override {
        const QColor colours[] = {Qt::red,  Qt::green,   Qt::blue,    Qt::yellow,
                                  Qt::cyan, Qt::magenta, Qt::darkGray};
        QList<StoredPage> pages;
        for (int i = 0; i < kPages; ++i)
            pages.append({colours[i % 7], QString(), bookmarkOf(i), true});
        pages.last().colour = QColor(90, 40, 10);
        volume = storeVolume(42, 1, pages);
    }

    // The largest pictures, so that the first screen holds few pages.
    std::unique_ptr<TMainForm> openVolume() {
        auto form = startSelectionForm();
        form->Reg.ImSize = 4;
        form->Pages->ResetThumbnails();
        confirmPatient(*form, QStringLiteral("42"));
        selectVolume(*form, QStringLiteral("1"));
        return form;
    }

    // Lets the window run until every picture is in.
    static void waitForPictures(TMainForm& form) {
        const QDeadlineTimer deadline(20000);
        while (form.Pages->PicturesPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.Pages->PicturesPending());
    }

    QString volume;
};

TEST_F(LargeVolume, OpenedAndSavedAtOnceFilesEveryPageInOrder) {
    auto form = openVolume();
    // The whole volume is in the list, item i captioned as page i, and the window is free.
    ASSERT_EQ(form->Pages->WorkingPages.count(), kPages);
    ASSERT_EQ(form->Pages->ListView1->count(), kPages);
    for (int i = 0; i < kPages; ++i)
        ASSERT_EQ(form->Pages->ListView1->item(i)->text(), bookmarkOf(i)) << i;
    EXPECT_TRUE(form->PidBtn->isEnabled());
    EXPECT_TRUE(form->SaveButton->isEnabled());
    ASSERT_TRUE(form->Pages->PicturesPending());

    form->SaveButton->click(); // "上書", before the pictures are all in
    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("保存しました。"));
    const QList<ChartPdfPage> filed = readChartPdfPages(volume);
    ASSERT_EQ(filed.size(), kPages);
    for (int i = 0; i < kPages; ++i)
        EXPECT_EQ(filed[i].bookmark, bookmarkOf(i)) << i;
}

TEST_F(LargeVolume, AnUnreadablePageFoundBehindTheWindowKeepsTheVolumeFromBeingReplaced) {
    // The last page, far beyond the first screen, is damaged: the reader hands it over, but
    // no picture can be made of it.
    const QByteArray last = readChartPdfPages(volume).last().jpeg;
    patchFile(volume, last, QByteArray(last.size(), 'x'));
    const QByteArray stored = readFile(volume);

    auto form = openVolume();
    ASSERT_EQ(form->Pages->WorkingPages.count(), kPages);
    // The window is free before the damaged page's picture is tried; "上書" at once.
    ASSERT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    ASSERT_TRUE(form->SaveButton->isEnabled());
    form->SaveButton->click();
    waitForPictures(*form);

    ASSERT_EQ(dialogs.boxes.size(), 1) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ファイル形式エラー"));
    EXPECT_TRUE(errorMessages(*form).contains(QStringLiteral("*** ファイル形式エラー")));
    EXPECT_EQ(form->FilingState, TFilingState::Idle);
    EXPECT_FALSE(form->SaveButton->isEnabled());
    EXPECT_EQ(readFile(volume), stored);
    // The damaged page keeps its place, shown as a page that cannot be read.
    const int side = form->Pages->ThumbNailList.side();
    EXPECT_EQ(form->Pages->ListView1->item(kPages - 1)
                  ->icon()
                  .pixmap(side)
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32),
              placeholderThumbnail(side));
}

TEST_F(LargeVolume, PagesTakenInWhileThePicturesAreMadeKeepEveryItemItsOwnPage) {
    auto form = openVolume();
    ASSERT_TRUE(form->Pages->PicturesPending());
    writeJpegPage(workspace.scannerDir() + QStringLiteral("/scan1.jpg"), QColor(250, 128, 0));
    writeJpegPage(workspace.scannerDir() + QStringLiteral("/scan2.jpg"), QColor(0, 128, 250));
    form->ScannerRead->click(); // "取込", before the pictures are all in

    const TPageList& pages = *form->Pages;
    ASSERT_EQ(pages.WorkingPages.count(), kPages + 2);
    ASSERT_EQ(pages.ListView1->count(), kPages + 2);
    EXPECT_EQ(pages.WorkingPages.at(kPages).FileName, QStringLiteral("scan1.jpg"));
    EXPECT_EQ(pages.WorkingPages.at(kPages + 1).FileName, QStringLiteral("scan2.jpg"));
    EXPECT_FALSE(pages.PicturesPending());
    const int side = pages.ThumbNailList.side();
    for (int i = 0; i < pages.WorkingPages.count(); ++i) {
        const APageList& page = pages.WorkingPages.at(i);
        QListWidgetItem* item = pages.ListView1->item(i);
        EXPECT_EQ(item->text(), page.Bookmark) << i;
        EXPECT_EQ(item->icon().pixmap(side).toImage().convertToFormat(QImage::Format_RGB32),
                  loadThumbnail(pages.PagePath(page.FileName), side))
            << i;
    }
}

} // namespace
