// "読込設定" through the main window's menu: cancel, the page list rebuilt only for a new
// picture size, the file types that "取込" takes, the ORCA button.

#include "PageListTestFiles.h"
#include "SettingsTestSupport.h"
#include "chartwork/PatientTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using ReadSetWindow = SettingsFixture;

TEST_F(ReadSetWindow, CancelLeavesEverySettingUnchanged) {
    auto form = startForm();
    const QString scratch = temp.file(QStringLiteral("scratch.reg"));
    const QByteArray before = settingsBytes(form->Reg, scratch);
    readSettings(
        *form,
        [](TReadSet& set) {
            set.JpegBox->setChecked(false);
            set.PngBox->setChecked(false);
            set.orderButtons[1]->setChecked(true);
            set.ImSizeButtons[3]->setChecked(true);
            set.UseIryoJyoho->setChecked(true);
        },
        false);
    ASSERT_EQ(dialogs.dialogsRun.size(), 1);
    EXPECT_EQ(settingsBytes(form->Reg, scratch), before);
}

} // namespace
