// "消去" never takes more than the volume's own file, and never deletes a row whose file did
// not reach the trash.

#include "SaveFixture.h"
#include "index/ChartIndex.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class EraseFault : public SaveFixture {
protected:
    // Patient 42 volume 1 stored and current, as a save leaves it.
    std::unique_ptr<TMainForm> formWithVolume() {
        volume_ = cleanPath(storeVolume(42, 1, {{Qt::green, QString(), QString()}}));
        auto form = startSaveForm();
        form->PatientNo = 42;
        form->VolumeNo = 1;
        form->VolumeVersion = form->Index.volumeVersion(42, 1, volume_);
        form->EraseBtn->setEnabled(true);
        return form;
    }

    bool rowStays() {
        ChartIndex index;
        index.open(workspace.indexFile());
        return !index.volumeRows(42, 1).empty();
    }

    QString volume_;
};

TEST_F(EraseFault, ARowThatLeadsToAFolderErasesNothing) {
    // An empty FILENAME leads to the patient folder; with FILEPATH empty too, to the chart
    // store itself.
    const struct {
        const char* update;
        QString folder;
    } cases[] = {
        {"update PDF_PATH set FILENAME = ''", cleanPath(target() + patientFolder(42)) + "/"},
        {"update PDF_PATH set FILENAME = '', FILEPATH = ''", cleanPath(target())},
    };
    for (const auto& c : cases) {
        auto form = formWithVolume();
        execIndex(c.update);
        dialogs.boxes.clear();
        dialogs.answers.push_back(Dialogs::Yes);
        form->EraseBtn->click();

        EXPECT_EQ(dialogs.texts().mid(1), QStringList{QStringLiteral("File unmatched エラー")});
        EXPECT_EQ(errorMessages(*form).value(0),
                  QStringLiteral("*** File is not Exist Error : 消去") + c.folder);
        EXPECT_TRUE(QFile::exists(volume_)) << c.update;
        EXPECT_TRUE(trashedFiles().isEmpty());
        EXPECT_TRUE(rowStays());
        QFile::remove(volume_);
        execIndex("delete from PDF_PATH");
    }
}

TEST_F(EraseFault, TheOverwriteOfARowThatLeadsToAFolderFindsNoOriginal) {
    auto form = formWithVolume();
    holdPage(*form, QStringLiteral("p.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("42"));
    execIndex("update PDF_PATH set FILENAME = ''");
    selectVolume(*form, QStringLiteral("1"));
    dialogs.boxes.clear();
    form->FilingState = TFilingState::Overwrite;
    form->SaveButton->setEnabled(true);
    form->SaveButton->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("元のPDF Fileが見つかりません。")});
    EXPECT_TRUE(QFile::exists(volume_));
}

// A folder whose entries can be added but never taken out again (the "append only" mark,
// which only root may set on a file system that knows it).
bool markAppendOnly(const QString& folder, bool on) {
    return QProcess::execute(QStringLiteral("chattr"),
                             {on ? QStringLiteral("+a") : QStringLiteral("-a"), folder}) == 0;
}

TEST_F(EraseFault, AFileThatLeftItsPlaceButNotForTheTrashKeepsItsRow) {
    auto form = formWithVolume();
    // No trash can be made, so the file goes into "files" below the current folder; that
    // folder lets it in but not out again, so it cannot be moved back either.
    writeFile(temp.file(QStringLiteral("notrash")), "x");
    qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("notrash")).toLocal8Bit());
    const QString stray = temp.file(QStringLiteral("files"));
    QDir().mkpath(stray);
    if (!markAppendOnly(stray, true))
        GTEST_SKIP() << "chattr +a is not available here";

    dialogs.answers.push_back(Dialogs::Yes);
    form->EraseBtn->click();
    const bool movedAway = !QFile::exists(volume_);
    markAppendOnly(stray, false);

    ASSERT_TRUE(movedAway) << "the platform's trash fallback did not run";
    EXPECT_EQ(dialogs.texts().mid(1), QStringList{QStringLiteral("Fileの削除に失敗しました。")});
    EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("*** File Delete Error : 消去")});
    EXPECT_TRUE(rowStays());
    EXPECT_TRUE(activityLines(*form).isEmpty());
}

} // namespace
