// "表紙印刷" on the patient tab: the accepted patient's cover sheet printed through the test
// CUPS server, its job rendered with poppler and its code read back with zbar.

#include "SendFixture.h"
#include "imaging/QrDecode.h"
#include "patient/PatientTab.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using CoverSheetPrint = SendFixture;

// The job's first page rendered in grey at `dpi`.
QImage renderJob(const QByteArray& pdf, int dpi) {
    TempDir temp;
    writeFile(temp.file(QStringLiteral("job.pdf")), pdf);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                   QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   temp.file(QStringLiteral("job.pdf")), temp.file(QStringLiteral("page"))});
    process.waitForFinished(30000);
    return QImage(temp.file(QStringLiteral("page.png")));
}

// The rows of `page` that are black nearly across the whole width.
QList<int> barRows(const QImage& page) {
    QList<int> rows;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 100;
        if (dark > page.width() * 8 / 10)
            rows << y;
    }
    return rows;
}

} // namespace

TEST_F(CoverSheetPrint, PrintsTheAcceptedPatientsSheetOnTheDefaultPrinter) {
    auto form = startSendForm();
    form->Reg.SetHPCode(QStringLiteral("C0123"));
    form->Reg.HPName = QStringLiteral("みなと内科");
    form->PatientTab->PName->setText(QStringLiteral("山田 太郎"));
    form->PatientTab->PKana->setText(QStringLiteral("ヤマダ タロウ"));
    form->PageControl->setCurrentWidget(form->KanjaKihon);
    form->PatientTab->CoverPrintBtn->click();

    const QList<CupsServer::Job> jobs = cups().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].queue, CupsServer::queues().first());
    EXPECT_EQ(jobs[0].title, QStringLiteral("TovaneFile 表紙 12"));
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), jobs[0].data, {})
                    .join('\n')
                    .contains(QStringLiteral("(A4)")));
    const QString text = poppler(QStringLiteral("pdftotext"), jobs[0].data).join('\n');
    for (const char* shown : {"12", "山田 太郎", "ヤマダ タロウ", "みなと内科"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();

    const QImage page = renderJob(jobs[0].data, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(decodeQrCodes(page), QStringList{QStringLiteral("TF-PATIENT:C0123:12")});
    // The bar: 1 cm (39 rows at 100 dpi) of solid black, in one run, within the top 2.5 cm.
    const QList<int> bar = barRows(page);
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_NEAR(bar.size(), 39, 2);
    EXPECT_EQ(bar.last() - bar.first() + 1, bar.size());
    EXPECT_LT(bar.last(), 100);
}

TEST_F(CoverSheetPrint, NoSheetWithoutAnAcceptedNumber) {
    auto form = startSendForm();
    form->NumberConfirmed = false;
    form->PatientTab->CoverPrintBtn->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("患者番号が確定しておりません。"));
    EXPECT_TRUE(cups().waitForJobs(1, 1000).isEmpty());
}
