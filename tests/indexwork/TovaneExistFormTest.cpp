/*
 * Tests the window that lists index rows whose chart file is missing, within a range of patient
 * numbers. `open` builds the form on the fixture's index and settings and shows it; `run` fills
 * the from and to edits and presses Exec. Each test checks the result text and the two status
 * panels, covering range checks, the listing itself, stopping part way and a database failure.
 */
#include "indexwork/TovaneExistForm.h"
#include "IndexWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ExistTest : public IndexWindowFixture {
protected:
    std::unique_ptr<TTovaneExistForm> open() {
        auto form = std::make_unique<TTovaneExistForm>(index, settings);
        form->show();
        return form;
    }
    static void run(TTovaneExistForm& form, const QString& from, const QString& to) {
        form.FromEdit->setText(from);
        form.ToEdit->setText(to);
        QTest::mouseClick(form.ExecButton, Qt::LeftButton);
    }
};

TEST_F(ExistTest, RangeIsCheckedFirst) {
    add(volume(3, 0), false);
    auto form = open();
    // Each refused pair gets the same range error and leaves the result empty: from above to, from
    // 0, to above 99999999, a non-number, and an empty from.
    const std::vector<std::pair<QString, QString>> refused = {
        {QStringLiteral("5"), QStringLiteral("3")},
        {QStringLiteral("0"), QStringLiteral("5")},
        {QStringLiteral("1"), QStringLiteral("100000000")},
        {QStringLiteral("a"), QStringLiteral("5")},
        {QString(), QStringLiteral("5")},
    };
    for (const auto& [from, to] : refused) {
        run(*form, from, to);
        EXPECT_EQ(form->StatusText(1), QStringLiteral("範囲エラー")) << from.toStdString();
        EXPECT_EQ(form->ResultText(), QString());
    }
    // A valid range holding no rows says so in panel 1 and leaves the count in panel 0 empty.
    run(*form, QStringLiteral("4"), QStringLiteral("99999999"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("選択範囲内には、確認するデータがありません。"));
    EXPECT_EQ(form->StatusText(0), QString());
}

TEST_F(ExistTest, ListsTheRowsWhoseFileIsMissing) {
    add(volume(1, 0));
    add(volume(1, 1), false);
    add(volume(2, 0));
    add(volume(3, 0), false);
    add(volume(9, 0), false); // outside the range
    auto form = open();
    // Both forms of `Target`, with and without a trailing separator, give the same file-system
    // paths.
    for (const QString& target : {charts(), charts() + QLatin1Char('/')}) {
        settings.Target = target;
        run(*form, QStringLiteral("1"), QStringLiteral("３")); // full-width digits count
        // Volumes 1/1 and 3/0 are missing and 9/0 lies outside 1 to 3, so two lines, joined by
        // "\n", in patient order.
        EXPECT_EQ(form->ResultText(),
                  fileOf(volume(1, 1)) + QLatin1Char('\n') + fileOf(volume(3, 0)));
        EXPECT_EQ(form->StatusText(0), QStringLiteral("2"));
        EXPECT_EQ(form->StatusText(1), QStringLiteral("完了"));
    }
    EXPECT_TRUE(form->ExecButton->isEnabled());

    // The Copy item is updated when the Edit menu is about to show: off with no selection, on
    // after Select All.
    emit form->EditMenu->aboutToShow();
    EXPECT_FALSE(form->CopyMenu->isEnabled());
    form->SelectAllMenu->trigger();
    emit form->EditMenu->aboutToShow();
    EXPECT_TRUE(form->CopyMenu->isEnabled());
}

TEST_F(ExistTest, StopKeepsAndCountsTheLinesSoFar) {
    for (int p = 1; p <= 5; ++p)
        add(volume(p, 0), false);
    auto form = open();
    form->PumpIntervalMs = 0;
    // Stop is pressed as soon as the first missing file is listed, so the result keeps one line,
    // panel 0 counts it, and the status reads "完了" as it does after a full run.
    QObject::connect(form->ResultMemo, &QPlainTextEdit::textChanged, form.get(), [&] {
        if (!form->ResultText().isEmpty() && form->StopButton->isEnabled())
            QTest::mouseClick(form->StopButton, Qt::LeftButton);
    });
    run(*form, QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_EQ(form->ResultText(), fileOf(volume(1, 0)));
    EXPECT_EQ(form->StatusText(0), QStringLiteral("1"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("完了"));
    EXPECT_FALSE(form->StopButton->isEnabled());
}

TEST_F(ExistTest, DatabaseFailureSaysSo) {
    auto form = open();
    index.close();
    run(*form, QStringLiteral("1"), QStringLiteral("5"));
    // Unlike the search window, the failure goes to panel 1 as one line rather than a box.
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("検索でエラーが発生しました。データベースを確認してください。"));
}

} // namespace
