// The tab "伝票記入" on the main window: templates of a real Paper folder, a real form image,
// the page written into the Scanner folder and joining the working pages, entry data files in
// the patient folder.

#include "SelectionFixture.h"
#include "core/Cp932.h"
#include "core/PathString.h"
#include "imaging/PageImage.h"
#include "mainwindow/ErrorLogForm.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "slips/IniFile.h"
#include "slips/SlipEntryTab.h"
#include "slips/SlipFont.h"
#include "slips/SlipTemplate.h"
#include "support/PageListTestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class SlipEntryWindow : public SelectionFixture {
protected:
    // A form image Ａ票.bmp in the Paper folder and its template, whose ImageFile is the
    // Windows path of the old workstation. Item 1 "続柄" kind 13 at 100, 100; item 2 "性別"
    // kind 14 at 100, 200; item 3 "備考" multi-line at 100, 300; item 4 named but not in use.
    void SetUp() override {
        form = startSelectionForm();
        tab = form->SlipTab;
        QDir().mkpath(workspace.paperDir());
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(workspace.paperDir() + QStringLiteral("/Ａ票.bmp"), "BMP"));
        TSlipTemplate slip = newSlipTemplate();
        slip.ImageFile = QStringLiteral("C:\\TovaneFile\\Paper\\Ａ票.bmp");
        slip.PageHeight = 600;
        slip.PageWidth = 900;
        const struct {
            const char* name;
            int format, top, ranTop, ranHeiht;
            const char* sample;
        } rows[] = {{"続柄", 13, 100, 20, 20, "1"},
                    {"性別", 14, 200, 60, 29, "0"},
                    {"備考", 0, 300, 100, 30, "一行目"}};
        for (int i = 0; i < 3; ++i) {
            TSlipItem& item = slip.Items[size_t(i)];
            item.Use = true;
            item.ItemName = QString::fromUtf8(rows[i].name);
            item.Format = rows[i].format;
            item.Top = rows[i].top;
            item.Left = 100;
            item.Size = 24;
            item.RanTop = rows[i].ranTop;
            item.RanLeft = 120;
            item.RanHeiht = rows[i].ranHeiht;
            item.Sample = QString::fromUtf8(rows[i].sample);
        }
        slip.Items[3].ItemName = QStringLiteral("控え");
        templatePath = workspace.paperDir() + QStringLiteral("/Ａ票.Fmt");
        writeNewSlipTemplate(templatePath);
        saveSlipTemplate(templatePath, slip);
        writeFile(workspace.paperDir() + QStringLiteral("/b.fmt"), "");
    }

    void confirm(int patientNo) {
        form->PatientNo = patientNo;
        form->NumberConfirmed = true;
        QDir().mkpath(patientDir());
    }
    // The patient folder by the settings' folder rule.
    QString patientDir() const {
        TDirFile rule;
        setFolderRule(rule, form->Reg);
        rule.SetNumber(form->PatientNo);
        return toNativePath(rule.FullFolder());
    }

    // Shows the tab, picks the template and presses "開く(伝票)".
    void openTemplate(const QString& name = QStringLiteral("Ａ票")) {
        form->PageControl->setCurrentWidget(form->DenpyoKinyu);
        tab->SheetBox->setCurrentIndex(tab->SheetBox->findText(name));
        tab->SheetBoxSelect();
        tab->FormatOpen->click();
    }
    QPlainTextEdit* field(int n) const { return tab->Kinyuran[n - 1]; }
    QColor fieldColour(int n) const { return field(n)->palette().color(QPalette::Base); }
    QString slipPage() const { return workspace.scannerDir() + QStringLiteral("/Ａ票.jpg"); }

    std::unique_ptr<TMainForm> form;
    TSlipEntryTab* tab = nullptr;
    QString templatePath;
};

TEST_F(SlipEntryWindow, OpeningPlacesTheRowsAsTheTemplateSays) {
    form->PageControl->setCurrentWidget(form->DenpyoKinyu);
    EXPECT_EQ(tab->SheetBox->count(), 2);
    EXPECT_EQ(tab->SheetBox->itemText(0), QStringLiteral("b"));
    EXPECT_FALSE(tab->FormatOpen->isEnabled());
    EXPECT_FALSE(tab->PageWriteBtn->isEnabled());
    EXPECT_FALSE(tab->DataBar->isVisible());

    openTemplate();
    // Without a confirmed patient number the template opens all the same.
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("患者番号？")});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(tab->InputPanel->size(), QSize(900, 600));
    EXPECT_EQ(field(1)->geometry(), QRect(120, 20, 297, 20));
    EXPECT_EQ(tab->Midashi[0]->pos(), QPoint(46, 28));
    EXPECT_EQ(tab->Sample[0]->pos(), QPoint(122, 6));
    EXPECT_EQ(tab->Midashi[1]->text(), QStringLiteral("性別"));
    EXPECT_EQ(field(2)->accessibleName(), QStringLiteral("性別"));
    EXPECT_EQ(tab->Sample[2]->text(), QStringLiteral("一行目"));
    EXPECT_TRUE(field(3)->isVisible());
    EXPECT_FALSE(field(4)->isVisible());
    EXPECT_FALSE(tab->Midashi[3]->isVisible());
    EXPECT_TRUE(tab->PageWriteBtn->isEnabled());
    EXPECT_TRUE(tab->DataBar->isVisible());

    // A field below height 30 takes no line break; from 30 on it does.
    for (int n : {2, 3}) {
        field(n)->setFocus();
        QTest::keyClicks(field(n), QStringLiteral("a"));
        QTest::keyClick(field(n), Qt::Key_Return);
        QTest::keyClicks(field(n), QStringLiteral("b"));
    }
    EXPECT_EQ(field(2)->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(field(3)->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_FALSE(field(2)->testAttribute(Qt::WA_InputMethodEnabled)); // kind 14
    EXPECT_TRUE(field(3)->testAttribute(Qt::WA_InputMethodEnabled));

    tab->SampleCopyBtn->click();
    EXPECT_EQ(field(1)->toPlainText(), QStringLiteral("1"));
    EXPECT_EQ(field(3)->toPlainText(), QStringLiteral("一行目"));
    tab->ClearBtn->click();
    EXPECT_EQ(field(1)->toPlainText(), QString());

    // Leaving the tab and coming back keeps the template and the fields.
    field(1)->setPlainText(QStringLiteral("0"));
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    form->PageControl->setCurrentWidget(form->DenpyoKinyu);
    EXPECT_EQ(tab->SheetBox->currentText(), QStringLiteral("Ａ票"));
    EXPECT_TRUE(tab->PageWriteBtn->isEnabled());
    EXPECT_EQ(field(1)->toPlainText(), QStringLiteral("0"));

    // No template chosen.
    tab->SheetBox->setCurrentIndex(-1);
    tab->SheetBoxSelect();
    EXPECT_FALSE(tab->FormatOpen->isEnabled());
    EXPECT_EQ(form->StatusText(1), QStringLiteral("* 用紙を選択して下さい。"));

    // A template that cannot be read (larger than any template) is refused with its box and
    // leaves the open template as it was.
    {
        QFile big(workspace.paperDir() + QStringLiteral("/b.fmt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(TIniFile::MaxFileSize + 1));
    }
    openTemplate(QStringLiteral("b"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("形式読込みエラー"));
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    EXPECT_EQ(tab->Midashi[1]->text(), QStringLiteral("性別"));
    EXPECT_EQ(tab->LastSheetIndex, 1);

    // A missing template file.
    QFile::remove(templatePath);
    openTemplate();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("*** File Error"));
}

TEST_F(SlipEntryWindow, ARefusedValueBlocksTheWriteUntilItIsCorrected) {
    confirm(5);
    openTemplate();
    field(1)->setPlainText(QStringLiteral("2"));
    field(2)->setPlainText(QStringLiteral("  0"));
    field(3)->setPlainText(QStringLiteral("一\n二\n三"));
    tab->PageWriteBtn->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("赤色項目を修正してください。"));
    EXPECT_EQ(fieldColour(1), TSlipEntryTab::refusedColor());
    EXPECT_NE(fieldColour(2), TSlipEntryTab::refusedColor());
    EXPECT_FALSE(QFile::exists(slipPage()));

    field(1)->setPlainText(QStringLiteral("1"));
    tab->PageWriteBtn->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("書込み完了。"));
    EXPECT_NE(fieldColour(1), TSlipEntryTab::refusedColor());
    // The page joins the working pages and becomes the current one.
    ASSERT_EQ(pageFiles(*form), QStringList{QStringLiteral("Ａ票.jpg")});
    EXPECT_EQ(form->Pages->CurrentPage, 0);
    const QImage page = loadPageImage(slipPage());
    ASSERT_EQ(page.size(), QSize(800, 600));
    auto ink = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(page.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(ink(QRect(100, 100, 70, 40)), 40);  // 家族
    EXPECT_GT(ink(QRect(100, 200, 40, 40)), 20);  // 男
    EXPECT_GT(ink(QRect(100, 300, 40, 130)), 60); // three lines
    EXPECT_EQ(ink(QRect(0, 0, 800, 95)), 0);
    EXPECT_EQ(ink(QRect(180, 95, 620, 505)), 0);
    // The values were saved for the patient with the page.
    EXPECT_EQ(readFile(patientDir() + QStringLiteral("/Ａ票.dat")),
              toCp932(QStringLiteral("/1:続柄\r\n%1:1\r\n/2:性別\r\n%1:  0\r\n"
                                     "/3:備考\r\n%1:一\r\n%2:二\r\n%3:三\r\n")));

    // Writing the same template again replaces the image; the page keeps its place.
    const QByteArray first = readFile(slipPage());
    field(1)->setPlainText(QStringLiteral("0"));
    tab->PageWriteBtn->click();
    EXPECT_EQ(pageFiles(*form), QStringList{QStringLiteral("Ａ票.jpg")});
    EXPECT_NE(readFile(slipPage()), first);
}

// A character code page 932 lacks would be kept as "?": writing and saving are refused.
TEST_F(SlipEntryWindow, ACharacterCodePage932LacksIsRefusedAsAFormatErrorIs) {
    confirm(5);
    openTemplate();
    const QString dataFile = patientDir() + QStringLiteral("/Ａ票.dat");
    field(1)->setPlainText(QStringLiteral("1"));
    field(3)->setPlainText(QStringLiteral("吉\n𠮷田"));
    tab->PageWriteBtn->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("赤色項目を修正してください。"));
    EXPECT_EQ(form->StatusText(0), QStringLiteral("使用できない文字: 𠮷"));
    EXPECT_EQ(fieldColour(3), TSlipEntryTab::refusedColor());
    EXPECT_NE(fieldColour(1), TSlipEntryTab::refusedColor());
    EXPECT_FALSE(QFile::exists(slipPage()));
    EXPECT_FALSE(QFile::exists(dataFile));

    // The saves refuse a one-line field's character as well, before any dialog.
    field(3)->setPlainText(QStringLiteral("吉"));
    field(1)->setPlainText(QStringLiteral("𠮷"));
    dialogs.fileAnswers.push_back({QStringLiteral("/elsewhere/控え.dat")});
    for (QToolButton* save : {tab->DataSaveBtn, tab->DataRenamBtn}) {
        SCOPED_TRACE(save->text().toStdString());
        tab->SheetBoxSelect(); // picking the template again empties panel 1
        ASSERT_EQ(form->StatusText(1), QString());
        save->click();
        EXPECT_EQ(form->StatusText(1), QStringLiteral("赤色項目を修正してください。"));
        EXPECT_EQ(form->StatusText(0), QStringLiteral("使用できない文字: 𠮷"));
        EXPECT_EQ(fieldColour(1), TSlipEntryTab::refusedColor());
        EXPECT_NE(fieldColour(3), TSlipEntryTab::refusedColor());
        EXPECT_TRUE(dialogs.boxes.isEmpty());
        EXPECT_TRUE(dialogs.fileFilters.isEmpty()) << "no file dialog";
        EXPECT_TRUE(QDir(patientDir()).isEmpty());
    }

    field(1)->setPlainText(QStringLiteral("1"));
    tab->PageWriteBtn->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("書込み完了。"));
    EXPECT_EQ(form->StatusText(0), QString());
    EXPECT_NE(fieldColour(1), TSlipEntryTab::refusedColor());
    EXPECT_EQ(readFile(dataFile),
              toCp932(QStringLiteral("/1:続柄\r\n%1:1\r\n/3:備考\r\n%1:吉\r\n")));
}

TEST_F(SlipEntryWindow, EachItemPrintsInItsOwnStyleAndBackground) {
    // A form ruled every 4 pixels below y 300; white above.
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 300; y < 600; y += 4)
        for (int x = 0; x < 800; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(workspace.paperDir() + QStringLiteral("/Ａ票.bmp"), "BMP"));
    // Items 1 bold and 2 plain on white; item 3 multi-line on white boxes over the rules.
    TSlipTemplate slip = readSlipTemplate(templatePath, TSlipReader::Entry);
    slip.Items[0].Format = 0;
    slip.Items[0].Bold = true;
    slip.Items[1].Format = 0;
    slip.Items[1].Top = 100;
    slip.Items[1].Left = 400;
    slip.Items[2].Trans = false;
    saveSlipTemplate(templatePath, slip);
    confirm(5);
    openTemplate();
    field(1)->setPlainText(QStringLiteral("田中"));
    field(2)->setPlainText(QStringLiteral("田中"));
    field(3)->setPlainText(QStringLiteral("ー\nー"));
    tab->PageWriteBtn->click();
    ASSERT_EQ(form->StatusText(1), QStringLiteral("書込み完了。"));

    const QImage page = loadPageImage(slipPage());
    auto dark = [&](const QRect& r, int step = 1) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); y += step)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(page.pixel(x, y)) < 100;
        return n;
    };
    const QFontMetrics metrics(slipFont(slip.Items[0]));
    const QSize text(metrics.horizontalAdvance(QStringLiteral("田中")), metrics.height());
    const int bold = dark(QRect(QPoint(100, 100), text));
    const int plain = dark(QRect(QPoint(400, 100), text));
    EXPECT_GT(plain, 50);
    EXPECT_LT(plain * 10, bold * 8) << "the item after the bold one prints in regular style";

    // Behind each line of the opaque item the rules are gone but for the glyph; beside the
    // boxes they stay.
    const QFontMetrics lineMetrics(slipFont(slip.Items[2]));
    const int width = lineMetrics.horizontalAdvance(QStringLiteral("ー"));
    const int step = lineMetrics.height() + 3;
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(line);
        const int top = 300 + line * step;
        const int firstRule = (top + 3) / 4 * 4;
        const QRect box(100, firstRule, width, top + lineMetrics.height() - firstRule);
        const int rulePixels = width * ((box.height() + 3) / 4);
        EXPECT_LT(dark(box, 4) * 2, rulePixels);
        EXPECT_EQ(dark(box.translated(width + 2, 0), 4), rulePixels);
    }
}

TEST_F(SlipEntryWindow, AMissingFormImageIsRefused) {
    confirm(5);
    openTemplate();
    QFile::remove(workspace.paperDir() + QStringLiteral("/Ａ票.bmp"));
    tab->PageWriteBtn->click();
    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("帳票イメージファイルがありません。\n書き込みをキャンセルします。"));
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    writeFile(workspace.paperDir() + QStringLiteral("/Ａ票.bmp"), "not an image");
    tab->PageWriteBtn->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ファイル形式エラー"));
    EXPECT_FALSE(QFile::exists(slipPage()));
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
}

TEST_F(SlipEntryWindow, ASlipPageLetsANumberConfirmedWithoutPagesBeSaved) {
    confirmPatient(*form, QStringLiteral("5"));
    QDir().mkpath(patientDir());
    ASSERT_FALSE(form->SaveButton->isEnabled()) << "no pages yet";
    openTemplate();
    field(1)->setPlainText(QStringLiteral("1"));
    field(2)->setPlainText(QStringLiteral("0"));
    tab->PageWriteBtn->click();
    ASSERT_EQ(pageFiles(*form), QStringList{QStringLiteral("Ａ票.jpg")});
    EXPECT_TRUE(form->SaveButton->isEnabled()) << "not a dead end: 確認 5 again is refused";

    // The page is one not saved: closing and クリア ask first.
    dialogs.boxes.clear();
    dialogs.answers.push_back(Dialogs::No);
    form->ClearButton->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("取り込んだページを消去しますか？")});
    EXPECT_TRUE(QFile::exists(slipPage()));
}

TEST_F(SlipEntryWindow, EntryDataFollowTheOpenTemplateNotAPickInTheBox) {
    confirm(7);
    openTemplate();
    field(1)->setPlainText(QStringLiteral("1"));
    const QString dataFile = patientDir() + QStringLiteral("/Ａ票.dat");
    const QString otherFile = patientDir() + QStringLiteral("/b.dat");

    // b picked in the box, never opened: writing and saving still belong to Ａ票.
    tab->SheetBox->setFocus();
    QTest::keyClick(tab->SheetBox, Qt::Key_Up);
    ASSERT_EQ(tab->SheetBox->currentText(), QStringLiteral("b"));
    tab->PageWriteBtn->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("書込み完了。"));
    EXPECT_FALSE(QFile::exists(otherFile));
    ASSERT_TRUE(QFile::exists(dataFile));
    EXPECT_TRUE(readFile(dataFile).contains("%1:1\r\n"));
    field(1)->setPlainText(QStringLiteral("0"));
    tab->DataSaveBtn->click();
    EXPECT_EQ(form->StatusText(1), dataFile + QStringLiteral("に保存しました。"));
    EXPECT_TRUE(readFile(dataFile).contains("%1:0\r\n"));
    EXPECT_FALSE(QFile::exists(otherFile));
    // "別名保存" and "開く(記入)" propose the open template's file.
    tab->DataRenamBtn->click();
    EXPECT_EQ(dialogs.fileDialogs.last(), dataFile);
    tab->DataOpenBtn->click();
    EXPECT_EQ(dialogs.fileDialogFolders.last(), dataFile);

    // A template added before it in the list: showing the tab again finds Ａ票 by its name.
    writeFile(workspace.paperDir() + QStringLiteral("/0票.fmt"), "");
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    form->PageControl->setCurrentWidget(form->DenpyoKinyu);
    ASSERT_EQ(tab->SheetBox->findText(QStringLiteral("Ａ票")), 2);
    EXPECT_EQ(tab->SheetBox->currentText(), QStringLiteral("Ａ票"));
    EXPECT_TRUE(tab->PageWriteBtn->isEnabled());
    EXPECT_FALSE(QFile::exists(otherFile));
}

TEST_F(SlipEntryWindow, ANewPatientsFirstSlipAfterAReadOfBitmapsOnly) {
    form->Reg.JpegType = false;
    form->Reg.TiffType = false;
    form->Reg.PngType = false;
    const QString scanner = workspace.scannerDir() + QLatin1Char('/');
    ASSERT_TRUE(solidPage(Qt::red).save(scanner + QStringLiteral("scan.bmp"), "BMP"));
    QTest::mouseClick(form->ScannerRead, Qt::LeftButton);
    ASSERT_EQ(pageFiles(*form), QStringList{QStringLiteral("scan.bmp")});
    // Arrives after the read: it waits for the next "取込", not for the slip.
    ASSERT_TRUE(solidPage(Qt::blue).save(scanner + QStringLiteral("late.bmp"), "BMP"));

    confirmPatient(*form, QStringLiteral("5"));
    ASSERT_EQ(form->FilingState, TFilingState::New);
    ASSERT_FALSE(QFileInfo::exists(patientDir())) << "a new patient has no folder yet";
    openTemplate();
    field(1)->setPlainText(QStringLiteral("1"));
    tab->PageWriteBtn->click();
    EXPECT_EQ(pageFiles(*form),
              (QStringList{QStringLiteral("scan.bmp"), QStringLiteral("Ａ票.jpg")}));
    EXPECT_EQ(form->Pages->CurrentPage, 1);
    EXPECT_TRUE(readFile(patientDir() + QStringLiteral("/Ａ票.dat")).contains("%1:1\r\n"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("書込み完了。"));

    // Where the folder cannot be made, the failure of the data save stays in view.
    confirmPatient(*form, QStringLiteral("6"));
    writeFile(patientDir(), "a file where the patient folder belongs");
    tab->PageWriteBtn->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("保存に失敗しました。"));
}

TEST_F(SlipEntryWindow, EntryDataRoundTripAndItsRefusals) {
    confirm(7);
    openTemplate();
    field(1)->setPlainText(QStringLiteral("1"));
    field(3)->setPlainText(QStringLiteral("  a\nb"));
    tab->DataSaveBtn->click();
    const QString dataFile = patientDir() + QStringLiteral("/Ａ票.dat");
    EXPECT_EQ(form->StatusText(1), dataFile + QStringLiteral("に保存しました。"));

    // Opening the template again fills the fields from the patient's file.
    tab->ClearBtn->click();
    openTemplate();
    EXPECT_EQ(field(1)->toPlainText(), QStringLiteral("1"));
    EXPECT_EQ(field(3)->toPlainText(), QStringLiteral("a\nb"));

    // "別名保存": a name without "." is refused; an existing name asks before overwriting.
    dialogs.fileAnswers.push_back({QStringLiteral("/elsewhere/abc")});
    tab->DataRenamBtn->click();
    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ファイル名がありません。\nキャンセルします"));
    dialogs.fileAnswers.push_back({QStringLiteral("/elsewhere/ 控え .x.dat")});
    tab->DataRenamBtn->click();
    EXPECT_TRUE(QFile::exists(patientDir() + QStringLiteral("/控え.dat")));
    dialogs.fileAnswers.push_back({QStringLiteral("/elsewhere/控え.dat")});
    dialogs.answers.push_back(Dialogs::No);
    field(1)->setPlainText(QStringLiteral("0"));
    tab->DataRenamBtn->click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("同じファイル名のファイルがあります。\n上書きしますか?"));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(dialogs.last().defaultButton, int(Dialogs::No)) << "Enter never overwrites";
    EXPECT_TRUE(readFile(patientDir() + QStringLiteral("/控え.dat")).contains("%1:1\r\n"));

    // "開く(記入)": an item not in use is filled, but a later save does not write it.
    writeFile(patientDir() + QStringLiteral("/hidden.dat"),
              toCp932(QStringLiteral("/4:控え\r\n%1:x\r\n")));
    dialogs.fileAnswers.push_back({QStringLiteral("/elsewhere/hidden.dat")});
    tab->DataOpenBtn->click();
    EXPECT_EQ(field(4)->toPlainText(), QStringLiteral("x"));
    tab->DataSaveBtn->click();
    EXPECT_FALSE(readFile(dataFile).contains("/4:"));
    dialogs.fileAnswers.push_back({QStringLiteral("/elsewhere/none.dat")});
    tab->DataOpenBtn->click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("ファイル名が見つかりません。\nキャンセルします"));

    // A read error: the fields before it keep their values, the log gets the error and the line.
    writeFile(patientDir() + QStringLiteral("/bad.dat"),
              toCp932(QStringLiteral("/1:続柄\r\n%1:0\r\n/71:x\r\n")));
    dialogs.fileAnswers.push_back({QStringLiteral("bad.dat")});
    tab->DataOpenBtn->click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("読み込みエラーが見つかりました。\nキャンセルします"));
    EXPECT_EQ(field(1)->toPlainText(), QStringLiteral("0"));
    const QStringList log = form->errorLog()->Lines();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{QStringLiteral("Data Read Error ->  項番"), QStringLiteral("/71:x")}));

    // Without a confirmed patient number nothing is read or written.
    form->NumberConfirmed = false;
    const int boxes = dialogs.boxes.size();
    for (QToolButton* b : {tab->DataSaveBtn, tab->DataRenamBtn, tab->DataOpenBtn})
        b->click();
    EXPECT_EQ(dialogs.texts().mid(boxes), QStringList(3, QStringLiteral("患者番号？")));
}

} // namespace
