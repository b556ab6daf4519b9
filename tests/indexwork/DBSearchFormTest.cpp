/*
 * Tests the index search window against a real index file, a chart folder and scripted dialogs
 * supplied by the fixture. Each test fills the index first and only then opens the form, because
 * `open` runs `Open` on the filled index. It drives the form through its buttons and edits, then
 * reads three things: the result model `SrchQuery`, status panel 0 (a row count) and status panel
 * 1 (a message). Covered are keyword search, patient-number checks, column layout by setting,
 * opening a row's file, database failures and long results read in slices.
 */
#include "indexwork/DBSearchForm.h"
#include "IndexWindowFixture.h"
#include "index/IndexTableModel.h"
#include "support/DesktopHandler.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <set>

namespace {

class SearchTest : public IndexWindowFixture {
protected:
    // Patients 1 to 4 with facts that the keyword cases tell apart.
    void addPatients() {
        // `Edit[n]` is matched against `keys[n]`, so field 3 in the cases below is `keys[2]` and
        // field 8 is `keys[7]`; `keys[0]` already holds the name set by `volume`.
        IndexRow a = volume(1, 0, QStringLiteral("山田 花子"));
        a.keys[2] = QStringLiteral("女性");
        a.keys[4] = QStringLiteral("100-0001");
        a.keys[7] = QStringLiteral("090-1111-2222");
        IndexRow b = volume(2, 0, QStringLiteral("山田 太郎"));
        b.keys[2] = QStringLiteral("男性");
        b.keys[4] = QStringLiteral("100-0002");
        b.keys[7] = QStringLiteral("090-1111-3333");
        IndexRow c = volume(3, 0, QStringLiteral("佐藤 愛"));
        c.keys[2] = QStringLiteral("女性");
        c.keys[4] = QStringLiteral("100-0003");
        IndexRow d = volume(4, 0, QStringLiteral("O'Brien \"Bob\""));
        for (const IndexRow& row : {a, b, c, d})
            add(row);
    }

    std::unique_ptr<TDBSearchForm> open() {
        // The form works on the fixture's `index` and `settings`, so a test can change either
        // after opening and the next click sees the change.
        auto form = std::make_unique<TDBSearchForm>(index, settings);
        form->Open();
        return form;
    }

    // A set of patient numbers, so a patient with several volume rows appears once; the count of
    // rows is read from status panel 0 instead.
    static std::set<int> found(const TDBSearchForm& form) {
        std::set<int> patients;
        for (int r = 0; r < form.SrchQuery->rowCount(); ++r)
            patients.insert(form.SrchQuery->rowAt(r).patientNo);
        return patients;
    }
};

TEST_F(SearchTest, KeywordsAreJoinedByAndOnTheirOwnColumns) {
    addPatients();
    auto form = open();
    struct Case {
        std::vector<std::pair<int, QString>> keys; // field 1 to 8, text
        std::set<int> patients;
    };
    // Worked case one: female (field 3) AND "090" (field 8) leaves only patient 1, since patient 3
    // is female but has no field 8 and patient 2 has "090" but is male.
    const std::vector<Case> cases = {
        {{{3, QStringLiteral("女性")}, {8, QStringLiteral("090")}}, {1}},
        {{{1, QStringLiteral("山田")}, {5, QStringLiteral("0002")}}, {2}},
        {{{1, QStringLiteral("山田")}}, {1, 2}},
        {{{3, QStringLiteral("女性")}}, {1, 3}},
        {{{1, QStringLiteral("O'Brien \"Bob\"")}}, {4}}, // quotes are plain characters
        {{{1, QStringLiteral("山_")}}, {1, 2}},          // "_" stays a wildcard
    };
    for (const Case& c : cases) {
        form->ClearButtonClick();
        for (const auto& [field, text] : c.keys)
            form->Edit[field - 1]->setText(text);
        QTest::mouseClick(form->KeyButton, Qt::LeftButton);
        EXPECT_EQ(found(*form), c.patients) << form->Edit[0]->text().toStdString();
        // A successful search puts the row count in panel 0 and empties panel 1.
        EXPECT_EQ(form->StatusText(0), QString::number(c.patients.size()));
        EXPECT_EQ(form->StatusText(1), QString());
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(SearchTest, PatientNumberIsCheckedBeforeTheSearch) {
    add(volume(0, 0));
    add(volume(0, 1));
    add(volume(12, 0));
    auto form = open();
    const std::vector<std::pair<QString, QString>> refused = {
        {QString(), QStringLiteral("患者番号がありません。")},
        {QStringLiteral("abc"), QStringLiteral("患者番号に誤りがあります。")},
        {QStringLiteral("1.5"), QStringLiteral("患者番号に誤りがあります。")},
        {QStringLiteral("99999999999"), QStringLiteral("患者番号に誤りがあります。")},
        {QStringLiteral("100000000"), QStringLiteral("患者番号の範囲を越えています。")},
        {QStringLiteral("-1"), QStringLiteral("患者番号の範囲を越えています。")},
    };
    // A first successful search for 12 gives results that each refused input must leave in place.
    form->IdNoEdit->setText(QStringLiteral("12"));
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    // Each refused text sets panel 1 and runs no search: an empty text, a non-number, a fraction,
    // a too-long number, or a number outside the range.
    for (const auto& [text, message] : refused) {
        form->IdNoEdit->setText(text);
        QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
        EXPECT_EQ(form->StatusText(1), message) << text.toStdString();
        EXPECT_EQ(found(*form), std::set<int>{12}) << "the previous results stay";
    }
    form->IdNoEdit->setText(QStringLiteral("0"));
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("2"));
    EXPECT_EQ(form->StatusText(1), QString());
    // Full-width digits are accepted, and Return in the number edit searches as the button does.
    form->IdNoEdit->setText(QStringLiteral("１２")); // as a Japanese input method types it
    QTest::keyClick(form->IdNoEdit, Qt::Key_Return);
    EXPECT_EQ(found(*form), std::set<int>{12});
}

TEST_F(SearchTest, NothingFoundByNumberCountsZeroByKeywordsSaysSo) {
    addPatients();
    auto form = open();
    // Patient 1 has one row, so panel 0 reads "1" before the keyword search.
    form->IdNoEdit->setText(QStringLiteral("1"));
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("1"));

    // A keyword search with no match reports in panel 1, leaves panel 0 as it was and empties the
    // model.
    form->Edit[1]->setText(QStringLiteral("ナシ"));
    QTest::mouseClick(form->KeyButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("該当なし。"));
    EXPECT_EQ(form->StatusText(0), QStringLiteral("1")) << "panel 0 stays as it was";
    EXPECT_EQ(form->SrchQuery->rowCount(), 0);

    // A number search with no match instead sets panel 0 to "0" and clears panel 1.
    form->IdNoEdit->setText(QStringLiteral("777"));
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("0"));
    EXPECT_EQ(form->StatusText(1), QString());

    form->ClearButtonClick();
    EXPECT_EQ(form->Edit[1]->text(), QString());
    EXPECT_EQ(form->IdNoEdit->text(), QStringLiteral("777"));
    // With every keyword edit empty, the keyword search is refused with a message.
    QTest::mouseClick(form->KeyButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("検索のキーを設定してください。"));
}

TEST_F(SearchTest, WithoutKeywordsOnlyTheNumberSearchAndThreeColumns) {
    // With keywords off, `Open` hides the keyword panel and shows three columns, the third headed
    // "連番".
    settings.KeyWordUse = false;
    auto form = open();
    EXPECT_FALSE(form->KeyPanel->isVisible());
    int shown = 0;
    for (int c = 0; c < form->SrchQuery->columnCount(); ++c)
        shown += form->DBGrid1->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(form->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("連番"));

    // Closing and reopening with keywords on shows that `Open` reads `KeyWordUse` again;
    // `FirstKeyColumn + 7` is the column of field 8.
    form->close();
    settings.KeyWordUse = true;
    form->Open();
    EXPECT_TRUE(form->KeyPanel->isVisible());
    EXPECT_FALSE(form->DBGrid1->isColumnHidden(IndexTableModel::FirstKeyColumn + 7));
    EXPECT_EQ(form->DBGrid1->model()
                  ->headerData(IndexTableModel::FirstKeyColumn + 7, Qt::Horizontal)
                  .toString(),
              QStringLiteral("携帯電話"));
}

TEST_F(SearchTest, DisplayOpensTheSelectedRowsFile) {
    addPatients();
    // Patient 1 gets a second row, volume 1, with no file on disk.
    add(volume(1, 1), false); // a row whose file is gone
    auto form = open();
    // Display first refuses when no search has run, then refuses when a search ran but found
    // nothing.
    QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("検索してください。"));
    form->IdNoEdit->setText(QStringLiteral("55"));
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("該当する検索データがありません。"));

    form->IdNoEdit->setText(QStringLiteral("1"));
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    // Row 1 of patient 1's results is taken here as volume 1, the row without a file; it gives one
    // error box with Abort and opens nothing.
    form->DBGrid1->setCurrentIndex(form->SrchQuery->index(1, 0));
    QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ファイルが見つかりません。"));
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    EXPECT_TRUE(dialogs.shellOpened.isEmpty());

    // Target with a trailing separator finds the same file.
    settings.Target = charts() + QLatin1Char('/');
    form->DBGrid1->setCurrentIndex(form->SrchQuery->index(0, 0));
    QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
    ASSERT_EQ(dialogs.shellOpened.size(), 1);
    EXPECT_EQ(dialogs.shellOpened[0], fileOf(volume(1, 0)));
    EXPECT_EQ(form->StatusText(1), QString());

    // A failure the opener returns at once shows as status text.
    dialogs.shellResult = 31;
    QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(1), shellResultText(31));
    dialogs.shellResult = 42;
    // A failure the opener reports later reaches panel 1 only after this click, so the check polls
    // with `QTRY_COMPARE`.
    dialogs.shellLateFailure = 2;
    QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
    QTRY_COMPARE(form->StatusText(1), shellResultText(2));
}

// An opener that cannot be started at all is a box; what the opener reports once it runs
// (here: no program for PDF files) stays a status text.
TEST_F(SearchTest, DisplayTellsAnOpenerThatCannotStartFromItsReport) {
    addPatients();
    auto form = open();
    form->IdNoEdit->setText(QStringLiteral("1"));
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    dialogs.realShell = true;
    // Each kind of broken opener gives exactly one error box with Abort.
    for (const auto kind : {BrokenOpener::Missing, BrokenOpener::Unstartable}) {
        SCOPED_TRACE(kind);
        BrokenOpener broken(kind);
        dialogs.boxes.clear();
        QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Readerの起動に失敗しました。"));
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    }

    DesktopHandler desktop(false);
    dialogs.boxes.clear();
    QTest::mouseClick(form->DisplayButton, Qt::LeftButton);
    // The opener's report arrives asynchronously, so the test waits up to 15 s for panel 1 to
    // fill.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->StatusText(1).isEmpty(); }, 15000));
    EXPECT_EQ(form->StatusText(1), shellResultText(31));
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(' ').toStdString();
}

TEST_F(SearchTest, DatabaseFailuresShowTheirBoxes) {
    addPatients();
    auto form = open();
    form->IdNoEdit->setText(QStringLiteral("1"));
    form->Edit[0]->setText(QStringLiteral("山田"));
    // The index is closed after both searches have their input, so each search fails on its own
    // box, number search first.
    index.close();
    QTest::mouseClick(form->IdNoSrButton, Qt::LeftButton);
    QTest::mouseClick(form->KeyButton, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("DB System エラー(カルテ)"),
                           QStringLiteral("検索でエラーが発生しました。\nデータベースを確認して"
                                          "ください。")}));
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    // After the failure, the model holds no active result.
    EXPECT_FALSE(form->SrchQuery->isActive());
}

// A long result shows its first screen at once and the rest as it is read; the window is busy
// meanwhile. Closing it stops the read, and the window closes once the read has stopped.
TEST_F(SearchTest, LongResultsFillTheGridInSlicesAndACloseStopsThem) {
    {
        // 3000 rows go in through one reused statement inside a single transaction; patient
        // numbers 0 to 2999 all share key 1 'YAMADA'.
        SqliteTransaction transaction(index.database());
        SqliteStatement insert(index.database(),
                               "INSERT INTO PDF_PATH ( TOVANENO, TOVANESUBNO, KEY1 ) "
                               "VALUES ( ?, 0, 'YAMADA' );");
        for (int p = 0; p < 3000; ++p) {
            insert.bind(1, qint64(p));
            insert.run();
            insert.reset();
        }
        transaction.commit();
    }
    auto form = open();
    QSignalSpy busy(form.get(), &TDBSearchForm::busyChanged);
    QSignalSpy reset(form->SrchQuery, &QAbstractItemModel::modelReset);
    int rowsAtBusy = -1;
    int rowsAtEnd = -1;
    bool closeWhenBusy = false;
    // The handler records the row count when busy starts and when it ends; a count strictly
    // between 0 and 3000 at start shows the first slice is in before the read finishes.
    QObject::connect(form.get(), &TDBSearchForm::busyChanged, form.get(), [&](bool on) {
        if (!on) {
            rowsAtEnd = form->SrchQuery->rowCount();
            return;
        }
        rowsAtBusy = form->SrchQuery->rowCount();
        EXPECT_FALSE(form->KeyButton->isEnabled());
        if (closeWhenBusy) {
            form->close(); // stops the read; the window closes after it
            EXPECT_TRUE(form->isVisible());
        }
    });
    // Lowercase "yamada" finds the uppercase 'YAMADA' rows.
    form->Edit[0]->setText(QStringLiteral("yamada"));
    QTest::mouseClick(form->KeyButton, Qt::LeftButton);
    EXPECT_GT(rowsAtBusy, 0);
    EXPECT_LT(rowsAtBusy, 3000);
    // One model reset per search; later slices add rows without a further reset.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(rowsAtEnd, 3000);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("3000"));
    // The last row is patient 2999, so the rows arrive ordered by patient number.
    EXPECT_EQ(form->SrchQuery->rowAt(2999).patientNo, 2999);
    EXPECT_EQ(form->SrchQuery->rowAt(2999).keys[0], QStringLiteral("YAMADA"));
    // Two busy signals per search: on, then off.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    EXPECT_TRUE(form->KeyButton->isEnabled());

    closeWhenBusy = true;
    QTest::mouseClick(form->KeyButton, Qt::LeftButton);
    // Closing during the read stops it at once, so no rows arrive after busy starts.
    EXPECT_EQ(rowsAtEnd, rowsAtBusy);
    QTRY_VERIFY(!form->isVisible());
    // Nothing is left open on the connection: the index can be compacted.
    EXPECT_NO_THROW(index.vacuum());
}

} // namespace
