// A mark made on the tab "ページ" reaches the chart PDF: saved with "保存" straight from the
// tab, reopened with "確認"/"選択", the page read back from the PDF carries the mark.

#include "PageViewFixture.h"
#include "SaveFixture.h"
#include "imaging/PageImage.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"
#include "support/PageListTestFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PageWriteBackSave : public SaveFixture {};

TEST_F(PageWriteBackSave, AMarkIsInTheSavedChartAfterAReopen) {
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("A.jpg"), Qt::white);
    holdPage(*form, QStringLiteral("B.jpg"), Qt::white);
    confirmPatient(*form, QStringLiteral("123"));
    ASSERT_EQ(form->FilingState, TFilingState::New);
    form->PatientTab->PName->setText(QStringLiteral("山田 太郎"));
    form->PatientTab->PKana->setText(QStringLiteral("ヤマダ タロウ"));
    form->PatientTab->setSex(TPatientTab::Male);

    PageViewFixture::pick(*form, 1);
    form->PageControl->setCurrentWidget(form->Kanjakakunin);
    ASSERT_TRUE(form->PageShown());
    form->PageView->SetPenColor(Qt::blue);
    form->PageTools.DotSizeBox->setCurrentIndex(4);
    emit form->PageTools.DotSizeBox->activated(4);
    form->PageTools.PenBtn->click();
    for (int y = 0; y < 170; y += 4)
        PageViewFixture::drag(*form, {{0, y}, {119, y}});
    form->PageTools.ShioriBox->setEditText(QStringLiteral("所見"));

    // Saved from the tab itself: the shown page's marks and bookmark go in first.
    form->SaveButton->click();
    ASSERT_FALSE(form->SaveButton->isEnabled()) << dialogs.texts().join("|").toStdString();

    confirmPatient(*form, QStringLiteral("123"));
    selectVolume(*form, QStringLiteral("0"));
    ASSERT_EQ(form->Pages->WorkingPages.count(), 2);
    const APageList& marked = form->Pages->WorkingPages.at(1);
    EXPECT_EQ(marked.Bookmark, QStringLiteral("所見"));
    const QImage back = loadPageImage(form->Pages->PagePath(marked.FileName));
    EXPECT_TRUE(near(back.pixelColor(60, 80), Qt::blue, 40));
    const QImage unmarked =
        loadPageImage(form->Pages->PagePath(form->Pages->WorkingPages.at(0).FileName));
    EXPECT_TRUE(near(unmarked.pixelColor(60, 80), Qt::white));
}

} // namespace
