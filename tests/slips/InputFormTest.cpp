// The slip template designer driven offscreen on a real form image in a temporary Paper
// folder: opening, the item table, dragging print labels and entry field groups, saving.

#include "core/Cp932.h"
#include "core/ItemFormat.h"
#include "slips/InputForm.h"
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
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Designer : public ::testing::Test {
protected:
    Designer() {
        QDir().mkpath(paper());
        QImage form(600, 400, QImage::Format_RGB32);
        form.fill(Qt::white);
        form.save(image(), "JPEG");
        window.show();
    }

    QString paper() const { return temp.file(QStringLiteral("Paper")); }
    QString image() const { return paper() + QStringLiteral("/Ａ票.jpg"); }
    QString fmt() const { return paper() + QStringLiteral("/Ａ票.Fmt"); }
    TInputItemRow& item(int n) { return window.Items[std::size_t(n - 1)]; }

    void open() {
        dialogs.fileAnswers.push_back({image()});
        window.OpenMenuClick();
    }
    TSlipTemplate saved() {
        window.SaveMenuClick();
        EXPECT_EQ(window.StatusBar->currentMessage(), QStringLiteral("保存しました。"));
        return readSlipTemplate(fmt(), TSlipReader::Designer);
    }
    // A left-button drag of `control` by `delta`, as the mouse sends it.
    static void drag(QWidget* control, QPoint delta) {
        const QPoint local(3, 3);
        const QPoint start = control->mapToGlobal(local);
        const QPoint end = start + delta;
        QMouseEvent press(QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(control, &press);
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
    TInputForm window{formats, paper()};
};

TEST_F(Designer, OpeningAFormWithoutTemplateWritesANewOneAndShowsItUnused) {
    EXPECT_FALSE(window.SaveMenu->isEnabled());
    open();
    ASSERT_TRUE(QFile::exists(fmt()));
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(window.SaveMenu->isEnabled());
    EXPECT_TRUE(window.StatusBar->currentMessage().isEmpty());
    EXPECT_EQ(window.Image1->size(), QSize(600, 400));
    for (int n : {1, 35, 70}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(item(n).Midashi->text(), QStringLiteral("項目%1").arg(n));
        EXPECT_FALSE(item(n).Permit->isChecked());
        EXPECT_TRUE(item(n).Label->isHidden());
        EXPECT_TRUE(item(n).Kinyuran->isHidden());
        EXPECT_EQ(item(n).InputFormat->currentText(), formats.KindNames.at(0));
        EXPECT_EQ(item(n).InputFormat->count(), 15);
    }
    // The new template's entry field of item 1 (70, 4) with its heading and example label.
    EXPECT_EQ(item(1).Kinyuran->pos(), QPoint(70, 4));
    EXPECT_EQ(item(1).MidashiLbl->pos(), QPoint(70 - 72, 4 + 8));
    EXPECT_EQ(item(1).sample->pos(), QPoint(70 + 2, 4 - 14));
}

TEST_F(Designer, ReadsWithItsOwnDefaults) {
    writeFile(fmt(), toCp932(QStringLiteral("[PosPage]\r\nPageHeight=600\r\nPageWidth=900\r\n"
                                            "[Item5]\r\nUse=1\r\nLeft=40\r\nPitch=7\r\n"
                                            "Sample=例\r\n")));
    open();
    EXPECT_EQ(window.PageHigh->value(), 600);
    EXPECT_EQ(window.PageWidt->value(), 900);
    EXPECT_EQ(item(5).Label->pos(), QPoint(40, 0)); // no Top: 0 in the designer
    EXPECT_EQ(item(5).Midashi->text(), QStringLiteral("ItemName5"));
    EXPECT_FALSE(item(5).Label->isHidden());
    EXPECT_EQ(item(5).Label->text(), QStringLiteral("例"));
    EXPECT_EQ(item(5).Kinyuran->pos(), QPoint(10, 10));
    EXPECT_TRUE(item(6).Label->isHidden());

    const TSlipTemplate slip = saved();
    EXPECT_EQ(slip.Items[4].Pitch, 0); // an unknown pitch is the default pitch
    EXPECT_EQ(slip.Items[4].Top, 0);
    EXPECT_EQ(slip.Items[4].Left, 40); // never moved: saved where it was read
    EXPECT_EQ(readSlipTemplate(fmt(), TSlipReader::Entry).ImageFile, image());
    EXPECT_EQ(slip.PageWidth, 900);
}

TEST_F(Designer, PermitShowsTheExampleAndTheHeadingOnTheLabels) {
    open();
    item(5).Exsample->setText(QStringLiteral("山田 花子"));
    item(5).Midashi->setText(QStringLiteral("氏名"));
    item(5).Permit->click();
    EXPECT_FALSE(item(5).Label->isHidden());
    EXPECT_EQ(item(5).Label->text(), QStringLiteral("山田 花子"));
    EXPECT_EQ(item(5).sample->text(), QStringLiteral("山田 花子"));
    EXPECT_EQ(item(5).MidashiLbl->text(), QStringLiteral("氏名"));
    EXPECT_FALSE(item(5).Kinyuran->isHidden());

    item(5).Permit->click();
    EXPECT_TRUE(item(5).Label->isHidden());
    EXPECT_TRUE(item(5).sample->isHidden());
}

TEST_F(Designer, DraggedLabelsAndFieldGroupsAreSavedWhereTheyWereDropped) {
    open();
    for (int n : {3, 40})
        item(n).Permit->click();
    const QPoint label = item(40).Label->pos();
    drag(item(40).Label, {25, 40});
    EXPECT_EQ(item(40).Label->pos(), label + QPoint(25, 40));

    const QPoint field = item(3).Kinyuran->pos();
    const QPoint example = item(3).sample->pos();
    drag(item(3).MidashiLbl, {30, 10});
    EXPECT_EQ(item(3).Kinyuran->pos(), field + QPoint(30, 10));
    EXPECT_EQ(item(3).sample->pos(), example + QPoint(30, 10));
    EXPECT_EQ(item(3).RanLeft->value(), field.x() + 30);

    const TSlipTemplate slip = saved();
    EXPECT_EQ(slip.Items[39].Left, 10 + 25);
    EXPECT_EQ(slip.Items[39].Top, 10 + 40);
    EXPECT_EQ(slip.Items[2].RanLeft, 70 + 30);
    EXPECT_EQ(slip.Items[2].RanTop, 4 + 10);
    EXPECT_EQ(slip.Items[3].Top, 10); // untouched items keep their places
}

TEST_F(Designer, SizesOfFieldsAndOfThePreview) {
    open();
    item(2).RanHeight->setValue(-5);
    EXPECT_EQ(item(2).Kinyuran->height(), 0);
    item(2).Ranwidth->setValue(120);
    EXPECT_EQ(item(2).Kinyuran->width(), 120);

    window.PageWidt->setValue(900);
    EXPECT_EQ(window.KinyuPanel->width(), 800); // until the field is clicked
    QTest::mouseClick(window.PageWidt, Qt::LeftButton);
    EXPECT_EQ(window.KinyuPanel->width(), 900);

    EXPECT_EQ(saved().Items[1].RanHeiht, -5);
}

TEST_F(Designer, ASecondOpenStartsFromAnEmptyTable) {
    open();
    item(9).Permit->click();
    item(9).Exsample->setText(QStringLiteral("例"));
    window.OpenMenuClick(); // cancelled
    EXPECT_FALSE(item(9).Permit->isChecked());
    EXPECT_TRUE(item(9).Exsample->text().isEmpty());
    EXPECT_TRUE(item(9).Label->isHidden());
}

TEST_F(Designer, AFormThatIsNoImageIsRefused) {
    writeFile(image(), "not a picture");
    open();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ファイル形式エラー"));
    EXPECT_FALSE(window.SaveMenu->isEnabled());
}

} // namespace
