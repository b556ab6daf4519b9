// The patient named large beside the number after "確認": the newest index row's name, birth
// date and reading at once, "新規" for a patient the index does not know, nothing once the
// number box holds another number.

#include "patient/PatientBanner.h"
#include "SelectionFixture.h"
#include "mainwindow/MainForm.h"
#include "patient/PatientTab.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using PatientBanner = SelectionFixture;

QStringList shown(const TMainForm& form) {
    const TPatientBanner& b = *form.PatientTab->Banner;
    return {b.NameLabel->text(), b.BirthLabel->text(), b.KanaLabel->text()};
}

} // namespace

TEST_F(PatientBanner, ShowsTheNewestIndexRowsPatientOrNewAndClearsOnAnotherNumber) {
    addIndexRow(42, 1, QStringLiteral("old.pdf"), {"山田 花", "ヤマダ ハナ", "女性", "1970/01/02"});
    addIndexRow(42, 10, QStringLiteral("newest.pdf"),
                {" 山田 花子 ", "ヤマダ ハナコ", "女性", "1970/01/02"});
    addIndexRow(42, 2, QStringLiteral("middle.pdf"),
                {"山田 はな", "ヤマダ ハナ", "女性", "1970/01/02"});
    auto form = startSelectionForm();
    EXPECT_EQ(shown(*form), QStringList({"", "", ""}));

    confirmPatient(*form, QStringLiteral("42"));
    EXPECT_EQ(shown(*form), QStringList({"山田 花子", "1970/01/02", "ヤマダ ハナコ"}));
    EXPECT_TRUE(form->PatientTab->Banner->isVisible());
    EXPECT_EQ(form->PatientTab->Banner->NameLabel->accessibleName(), QStringLiteral("山田 花子"));

    confirmPatient(*form, QStringLiteral("7"));
    EXPECT_EQ(shown(*form), QStringList({"新規", "", ""}));

    // A name that no longer matches the box would be compared with the wrong papers.
    form->IdEdit->setText(QStringLiteral("42"));
    EXPECT_EQ(shown(*form), QStringList({"", "", ""}));
}
