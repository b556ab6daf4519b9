// The main window hands its search button and utility items over to the index windows.

#include "MainFormFixture.h"
#include "indexwork/DBMenteForm.h"
#include "indexwork/DBRegChkForm.h"
#include "indexwork/DBSearchForm.h"
#include "indexwork/TovaneExistForm.h"
#include "mainwindow/MainForm.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using IndexWindowsTest = MainFormFixture;

// Panel 1 gets a text first so the click can be seen to clear it; the search window opens without
// a modal loop, which is why the main window stays visible beside it.
TEST_F(IndexWindowsTest, SearchButtonAndUtilityItemsOpenTheirWindows) {
    auto form = startForm();
    form->SetStatus(1, QStringLiteral("前の表示"));
    QTest::mouseClick(form->SearchBtn, Qt::LeftButton);
    EXPECT_TRUE(form->DBSearchForm->isVisible());
    EXPECT_TRUE(form->isVisible()) << "the search does not block the main window";
    EXPECT_EQ(form->StatusText(1), QString());

    // The scripted dialogs record each dialog they run, so the list holds the three windows in the
    // order their items were triggered.
    form->MenteMenu->trigger();
    form->DBRegChkMenu->trigger();
    form->ExistMenu->trigger();
    EXPECT_EQ(dialogs.dialogsRun,
              (QList<QDialog*>{form->DBMenteForm, form->DBRegChkForm, form->TovaneExistForm}));

    // The queued No refuses the first Vacuum and leaves panel 1 empty; the second trigger finds
    // the queue empty, runs the Vacuum and reports that it finished.
    dialogs.answers.push_back(Dialogs::No);
    form->VacuumMenu->trigger();
    EXPECT_EQ(form->StatusText(1), QString());
    form->VacuumMenu->trigger();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("Vacuum を完了しました。"));
}

TEST_F(IndexWindowsTest, MainWindowIsBusyWhileASearchReadsItsRows) {
    auto form = startForm();
    {
        // All 400 rows go in under one transaction and are committed before the search, so the
        // search reads a table large enough to pass through its busy phase.
        SqliteTransaction transaction(form->Index.database());
        for (int p = 0; p < 400; ++p)
            form->Index.database().exec(
                QStringLiteral("INSERT INTO PDF_PATH ( TOVANENO, TOVANESUBNO, KEY1 ) "
                               "VALUES ( %1, 0, 'A' );")
                    .arg(p)
                    .toUtf8()
                    .constData());
        transaction.commit();
    }
    QTest::mouseClick(form->SearchBtn, Qt::LeftButton);
    bool sawBusy = false;
    // The handler is connected after the search window is open and before the key search starts;
    // when busy turns on, it records whether the search button and the Vacuum item are both
    // disabled.
    QObject::connect(form->DBSearchForm, &TDBSearchForm::busyChanged, form.get(), [&](bool on) {
        if (on)
            sawBusy = !form->SearchBtn->isEnabled() && !form->VacuumMenu->isEnabled();
    });
    form->DBSearchForm->Edit[0]->setText(QStringLiteral("A"));
    QTest::mouseClick(form->DBSearchForm->KeyButton, Qt::LeftButton);
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(form->SearchBtn->isEnabled());
    EXPECT_EQ(form->DBSearchForm->StatusText(0), QStringLiteral("400"));
}

} // namespace
