// "読込設定" through the main window's menu: cancel, the page list rebuilt only for a new
// picture size, the file types that "取込" takes, the ORCA button.

#include "SettingsTestSupport.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"
#include "support/PageListTestFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using ReadSetWindow = SettingsFixture;

// Every kind of control is changed before the cancel. The check that exactly one dialog ran shows
// the handler really acted, so the equal bytes do not come from a dialog that never opened.
TEST_F(ReadSetWindow, CancelLeavesEverySettingUnchanged) {
    auto form = startForm();
    const QString scratch = temp.file(QStringLiteral("scratch.reg"));
    // Saving a copy through a scratch file turns every stored setting into bytes, including
    // settings the dialog never shows.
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

TEST_F(ReadSetWindow, SettingStoresEveryControl) {
    auto form = startForm();
    // Sequence 0 makes the dialog open with the first order button checked, which the checks
    // inside the script rely on.
    form->Reg.Sequence = 0;
    readSettings(
        *form,
        [](TReadSet& set) {
            EXPECT_TRUE(set.JpegBox->isChecked());
            EXPECT_TRUE(set.orderButtons[0]->isChecked());
            EXPECT_TRUE(set.ImSizeButtons[0]->isChecked());
            EXPECT_FALSE(set.UseIryoJyoho->isChecked());
            // Bitmap and PNG are left as shown, checked, so they are stored true. Order button 1
            // is stored as Sequence 1, and the untouched size stays 0.
            set.JpegBox->setChecked(false);
            set.TiffBox->setChecked(false);
            set.orderButtons[1]->setChecked(true);
        },
        true);
    const TRegistory& reg = form->Reg;
    EXPECT_FALSE(reg.JpegType);
    EXPECT_FALSE(reg.TiffType);
    EXPECT_TRUE(reg.BitmapType);
    EXPECT_TRUE(reg.PngType);
    EXPECT_EQ(reg.Sequence, 1);
    EXPECT_EQ(reg.ImSize, 0);
    EXPECT_FALSE(reg.OrcaOnline);
}

TEST_F(ReadSetWindow, OnlyAnotherPictureSizeRebuildsThePageList) {
    auto form = startForm();
    holdPage(*form, QStringLiteral("a.jpg"), Qt::red);
    holdPage(*form, QStringLiteral("b.jpg"), Qt::blue);
    // A mark that only the items of this filling carry.
    form->Pages->ListView1->item(0)->setData(Qt::UserRole, 42);

    // Size button 0 is the size already stored, so pressing OK must not rebuild the list.
    readSettings(
        *form, [](TReadSet& set) { set.ImSizeButtons[0]->setChecked(true); }, true);
    EXPECT_EQ(form->Pages->ListView1->item(0)->data(Qt::UserRole), 42)
        << "the same size rebuilt it";

    // Size button 4 differs, so it is stored as ImSize 4 with icons of 192 by 192. The rebuilt
    // list holds new items without the mark, yet the same two pages in their order: red, then
    // blue.
    readSettings(
        *form, [](TReadSet& set) { set.ImSizeButtons[4]->setChecked(true); }, true);
    EXPECT_EQ(form->Reg.ImSize, 4);
    EXPECT_EQ(form->Pages->ListView1->iconSize(), QSize(192, 192));
    ASSERT_EQ(form->Pages->ListView1->count(), 2);
    EXPECT_FALSE(form->Pages->ListView1->item(0)->data(Qt::UserRole).isValid());
    EXPECT_TRUE(near(itemColour(form->Pages->ListView1, 0), Qt::red));
    EXPECT_TRUE(near(itemColour(form->Pages->ListView1, 1), Qt::blue));
    EXPECT_EQ(form->Pages->ThumbNailList.side(), 192);
    // The controls locked while the list was rebuilt are given back.
    EXPECT_TRUE(form->ScannerRead->isEnabled());
    EXPECT_TRUE(form->PidBtn->isEnabled());
}

// With no page held, a new size raises no message box, and the next page held uses it. Size button
// 2 gives a side of 128.
TEST_F(ReadSetWindow, ANewPictureSizeAppliesToAnEmptyListAtOnce) {
    auto form = startForm();
    readSettings(
        *form, [](TReadSet& set) { set.ImSizeButtons[2]->setChecked(true); }, true);
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    holdPage(*form, QStringLiteral("a.jpg"), Qt::green);
    EXPECT_EQ(form->Pages->ThumbNailList.side(), 128);
    EXPECT_EQ(form->Pages->ListView1->iconSize(), QSize(128, 128));
}

TEST_F(ReadSetWindow, WithEveryFileTypeClearedTheReadReportsIt) {
    auto form = startForm();
    // A JPEG is already waiting in the scanner folder, so an empty read can only come from the
    // cleared file types.
    writeJpegPage(workspace.scannerDir() + QStringLiteral("/a.jpg"), Qt::red);
    readSettings(
        *form,
        [](TReadSet& set) {
            // All four file-type boxes of the dialog are cleared together.
            for (QCheckBox* box : {set.JpegBox, set.TiffBox, set.BitmapBox, set.PngBox})
                box->setChecked(false);
        },
        true);
    form->ScannerRead->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("ファイル形式が指定されていません。"));
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());

    // The other three boxes stay cleared from the previous dialog, and JPEG alone is enough to
    // take a.jpg.
    readSettings(
        *form, [](TReadSet& set) { set.JpegBox->setChecked(true); }, true);
    form->ScannerRead->click();
    EXPECT_EQ(pageFiles(*form), QStringList{QStringLiteral("a.jpg")});
}

TEST_F(ReadSetWindow, TheOrcaButtonIsShownExactlyWhenOrcaIsUsed) {
    auto form = startForm();
    QPushButton* orca = form->PatientTab->GetOrcaBtn;
    // With ORCA off, the patient tab's button is hidden. Turning ORCA on stores OrcaOnline and
    // shows the button.
    readSettings(
        *form, [](TReadSet& set) { set.UseIryoJyoho->setChecked(false); }, true);
    EXPECT_TRUE(orca->isHidden());
    readSettings(
        *form, [](TReadSet& set) { set.UseIryoJyoho->setChecked(true); }, true);
    EXPECT_TRUE(form->Reg.OrcaOnline);
    EXPECT_FALSE(orca->isHidden());
    // A cancelled dialog changes nothing, the button included.
    readSettings(
        *form, [](TReadSet& set) { set.UseIryoJyoho->setChecked(false); }, false);
    EXPECT_TRUE(form->Reg.OrcaOnline);
    EXPECT_FALSE(orca->isHidden());
}

TEST_F(ReadSetWindow, TheOrcaButtonTurnedOnWhileThePatientTabIsShownIsUsableAtOnce) {
    auto form = startForm();
    // Showing the patient tab while ORCA is off leaves the button disabled. Enabling ORCA
    // afterwards must enable the button as well as show it, without the tab being shown again.
    form->PageControl->setCurrentWidget(form->KanjaKihon); // shown with ORCA off
    QPushButton* orca = form->PatientTab->GetOrcaBtn;
    ASSERT_FALSE(orca->isEnabled());
    readSettings(
        *form, [](TReadSet& set) { set.UseIryoJyoho->setChecked(true); }, true);
    EXPECT_TRUE(orca->isVisible());
    EXPECT_TRUE(orca->isEnabled());
}

TEST_F(ReadSetWindow, AStoredChoiceOutsideTheDialogsChoicesIsKeptUnlessAnotherIsChosen) {
    auto form = startForm();
    form->Reg.Sequence = 7;
    // Sequence 7 matches no order button, so the group has nothing checked and checkedId gives -1.
    // OK with nothing checked keeps 7, while choosing button 1 overwrites it with 1.
    readSettings(
        *form, [](TReadSet& set) { EXPECT_EQ(set.orderGroup->checkedId(), -1); }, true);
    EXPECT_EQ(form->Reg.Sequence, 7);
    readSettings(
        *form, [](TReadSet& set) { set.orderButtons[1]->setChecked(true); }, true);
    EXPECT_EQ(form->Reg.Sequence, 1);
}

} // namespace
