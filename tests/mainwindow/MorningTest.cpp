// A receptionist's morning on the real main window: the number confirmed before the scans,
// a number typed over a confirmed one, the questions before scans are lost, the keyboard, the
// window title and a new volume prefilled from the patient's newest one.

#include "SaveFixture.h"
#include "index/ChartIndex.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"
#include "support/PageListTestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Adds helpers for scanner files and the expected window title, plus two sets of patient facts, on
// top of the save fixture.
class Morning : public SaveFixture {
protected:
    // Writes a JPEG into the Scanner folder the way the scanner's own program would; it is taken
    // in only by ScannerRead.
    void scanPage(const QString& name, const QColor& colour = Qt::red) {
        writeJpegPage(workspace.scannerDir() + QLatin1Char('/') + name, colour);
    }
    // Sorted by name, so comparisons against fixed lists do not depend on the order of the folder
    // listing.
    QStringList scannerFiles() const {
        return QDir(workspace.scannerDir()).entryList(QDir::Files, QDir::Name);
    }
    // Without a chart the title is the bare program name; with one, the chart text follows after
    // an em dash.
    static QString title(const QString& chart = QString()) {
        return chart.isEmpty() ? QStringLiteral("トヴァネファイル Lite")
                               : QStringLiteral("トヴァネファイル Lite — ") + chart;
    }

    // older and newer share name, kana, sex and birth but differ in postal code, address and
    // phones (index 5 is the address, 6 the phone), so a prefill shows which volume it came from.
    const IndexKeys older = {"山田 花子", "ヤマダ ハナコ", "女性",         "1970/01/02",
                             "100-0001",  "旧住所",        "03-1111-1111", ""};
    const IndexKeys newer = {"山田 花子", "ヤマダ ハナコ", "女性",         "1970/01/02",
                             "150-0002",  "新住所",        "03-2222-2222", "090-3333-4444"};
};

TEST_F(Morning, ANumberConfirmedBeforeTheScansIsConfirmedAgainAfterThem) {
    auto form = startSaveForm();
    confirmPatient(*form, QStringLiteral("8888"));
    EXPECT_FALSE(form->SaveButton->isEnabled()) << "no pages yet";
    scanPage(QStringLiteral("scan1.jpg"));
    form->ScannerRead->click();
    // Clearing the boxes leaves only those raised by the next confirmation.
    dialogs.boxes.clear();
    form->PidBtn->click();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->StatusMess1->text(), QStringLiteral("患者番号の新規登録"));

    // A second press of a number still confirmed (a double click) is refused.
    form->PidBtn->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("患者番号が前と同じです。")});
    EXPECT_TRUE(form->SaveButton->isEnabled());
}

TEST_F(Morning, ANumberTypedOverAConfirmedOneCancelsTheConfirmation) {
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("5678"));
    ASSERT_TRUE(form->SaveButton->isEnabled());
    // selectAll then typing replaces 5678 with 9999; the edit alone withdraws the confirmation,
    // disables saving and resets status and title.
    form->IdEdit->selectAll();
    QTest::keyClicks(form->IdEdit, QStringLiteral("9999"));
    EXPECT_FALSE(form->SaveButton->isEnabled());
    EXPECT_FALSE(form->NumberConfirmed);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("患者番号を入力してください。"));
    EXPECT_EQ(form->windowTitle(), title());

    // Confirming the number shown files the chart under it.
    form->PidBtn->click();
    form->PatientTab->PName->setText(QStringLiteral("鈴木 一郎"));
    form->SaveButton->click();
    EXPECT_TRUE(QFile::exists(savedPath(9999, 0)));
    EXPECT_FALSE(QFile::exists(savedPath(5678, 0)));
}

TEST_F(Morning, ClosingWithPagesNotSavedAsksAndEnterAnswersNo) {
    auto form = startSaveForm();
    scanPage(QStringLiteral("scan1.jpg"));
    form->ScannerRead->click();
    // No number is confirmed, so saving is off, and the focus stays in the number field.
    ASSERT_FALSE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->focusWidget(), form->IdEdit) << "not 終了, where Space would quit";
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::No);
    form->CloseButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("カルテが保存されていません。\n終了しますか？"));
    // No is the default button, so Enter refuses the close, and the scanned file stays in the
    // folder.
    EXPECT_EQ(dialogs.last().defaultButton, int(Dialogs::No));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(scannerFiles(), QStringList{"scan1.jpg"});
}

TEST_F(Morning, ClearAsksBeforeThePagesAreLost) {
    auto form = startSaveForm();
    scanPage(QStringLiteral("scan1.jpg"));
    scanPage(QStringLiteral("scan2.jpg"), Qt::blue);
    form->ScannerRead->click();
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::No);
    form->ClearButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("取り込んだページを消去しますか？"));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(dialogs.last().defaultButton, int(Dialogs::No));
    // Answering No keeps both pages in the list and both files in the Scanner folder.
    EXPECT_EQ(form->Pages->WorkingPages.count(), 2);
    EXPECT_EQ(scannerFiles(), (QStringList{"scan1.jpg", "scan2.jpg"}));

    dialogs.answers.push_back(Dialogs::Yes);
    form->ClearButton->click();
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    EXPECT_TRUE(scannerFiles().isEmpty());

    // A scan the scanner's own program left in the folder is not taken in yet, but would be
    // lost all the same.
    scanPage(QStringLiteral("scan3.jpg"));
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::No);
    form->ClearButton->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("取り込んだページを消去しますか？")});
    EXPECT_EQ(scannerFiles(), QStringList{"scan3.jpg"});
    dialogs.answers.push_back(Dialogs::Yes);
    form->ClearButton->click();
    EXPECT_TRUE(scannerFiles().isEmpty());

    // Nothing to lose: no question.
    dialogs.boxes.clear();
    // With no pages and an empty folder, Clear acts without asking.
    form->ClearButton->click();
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(Morning, EnterPressesTheButtonOfEachNumberField) {
    storeVolume(42, 1, {{Qt::white, QString(), QString()}});
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    form->IdEdit->setText(QStringLiteral("42"));
    // Return in the number field presses its button; the patient has a volume, so the focus moves
    // to the volume box or to its inner line edit, hence the isAncestorOf check.
    QTest::keyClick(form->IdEdit, Qt::Key_Return);
    EXPECT_EQ(form->LastPatientNo, 42);
    QWidget* focused = form->focusWidget();
    EXPECT_TRUE(focused == form->VolNoEdit || form->VolNoEdit->isAncestorOf(focused))
        << "the patient has volumes";

    // Return in the volume box confirms 3 as a new volume, and the drop-down list keeps only its
    // one stored entry.
    form->VolNoEdit->setEditText(QStringLiteral("3"));
    QTest::keyClick(form->VolNoEdit->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->StatusMess1->text(), QStringLiteral("連番の新規作成"));
    EXPECT_EQ(form->VolumeNo, 3);
    EXPECT_EQ(form->VolNoEdit->count(), 1) << "a typed number is never added to the list";
}

TEST_F(Morning, TheFocusGoesWhereTheNextKeyIsTyped) {
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    // A patient without volumes: the name is typed next.
    confirmPatient(*form, QStringLiteral("77"));
    // Patient 77 has no volumes, so the focus goes straight to the name.
    EXPECT_EQ(form->focusWidget(), form->PatientTab->PName);

    // A refusal puts the focus back into the field refused.
    form->PatientTab->PName->setFocus();
    // "12a" is refused, and the focus returns to the number field even though the name had it.
    confirmPatient(*form, QStringLiteral("12a"));
    EXPECT_EQ(form->focusWidget(), form->IdEdit);

    // A refused volume number: the focus goes back to the volume box.
    storeVolume(42, 1, {{Qt::white, QString(), QString()}});
    confirmPatient(*form, QStringLiteral("42"));
    form->PatientTab->PName->setFocus();
    selectVolume(*form, QStringLiteral("x"));
    ASSERT_EQ(dialogs.last().text, QStringLiteral("連番に誤りがあります。"));
    QWidget* focused = form->focusWidget();
    EXPECT_TRUE(focused == form->VolNoEdit || form->VolNoEdit->isAncestorOf(focused));

    // 男 and 女 are both reached with Tab.
    form->PatientTab->PKana->setFocus();
    QTest::keyClick(form->PatientTab->PKana, Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->PatientTab->PsexMale);
    QTest::keyClick(form->PatientTab->PsexMale, Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->PatientTab->PsexFemale);
    QTest::keyClick(form->PatientTab->PsexFemale, Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->PatientTab->PBirth);
}

TEST_F(Morning, FullWidthDigitsAreReadAsTheirDigits) {
    storeVolume(1234, 1, {{Qt::white, QString(), QString()}});
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    // Full-width digits are read as ASCII: "１２３４" becomes 1234, and since the patient has a stored
    // volume the volume button is enabled; "２" then gives volume 2.
    confirmPatient(*form, QStringLiteral("１２３４"));
    EXPECT_EQ(form->PatientNo, 1234);
    EXPECT_TRUE(form->SubNoBtn->isEnabled());
    selectVolume(*form, QStringLiteral("２"));
    EXPECT_EQ(form->VolumeNo, 2);
    EXPECT_EQ(form->StatusMess1->text(), QStringLiteral("連番の新規作成"));
}

TEST_F(Morning, TheTitleNamesTheOpenChart) {
    storeVolume(5678, 1, {{Qt::white, QString(), QString()}}, newer);
    auto form = startSaveForm();
    EXPECT_EQ(form->windowTitle(), title());
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("5678"));
    // The title grows in steps: the number alone, then the name from the newest volume and "連番 2"
    // once the volume is chosen, then each edit of the name.
    EXPECT_EQ(form->windowTitle(), title(QStringLiteral("5678")));
    selectVolume(*form, QStringLiteral("2"));
    EXPECT_EQ(form->windowTitle(), title(QStringLiteral("5678 山田 花子 — 連番 2")));
    form->PatientTab->PName->setText(QStringLiteral("山田 花"));
    EXPECT_EQ(form->windowTitle(), title(QStringLiteral("5678 山田 花 — 連番 2")));
    form->SaveButton->click();
    ASSERT_TRUE(dialogs.texts().contains(QStringLiteral("保存しました。")));
    EXPECT_EQ(form->windowTitle(), title());
    // 印刷 and 消去 act on the volume just saved, until another number is typed.
    EXPECT_TRUE(form->EraseBtn->isEnabled());
    // The full-width form of 5678 is the same number, so 消去 stays enabled; 77 disables both 消去 and
    // 印刷.
    form->IdEdit->setText(QStringLiteral("５６７８"));
    EXPECT_TRUE(form->EraseBtn->isEnabled());
    form->IdEdit->setText(QStringLiteral("77"));
    EXPECT_FALSE(form->EraseBtn->isEnabled());
    EXPECT_FALSE(form->PrintBtn->isEnabled());

    holdPage(*form, QStringLiteral("next.jpg"), Qt::blue);
    confirmPatient(*form, QStringLiteral("77"));
    // Patient 77 has no volumes, so the title shows 連番 0; clearing with Yes brings back the bare
    // title.
    EXPECT_EQ(form->windowTitle(), title(QStringLiteral("77 — 連番 0")));
    dialogs.answers.push_back(Dialogs::Yes);
    form->ClearButton->click();
    EXPECT_EQ(form->windowTitle(), title());
}

TEST_F(Morning, ANewVolumeStartsWithTheFactsOfTheNewestVolume) {
    // Volumes 1 and 3 are stored; confirming the number alone fills nothing, and new volume 4 is
    // filled from volume 3, the newest.
    storeVolume(42, 1, {{Qt::white, QString(), QString()}}, older);
    storeVolume(42, 3, {{Qt::white, QString(), QString()}}, newer);
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("held.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("42"));
    EXPECT_TRUE(form->PatientTab->PName->text().isEmpty());
    selectVolume(*form, QStringLiteral("4"));
    EXPECT_EQ(form->PatientTab->keys(), newer);

    // The user may change them before saving; the row gets what was saved.
    form->PatientTab->Ptel->setText(QStringLiteral("03-9999-9999"));
    form->SaveButton->click();
    // The index row for volume 4 holds the phone as edited and the address as prefilled.
    ChartIndex index;
    index.open(workspace.indexFile());
    const std::vector<IndexRow> rows = index.volumeRows(42, 4);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().keys[6], QStringLiteral("03-9999-9999"));
    EXPECT_EQ(rows.front().keys[5], QStringLiteral("新住所"));

    // Facts typed before the selection are kept as typed.
    holdPage(*form, QStringLiteral("again.jpg"), Qt::blue);
    confirmPatient(*form, QStringLiteral("42"));
    // A name typed before the volume is chosen turns the prefill off entirely: the typed name
    // stays, and the address stays empty.
    form->PatientTab->PName->setText(QStringLiteral("山田 太郎"));
    selectVolume(*form, QStringLiteral("5"));
    EXPECT_EQ(form->PatientTab->PName->text(), QStringLiteral("山田 太郎"));
    EXPECT_TRUE(form->PatientTab->Padress->text().isEmpty());
}

} // namespace
