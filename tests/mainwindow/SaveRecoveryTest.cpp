// A save killed right after its chart file took its place, before the index row was written:
// the next start finishes it from the save journal, for a new volume and for an overwrite.
// The save runs in a child process (this test program again) that a test switch kills at
// that step.

#include "SaveFixture.h"
#include "patient/PatientTab.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class SaveRecovery : public SaveFixture {};

// The child: saves in the parent's workspace and is killed by the switch.
TEST_F(SaveRecovery, ChildSavesUntilKilled) {
    const QString dir = qEnvironmentVariable("TOVANE_SAVE_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "the child process of the recovery tests";
    workspace = Workspace{dir + QStringLiteral("/program")};
    auto form = startSaveForm();
    form->Reg.Target = dir + QStringLiteral("/charts/");
    const QString volume = qEnvironmentVariable("TOVANE_SAVE_CHILD_VOLUME");
    if (volume.isEmpty()) {
        holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
        confirmPatient(*form, QStringLiteral("7"));
    } else {
        confirmPatient(*form, QStringLiteral("42"));
        selectVolume(*form, volume);
    }
    form->PatientTab->PName->setText(QStringLiteral("山田 花子"));
    form->SaveButton->click();
    ADD_FAILURE() << "the save went through: " << dialogs.texts().join(" | ").toStdString();
}

TEST_F(SaveRecovery, AKillAfterTheFileIsPlacedIsFinishedAtTheNextStart) {
    const QByteArray before = "2011/05/06 9:03:07";
    const QByteArray saved = "2026/12/11 9:03:07";
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "上書" : "保存");
        const int patientNo = overwrite ? 42 : 7;
        const int volumeNo = overwrite ? 1 : 0;
        const QString path = savedPath(patientNo, volumeNo);
        QByteArray oldFile;
        if (overwrite)
            oldFile = readFile(storeVolume(42, 1, {{Qt::green, QString(), QString()}}));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOVANE_TEST_KILL_AFTER_PLACE"), QStringLiteral("1"));
        env.insert(QStringLiteral("TOVANE_SAVE_CHILD_DIR"), temp.path());
        env.insert(QStringLiteral("TOVANE_SAVE_CHILD_VOLUME"),
                   overwrite ? QString::number(volumeNo) : QString());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SaveRecovery.ChildSavesUntilKilled")});
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        // Killed between the file and its row.
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_NE(readFile(path), oldFile);
        if (overwrite)
            EXPECT_EQ(rawRows(patientNo, volumeNo).value(0).value("TOVANEDATE"), before);
        else
            EXPECT_TRUE(rawRows(patientNo, volumeNo).isEmpty());

        auto form = startSaveForm();
        EXPECT_TRUE(
            errorMessages(*form).contains(QStringLiteral("* Save completed at start : ") + path))
            << errorMessages(*form).join(" | ").toStdString();
        const auto rows = rawRows(patientNo, volumeNo);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value("TOVANEDATE"), saved);
        EXPECT_EQ(rows[0].value("KEY1"), toCp932(QStringLiteral("山田 花子")));
        EXPECT_EQ(rows[0].value("FILENAME"), toCp932(volumeFileName(patientNo, volumeNo)));
        EXPECT_FALSE(QFile::exists(workspace.databaseDir() + QStringLiteral("/SaveJournal.json")));

        // The volume is filed: "確認" offers it for overwriting.
        confirmPatient(*form, QString::number(patientNo));
        selectVolume(*form, QString::number(volumeNo));
        EXPECT_EQ(form->FilingState, TFilingState::Overwrite);
        form.reset();
        for (const QString& name : QDir(workspace.scannerDir()).entryList(QDir::Files))
            QFile::remove(workspace.scannerDir() + QLatin1Char('/') + name);
    }
}

} // namespace
