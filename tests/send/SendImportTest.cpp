// A page on its way between two workstations: sent by a send button into a folder that is the
// receiving workstation's Import folder, and taken in there by "インポート". The page arrives as
// the sent PDF holds it: the image bytes of its page, its note and its bookmark.

#include "SendFixture.h"
#include "chartfile/ChartFileReader.h"
#include "pages/PageList.h"
#include "pageview/PageView.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using SendImportTest = SendFixture;

TEST_F(SendImportTest, ASentPageImportsBackAsTheSentPdfHoldsIt) {
    auto form = startSendForm();
    // A pen stroke across the page, so that what travels is the marked page, not its scan.
    form->PageView->SetZoomIndex(5); // 1.0: view points are page points
    form->PageView->ChooseTool(TTool::Pen);
    form->PageView->Image1MouseDown(Qt::LeftButton, QPoint(20, 100));
    form->PageView->Image1MouseMove(QPoint(200, 100));
    form->PageView->Image1MouseUp(Qt::LeftButton, QPoint(200, 100));
    QDir().mkpath(workspace.importDir());
    setDestination(*form, 3, QStringLiteral("受付"), false, QString(), true, workspace.importDir());
    send(*form, 3);
    const QString sent = workspace.importDir() + QStringLiteral("/ID_12_3_0.pdf");
    ASSERT_TRUE(QFile::exists(sent)) << dialogs.texts().join(" | ").toStdString();
    const QList<ChartPdfPage> pages = readChartPdfPages(sent);
    ASSERT_EQ(pages.size(), 1);

    // The receiving side: its pages cleared, no patient confirmed.
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::Yes);
    form->ClearButton->click();
    ASSERT_TRUE(form->Pages->WorkingPages.isEmpty());
    ASSERT_FALSE(form->NumberConfirmed);
    dialogs.boxes.clear();
    dialogs.fileAnswers.push_back({sent});
    form->ImportBtn->click();

    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(form->PatientNo, 12);
    ASSERT_EQ(form->Pages->WorkingPages.count(), 1);
    const APageList& page = form->Pages->WorkingPages.at(0);
    EXPECT_EQ(page.FileName, pages[0].imageName + QStringLiteral(".jpg"));
    EXPECT_EQ(readFile(form->Pages->PagePath(page.FileName)), pages[0].jpeg);
    EXPECT_EQ(page.Note, QStringLiteral("所見あり\r")); // lines end in CR in a chart PDF
    EXPECT_EQ(page.Bookmark, QStringLiteral("初診"));
    EXPECT_EQ(form->Pages->ListView1->item(0)->text(), QStringLiteral("初診"));
    // The writer stretched the 240 x 340 page to its layout; the stroke is where it was drawn.
    const QImage image(form->Pages->PagePath(page.FileName));
    const auto at = [&](int x, int y) {
        return image.pixelColor(x * image.width() / 240, y * image.height() / 340);
    };
    EXPECT_TRUE(near(at(110, 100), Qt::black, 60));
    EXPECT_TRUE(near(at(110, 200), Qt::red));
    EXPECT_FALSE(QFile::exists(sent));
}

} // namespace
