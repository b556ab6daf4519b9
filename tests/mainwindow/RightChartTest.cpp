// Nothing lands in the wrong chart and nothing is lost, on the real main window: another
// patient's stored pages are added only on the user's word, the last patient's number is gone
// after a save, pages that share an image name by chance are all kept, and closing and
// "クリア" ask only when something would be lost.

#include "ImportFixture.h"
#include "PageViewFixture.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class RightChart : public ImportFixture {
public:
    static QList<StoredPage> pagesOf(const QList<QColor>& colours, const QString& mark) {
        QList<StoredPage> pages;
        for (int i = 0; i < colours.size(); ++i)
            pages.append(
                {colours[i], mark + QStringLiteral(" note\r\n"), mark + QString::number(i + 1)});
        return pages;
    }
    void scanPage(const QString& name, const QColor& colour) {
        writeJpegPage(workspace.scannerDir() + QLatin1Char('/') + name, colour);
    }
    // Presses a key where the window's keyboard focus is, as a person does.
    static void press(TMainForm& form, Qt::Key key) {
        QWidget* focused = form.focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    }
    // A pen stroke on page `row`, left on the tab "ページ".
    static void markPage(TMainForm& form, int row) {
        PageViewFixture::pick(form, row);
        form.PageControl->setCurrentWidget(form.Kanjakakunin);
        ASSERT_TRUE(form.PageShown());
        form.PageTools.PenBtn->click();
        PageViewFixture::drag(form, {{10, 20}, {100, 20}});
        ASSERT_TRUE(form.PageView->PageChanged());
    }
    static QStringList chartBookmarks(const QString& path) {
        QStringList out;
        for (const ChartPdfPage& page : readChartPdfPages(path))
            out << page.bookmark;
        return out;
    }
    QString questionOf(int stored, int pages, int accepted) const {
        return QStringLiteral("一覧に患者番号 %1 のページが %2 ページあります。患者番号 %3 "
                              "のカルテに加えますか？")
            .arg(stored)
            .arg(pages)
            .arg(accepted);
    }
    const QString closeQuestion = QStringLiteral("カルテが保存されていません。\n終了しますか？");
    const QString clearQuestion = QStringLiteral("取り込んだページを消去しますか？");
};

TEST_F(RightChart, AnotherPatientsStoredPagesJoinAChartOnlyOnTheUsersWord) {
    storeVolume(1002, 0, pagesOf({Qt::red, Qt::green, Qt::blue, Qt::yellow}, "a"));
    const QString chart1010 = storeVolume(1010, 0, pagesOf({Qt::cyan, Qt::magenta}, "b"));
    auto form = startSaveForm();
    scanPage(QStringLiteral("scan.jpg"), Qt::gray);
    form->ScannerRead->click();
    confirmPatient(*form, QStringLiteral("1002"));
    selectVolume(*form, QStringLiteral("0"));
    ASSERT_EQ(form->Pages->WorkingPages.count(), 5);
    const QStringList stored1002 = pageFiles(*form).mid(1);

    // Yes: the pages go on into the chart of the number accepted, as moving pages on purpose.
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::Yes);
    confirmPatient(*form, QStringLiteral("1011"));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text, questionOf(1002, 4, 1011));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(dialogs.last().defaultButton, int(Dialogs::No));
    EXPECT_EQ(form->LastPatientNo, 1011);
    EXPECT_EQ(form->Pages->WorkingPages.count(), 5);

    // No: they leave the list for the trash, the scan stays, and 1010's chart gets only its
    // own pages and the scan.
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::No);
    confirmPatient(*form, QStringLiteral("1010"));
    EXPECT_EQ(dialogs.texts(), QStringList{questionOf(1002, 4, 1010)});
    EXPECT_EQ(form->LastPatientNo, 1010);
    EXPECT_EQ(pageFiles(*form), QStringList{"scan.jpg"});
    EXPECT_EQ(form->Pages->ListView1->count(), 1);
    EXPECT_EQ(scannerFiles(), QStringList{"scan.jpg"});
    for (const QString& file : stored1002)
        EXPECT_TRUE(trashedFiles().contains(file)) << file.toStdString();
    selectVolume(*form, QStringLiteral("0"));
    form->SaveButton->click();
    ASSERT_EQ(dialogs.last().text, QStringLiteral("保存しました。"));
    EXPECT_EQ(chartBookmarks(chart1010), (QStringList{"", "b1", "b2"}));
}

TEST_F(RightChart, AChangeNotSavedIsDroppedOnlyAfterASecondQuestion) {
    storeVolume(1002, 0, pagesOf({Qt::white, Qt::white}, "a"));
    storeVolume(1010, 0, pagesOf({Qt::cyan}, "b"));
    auto form = startSaveForm();
    confirmPatient(*form, QStringLiteral("1002"));
    selectVolume(*form, QStringLiteral("0"));
    markPage(*form, 1);
    const QStringList before = pageFiles(*form);
    const QString second =
        QStringLiteral("患者番号 1002 のページに保存していない変更があります。破棄しますか？");

    // No to the second question: everything as before, the number not accepted.
    dialogs.boxes.clear();
    dialogs.answers = {Dialogs::No, Dialogs::No};
    confirmPatient(*form, QStringLiteral("1010"));
    ASSERT_EQ(dialogs.texts(), (QStringList{questionOf(1002, 2, 1010), second}));
    EXPECT_EQ(dialogs.last().defaultButton, int(Dialogs::No));
    EXPECT_EQ(pageFiles(*form), before);
    EXPECT_EQ(form->PatientNo, 1002);
    EXPECT_NE(form->LastPatientNo, 1010);
    EXPECT_TRUE(form->PageShown());
    // The mark is kept: on the page still, or stored into its file before 確認 went on.
    EXPECT_TRUE(form->PageView->PageChanged() || form->Pages->WorkingPages.at(1).ImageWritten);

    // Yes: the pages and the mark go.
    dialogs.boxes.clear();
    dialogs.answers = {Dialogs::No, Dialogs::Yes};
    form->PidBtn->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{questionOf(1002, 2, 1010), second}));
    EXPECT_EQ(form->LastPatientNo, 1010);
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    EXPECT_TRUE(scannerFiles().isEmpty());
    EXPECT_FALSE(form->PageView->HasPage());
}

TEST_F(RightChart, AfterASaveTheNextScansWaitForTheirOwnNumber) {
    const QString chart = storeVolume(1002, 0, pagesOf({Qt::red}, "a"));
    auto form = startSaveForm();
    // The keyboard focus moves as on a desktop only in the active window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    confirmPatient(*form, QStringLiteral("1002"));
    selectVolume(*form, QStringLiteral("0"));
    form->SaveButton->click();
    ASSERT_EQ(dialogs.last().text, QStringLiteral("保存しました。"));
    const QByteArray saved = readFile(chart);
    EXPECT_TRUE(form->IdEdit->text().isEmpty());
    EXPECT_EQ(form->focusWidget(), form->IdEdit);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("トヴァネファイル Lite"));
    EXPECT_TRUE(form->PrintBtn->isEnabled());
    EXPECT_TRUE(form->EraseBtn->isEnabled());

    // Space goes into the number box, not to a button beside it.
    press(*form, Qt::Key_Space);
    EXPECT_TRUE(dialogs.fileDialogs.isEmpty()) << dialogs.fileDialogs.join("|").toStdString();
    EXPECT_EQ(form->IdEdit->text(), QStringLiteral(" "));
    press(*form, Qt::Key_Backspace);

    // The next patient's scans, then Enter, Enter: refused for want of a number.
    scanPage(QStringLiteral("next.jpg"), Qt::blue);
    form->ScannerRead->click();
    dialogs.boxes.clear();
    press(*form, Qt::Key_Return);
    press(*form, Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList(2, QStringLiteral("患者番号がありません。")));
    EXPECT_FALSE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->FilingState, TFilingState::Idle);
    EXPECT_EQ(readFile(chart), saved);
}

TEST_F(RightChart, PagesSharingAnImageNameByChanceAreAllKept) {
    sameImageNames = true;
    const QList<StoredPage> other = {{Qt::cyan, QString(), QStringLiteral("x")},
                                     {Qt::magenta, QString(), QString()},
                                     {Qt::yellow, QString(), QString()}};
    const QString first = sentFile(QStringLiteral("ID_77_1_0.pdf"));
    const QString second = sentFile(QStringLiteral("ID_77_2_0.pdf"), other);
    storeVolume(1002, 0, pagesOf({Qt::black, Qt::white}, "a"));
    QList<ChartPdfPage> expected = readChartPdfPages(first) + readChartPdfPages(second);
    ASSERT_EQ(expected[0].imageName, expected[3].imageName);
    auto form = startSaveForm();

    pressImport(*form, first);
    pressImport(*form, second);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("3 ページをインポートしました。"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("ImportFileを削除しました。"));
    ASSERT_EQ(form->Pages->WorkingPages.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readFile(form->Pages->PagePath(form->Pages->WorkingPages.at(i).FileName)),
                  expected[i].jpeg)
            << i;
    EXPECT_EQ(bookmarks(*form), (QStringList{"初診", "", "検査", "x", "", ""}));

    // A stored volume with the same names joins too, and once only: selected again after a
    // mark changed one of its files, its pages are known by the bytes they were read with.
    confirmPatient(*form, QStringLiteral("1002"));
    selectVolume(*form, QStringLiteral("0"));
    ASSERT_EQ(form->Pages->WorkingPages.count(), 8);
    markPage(*form, 7);
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    ASSERT_TRUE(form->Pages->WorkingPages.at(7).ImageWritten);
    selectVolume(*form, QStringLiteral("0"));
    EXPECT_EQ(form->Pages->WorkingPages.count(), 8);
    EXPECT_EQ(form->Pages->ListView1->count(), 8);
}

TEST_F(RightChart, ClosingAndClearAfterOnlyLookingAskNothing) {
    storeVolume(1002, 0, pagesOf({Qt::white, Qt::white}, "a"),
                {"山田 花子", "ヤマダ ハナコ", "女性", "1970/01/02", "", "", "", ""});
    auto form = startSaveForm();
    auto look = [&] {
        confirmPatient(*form, QStringLiteral("1002"));
        selectVolume(*form, QStringLiteral("0"));
        PageViewFixture::pick(*form, 1);
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        ASSERT_TRUE(form->PageShown());
        form->PageControl->setCurrentWidget(form->KanjaKihon);
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        dialogs.boxes.clear();
    };
    look();
    form->ClearButton->click();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());

    look();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(RightChart, ClosingAndClearAskWhenSomethingWouldBeLost) {
    storeVolume(1002, 0, pagesOf({Qt::white, Qt::white}, "a"));
    const struct {
        const char* what;
        std::function<void(RightChart&, TMainForm&)> change;
    } cases[] = {
        {"a mark still on the page tab",
         [](RightChart&, TMainForm& f) {
             markPage(f, 0);
         }},
        {"a mark written back",
         [](RightChart&, TMainForm& f) {
             markPage(f, 0);
             f.PageControl->setCurrentWidget(f.Pagekakunin);
         }},
        {"a bookmark typed on the page tab",
         [](RightChart&, TMainForm& f) {
             PageViewFixture::pick(f, 1);
             f.PageControl->setCurrentWidget(f.Kanjakakunin);
             QTest::keyClicks(f.PageTools.ShioriBox->lineEdit(), QStringLiteral("abc"));
         }},
        {"the last page deleted",
         [](RightChart&, TMainForm& f) {
             PageViewFixture::pick(f, 1);
             f.Pages->PageDeleteMenu->trigger();
         }},
        {"a patient field typed",
         [](RightChart&, TMainForm& f) {
             f.PageControl->setCurrentWidget(f.KanjaKihon);
             QTest::keyClicks(f.PatientTab->PName, QStringLiteral("Yamada"));
         }},
        {"a scan taken in",
         [](RightChart& t, TMainForm& f) {
             t.scanPage(QStringLiteral("scan.jpg"), Qt::red);
             f.ScannerRead->click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = startSaveForm();
        confirmPatient(*form, QStringLiteral("1002"));
        selectVolume(*form, QStringLiteral("0"));
        c.change(*this, *form);
        dialogs.boxes.clear();
        dialogs.answers = {Dialogs::No, Dialogs::No};
        form->ClearButton->click();
        EXPECT_FALSE(form->close());
        EXPECT_EQ(dialogs.texts(), (QStringList{clearQuestion, closeQuestion}));
        EXPECT_FALSE(form->Pages->WorkingPages.isEmpty());
        dialogs.answers = {Dialogs::Yes};
        form->ClearButton->click();
        ASSERT_TRUE(form->close()) << "nothing left to lose";
    }

    // A scan the scanner's program left in the folder is lost by "クリア" only.
    auto form = startSaveForm();
    scanPage(QStringLiteral("late.jpg"), Qt::red);
    dialogs.boxes.clear();
    dialogs.answers = {Dialogs::No};
    form->ClearButton->click();
    EXPECT_EQ(dialogs.texts(), QStringList{clearQuestion});
    EXPECT_TRUE(form->close());
}

} // namespace
