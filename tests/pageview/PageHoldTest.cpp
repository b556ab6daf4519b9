// A mark that cannot be written back to its page file holds the page: nothing leaves the tab
// "ページ" or drops the page's pixels without the user's word, and the mark reaches the chart
// once the file can be written again. The page file is made unwritable by the file system
// itself, so the test holds for root as well.

#include "PageViewFixture.h"
#include "SaveFixture.h"
#include "chartfile/ChartFileReader.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"
#include "support/PageListTestFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString protectFailed = QStringLiteral("カルテ画像の保護に失敗しました。");
const QString dropQuestion =
    QStringLiteral("このページの変更を保存できません。変更を破棄しますか？");

// A file nobody may write while this lives. Root passes over permission bits, so for root
// the file is made immutable, or, on a file system without that mark, mounted read-only over
// itself; any other user loses the write permissions.
class UnwritableFile {
public:
    explicit UnwritableFile(const QString& path) : path_(path) {
        if (geteuid() != 0) {
            how_ = QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup) ? Bits : None;
        } else if (run("chattr", {"+i", path})) {
            how_ = Immutable;
        } else if (run("mount", {"--bind", path, path})) {
            how_ = Mount;
            if (!run("mount", {"-o", "remount,ro,bind", path}))
                release();
        }
        QFile file(path);
        if (how_ != None && file.open(QIODevice::ReadWrite))
            release(); // not really unwritable here
    }
    ~UnwritableFile() { release(); }
    bool held() const { return how_ != None; }
    void release() {
        if (how_ == Bits)
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        else if (how_ == Immutable)
            run("chattr", {"-i", path_});
        else if (how_ == Mount)
            run("umount", {path_});
        how_ = None;
    }

private:
    static bool run(const QString& program, const QStringList& arguments) {
        return QProcess::execute(program, arguments) == 0;
    }
    enum { None, Bits, Immutable, Mount } how_ = None;
    QString path_;
};

class PageHold : public SaveFixture {
protected:
    // A new volume of patient 123 with two white pages, the first shown on the tab "ページ"
    // and marked blue all over.
    std::unique_ptr<TMainForm> formWithMarkedPage() {
        auto form = startSaveForm();
        holdPage(*form, QStringLiteral("A.jpg"), Qt::white);
        holdPage(*form, QStringLiteral("B.jpg"), Qt::white);
        confirmPatient(*form, QStringLiteral("123"));
        form->PatientTab->PName->setText(QStringLiteral("山田 太郎"));
        form->PatientTab->PKana->setText(QStringLiteral("ヤマダ タロウ"));
        form->PatientTab->setSex(TPatientTab::Male);
        PageViewFixture::pick(*form, 0);
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        EXPECT_TRUE(form->PageShown());
        mark(*form);
        return form;
    }

    static void mark(TMainForm& form) {
        form.PageView->SetPenColor(Qt::blue);
        form.PageTools.DotSizeBox->setCurrentIndex(4);
        emit form.PageTools.DotSizeBox->activated(4);
        form.PageTools.PenBtn->click();
        for (int y = 0; y < 170; y += 4)
            PageViewFixture::drag(form, {{0, y}, {119, y}});
    }

    static bool marked(const QImage& image) {
        return near(image.pixelColor(image.width() / 2, image.height() / 2), Qt::blue, 40);
    }

    // A click on a tab of the window, as a person changes the tab.
    static void clickTab(TMainForm& form, QWidget* tab) {
        QTabBar* bar = form.PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->tabRect(form.PageControl->indexOf(tab)).center());
    }
};

TEST_F(PageHold, AMarkThatCannotBeStoredKeepsThePageUntilItsFileCanBeWritten) {
    auto form = formWithMarkedPage();
    const QString path = form->Pages->PagePath(form->Pages->WorkingPages.at(0).FileName);
    UnwritableFile lock(path);
    if (!lock.held())
        GTEST_SKIP() << "no way to make a file unwritable here";
    const QByteArray before = readFile(path);
    ASSERT_TRUE(form->SaveButton->isEnabled());

    // Each way off the page is refused after the box; the command does nothing more.
    const struct {
        const char* what;
        std::function<void()> act;
    } refused[] = {
        {"tab",
         [&] {
             clickTab(*form, form->Pagekakunin);
         }},
        {"取込",
         [&] {
             form->ScannerRead->click();
         }},
        {"確認",
         [&] {
             form->PidBtn->click();
         }},
        {"インポート",
         [&] {
             form->ImportBtn->click();
         }},
        {"保存",
         [&] {
             form->SaveButton->click();
         }},
    };
    for (const auto& r : refused) {
        dialogs.boxes.clear();
        r.act();
        EXPECT_EQ(dialogs.texts(), QStringList{protectFailed}) << r.what;
        EXPECT_EQ(form->PageControl->currentWidget(), form->Kanjakakunin) << r.what;
        EXPECT_TRUE(form->PageShown()) << r.what;
        EXPECT_TRUE(marked(PageViewFixture::page(*form))) << r.what;
        EXPECT_EQ(form->Pages->WorkingPages.count(), 2) << r.what;
        EXPECT_TRUE(form->SaveButton->isEnabled()) << r.what;
    }
    EXPECT_FALSE(QFile::exists(savedPath(123, 0)));
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(
        errorMessages(*form).contains(QStringLiteral("*** Page Image Store Error : ") + path));

    // Closing and クリア ask; いいえ stays on the page with its mark.
    for (const char* what : {"close", "クリア"}) {
        dialogs.boxes.clear();
        dialogs.answers = {Dialogs::No};
        if (QByteArray(what) == "close")
            form->close();
        else
            form->ClearButton->click();
        ASSERT_EQ(dialogs.texts(), QStringList{dropQuestion}) << what;
        EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes | Dialogs::No)) << what;
        EXPECT_EQ(dialogs.last().defaultButton, int(Dialogs::No)) << what;
        EXPECT_TRUE(form->isVisible()) << what;
        EXPECT_EQ(form->Pages->WorkingPages.count(), 2) << what;
        EXPECT_TRUE(marked(PageViewFixture::page(*form))) << what;
    }

    // Once the file can be written, 保存 stores the mark and files it.
    lock.release();
    dialogs.boxes.clear();
    form->SaveButton->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
    const QList<ChartPdfPage> filed = readChartPdfPages(savedPath(123, 0));
    ASSERT_EQ(filed.size(), 2);
    EXPECT_TRUE(marked(QImage::fromData(filed[0].jpeg)));
    EXPECT_FALSE(marked(QImage::fromData(filed[1].jpeg)));
}

TEST_F(PageHold, UndoingTheMarksOrDroppingThemLetsThePageGo) {
    auto form = formWithMarkedPage();
    const QString path = form->Pages->PagePath(form->Pages->WorkingPages.at(0).FileName);
    UnwritableFile lock(path);
    if (!lock.held())
        GTEST_SKIP() << "no way to make a file unwritable here";
    clickTab(*form, form->Pagekakunin);
    ASSERT_EQ(form->PageControl->currentWidget(), form->Kanjakakunin);

    // Undone back to the file's pixels, the page only looked at leaves after the box.
    while (form->PageTools.UndoBtn->isEnabled())
        form->PageTools.UndoBtn->click();
    dialogs.boxes.clear();
    clickTab(*form, form->Pagekakunin);
    EXPECT_EQ(dialogs.texts(), QStringList{protectFailed});
    EXPECT_EQ(form->PageControl->currentWidget(), form->Pagekakunin);

    // はい to the question at closing drops the mark and goes on to the close's own question.
    PageViewFixture::pick(*form, 0);
    form->PageControl->setCurrentWidget(form->Kanjakakunin);
    mark(*form);
    clickTab(*form, form->Pagekakunin);
    dialogs.boxes.clear();
    dialogs.answers = {Dialogs::Yes, Dialogs::No};
    form->close();
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts().at(0), dropQuestion);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(marked(PageViewFixture::page(*form)));
    dialogs.boxes.clear();
    clickTab(*form, form->Pagekakunin);
    EXPECT_EQ(form->PageControl->currentWidget(), form->Pagekakunin);
}

} // namespace
