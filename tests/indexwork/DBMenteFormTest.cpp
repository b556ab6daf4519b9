/*
 * Tests the index maintenance window, a grid over the index table with a row of navigator buttons.
 * Each test fills the index through the fixture, opens the window, drives it with clicks and typed
 * cells, and then checks both what the grid shows and what the index itself stores, read back
 * through stored(). A typed edit is held in the grid until something posts it: the Post button,
 * moving to another row, closing the window or Esc. A failed post is provoked by a second
 * connection that holds the write lock, and message boxes are read from the fixture's recorded
 * dialogs.
 */
#include "indexwork/DBMenteForm.h"
#include "IndexWindowFixture.h"
#include "core/Cp932.h"
#include "index/IndexEditModel.h"
#include "index/IndexTableModel.h"
#include "indexwork/DBVacuum.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Name is the grid column of the first key, the key that volume()'s third argument fills and
// stored() reads by default; Name + 1 is the second key, and Name + 7 is the column captioned
// 携帯電話.
constexpr int Name = IndexTableModel::FirstKeyColumn;

class MenteTest : public IndexWindowFixture {
protected:
    std::unique_ptr<TDBMenteForm> open() {
        auto form = std::make_unique<TDBMenteForm>(index);
        form->show();
        return form;
    }
    // The button must be enabled, and the test stops here if it is not, so a click on a disabled
    // button cannot pass silently with no effect.
    static void click(TDBMenteForm& form, TDBMenteForm::NavButton button) {
        ASSERT_TRUE(form.Navigator[button]->isEnabled()) << int(button);
        QTest::mouseClick(form.Navigator[button], Qt::LeftButton);
    }
    // Types into a cell of the grid as a person does: select it, type, press Enter.
    static void type(TDBMenteForm& form, int row, int column, const QString& text) {
        // The cell is made current first, so the edit below opens the editor on that cell and the
        // Enter key commits it there.
        form.DBGrid1->setCurrentIndex(form.DBTable->index(row, column));
        form.DBGrid1->edit(form.DBGrid1->currentIndex());
        auto* editor =
            qobject_cast<QLineEdit*>(form.DBGrid1->indexWidget(form.DBGrid1->currentIndex()));
        // This fails when no line editor opened on the cell, for example because the grid does not
        // allow editing that column.
        ASSERT_NE(editor, nullptr);
        // Japanese text arrives whole, as an input method commits it.
        editor->setText(text);
        // Enter commits the editor's text to the grid as a held edit; it is not written to the
        // index until it is posted.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid commits the cell after the key
    }
    QString stored(int patientNo, int key = 0) {
        const std::vector<IndexRow> rows = index.patientVolumes(patientNo);
        return rows.empty() ? QStringLiteral("<none>") : rows[0].keys[size_t(key)];
    }
};

TEST_F(MenteTest, ShowsTheWholeTableWithItsCaptionsWidthsAndHints) {
    add(volume(1, 0, QStringLiteral("一")));
    add(volume(2, 0, QStringLiteral("二")));
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DBメンテナンス"));
    ASSERT_EQ(form->DBTable->rowCount(), 2);
    // The widths are in grid column order, starting with column 0, which is captioned 作成日.
    const int widths[] = {80, 70, 30, 90, 150, 30, 55, 55, 200, 70};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(form->DBGrid1->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(form->DBGrid1->model()->headerData(Name + 7, Qt::Horizontal).toString(),
              QStringLiteral("携帯電話"));
    EXPECT_EQ(form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("作成日"));
    // The hints are in NavButton order, and each is both the button's tooltip and its accessible
    // name.
    const QStringList hints = {
        "先頭レコード",   "前のレコード",   "次のレコード", "最後のレコード", "レコードの挿入",
        "レコードの削除", "レコードの編集", "編集の確定",   "編集の取消",     "データの更新"};
    for (int b = 0; b < TDBMenteForm::NavButtonCount; ++b) {
        EXPECT_EQ(form->Navigator[b]->toolTip(), hints[b]);
        EXPECT_EQ(form->Navigator[b]->accessibleName(), hints[b]);
    }
    // After Last and then Prior the current row is 0, so First is disabled; Post is disabled
    // because nothing has been edited.
    click(*form, TDBMenteForm::Last);
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 1);
    click(*form, TDBMenteForm::Prior);
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
    EXPECT_FALSE(form->Navigator[TDBMenteForm::First]->isEnabled());
    EXPECT_FALSE(form->Navigator[TDBMenteForm::Post]->isEnabled());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(MenteTest, TypedEditsArePostedAsCp932OrCancelled) {
    add(volume(1, 0, QStringLiteral("一")));
    add(volume(2, 0, QStringLiteral("二")));
    auto form = open();
    // Half-width katakana and a circled digit both exist in code page 932, so this text survives
    // the round trip that the stored value is compared against.
    type(*form, 0, Name, QStringLiteral("山田 ﾀﾛｳ ①"));
    EXPECT_EQ(stored(1), QStringLiteral("一")) << "held until posted";
    EXPECT_TRUE(form->Navigator[TDBMenteForm::Post]->isEnabled());
    click(*form, TDBMenteForm::Post);
    EXPECT_EQ(stored(1), QStringLiteral("山田 ﾀﾛｳ ①"));
    // Comparing UTF-16 units checks that the index holds exactly what a round trip through code
    // page 932 gives, character for character.
    EXPECT_EQ(index.patientVolumes(1)[0].keys[0].toStdU16String(),
              fromCp932(toCp932(QStringLiteral("山田 ﾀﾛｳ ①"))).toStdU16String());

    type(*form, 1, Name, QStringLiteral("取り消す"));
    // Cancel drops the held edit from both places: the index keeps 二 and the grid shows 二 again.
    click(*form, TDBMenteForm::Cancel);
    EXPECT_EQ(stored(2), QStringLiteral("二"));
    EXPECT_EQ(form->DBTable->data(form->DBTable->index(1, Name)).toString(), QStringLiteral("二"));

    // Moving to another row posts the row left.
    type(*form, 1, Name, QStringLiteral("移動"));
    click(*form, TDBMenteForm::First);
    EXPECT_EQ(stored(2), QStringLiteral("移動"));
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

// Insert puts an empty row after the two rows that exist, at row 2, where a patient number and a
// name are typed and then posted.
TEST_F(MenteTest, InsertAndDeleteArePosted) {
    add(volume(1, 0));
    add(volume(2, 0));
    auto form = open();
    click(*form, TDBMenteForm::Insert);
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 2);
    type(*form, 2, IndexTableModel::PatientColumn, QStringLiteral("30"));
    type(*form, 2, Name, QStringLiteral("新規"));
    click(*form, TDBMenteForm::Post);
    EXPECT_EQ(stored(30), QStringLiteral("新規"));

    form->DBGrid1->setCurrentIndex(form->DBTable->index(0, 0));
    // The queued No keeps all three rows; the second Delete, with no answer left in the queue,
    // goes ahead and removes patient 1's row.
    dialogs.answers.push_back(Dialogs::No);
    click(*form, TDBMenteForm::Delete);
    EXPECT_EQ(index.allRows().size(), 3u);
    click(*form, TDBMenteForm::Delete);
    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("レコードを削除しますか？"));
    // The delete box has No as its default button, so a stray Enter does not delete the row.
    EXPECT_EQ(dialogs.last().defaultButton, int(Dialogs::No)) << "Enter never deletes";
    EXPECT_EQ(index.patientVolumes(1).size(), 0u);
    EXPECT_EQ(form->DBTable->rowCount(), 2);
}

TEST_F(MenteTest, RefusedNumbersAndFailedPostsSayWhy) {
    add(volume(1, 0, QStringLiteral("元")));
    auto form = open();
    // A volume number that is not a digit string is refused with a warning that names the range 0
    // to 9999.
    type(*form, 0, IndexTableModel::VolumeColumn, QStringLiteral("x"));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("連番は 0 から 9999 までの数字で入力してください。"));

    type(*form, 0, Name, QStringLiteral("新"));
    SqliteDatabase other(indexPath(), SqliteDatabase::Mode::ReadWrite);
    // BEGIN IMMEDIATE takes the database's write lock at once, so the window's write fails with
    // "database is locked"; ROLLBACK gives the lock back before the window is closed.
    other.exec("BEGIN IMMEDIATE;");
    click(*form, TDBMenteForm::Post);
    other.exec("ROLLBACK;");
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("DB System エラー(カルテ)\ndatabase is locked"));
    EXPECT_EQ(stored(1), QStringLiteral("元"));
    EXPECT_TRUE(form->Navigator[TDBMenteForm::Post]->isEnabled()) << "the edit is kept";

    // Closing posts what is pending.
    form->close();
    EXPECT_EQ(stored(1), QStringLiteral("新"));
    EXPECT_FALSE(form->DBTable->isOpen());
}

TEST_F(MenteTest, EscLeavesAsClosingDoesButACellBeingTypedOnlyDropsItsTyping) {
    IndexRow row = volume(1, 0, QStringLiteral("一"));
    row.keys[1] = QStringLiteral("イチ");
    add(row);
    auto form = open();
    type(*form, 0, Name, QStringLiteral("保留"));

    // Esc in a cell being typed in drops that typing only: the window and the held edit stay.
    form->DBGrid1->setCurrentIndex(form->DBTable->index(0, Name + 1));
    form->DBGrid1->edit(form->DBGrid1->currentIndex());
    auto* editor =
        qobject_cast<QLineEdit*>(form->DBGrid1->indexWidget(form->DBGrid1->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("打ち消す"));
    // Esc inside the editor discards only that cell's typing: the second key goes back to イチ,
    // while the held 保留 and the enabled Post remain.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->DBTable->data(form->DBTable->index(0, Name + 1)).toString(),
              QStringLiteral("イチ"));
    EXPECT_EQ(form->DBTable->data(form->DBTable->index(0, Name)).toString(),
              QStringLiteral("保留"));
    EXPECT_TRUE(form->Navigator[TDBMenteForm::Post]->isEnabled());

    // Esc with a post that fails: the box, and the window stays with the edit.
    SqliteDatabase other(indexPath(), SqliteDatabase::Mode::ReadWrite);
    other.exec("BEGIN IMMEDIATE;");
    // Esc sent to the grid rather than to an editor tries to post and close; with the lock held
    // the post fails, the box appears, the window stays open and the index is unchanged.
    QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
    other.exec("ROLLBACK;");
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("DB System エラー(カルテ)\ndatabase is locked"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(stored(1), QStringLiteral("一"));

    // Esc posts the held edit and closes.
    QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored(1), QStringLiteral("保留"));
    EXPECT_EQ(stored(1, 1), QStringLiteral("イチ"));
    EXPECT_FALSE(form->DBTable->isOpen());
}

// Each of three ways of leaving an inserted row that was never typed into must drop it, leaving
// the index at one row. The Esc way closes the window, so the grid's row count is expected to be 0
// once the window is hidden, and this way comes last.
TEST_F(MenteTest, AnUntouchedNewRowIsDroppedNotWrittenAsZeros) {
    add(volume(1, 0));
    auto form = open();
    const auto leave = std::vector<std::function<void()>>{
        [&] { click(*form, TDBMenteForm::Post); },
        [&] { click(*form, TDBMenteForm::First); },
        [&] { QTest::keyClick(form->DBGrid1, Qt::Key_Escape); },
    };
    for (size_t way = 0; way < leave.size(); ++way) {
        SCOPED_TRACE(way);
        click(*form, TDBMenteForm::Insert);
        ASSERT_EQ(form->DBTable->rowCount(), 2);
        leave[way]();
        EXPECT_EQ(index.allRows().size(), 1u);
        EXPECT_EQ(form->DBTable->rowCount(), form->isVisible() ? 1 : 0);
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

// The index is closed before the window opens, so the table cannot be read: the window shows one
// error box offering only Abort and leaves the grid empty.
TEST_F(MenteTest, ATableThatCannotBeOpenedShowsTheBox) {
    index.close();
    auto form = open();
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("DB System エラー(カルテ)")});
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    EXPECT_EQ(form->DBTable->rowCount(), 0);
}

// 2000 rows of 200 bytes each, about 400,000 bytes of payload, are inserted in one transaction and
// then all deleted, so the file keeps that space as free pages for VACUUM to give back.
TEST_F(MenteTest, VacuumAsksFirstAndShrinksTheFile) {
    {
        SqliteTransaction transaction(index.database());
        SqliteStatement insert(index.database(),
                               "INSERT INTO PDF_PATH ( TOVANENO, TOVANESUBNO, KEY6 ) "
                               "VALUES ( ?, 0, ? );");
        for (int p = 0; p < 2000; ++p) {
            insert.bind(1, qint64(p));
            insert.bind(2, QByteArray(200, 'x'));
            insert.run();
            // reset makes the one prepared statement ready to run again with the next bindings.
            insert.reset();
        }
        transaction.commit();
    }
    index.database().exec("DELETE FROM PDF_PATH;");
    const QByteArray before = readFile(indexPath());

    // The queued No makes VacuumIndex return an empty string and leave the file byte for byte as
    // it was; with no answer left, the next call goes ahead.
    dialogs.answers.push_back(Dialogs::No);
    EXPECT_EQ(VacuumIndex(nullptr, index), QString());
    EXPECT_EQ(readFile(indexPath()), before) << "No leaves the file byte for byte";
    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("DataBase の Vacuum を開始します。"));
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Information);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes | Dialogs::No));

    EXPECT_EQ(VacuumIndex(nullptr, index), QStringLiteral("Vacuum を完了しました。"));
    // Once the free pages are given back, the file must be smaller than a quarter of its size
    // before the vacuum.
    EXPECT_LT(QFileInfo(indexPath()).size(), before.size() / 4);

    // A read still open on the connection makes VACUUM fail.
    add(volume(1, 0, QStringLiteral("山田")), false);
    IndexKeys keys;
    keys[0] = QStringLiteral("山田");
    // The cursor has stepped to a row and stays open, so the connection still has a read running
    // when VacuumIndex is called.
    IndexCursor cursor = index.keySearch(keys);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(VacuumIndex(nullptr, index), QString());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("DB Vacuum Error"));
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
}

} // namespace
