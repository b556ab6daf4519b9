// The slip template designer driven offscreen on a real form image in a temporary Paper
// folder: opening, the item table, dragging print labels and entry field groups, saving; and
// a template made here used on the entry tab.

#include "slips/InputForm.h"
#include "core/Cp932.h"
#include "core/ItemFormat.h"
#include "core/PathString.h"
#include "imaging/PageImage.h"
#include "slips/IniFile.h"
#include "slips/SlipEntryHost.h"
#include "slips/SlipEntryTab.h"
#include "slips/SlipTemplate.h"

#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture for the designer tests: a fresh temporary folder whose Paper subfolder holds a plain
// white 600×400 JPEG form, scripted dialogs that answer file and font requests from queues, and a
// designer window rooted at that Paper folder. Members are built in declaration order, so temp
// exists before window's initializer calls paper().
class Designer : public ::testing::Test {
protected:
    // The folder and the form image are made in the body, after every member including the window
    // has been built. The window is shown so that visibility checks such as isVisibleTo and the
    // panel widths reflect a window on screen.
    Designer() {
        QDir().mkpath(paper());
        QImage form(600, 400, QImage::Format_RGB32);
        form.fill(Qt::white);
        form.save(image(), "JPEG");
        window.show();
    }

    QString paper() const { return temp.file(QStringLiteral("Paper")); }
    // The form keeps a full-width name so that non-ASCII paths are exercised when opening,
    // deriving the template name and saving.
    QString image() const { return paper() + QStringLiteral("/Ａ票.jpg"); }
    // The template the designer writes or reads beside the form: the image name with its extension
    // replaced by ".Fmt".
    QString fmt() const { return paper() + QStringLiteral("/Ａ票.Fmt"); }
    // Items are numbered from 1, as in the template's [ItemN] sections, so item(1) is Items[0] and
    // item(70) is Items[69].
    TInputItemRow& item(int n) { return window.Items[std::size_t(n - 1)]; }

    // The answer is queued before the open handler runs, because the handler takes it from the
    // scripted file dialog.
    void open() {
        dialogs.fileAnswers.push_back({image()});
        window.OpenMenuClick();
    }
    // Saves through the menu handler and checks the success message. The template is then read
    // back from disk with the designer's defaults, so tests compare what was written rather than
    // the widgets.
    TSlipTemplate saved() {
        window.SaveMenuClick();
        EXPECT_EQ(window.StatusBar->currentMessage(), QStringLiteral("保存しました。"));
        return readSlipTemplate(fmt(), TSlipReader::Designer);
    }
    // A left-button drag of `control` by `delta`, as the mouse sends it.
    static void drag(QWidget* control, QPoint delta) {
        // The press lands at 3,3 inside the control. The move and release are given at start +
        // delta in global coordinates and mapped back to local ones, so the control sees one move
        // of exactly delta.
        const QPoint local(3, 3);
        const QPoint start = control->mapToGlobal(local);
        const QPoint end = start + delta;
        QMouseEvent press(QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers synchronously, so the drag has finished by the time drag returns.
        QCoreApplication::sendEvent(control, &press);
        // During the move no button changes but LeftButton is held in the buttons state, as in a
        // real drag.
        QMouseEvent move(QEvent::MouseMove, control->mapFromGlobal(end), end, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, control->mapFromGlobal(end), end,
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &release);
    }

    TempDir temp;
    ScriptedDialogs dialogs;
    TItemFormat formats;
    // Built last of the members: it takes the formats and the Paper path, and both must exist
    // first.
    TInputForm window{formats, paper()};
};

TEST_F(Designer, OpeningAFormWithoutTemplateWritesANewOneAndShowsItUnused) {
    // Nothing is open yet, so there is nothing to save.
    EXPECT_FALSE(window.SaveMenu->isEnabled());
    open();
    // With no template beside the form, opening writes a new one and shows no message box.
    ASSERT_TRUE(QFile::exists(fmt()));
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(window.SaveMenu->isEnabled());
    EXPECT_TRUE(window.StatusBar->currentMessage().isEmpty());
    EXPECT_EQ(window.Image1->size(), QSize(600, 400));
    // Items 1, 35 and 70 sample the start, middle and end of the item table.
    for (int n : {1, 35, 70}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(item(n).Midashi->text(), QStringLiteral("項目%1").arg(n));
        EXPECT_FALSE(item(n).Permit->isChecked());
        EXPECT_TRUE(item(n).Label->isHidden());
        EXPECT_TRUE(item(n).Kinyuran->isHidden());
        EXPECT_EQ(item(n).InputFormat->currentText(), formats.KindNames.at(0));
        // Every item's format box offers 15 kinds and starts on the first.
        EXPECT_EQ(item(n).InputFormat->count(), 15);
    }
    // The new template's entry field of item 1 (70, 4) with its heading and example label.
    EXPECT_EQ(item(1).Kinyuran->pos(), QPoint(70, 4));
    // The heading sits 72 to the left of the field and 8 below it, and the example sits 2 to the
    // right and 14 above. With the field at (70, 4), these give (-2, 12) and (72, -10).
    EXPECT_EQ(item(1).MidashiLbl->pos(), QPoint(70 - 72, 4 + 8));
    EXPECT_EQ(item(1).sample->pos(), QPoint(70 + 2, 4 - 14));
}

TEST_F(Designer, ReadsWithItsOwnDefaults) {
    // Item5 has Use, Left, Pitch, Size, Height and Sample but no Top or ItemName, so the
    // designer's own defaults fill the gaps.
    writeFile(fmt(), toCp932(QStringLiteral("[PosPage]\r\nPageHeight=600\r\nPageWidth=900\r\n"
                                            "[Item5]\r\nUse=1\r\nLeft=40\r\nPitch=7\r\n"
                                            "Size=20\r\nHeight=-3\r\nSample=例\r\n")));
    open();
    EXPECT_EQ(window.PageHigh->value(), 600);
    EXPECT_EQ(window.PageWidt->value(), 900);
    // The other designer defaults show here: the heading falls back to "ItemName5" and the entry
    // field to (10, 10).
    EXPECT_EQ(item(5).Label->pos(), QPoint(40, 0)); // no Top: 0 in the designer
    EXPECT_EQ(item(5).Midashi->text(), QStringLiteral("ItemName5"));
    EXPECT_FALSE(item(5).Label->isHidden());
    EXPECT_EQ(item(5).Label->text(), QStringLiteral("例"));
    EXPECT_EQ(item(5).Kinyuran->pos(), QPoint(10, 10));
    // Only Item5 is in use; item 6 gets no section and stays unused.
    EXPECT_TRUE(item(6).Label->isHidden());

    const TSlipTemplate slip = saved();
    EXPECT_EQ(slip.Items[4].Pitch, 0); // an unknown pitch is the default pitch
    // Height follows Size on saving, though the font was never chosen: -round(20 × 96 / 72).
    EXPECT_EQ(slip.Items[4].Height, -27);
    EXPECT_EQ(slip.Items[4].Size, 20);
    EXPECT_EQ(slip.Items[4].Top, 0);
    EXPECT_EQ(slip.Items[4].Left, 40); // never moved: saved where it was read
    // The designer reader returns an empty ImageFile, so the stored form path is checked through
    // the entry reader.
    EXPECT_EQ(readSlipTemplate(fmt(), TSlipReader::Entry).ImageFile, image());
    EXPECT_EQ(slip.PageWidth, 900);
}

TEST_F(Designer, PermitShowsTheExampleAndTheHeadingOnTheLabels) {
    open();
    item(5).Exsample->setText(QStringLiteral("山田 花子"));
    item(5).Midashi->setText(QStringLiteral("氏名"));
    // Checking Permit copies the example and heading texts onto the print label, the example label
    // and the heading label, and shows the label and the entry field.
    item(5).Permit->click();
    EXPECT_FALSE(item(5).Label->isHidden());
    EXPECT_EQ(item(5).Label->text(), QStringLiteral("山田 花子"));
    EXPECT_EQ(item(5).sample->text(), QStringLiteral("山田 花子"));
    EXPECT_EQ(item(5).MidashiLbl->text(), QStringLiteral("氏名"));
    EXPECT_FALSE(item(5).Kinyuran->isHidden());

    // Unchecking hides the label and example again.
    item(5).Permit->click();
    EXPECT_TRUE(item(5).Label->isHidden());
    EXPECT_TRUE(item(5).sample->isHidden());
}

TEST_F(Designer, DraggedLabelsAndFieldGroupsAreSavedWhereTheyWereDropped) {
    open();
    // Only items in use are shown, so both are enabled before being dragged.
    for (int n : {3, 40})
        item(n).Permit->click();
    const QPoint label = item(40).Label->pos();
    // Dragging the print label moves that label alone.
    drag(item(40).Label, {25, 40});
    EXPECT_EQ(item(40).Label->pos(), label + QPoint(25, 40));

    const QPoint field = item(3).Kinyuran->pos();
    const QPoint example = item(3).sample->pos();
    // Dragging the heading moves the whole field group. The field and the example follow by the
    // same offset, and the RanLeft spin box takes the new x.
    drag(item(3).MidashiLbl, {30, 10});
    EXPECT_EQ(item(3).Kinyuran->pos(), field + QPoint(30, 10));
    EXPECT_EQ(item(3).sample->pos(), example + QPoint(30, 10));
    EXPECT_EQ(item(3).RanLeft->value(), field.x() + 30);

    const TSlipTemplate slip = saved();
    // Item 40's label started at the new template's (10, 10), so it is saved at (35, 50).
    EXPECT_EQ(slip.Items[39].Left, 10 + 25);
    EXPECT_EQ(slip.Items[39].Top, 10 + 40);
    // Item 3's field started at (70, 4), so it is saved at (100, 14).
    EXPECT_EQ(slip.Items[2].RanLeft, 70 + 30);
    EXPECT_EQ(slip.Items[2].RanTop, 4 + 10);
    EXPECT_EQ(slip.Items[3].Top, 10); // untouched items keep their places
}

TEST_F(Designer, SizesOfFieldsAndOfThePreview) {
    open();
    // The widget cannot be shorter than 0, but the template keeps the -5 that was typed, as
    // checked on saving.
    item(2).RanHeight->setValue(-5);
    EXPECT_EQ(item(2).Kinyuran->height(), 0);
    item(2).Ranwidth->setValue(120);
    EXPECT_EQ(item(2).Kinyuran->width(), 120);

    window.PageWidt->setValue(900);
    // The page size is applied to the preview only when the spin box is clicked. Until then the
    // panel keeps the new template's 800.
    EXPECT_EQ(window.KinyuPanel->width(), 800); // until the field is clicked
    QTest::mouseClick(window.PageWidt, Qt::LeftButton);
    EXPECT_EQ(window.KinyuPanel->width(), 900);

    EXPECT_EQ(saved().Items[1].RanHeiht, -5);
}

TEST_F(Designer, FontAndColourOfAPrintLabel) {
    open();
    item(7).Permit->click();
    // The next font dialog answers IPAGothic 12 pt in pure red.
    dialogs.fontAnswers.push_back({QFont(QStringLiteral("IPAGothic"), 12), QColor(255, 0, 0)});
    item(7).FontBtn->click();
    // 12 points at 96 pixels per inch.
    EXPECT_EQ(item(7).Label->font().pixelSize(), 16);
    EXPECT_EQ(item(7).Label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const TSlipTemplate slip = saved();
    const TSlipItem& f = slip.Items[6];
    // Pure red is stored as 255, the value slipColorValue(Qt::red) gives. Size keeps the 12
    // points, and Height the negative pixel size.
    EXPECT_EQ(f.Color, 255);
    EXPECT_EQ(f.Size, 12);
    EXPECT_EQ(f.Height, -16);
    EXPECT_EQ(f.Name, QStringLiteral("IPAGothic"));
    EXPECT_EQ(f.Charset, 128);
    // A cancelled dialog changes nothing.
    item(7).FontBtn->click();
    EXPECT_EQ(item(7).Label->font().pixelSize(), 16);
}

TEST_F(Designer, ACancelledOrFailedOpenKeepsTheOpenTemplateAndANewOneStartsReset) {
    // No file answer is queued, so the dialog is cancelled.
    window.OpenMenu->trigger(); // cancelled with nothing open
    EXPECT_FALSE(window.SaveMenu->isEnabled()) << "no template to save";

    open();
    item(9).Midashi->setText(QStringLiteral("見出し"));
    item(9).Permit->click();
    item(9).Exsample->setText(QStringLiteral("例"));
    // The state of item 9, edited after the first open, must survive each of the failed opens
    // below.
    const QPoint label = item(9).Label->pos();

    // A form that is no image, one whose template cannot be read, and a cancelled dialog.
    writeFile(paper() + QStringLiteral("/壊れ.jpg"), "not a picture");
    QImage(50, 50, QImage::Format_RGB32).save(paper() + QStringLiteral("/大.jpg"), "JPEG");
    {
        QFile big(paper() + QStringLiteral("/大.Fmt"));
        // One byte past TIniFile::MaxFileSize, so the template beside a valid image cannot be
        // read.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(TIniFile::MaxFileSize + 1));
    }
    dialogs.fileAnswers.push_back({paper() + QStringLiteral("/壊れ.jpg")});
    dialogs.fileAnswers.push_back({paper() + QStringLiteral("/大.jpg")});
    // An empty answer is a cancelled dialog.
    dialogs.fileAnswers.push_back({});
    for (const char* failure : {"ファイル形式エラー", "形式読込みエラー", ""}) {
        SCOPED_TRACE(failure);
        // The message box count is taken before the open, so the box the failure adds is found at
        // that index.
        const qsizetype boxes = dialogs.boxes.size();
        window.OpenMenu->trigger();
        // A cancel shows no box. A failure shows one with its message, and either way nothing of
        // the open form changes.
        if (*failure) {
            EXPECT_EQ(dialogs.boxes.at(boxes).text, QString::fromUtf8(failure));
        }
        EXPECT_TRUE(window.SaveMenu->isEnabled());
        EXPECT_EQ(window.imagePath(), image());
        EXPECT_EQ(window.templatePath(), fmt());
        EXPECT_EQ(window.Image1->size(), QSize(600, 400));
        EXPECT_TRUE(item(9).Permit->isChecked());
        EXPECT_EQ(item(9).Exsample->text(), QStringLiteral("例"));
        EXPECT_EQ(item(9).Midashi->text(), QStringLiteral("見出し"));
        EXPECT_TRUE(item(9).Label->isVisibleTo(&window));
        EXPECT_EQ(item(9).Label->pos(), label);
    }
    // A refused image gets no template written beside it.
    EXPECT_FALSE(QFile::exists(paper() + QStringLiteral("/壊れ.Fmt")));
    // "保存" still writes the open template as shown.
    const TSlipTemplate slip = saved();
    EXPECT_TRUE(slip.Items[8].Use);
    EXPECT_EQ(slip.Items[8].Sample, QStringLiteral("例"));

    // A second successful open starts from a reset table.
    QImage(300, 200, QImage::Format_RGB32).save(paper() + QStringLiteral("/Ｂ票.jpg"), "JPEG");
    dialogs.fileAnswers.push_back({paper() + QStringLiteral("/Ｂ票.jpg")});
    window.OpenMenu->trigger();
    EXPECT_EQ(window.templatePath(), paper() + QStringLiteral("/Ｂ票.Fmt"));
    EXPECT_EQ(window.Image1->size(), QSize(300, 200));
    EXPECT_FALSE(item(9).Permit->isChecked());
    EXPECT_TRUE(item(9).Exsample->text().isEmpty());
    EXPECT_TRUE(item(9).Label->isHidden());
}

TEST_F(Designer, ATemplateWhoseExtensionDiffersInCaseIsTheFormsTemplate) {
    // Only the extension's case differs from fmt().
    const QString upper = paper() + QStringLiteral("/Ａ票.FMT");
    writeFile(upper, toCp932(QStringLiteral("[Item5]\r\nUse=1\r\nItemName=氏名\r\n")));
    open();
    // The existing upper-case template is taken as the form's template; no new ".Fmt" is written
    // beside it.
    EXPECT_FALSE(QFile::exists(fmt())) << "no new empty template beside it";
    EXPECT_EQ(window.templatePath(), upper);
    EXPECT_TRUE(item(5).Permit->isChecked());
    EXPECT_EQ(item(5).Midashi->text(), QStringLiteral("氏名"));
    item(5).Exsample->setText(QStringLiteral("山田"));
    // Saving writes back into the upper-case file, not a new ".Fmt".
    window.SaveMenuClick();
    EXPECT_EQ(readSlipTemplate(upper, TSlipReader::Designer).Items[4].Sample,
              QStringLiteral("山田"));
    EXPECT_FALSE(QFile::exists(fmt()));
}

TEST_F(Designer, AFormThatIsNoImageIsRefused) {
    writeFile(image(), "not a picture");
    open();
    // A form that is not an image is refused with one message box, and nothing is opened to save.
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ファイル形式エラー"));
    EXPECT_FALSE(window.SaveMenu->isEnabled());
}

// The entry tab's view of a main window: no patient confirmed, the status bar and the pages
// it adds recorded. The tab on the real main window is tested with the chart work.
class EntryHost : public TSlipEntryHost {
public:
    // The host reports no confirmed number, so opening a format asks for a patient number.
    bool numberConfirmed() const override { return false; }
    int patientNo() const override { return 0; }
    TPathString folderRule() const override { return {}; }
    // Only panel 1 is recorded, the panel whose messages these tests check.
    void setStatus(int panel, const QString& text) override {
        if (panel == 1)
            status = text;
    }
    void addError(const QString& text) override { errors << text; }
    void addErrorUntimed(const QString& text) override { errors << text; }
    void setBusy(bool) override {}
    // Records each page it is given and reports it added.
    bool addSlipPage(const QString& fileName) override {
        pages << fileName;
        return true;
    }

    QString status;
    QStringList errors;
    QStringList pages;
};

// The designer's page size, fonts, formats and positions must reach the entry tab, its checks and
// the written page image.
TEST_F(Designer, ATemplateMadeHereIsFilledOnTheEntryTabAsDesigned) {
    open();
    window.PageHigh->setValue(600);
    window.PageWidt->setValue(900);
    // Item 2: a one-line field of kind 13 printed in red IPAGothic 18 pt on white at 110, 160.
    TInputItemRow& kin = item(2);
    kin.Midashi->setText(QStringLiteral("続柄"));
    kin.Exsample->setText(QStringLiteral("1"));
    kin.Permit->click();
    // Format 13 is the kind that, in the drawing tests, accepts "1", refuses "2" and prints "1" as
    // "家族".
    kin.InputFormat->setCurrentIndex(13);
    kin.Through->click();
    dialogs.fontAnswers.push_back({QFont(QStringLiteral("IPAGothic"), 18), QColor(255, 0, 0)});
    kin.FontBtn->click();
    // The label starts at the new template's (10, 10), so it lands at (110, 160), where the red
    // check below looks.
    drag(kin.Label, {100, 150});
    kin.RanLeft->setValue(200);
    kin.RanTop->setValue(50);
    kin.Ranwidth->setValue(150);
    // Item 3: a multi-line field in the new template's font at 110, 260.
    TInputItemRow& note = item(3);
    note.Midashi->setText(QStringLiteral("備考"));
    note.Permit->click();
    // Lands at (110, 260), the top of the lines box checked below.
    drag(note.Label, {100, 250});
    note.RanLeft->setValue(200);
    note.RanTop->setValue(100);
    note.RanHeight->setValue(40);
    // The check of the success message inside saved() is what matters here; the template read back
    // is not needed.
    saved();

    // The entry tab works in the workspace above Paper and writes its page images into Scanner.
    QDir().mkpath(temp.file(QStringLiteral("Scanner")));
    EntryHost host;
    TSlipEntryTab tab(Workspace{temp.path()}, formats, host);
    tab.show();
    tab.DenpyoKinyuShow();
    // Ａ票 is the only template in the Paper folder, so it is first in the list.
    ASSERT_EQ(tab.SheetBox->findText(QStringLiteral("Ａ票")), 0);
    tab.SheetBox->setCurrentIndex(0);
    tab.SheetBoxSelect();
    tab.FormatOpen->click();
    // With no patient confirmed by the host, opening the format asks once for the patient number.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("患者番号？")});

    // The entry panel and the rows stand where the designer put them.
    EXPECT_EQ(tab.InputPanel->size(), QSize(900, 600));
    QPlainTextEdit* kinField = tab.Kinyuran[1];
    // The one-line field keeps the new template's height of 20.
    EXPECT_EQ(kinField->geometry(), QRect(200, 50, 150, 20));
    EXPECT_EQ(tab.Midashi[1]->text(), QStringLiteral("続柄"));
    // On the entry tab the heading is 74 to the left of the field and 8 below it.
    EXPECT_EQ(tab.Midashi[1]->pos(), QPoint(200 - 74, 50 + 8));
    EXPECT_EQ(tab.Sample[1]->text(), QStringLiteral("1"));
    // Item 3 keeps the new template's width of 297 and the height of 40 that was set in the
    // designer.
    EXPECT_EQ(tab.Kinyuran[2]->geometry(), QRect(200, 100, 297, 40));
    // Items 1 and 4 are not in use, so their fields are not shown.
    EXPECT_FALSE(tab.Kinyuran[0]->isVisible());
    EXPECT_FALSE(tab.Kinyuran[3]->isVisible());

    // The format chosen in the designer checks the entry.
    kinField->setPlainText(QStringLiteral("2"));
    tab.Kinyuran[2]->setPlainText(QStringLiteral("一\n二"));
    tab.PageWriteBtn->click();
    EXPECT_EQ(host.status, QStringLiteral("赤色項目を修正してください。"));
    EXPECT_TRUE(host.pages.isEmpty());
    kinField->setPlainText(QStringLiteral("1"));
    tab.PageWriteBtn->click();
    EXPECT_EQ(host.status, QStringLiteral("書込み完了。"));
    // The page is added under the form's image name.
    ASSERT_EQ(host.pages, QStringList{QStringLiteral("Ａ票.jpg")});

    // "家族" in red at the dragged place, the two lines below theirs, nothing anywhere else.
    const QImage page = loadPageImage(temp.file(QStringLiteral("Scanner/Ａ票.jpg")));
    // The written page has the form image's 600×400, not the panel's 900×600.
    ASSERT_EQ(page.size(), QSize(600, 400));
    // 18 pt is 24 px at 96 per inch. The box holds two glyphs with a margin of 6 across and 8
    // down.
    const QRect family(110, 160, 2 * 24 + 6, 24 + 8);
    // Two lines in the new template's font, a line step apart (its height plus 3), with a small
    // margin.
    const QRect lines(110, 260, 20, 2 * 16 + 3 + 6);
    int red = 0, inkInLines = 0, strayInk = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as ink when its darkest channel is under 128.
            const bool ink = std::min({c.red(), c.green(), c.blue()}) < 128;
            if (family.contains(x, y))
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            else if (lines.contains(x, y))
                inkInLines += ink;
            else
                strayInk += ink;
        }
    }
    EXPECT_GT(red, 60);
    EXPECT_GT(inkInLines, 20);
    // No ink falls outside the two boxes, so neither the example texts nor unused items were
    // printed.
    EXPECT_EQ(strayInk, 0);
}

} // namespace
