#include "indexwork/DBRegChkForm.h"
#include "IndexWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class RegChkTest : public IndexWindowFixture {
protected:
    std::unique_ptr<TDBRegChkForm> open() {
        auto form = std::make_unique<TDBRegChkForm>(index, settings);
        form->show();
        return form;
    }
    void run(TDBRegChkForm& form, const QString& folder) {
        form.PickFolder(folder);
        QTest::mouseClick(form.ExecButton, Qt::LeftButton);
    }
};

TEST_F(RegChkTest, ReportsFilesTheIndexDoesNotKnowAtTheirPlace) {
    add(volume(1, 0));
    add(volume(1, 1));
    add(volume(2, 0));
    writeFile(charts() + QStringLiteral("/1/memo.txt"), "stray");
    // Registered, but with another letter case in its folder.
    IndexRow moved = volume(3, 0);
    moved.filePath = QStringLiteral("\\Patients");
    index.insertVolume(moved);
    QDir().mkpath(charts() + QStringLiteral("/patients"));
    writeFile(charts() + QStringLiteral("/patients/") + moved.fileName, "x");
    // Registered in its own place and in another one: reported once, for the other row.
    IndexRow twice = volume(2, 0);
    twice.filePath = QStringLiteral("\\elsewhere");
    index.insertVolume(twice);

    auto form = open();
    EXPECT_FALSE(form->ExecButton->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
    const QStringList expected = {QStringLiteral("memo.txt is missing"),
                                  QStringLiteral("HP2_0.pdf is missing"),
                                  QStringLiteral("HP3_0.pdf is missing")};
    for (const QString& target : {charts(), charts() + QLatin1Char('/')}) {
        settings.Target = target;
        run(*form, charts());
        EXPECT_EQ(form->TovaneFolderPath->text(), charts());
        EXPECT_EQ(form->ResultText().split(QLatin1Char('\n')), expected) << target.toStdString();
        EXPECT_EQ(form->StatusText(1), QStringLiteral("実行完了"));
        EXPECT_TRUE(form->ExecButton->isEnabled());
        EXPECT_FALSE(form->StopButton->isEnabled());
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(RegChkTest, StopEndsTheWalkBeforeTheNextFileAndKeepsTheLines) {
    for (int p = 1; p <= 5; ++p)
        writeFile(temp.file(QStringLiteral("stray%1.txt").arg(p)), "x");
    QDir().mkpath(charts());
    auto form = open();
    form->PumpIntervalMs = 0;
    QObject::connect(form->ResultMemo, &QPlainTextEdit::textChanged, form.get(), [&] {
        if (!form->ResultText().isEmpty() && form->StopButton->isEnabled())
            QTest::mouseClick(form->StopButton, Qt::LeftButton);
    });
    run(*form, temp.path());
    EXPECT_EQ(form->ResultText(), QStringLiteral("WembaTovaneDb.sqb is missing"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("実行完了"));
}

TEST_F(RegChkTest, FolderAndDatabaseErrorsEndTheRunWithTheirMessages) {
    auto form = open();
    run(*form, temp.file(QStringLiteral("gone"))); // picked, then removed elsewhere
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("実行中に指定したフォルダーで、エラーが発生しました。"));

    writeFile(charts() + QStringLiteral("/a.pdf"), "x");
    index.close();
    run(*form, charts());
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("検索でエラーが発生しました。データベースを確認してください。"));
    EXPECT_EQ(form->ResultText(), QString());
    EXPECT_TRUE(form->ExecButton->isEnabled());
}

TEST_F(RegChkTest, EditMenuClearsCopiesAndSelects) {
    writeFile(charts() + QStringLiteral("/a.pdf"), "x");
    auto form = open();
    run(*form, charts());
    ASSERT_EQ(form->ResultText(), QStringLiteral("a.pdf is missing"));
    form->SelectAllMenu->trigger();
    EXPECT_EQ(form->ResultMemo->textCursor().selectedText(), QStringLiteral("a.pdf is missing"));
    form->ClearMenu->trigger();
    EXPECT_EQ(form->ResultText(), QString());
    form->CloseMenu->trigger();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
