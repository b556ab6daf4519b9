// An activity line that cannot be written is reported once the save or the erase has
// finished: the chart file and its row are complete first.

#include "SaveFixture.h"
#include "index/ChartIndex.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class ActivityFailure : public SaveFixture {
protected:
    // Every write into /dev/full fails for want of space.
    static void fillTheLog(TMainForm& form) { ASSERT_TRUE(form.Activity.open("/dev/full")); }
    static QString failureBox() {
        return QStringLiteral("ログファイルに書き込めませんでした。\n/dev/full");
    }
    bool hasRow(int patientNo, int volumeNo) {
        ChartIndex index;
        index.open(workspace.indexFile());
        return !index.volumeRows(patientNo, volumeNo).empty();
    }
};

TEST_F(ActivityFailure, ASaveIsCompletedAndThenReportsTheLog) {
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("p.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("77"));
    fillTheLog(*form);
    dialogs.boxes.clear();
    form->SaveButton->click();

    ASSERT_EQ(dialogs.texts(), (QStringList{QStringLiteral("保存しました。"), failureBox()}));
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(QFile::exists(savedPath(77, 0)));
    EXPECT_TRUE(hasRow(77, 0));
    EXPECT_EQ(errorMessages(*form),
              QStringList{QStringLiteral("*** Log File Write Error : /dev/full")});
    EXPECT_TRUE(form->EraseBtn->isEnabled());

    // Reported once: the next erase writes into the same full log and reports it again, but
    // only after the file is in the trash and its row deleted.
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::Yes);
    form->EraseBtn->click();
    EXPECT_EQ(dialogs.texts().mid(1), QStringList{failureBox()});
    EXPECT_FALSE(QFile::exists(savedPath(77, 0)));
    EXPECT_FALSE(hasRow(77, 0));
    EXPECT_EQ(errorMessages(*form).size(), 2);
}

} // namespace
