// "保存設定" through the main window's menu: the checks of "設定" in their order, the values
// stored and written to the settings file at close, the folder tree, "規定値", and the end of
// the filing in progress.

#include "SettingsTestSupport.h"
#include "core/Cp932.h"
#include "core/SettingsFile.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using WriteSetWindow = SettingsFixture;

// The Base role of the palette is a line edit's fill colour, which the filing tests expect to be
// white again.
QColor background(const QLineEdit* line) {
    return line->palette().color(QPalette::Base);
}

// Picks `folder` in the dialog's tree as a person does, by making it the current item.
void pickFolder(TWriteSetForm& set, const QString& folder) {
    // The model gives an invalid index for a path it does not hold. An ASSERT inside a void helper
    // returns only from the helper, so the calling test carries on after the failure is recorded.
    const QModelIndex index = set.FolderModel->index(folder);
    ASSERT_TRUE(index.isValid()) << folder.toStdString();
    // Making the index current is what a click does. The dialog then shows that folder in its path
    // display and status bar, as the tree test below checks.
    set.ShellTreeView1->setCurrentIndex(index);
}

// One scripted change of the dialog and the status text expected after "設定". A case with an empty
// text must be accepted and close the dialog.
struct CheckCase {
    const char* what;
    std::function<void(TWriteSetForm&)> act;
    QString refusal; // empty: accepted
};

TEST_F(WriteSetWindow, SettingChecksTheValuesInOrderAndKeepsTheDialogOpenOnARefusal) {
    auto form = startSelectionForm();
    // level[i] is the refusal text for the prefix or suffix of level i+1.
    const QString level[] = {
        QStringLiteral("フォルダー１サイズエラー"), QStringLiteral("フォルダー２サイズエラー"),
        QStringLiteral("フォルダー３サイズエラー"), QStringLiteral("フォルダー４サイズエラー")};
    const QString kaCode = QStringLiteral("*** 端末番号 サイズエラー");
    const QString small = QStringLiteral("縦か横のサイズが少ないエラー");
    const QString gone = temp.file(QStringLiteral("gone"));

    std::vector<CheckCase> cases = {
        {"the dialog as filled", [](TWriteSetForm&) {}, {}},
        {"five full-width characters are 10 bytes",
         [](TWriteSetForm& s) { s.LF[0]->setText(QStringLiteral("あいうえお")); },
         {}},
        {"six characters of 11 bytes",
         [](TWriteSetForm& s) { s.LF[0]->setText(QStringLiteral("あいうえおa")); }, level[0]},
        {"a folder removed after it was picked",
         [&](TWriteSetForm& s) {
             // The folder exists while it is picked and is removed before "設定". An 11-byte prefix
             // is set too, yet the folder error is expected, so the base folder is checked before
             // the level parts.
             QDir().mkpath(gone);
             pickFolder(s, gone);
             QDir(gone).removeRecursively();
             s.LF[0]->setText(QStringLiteral("abcdefghijk"));
         },
         QStringLiteral("ベースフォルダーエラー")},
        {"KaCode 0", [](TWriteSetForm& s) { s.KaCode->setText(QStringLiteral("0")); }, {}},
        {"KaCode of 4", [](TWriteSetForm& s) { s.KaCode->setText(QStringLiteral("1234")); }, {}},
        {"KaCode empty",
         [](TWriteSetForm& s) {
             // An empty KaCode is refused while the height is not a number either, so the code is
             // checked before the page size. KaCode is measured in bytes: four ASCII digits pass,
             // while three full-width digits, six bytes, are refused.
             s.KaCode->clear();
             s.PdfPageHeight->setText(QStringLiteral("x"));
         },
         kaCode},
        {"KaCode of 5", [](TWriteSetForm& s) { s.KaCode->setText(QStringLiteral("12345")); },
         kaCode},
        {"KaCode of 3 full-width characters",
         [](TWriteSetForm& s) { s.KaCode->setText(QStringLiteral("１２３")); }, kaCode},
        {"100 x 100",
         [](TWriteSetForm& s) {
             // 100 by 100 is accepted and 99 on either side is refused, so 100 is the smallest
             // size allowed.
             s.PdfPageHeight->setText(QStringLiteral("100"));
             s.PdfPageWidth->setText(QStringLiteral("100"));
         },
         {}},
        {"height 99", [](TWriteSetForm& s) { s.PdfPageHeight->setText(QStringLiteral("99")); },
         small},
        {"width 99", [](TWriteSetForm& s) { s.PdfPageWidth->setText(QStringLiteral("99")); },
         small},
        {"height not an integer, width too small",
         [](TWriteSetForm& s) {
             // Height 1.5 is not an integer while width 50 is too small. The height's number error
             // is reported, so a field's number is checked before any size.
             s.PdfPageHeight->setText(QStringLiteral("1.5"));
             s.PdfPageWidth->setText(QStringLiteral("50"));
         },
         QStringLiteral("縦:数値エラー")},
        {"height too small, width not an integer",
         [](TWriteSetForm& s) {
             // Height 50 is too small and width "seven" is not a number. The width's number error
             // still wins, so both number checks come before the size check.
             s.PdfPageHeight->setText(QStringLiteral("50"));
             s.PdfPageWidth->setText(QStringLiteral("seven"));
         },
         QStringLiteral("横:数値エラー")},
        {"width empty", [](TWriteSetForm& s) { s.PdfPageWidth->clear(); },
         QStringLiteral("横:数値エラー")},
    };
    // For each level, ten bytes in its prefix or suffix are accepted and eleven are refused with
    // that level's text. The leading digit differs per level: level 1 gets 0bcdefghij and
    // 0bcdefghijk.
    for (int i = 0; i < 4; ++i) {
        const QString ten = QStringLiteral("%1bcdefghij").arg(i);
        const QString eleven = ten + QLatin1Char('k');
        cases.push_back(
            {"a 10-byte prefix", [i, ten](TWriteSetForm& s) { s.LF[i]->setText(ten); }, {}});
        cases.push_back(
            {"a 10-byte suffix", [i, ten](TWriteSetForm& s) { s.LB[i]->setText(ten); }, {}});
        // A longer level part is refused before the parts of the next levels and the codes.
        cases.push_back({"an 11-byte prefix",
                         [i, eleven](TWriteSetForm& s) {
                             // Besides the long prefix, the next level's suffix is made 11 bytes
                             // and KaCode is emptied, both refusable. The expected text is still
                             // this level's, so the levels are checked in order before the code.
                             s.LF[i]->setText(eleven);
                             if (i < 3)
                                 s.LB[i + 1]->setText(QStringLiteral("12345678901"));
                             s.KaCode->clear();
                         },
                         level[i]});
        cases.push_back({"an 11-byte suffix",
                         [i, eleven](TWriteSetForm& s) { s.LB[i]->setText(eleven); }, level[i]});
    }

    // One scratch file serves every snapshot, since settingsBytes removes it before each save.
    const QString scratch = temp.file(QStringLiteral("scratch.reg"));
    const TRegistory start = form->Reg;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same settings. An accepted case stores its values and would
        // otherwise change the start of the next case.
        form->Reg = start;
        const QByteArray before = settingsBytes(form->Reg, scratch);
        const QString status = writeSettings(*form, c.act);
        EXPECT_EQ(status, c.refusal);
        // Only a refusal must leave the settings untouched; an accepted case may store its
        // changes.
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(settingsBytes(form->Reg, scratch), before) << "a refusal stored values";
        }
    }
}

TEST_F(WriteSetWindow, EveryValueIsStoredAndReachesTheSettingsFileAtCloseInTheStoresOrder) {
    auto form = startSelectionForm();
    // The folder, whose name holds a space, is created before the dialog so that the tree model
    // can index it.
    const QString base = temp.file(QStringLiteral("new base"));
    QDir().mkpath(base);
    writeSettings(*form, [&](TWriteSetForm& s) {
        pickFolder(s, base);
        const char* parts[] = {"F1", "B1", "F2", "B2", "F3", "B3", "F4", "B4"};
        for (int i = 0; i < 4; ++i) {
            s.LF[i]->setText(QString::fromLatin1(parts[2 * i]));
            s.LB[i]->setText(QString::fromLatin1(parts[2 * i + 1]));
        }
        // 20 bytes; the store keeps the first 16.
        s.HPCodeEdit->setText(QStringLiteral("12345678901234567890"));
        // A hospital name in full-width characters is stored as typed.
        s.Edit1->setText(QStringLiteral("トヴァネ医院"));
        s.KaCode->setText(QStringLiteral("07"));
        s.WriteProtectChk->setChecked(false);
        s.WriteDateChk->setChecked(false);
        s.StretchCheck->setChecked(false);
        s.QualitySpin->setValue(95);
        s.PdfPageHeight->setText(QStringLiteral("1200"));
        s.PdfPageWidth->setText(QStringLiteral("850"));
        s.KeyWordCheck->setChecked(true);
    });
    ASSERT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    const TRegistory& reg = form->Reg;
    EXPECT_EQ(reg.Target, base);
    EXPECT_EQ(QStringList({reg.L1Front, reg.L1Back, reg.L2Front, reg.L2Back, reg.L3Front,
                           reg.L3Back, reg.L4Front, reg.L4Back}),
              QStringList({"F1", "B1", "F2", "B2", "F3", "B3", "F4", "B4"}));
    // The 20-digit code comes back as its first 16 digits.
    EXPECT_EQ(reg.HPCode, QStringLiteral("1234567890123456"));
    EXPECT_EQ(reg.HPName, QStringLiteral("トヴァネ医院"));
    EXPECT_EQ(reg.KaCode, QStringLiteral("07"));
    EXPECT_FALSE(reg.WriteInhibit);
    EXPECT_FALSE(reg.WriteDate);
    EXPECT_FALSE(reg.Stretch);
    EXPECT_EQ(reg.Quality, 95);
    EXPECT_EQ(reg.PdfPageHeight, 1200);
    EXPECT_EQ(reg.PdfPageWidth, 850);
    EXPECT_TRUE(reg.KeyWordUse);

    // Nothing reaches the file before the window closes.
    EXPECT_FALSE(QFile::exists(settingsFile()));
    // Closing the window and then destroying it is what writes the settings file.
    form->close();
    form.reset();
    SettingsFile file;
    // SettingsFile parses the written file, so names and values are read exactly as stored.
    ASSERT_TRUE(file.load(settingsFile()));
    QStringList names;
    for (const SettingsFile::Value& value : file.values())
        names << value.name;
    // The names appear exactly as TRegistory::valueNames lists them, in the same order.
    EXPECT_EQ(names, TRegistory::valueNames());
    EXPECT_EQ(file.find(QStringLiteral("Target"))->text, base);
    EXPECT_EQ(file.find(QStringLiteral("L4Back"))->text, QStringLiteral("B4"));
    EXPECT_EQ(file.find(QStringLiteral("HPCode"))->text, QStringLiteral("1234567890123456"));
    EXPECT_EQ(file.find(QStringLiteral("HPName"))->text, QStringLiteral("トヴァネ医院"));
    EXPECT_EQ(file.find(QStringLiteral("KaCode"))->text, QStringLiteral("07"));
    // Boolean settings are written as numbers: WriteInhibit cleared gives 0 and KeyWordUse set
    // gives 1.
    EXPECT_EQ(file.number(QStringLiteral("WriteInhibit")), 0);
    EXPECT_EQ(file.number(QStringLiteral("Quality")), 95);
    EXPECT_EQ(file.number(QStringLiteral("PdfPageHeight")), 1200);
    EXPECT_EQ(file.number(QStringLiteral("PdfPageWidth")), 850);
    EXPECT_EQ(file.number(QStringLiteral("KeyWordUse")), 1);
}

TEST_F(WriteSetWindow, CancelLeavesEverySettingAndTheFilingUnchanged) {
    auto form = startSelectionForm();
    // A held page and the confirmed patient 42 start a new filing with a status line, the state
    // that an accepted "設定" would end.
    holdPage(*form, QStringLiteral("held.jpg"), Qt::yellow);
    confirmPatient(*form, QStringLiteral("42"));
    ASSERT_EQ(form->FilingState, TFilingState::New);
    const QString line1 = form->StatusMess1->text();
    ASSERT_FALSE(line1.isEmpty());
    const QString scratch = temp.file(QStringLiteral("scratch.reg"));
    const QByteArray before = settingsBytes(form->Reg, scratch);
    writeSettings(
        *form,
        [](TWriteSetForm& s) {
            s.LF[0]->setText(QStringLiteral("X"));
            s.HPCodeEdit->setText(QStringLiteral("99"));
            s.Edit1->setText(QStringLiteral("病院"));
            s.KaCode->setText(QStringLiteral("9"));
            s.WriteProtectChk->setChecked(false);
            s.QualitySpin->setValue(51);
            // "規定値" is pressed among the changes, so the cancel must drop its page size too.
            s.DefaultBtn->click();
            s.KeyWordCheck->setChecked(true);
        },
        false);
    // The settings, the filing state, the save button and the first status line are all as they
    // were before the dialog.
    EXPECT_EQ(settingsBytes(form->Reg, scratch), before);
    EXPECT_EQ(form->FilingState, TFilingState::New);
    EXPECT_TRUE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->StatusMess1->text(), line1);
}

TEST_F(WriteSetWindow, TheTreeOpensAtTheBaseFolderAndAPickedFolderIsShown) {
    auto form = startSelectionForm();
    QString shown, current, status;
    auto look = [&](TWriteSetForm& s) {
        // The script records the path display, the tree's current folder and the status bar as the
        // dialog shows them.
        shown = s.PdfSetPathDisp->text();
        current = s.FolderModel->filePath(s.ShellTreeView1->currentIndex());
        status = s.StatusText();
    };
    writeSettings(*form, look, false);
    EXPECT_EQ(shown, target());
    // The tree model gives the path without a trailing separator, hence cleanPath, while the
    // display shows the stored text.
    EXPECT_EQ(current, QDir::cleanPath(target()));
    EXPECT_TRUE(status.isEmpty());

    const QString picked = temp.file(QStringLiteral("picked"));
    QDir().mkpath(picked);
    writeSettings(
        *form,
        [&](TWriteSetForm& s) {
            pickFolder(s, picked);
            look(s);
        },
        false);
    // A picked folder appears both in the path display and in the status bar.
    EXPECT_EQ(shown, picked);
    EXPECT_EQ(status, picked);
    // Showing the dialog again empties the status bar; the cancelled pick was not kept.
    writeSettings(*form, look, false);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(shown, target());

    // A base folder that is gone opens the home folder.
    form->Reg.Target = temp.file(QStringLiteral("missing/"));
    writeSettings(*form, look, false);
    // The display shows the home folder with a trailing slash, while the tree model's path has
    // none.
    EXPECT_EQ(shown, QDir::homePath() + QLatin1Char('/'));
    EXPECT_EQ(current, QDir::homePath());
}

TEST_F(WriteSetWindow, DefaultPutsTheDefaultPageSize) {
    auto form = startSelectionForm();
    writeSettings(*form, [](TWriteSetForm& s) {
        // The dialog opens with the stored height, 1000 here.
        EXPECT_EQ(s.PdfPageHeight->text(), QStringLiteral("1000"));
        s.PdfPageHeight->setText(QStringLiteral("300"));
        s.PdfPageWidth->setText(QStringLiteral("abc"));
        // "規定値" replaces both fields, even the non-number "abc", giving 1000 by 700.
        s.DefaultBtn->click();
        EXPECT_EQ(s.PdfPageHeight->text(), QStringLiteral("1000"));
        EXPECT_EQ(s.PdfPageWidth->text(), QStringLiteral("700"));
        // Values typed after "規定値" are the ones stored at "設定".
        s.PdfPageHeight->setText(QStringLiteral("300"));
        s.PdfPageWidth->setText(QStringLiteral("400"));
    });
    EXPECT_EQ(form->Reg.PdfPageHeight, 300);
    EXPECT_EQ(form->Reg.PdfPageWidth, 400);
}

TEST_F(WriteSetWindow, SettingEndsTheFilingUntilTheVolumeIsSelectedAgain) {
    // Volume 2 of patient 42 is stored with one red page, so selecting it puts the filing into
    // overwrite with "上書" enabled.
    storeVolume(42, 2, {{Qt::red, {}, {}}});
    auto form = startSelectionForm();
    confirmPatient(*form, QStringLiteral("42"));
    selectVolume(*form, QStringLiteral("2"));
    ASSERT_EQ(form->FilingState, TFilingState::Overwrite);
    ASSERT_EQ(form->SaveButton->text(), QStringLiteral("上書"));
    ASSERT_TRUE(form->SaveButton->isEnabled());

    // The accepted "設定" returns the filing to idle: save is disabled and relabelled "保存", and the
    // three status lines are emptied and painted white.
    writeSettings(*form, [](TWriteSetForm& s) { s.WriteProtectChk->setChecked(true); });
    EXPECT_EQ(form->FilingState, TFilingState::Idle);
    EXPECT_FALSE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->SaveButton->text(), QStringLiteral("保存"));
    for (QLineEdit* line : {form->StatusMess1, form->StatusMess2, form->StatusMess3}) {
        EXPECT_TRUE(line->text().isEmpty());
        EXPECT_EQ(background(line), QColor(255, 255, 255));
    }
    // The volume's pages are still in the page list, as its chart holds them: closing loses
    // nothing and asks nothing.
    dialogs.boxes.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(WriteSetWindow, SelectingAgainAfterSettingAppliesTheNewSettings) {
    storeVolume(42, 2, {{Qt::red, {}, {}}});
    auto form = startSelectionForm();
    confirmPatient(*form, QStringLiteral("42"));
    selectVolume(*form, QStringLiteral("2"));
    ASSERT_TRUE(form->SaveButton->isEnabled());

    writeSettings(*form, [](TWriteSetForm& s) { s.WriteProtectChk->setChecked(true); });
    ASSERT_FALSE(form->SaveButton->isEnabled());
    // Selecting the volume again reads the new settings. With protection on, the filing is still
    // an overwrite, but it is refused with a message and "不可" on the button.
    selectVolume(*form, QStringLiteral("2"));
    EXPECT_EQ(form->FilingState, TFilingState::Overwrite);
    EXPECT_EQ(form->StatusMess2->text(), QStringLiteral("上書き禁止です。"));
    EXPECT_EQ(form->SaveButton->text(), QStringLiteral("不可"));

    // With protection off again, a new selection gives back an enabled "上書".
    writeSettings(*form, [](TWriteSetForm& s) { s.WriteProtectChk->setChecked(false); });
    selectVolume(*form, QStringLiteral("2"));
    EXPECT_TRUE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->SaveButton->text(), QStringLiteral("上書"));
}

TEST_F(WriteSetWindow, APatientWithoutVolumesIsConfirmedAgainAfterSetting) {
    auto form = startSelectionForm();
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    // Patient 77 has no stored volume, so "確認" starts a new filing at once.
    confirmPatient(*form, QStringLiteral("77"));
    ASSERT_TRUE(form->SaveButton->isEnabled());
    writeSettings(*form, [](TWriteSetForm& s) { s.WriteProtectChk->setChecked(true); });
    ASSERT_FALSE(form->SaveButton->isEnabled());
    // No "選択" for volume 0: "確認" of the same number is how the filing starts again.
    ASSERT_FALSE(form->SubNoBtn->isEnabled());
    dialogs.boxes.clear();
    // The same "確認" again raises no box and restarts the new filing.
    confirmPatient(*form, QStringLiteral("77"));
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(form->FilingState, TFilingState::New);
    EXPECT_TRUE(form->SaveButton->isEnabled());
}

// Screen readers read each field by the text beside it, and the status bar's text.
TEST_F(WriteSetWindow, FieldsAreNamedByTheirLabelsAndTheStatusIsReadable) {
    auto form = startSelectionForm();
    // Gives the name a screen reader speaks for the widget.
    const auto nameOf = [](QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    const QString picked = temp.file(QStringLiteral("picked"));
    QDir().mkpath(picked);
    writeSettings(
        *form,
        [&](TWriteSetForm& s) {
            EXPECT_EQ(nameOf(s.LF[0]), QStringLiteral("階層1 接頭"));
            EXPECT_EQ(nameOf(s.LB[3]), QStringLiteral("階層4 接尾"));
            EXPECT_EQ(nameOf(s.HPCodeEdit), QStringLiteral("医療機関コード"));
            EXPECT_EQ(nameOf(s.Edit1), QStringLiteral("病院名"));
            EXPECT_EQ(nameOf(s.KaCode), QStringLiteral("端末番号"));
            EXPECT_EQ(nameOf(s.QualitySpin), QStringLiteral("画像品質"));
            EXPECT_EQ(nameOf(s.PdfPageHeight), QStringLiteral("縦"));
            EXPECT_EQ(nameOf(s.PdfPageWidth), QStringLiteral("横"));
            EXPECT_EQ(nameOf(s.PdfSetPathDisp), QStringLiteral("ベースフォルダー"));
            EXPECT_EQ(nameOf(s.DefaultBtn), QStringLiteral("規定値"));
            EXPECT_EQ(nameOf(s.WriteProtectChk), QStringLiteral("上書きを禁止する。"));
            pickFolder(s, picked);
            // The status panel is found by its object name. Its accessible description carries the
            // status text, here the picked folder.
            QLabel* panel = s.findChild<QLabel*>(QStringLiteral("StatusPanel"));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Description),
                      picked);
        },
        false);
}

} // namespace
