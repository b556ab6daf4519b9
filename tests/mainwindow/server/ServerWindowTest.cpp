// The main window with IndexDb set to a PostgreSQL server: a save, a search and an erase go
// through the server; a second connection plays another desk that files or changes the same
// volume first; what is refused at start; a statement held up by another desk's lock.

#include "IndexServer.h"
#include "SaveFixture.h"
#include "index/PgConnection.h"
#include "indexwork/DBSearchForm.h"
#include "patient/PatientTab.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

class ServerWindow : public SaveFixture {
protected:
    ServerWindow() {
        IndexServer::instance().clear(database);
        useIndexDb(connection());
        other.openServer(connection());
    }

    QString connection() const { return IndexServer::instance().connection(database); }
    void useIndexDb(const QString& indexDb) {
        writeSettings("\"IndexDb\"=\"" + indexDb.toUtf8() + "\"\r\n");
    }

    // Files a new volume of `patientNo` through the window: one page, the name typed, "保存".
    void saveNew(TMainForm& form, int patientNo) {
        holdPage(form, QStringLiteral("p%1.jpg").arg(patientNo), Qt::red);
        confirmPatient(form, QString::number(patientNo));
        form.PatientTab->PName->setText(name);
        form.SaveButton->click();
        ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
        dialogs.boxes.clear();
    }

    // The other desk saves the volume again: its row's date and name change.
    void otherDeskOverwrites(int patientNo, int volumeNo) {
        IndexRow row = other.volumeRows(patientNo, volumeNo).at(0);
        row.keys[0] = QStringLiteral("他の端末");
        ASSERT_EQ(other.updateVolume(row), 1);
    }

    // Files and temporary files of the patient folder.
    QStringList folderFiles(int patientNo) const {
        return QDir(cleanPath(target() + patientFolder(patientNo)))
            .entryList(QDir::Files | QDir::Hidden);
    }

    const QString database = QStringLiteral("tovane_index");
    const QString name = QStringLiteral("山田 花子");
    ChartIndex other; // another desk's connection to the same index
};

TEST_F(ServerWindow, ASaveASearchAndAnEraseGoThroughTheServer) {
    auto form = startSaveForm();
    ASSERT_EQ(form->Index.engineKind(), IndexEngineKind::PostgreSql);
    ASSERT_NO_FATAL_FAILURE(saveNew(*form, 123));
    const QString pdf = savedPath(123, 0);
    EXPECT_TRUE(QFile::exists(pdf));
    const std::vector<IndexRow> rows = other.volumeRows(123, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].keys[0], name);
    EXPECT_EQ(rows[0].fileName, volumeFileName(123, 0));
    EXPECT_TRUE(rawRows(123, 0).isEmpty()) << "the workspace's SQLite file stays untouched";

    // The search window finds it on the server.
    QTest::mouseClick(form->SearchBtn, Qt::LeftButton);
    form->DBSearchForm->Edit[0]->setText(QStringLiteral("山田"));
    QTest::mouseClick(form->DBSearchForm->KeyButton, Qt::LeftButton);
    EXPECT_EQ(form->DBSearchForm->StatusText(0), QStringLiteral("1"));
    QAbstractItemModel* grid = form->DBSearchForm->DBGrid1->model();
    ASSERT_EQ(grid->rowCount(), 1);
    QStringList shown;
    for (int column = 0; column < grid->columnCount(); ++column)
        shown << grid->index(0, column).data().toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("123"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(name)) << shown.join(" | ").toStdString();
    form->DBSearchForm->close();

    // "消去" right after the save: the file into the trash, the row gone from the server.
    dialogs.answers.push_back(Dialogs::Yes);
    form->EraseBtn->click();
    EXPECT_EQ(dialogs.texts().mid(1), QStringList());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(trashedFiles(), QStringList{volumeFileName(123, 0)});
    EXPECT_TRUE(other.volumeRows(123, 0).empty());
}

TEST_F(ServerWindow, ANewVolumeAnotherDeskFiledFirstIsRefusedAndTheNextNumberOffered) {
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("7"));
    form->PatientTab->PName->setText(name);
    // Between "確認" and "保存" the other desk (端末番号 02) files volume 0 of the patient.
    IndexRow theirs;
    theirs.patientNo = 7;
    theirs.volumeNo = 0;
    theirs.filePath = patientFolder(7);
    theirs.fileName = QStringLiteral("other-desk_7_0_02.pdf");
    theirs.keys[0] = QStringLiteral("他の端末");
    other.insertVolume(theirs);

    form->SaveButton->click();
    const QString box = QStringLiteral("患者番号 7 の連番 0 は他の端末で作成されました。");
    ASSERT_EQ(dialogs.texts(), QStringList{box});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Ok));
    EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("* Volume Conflict : 7 0")});
    EXPECT_EQ(form->StatusText(1), box);
    // Nothing of this desk was placed; the chart waits, as typed, for the next number.
    EXPECT_FALSE(QFile::exists(savedPath(7, 0)));
    EXPECT_EQ(folderFiles(7), QStringList());
    EXPECT_EQ(other.volumeRows(7, 0).at(0).keys[0], QStringLiteral("他の端末"));
    EXPECT_EQ(form->VolNoEdit->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(form->SaveButton->isEnabled());
    EXPECT_EQ(form->PatientTab->PName->text(), name);
    EXPECT_EQ(pageFiles(*form), QStringList{QStringLiteral("p1.jpg")});

    dialogs.boxes.clear();
    form->SaveButton->click();
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
    EXPECT_TRUE(QFile::exists(savedPath(7, 1)));
    EXPECT_EQ(other.volumeRows(7, 1).at(0).keys[0], name);
}

TEST_F(ServerWindow, AnOverwriteOfAVolumeAnotherDeskChangedIsRefusedUntilSelectedAgain) {
    auto form = startSaveForm();
    ASSERT_NO_FATAL_FAILURE(saveNew(*form, 42));
    const QString pdf = savedPath(42, 0);
    confirmPatient(*form, QStringLiteral("42"));
    selectVolume(*form, QStringLiteral("0"));
    ASSERT_EQ(form->SaveButton->text(), QStringLiteral("上書"));
    ASSERT_TRUE(form->SaveButton->isEnabled());
    dialogs.boxes.clear();
    const QByteArray before = readFile(pdf);
    otherDeskOverwrites(42, 0);

    form->SaveButton->click();
    const QString box = QStringLiteral("他の端末でカルテが更新されました。選択し直してください。");
    ASSERT_EQ(dialogs.texts(), QStringList{box});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Ok));
    EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("* Volume Conflict : 42 0")});
    EXPECT_EQ(form->StatusText(1), box);
    EXPECT_EQ(readFile(pdf), before);
    EXPECT_EQ(other.volumeRows(42, 0).at(0).keys[0], QStringLiteral("他の端末"));
    EXPECT_EQ(folderFiles(42), QStringList{volumeFileName(42, 0)});
    EXPECT_FALSE(form->SaveButton->isEnabled());
    EXPECT_FALSE(form->EraseBtn->isEnabled());

    // Selected again, the volume as the other desk left it is overwritten.
    selectVolume(*form, QStringLiteral("0"));
    ASSERT_TRUE(form->SaveButton->isEnabled());
    dialogs.boxes.clear();
    form->SaveButton->click();
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
    EXPECT_NE(readFile(pdf), before);
}

TEST_F(ServerWindow, AnEraseOfAVolumeAnotherDeskChangedSinceTheSaveTouchesNothing) {
    auto form = startSaveForm();
    ASSERT_NO_FATAL_FAILURE(saveNew(*form, 42));
    const QString pdf = savedPath(42, 0);
    otherDeskOverwrites(42, 0);

    dialogs.answers.push_back(Dialogs::Yes);
    form->EraseBtn->click();
    const QString box = QStringLiteral("他の端末でカルテが更新されました。選択し直してください。");
    EXPECT_EQ(dialogs.texts().mid(1), QStringList{box});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("* Volume Conflict : 42 0")});
    EXPECT_EQ(form->StatusText(1), box);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(trashedFiles(), QStringList());
    EXPECT_EQ(other.volumeRows(42, 0).size(), 1u);
}

TEST_F(ServerWindow, WhatCannotServeAsTheIndexStopsTheStartWithItsReasonLogged) {
    const IndexServer& server = IndexServer::instance();
    struct Refusal {
        const char* name;
        QString indexDb;
        QString reason; // a part of the log line
    };
    const Refusal refusals[] = {
        {"password", connection() + QStringLiteral(" password=secret"),
         QStringLiteral("holds a password")},
        {"no table", server.connection(QStringLiteral("index_empty")), QStringLiteral("PDF_PATH")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        dialogs.boxes.clear();
        useIndexDb(r.indexDb);
        TMainForm form(workspace);
        ASSERT_TRUE(form.FormCreate());
        const QStringList log = stoppedStartMessages(form, dialogs);
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("*** DataBase Connect Error : ")))
            << log[0].toStdString();
        EXPECT_TRUE(log[0].contains(r.reason)) << log[0].toStdString();
        EXPECT_FALSE(log[0].contains(QStringLiteral("secret")));
        EXPECT_FALSE(log[0].contains(server.pg.socketDir())) << "the connection string shows";
    }
}

TEST_F(ServerWindow, AStatementHeldUpByAnotherDesksLockEndsInABoxAtTheTimeout) {
    auto form = startSaveForm();
    // Another desk holds the table locked, from a thread of its own, until the window's
    // statement has ended, or for 30 s at most: a window without the timeout would wait
    // that long and then find the patient without a box.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread otherDesk([&] {
        PgConnection locker(connection());
        locker.begin();
        locker.exec("LOCK TABLE PDF_PATH IN ACCESS EXCLUSIVE MODE");
        locked.set_value();
        release.get_future().wait_for(std::chrono::seconds(30));
        locker.rollback();
    });
    locked.get_future().wait();
    confirmPatient(*form, QStringLiteral("5"));
    release.set_value();
    otherDesk.join();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("DB System エラー")});
    EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("*** Id No Search Database Error")});
    // The lock gone, the same window goes on with the next patient.
    dialogs.boxes.clear();
    confirmPatient(*form, QStringLiteral("6"));
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_EQ(form->StatusMess1->text(), QStringLiteral("患者番号の新規登録"));
}

} // namespace
