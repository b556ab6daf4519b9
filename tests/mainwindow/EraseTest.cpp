// "消去" of the current volume: the question, the refusals before anything is touched, and the
// outcomes after which the chart buttons are locked, whether the erase went through or not.

#include "SaveFixture.h"
#include "index/ChartIndex.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The forward declaration is needed because EraseRow's arrange function takes an EraseCase before
// the class is defined.
class EraseCase;

// Each row describes one outcome of 消去: how it is set up, the answer given to the question, and
// the boxes, log line, file, index row, button state and activity lines expected after it.
struct EraseRow {
    const char* name;
    // Runs with patient 42 volume 1 stored and current; `path` is its native path.
    std::function<void(EraseCase&, TMainForm&, const QString& path)> arrange;
    int answer;
    QStringList boxes; // after the question
    QString log;       // "%1" stands for the native path; empty: no line
    bool fileStays;
    bool rowStays;
    // This is true when 連番, 印刷 and 消去 must all be disabled afterwards.
    bool buttonsLocked;
    QStringList activity; // "%1" stands for the native path
};

// With this, gtest prints a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const EraseRow& c, std::ostream* os) {
    *os << c.name;
}

class EraseCase : public SaveFixture, public ::testing::WithParamInterface<EraseRow> {
public:
    using SaveFixture::execIndex;
    void trashElsewhere() {
        // A regular file where the trash folder's parent should be: no trash can be made.
        writeFile(temp.file(QStringLiteral("notrash")), "x");
        // XDG_DATA_HOME now names a regular file, so no trash folder can be created beneath it.
        qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("notrash")).toLocal8Bit());
    }
};

TEST_P(EraseCase, EndsAsExpected) {
    const EraseRow& row = GetParam();
    const QString path = cleanPath(storeVolume(42, 1, {{Qt::green, QString(), QString()}}));
    auto form = startSaveForm();
    // The state a save leaves behind: the volume current, "印刷" and "消去" enabled.
    form->PatientNo = 42;
    form->VolumeNo = 1;
    form->PrintBtn->setEnabled(true);
    form->EraseBtn->setEnabled(true);
    form->SubNoBtn->setEnabled(true);
    form->VolumeVersion = form->Index.volumeVersion(42, 1, path);
    // The arrange step runs after the saved state is set up and before the click, so it can change
    // any of that state; for example, NoRow moves VolumeNo to 5.
    row.arrange(*this, *form, path);

    dialogs.answers.push_back(row.answer);
    form->EraseBtn->click();

    QStringList boxes = dialogs.texts();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(dialogs.boxes.first().defaultButton, int(Dialogs::No)) << "Enter never erases";
    // The question shows VolumeNo as read after the arrange step, so the NoRow row expects 連番 5.
    EXPECT_EQ(boxes.takeFirst(), QStringLiteral("このファイルを消去しますか?\n患者番号 42 連番 ") +
                                     QString::number(form->VolumeNo));
    EXPECT_EQ(boxes, row.boxes);
    // A box after the question must be an error box offering only Abort.
    if (!row.boxes.isEmpty()) {
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    }
    EXPECT_EQ(errorMessages(*form),
              row.log.isEmpty()
                  ? QStringList()
                  : QStringList{QString(row.log).replace(QStringLiteral("%1"), path)});
    EXPECT_EQ(QFile::exists(path), row.fileStays);
    ChartIndex index;
    index.open(workspace.indexFile());
    EXPECT_EQ(!index.volumeRows(42, 1).empty(), row.rowStays);
    // Even rows that end in an error may lock these buttons, as in the write-inhibit, trash and
    // row-delete rows. Save ends disabled in every row.
    for (QPushButton* button : {form->SubNoBtn, form->PrintBtn, form->EraseBtn})
        EXPECT_EQ(button->isEnabled(), !row.buttonsLocked) << button->text().toStdString();
    EXPECT_FALSE(form->SaveButton->isEnabled());
    QStringList activity;
    for (const QString& line : row.activity)
        activity << QString(line).replace(QStringLiteral("%1"), path);
    EXPECT_EQ(activityLines(*form), activity);
}

// Only AnsweredNo leaves everything untouched, and only Complete removes both the file and its row
// and writes activity lines. The index and path refusals leave the buttons usable.
const EraseRow rows[] = {
    {"AnsweredNo",
     [](EraseCase&, TMainForm&, const QString&) {},
     Dialogs::No,
     {},
     {},
     true,
     true,
     false,
     {}},
    {"WriteInhibitOn",
     [](EraseCase&, TMainForm& form, const QString&) { form.Reg.WriteInhibit = true; },
     Dialogs::Yes,
     {"書込禁止設定です。\nFileの削除に失敗しました。"},
     "*** File Erase Error : 消去",
     true,
     true,
     true,
     {}},
    {"IndexUnreachable",
     [](EraseCase&, TMainForm& form, const QString&) { form.Index.close(); },
     Dialogs::Yes,
     {"DB System エラー"},
     "*** Database Error : 消去",
     true,
     true,
     false,
     {}},
    {"NoRow",
     [](EraseCase&, TMainForm& form, const QString&) { form.VolumeNo = 5; },
     Dialogs::Yes,
     {"DB System (2) エラー"},
     "*** File Path Error : 消去",
     true,
     true,
     false,
     {}},
    {"FileMovedAway",
     [](EraseCase&, TMainForm&, const QString& path) {
         // The row now points at a missing file, so fileStays is false for the original path while
         // the row stays.
         QFile::rename(path, path + QStringLiteral(".moved"));
     },
     Dialogs::Yes,
     {"File unmatched エラー"},
     "*** File is not Exist Error : 消去%1",
     false,
     true,
     false,
     {}},
    {"TrashUnusable",
     [](EraseCase& f, TMainForm&, const QString&) { f.trashElsewhere(); },
     Dialogs::Yes,
     {"Fileの削除に失敗しました。"},
     "*** File Delete Error : 消去",
     true,
     true,
     true,
     {}},
    {"RowDeleteFails",
     [](EraseCase& f, TMainForm&, const QString&) {
         // This SQLite trigger aborts any delete on PDF_PATH. The row then stays, and the file is
         // still expected at its path.
         f.execIndex("create trigger refuse before delete on PDF_PATH begin "
                     "select raise(abort, 'x'); end");
     },
     Dialogs::Yes,
     {"DataBaseの削除に失敗しました。"},
     "*** DB Delete Error : 消去%1",
     true,
     true,
     true,
     {}},
    {"Complete",
     [](EraseCase&, TMainForm&, const QString&) {},
     Dialogs::Yes,
     {},
     {},
     false,
     false,
     true,
     {"2026/12/11 9:03:07 %1 : Pdf消去(Erase)", "%1を消去しました。"}},
};

// Instances are named after their rows, for example Rows/EraseCase.EndsAsExpected/Complete, so
// each row name must be a valid test name.
INSTANTIATE_TEST_SUITE_P(Rows, EraseCase, ::testing::ValuesIn(rows),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
