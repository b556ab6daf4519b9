// Marks on a page that the save reduces come out in the chart at the size they have on a page
// the save leaves at its size: text and lines are drawn larger by the reduction.

#include "PageViewFixture.h"
#include "SaveFixture.h"
#include "chartfile/ChartFileReader.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"
#include "support/PageListTestFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FiledMarkSize : public SaveFixture {};

// The rows between the first and the last that hold ink (dark pixels) within `area`.
int inkHeight(const QImage& image, const QRect& area) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_F(FiledMarkSize, TextAndLinesOnAFreshScanAreFiledAsOnAPageAtTheFiledSize) {
    auto form = startSaveForm();
    // A scan and a page already at the size the save gives the scan (default page size).
    const QSize scan(2480, 3508), filedSize(633, 896);
    for (const auto& [name, size] : {std::pair{QStringLiteral("scan.jpg"), scan},
                                     std::pair{QStringLiteral("filed.jpg"), filedSize}}) {
        writeJpegPage(workspace.scannerDir() + QLatin1Char('/') + name, Qt::white, size);
        form->Pages->AddPage(name, QString(), QString());
    }
    confirmPatient(*form, QStringLiteral("123"));
    form->PatientTab->PName->setText(QStringLiteral("山田 太郎"));
    form->PatientTab->PKana->setText(QStringLiteral("ヤマダ タロウ"));
    form->PatientTab->setSex(TPatientTab::Male);

    // The same marks on both, at the same place of the filed page: text with the default font
    // at (40, 40) and a pen line of the default width along y = 300.
    for (int i = 0; i < 2; ++i) {
        PageViewFixture::pick(*form, i);
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        ASSERT_TRUE(form->PageShown());
        const double toPage = i == 0 ? double(scan.width()) / filedSize.width() : 1.0;
        const auto at = [toPage](int x, int y) {
            return QPoint(int(x * toPage), int(y * toPage));
        };
        form->PageTools.StrSetBtn->click();
        form->PageTools.StrBox->setEditText(QStringLiteral("日本"));
        PageViewFixture::press(*form, at(40, 40));
        PageViewFixture::release(*form, at(40, 40));
        form->PageTools.PenBtn->click();
        PageViewFixture::drag(*form, {at(200, 300), at(500, 300)});
    }
    EXPECT_EQ(form->PageTools.DotSizeBox->currentText(), QStringLiteral("標準"));
    EXPECT_EQ(form->PageTools.StrBox->currentText(), QStringLiteral("日本"));

    form->SaveButton->click();
    const QList<ChartPdfPage> filed = readChartPdfPages(savedPath(123, 0));
    ASSERT_EQ(filed.size(), 2) << dialogs.texts().join('|').toStdString();
    const QImage fromScan = QImage::fromData(filed[0].jpeg);
    const QImage fromFiled = QImage::fromData(filed[1].jpeg);
    ASSERT_EQ(fromScan.size(), filedSize);

    const QRect text(30, 30, 200, 60), line(300, 280, 100, 40);
    const int textHeight = inkHeight(fromFiled, text);
    const int lineWidth = inkHeight(fromFiled, line);
    EXPECT_GE(textHeight, 8);
    EXPECT_GE(lineWidth, 2);
    EXPECT_NEAR(inkHeight(fromScan, text), textHeight, 1);
    EXPECT_NEAR(inkHeight(fromScan, line), lineWidth, 1);
}

} // namespace
