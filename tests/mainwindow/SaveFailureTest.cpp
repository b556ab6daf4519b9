// Saves that fail: each shows its one box, error log line and status text, keeps the working
// pages, and never loses or half-writes a chart file; the folder failure shows only its own
// warning dialog.

#include "SaveFixture.h"
#include "mainwindow/NotMakeFolderDialog.h"
#include "pages/PageList.h"
#include "patient/PatientTab.h"
#include "support/PageListTestFiles.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// Declared ahead so that the `arrange` member of SaveFailureCase can take the fixture by reference
// before the fixture, which derives from WithParamInterface<SaveFailureCase>, is defined.
class SaveFailure;

// One row of the parameterized suites NewSaveFailure and OverwriteFailure: `arrange` breaks
// something just before "保存", and expectFailure then checks the box, the log line and the status
// against the remaining fields.
struct SaveFailureCase {
    const char* name;
    // Runs after the volume is ready to be saved; `path` is its native path.
    std::function<void(SaveFailure&, TMainForm&, const QString& path)> arrange;
    // The text of the only message box the failed save may show.
    QString box;
    QString log; // "%1" stands for the native path
    // Expected text of status panel 1 after the failure.
    QString status;
    bool done; // "印刷" and "消去" enabled, "保存" disabled afterwards; a file not made can be
               // saved again
};

// Googletest calls this to print a parameter in failure output, so a failing case is shown by its
// name rather than as raw struct bytes.
void PrintTo(const SaveFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Makes the protected execIndex public, because the `arrange` lambdas receive a SaveFailure& and
// call it from outside the class.
class SaveFailure : public SaveFixture, public ::testing::WithParamInterface<SaveFailureCase> {
public:
    using SaveFixture::execIndex;
    // Path of a file in the scanner folder, e.g. "p1.jpg" gives scannerDir() + "/p1.jpg";
    // NoPageImageLeft removes the held page's image through it.
    QString scannerFile(const QString& name) const {
        return workspace.scannerDir() + QLatin1Char('/') + name;
    }
};

// Plain fixture for the one-off failure flows that need no parameter.
class SaveFlow : public SaveFixture {};

// Clicks "保存" under a file-size limit, so that writing a file beyond `bytes` fails as on a
// full disk.
void clickWithFileSizeLimit(QPushButton* button, rlim_t bytes) {
    // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with it
    // ignored the write fails with EFBIG instead, which the save reports as "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    // The old limits are read so that they can be restored right after the click.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Only the soft limit is lowered; the hard limit stays, so restoring the old soft limit
    // afterwards is allowed.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    // The click runs the save synchronously, so every write of the save happens under the limit,
    // and the restore on the next line frees the rest of the test.
    button->click();
    setrlimit(RLIMIT_FSIZE, &old);
}

// Shared checks for one failure case; `done` decides the buttons: "保存" enabled exactly when `done`
// is false, "印刷" and "消去" enabled exactly when it is true.
void expectFailure(const ScriptedDialogs& dialogs, TMainForm& form, const SaveFailureCase& c,
                   const QString& path) {
    // ASSERT here returns only from this helper, skipping the checks on a box that was never
    // shown.
    ASSERT_EQ(dialogs.texts(), QStringList{c.box});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Ok));
    // The placeholder is filled with the native path, e.g. "*** %1 Create Error" becomes "*** " +
    // path + " Create Error".
    EXPECT_EQ(errorMessages(form), QStringList{QString(c.log).replace(QStringLiteral("%1"), path)});
    EXPECT_EQ(form.StatusText(1), c.status);
    EXPECT_EQ(form.SaveButton->isEnabled(), !c.done);
    EXPECT_EQ(form.PrintBtn->isEnabled(), c.done);
    EXPECT_EQ(form.EraseBtn->isEnabled(), c.done);
    EXPECT_EQ(form.LastPatientNo, 0);
    EXPECT_FALSE(form.Pages->WorkingPages.isEmpty()) << "the pages are kept";
}

// Cases for a volume never saved: patient 7, volume 0, in state New after "確認".
class NewSaveFailure : public SaveFailure {};

TEST_P(NewSaveFailure, ShowsItsMessageAndKeepsThePages) {
    const SaveFailureCase& c = GetParam();
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("7"));
    ASSERT_EQ(form->FilingState, TFilingState::New);
    const QString path = savedPath(7, 0);
    c.arrange(*this, *form, path);
    // Prior bytes are kept only when some file already sits at the path (FileWithoutRow writes
    // one); an empty array means nothing to compare.
    const QByteArray before = QFile::exists(path) ? readFile(path) : QByteArray();

    form->SaveButton->click();
    expectFailure(dialogs, *form, c, path);
    // A failed new save leaves no index row for 7/0.
    EXPECT_TRUE(rawRows(7, 0).isEmpty());
    if (!before.isEmpty()) {
        EXPECT_EQ(readFile(path), before) << "the file that was there is untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewSaveFailure,
    ::testing::Values(
        SaveFailureCase{"FileWithoutRow",
                        [](SaveFailure&, TMainForm&, const QString& path) {
                            // The patient's folder is made first so that the stray chart file can
                            // be written into it.
                            QDir().mkpath(QFileInfo(path).path());
                            writeFile(path, "an earlier file without its row");
                        },
                        "システムエラーです。\n管理者へ連絡して下さい。",
                        "*** %1 System:File is not registed in Database but Existed ,so "
                        "OverWrite raising)",
                        "書き込みに失敗しました。", true},
        SaveFailureCase{"NoPageImageLeft",
                        [](SaveFailure& f, TMainForm&, const QString&) {
                            // With the held page's image gone, the PDF has nothing to be built
                            // from.
                            QFile::remove(f.scannerFile(QStringLiteral("p1.jpg")));
                        },
                        "PDFを作成できませんでした。", "*** %1 Create Error",
                        "作成に失敗しました。", false},
        SaveFailureCase{"IndexInsertFails",
                        [](SaveFailure& f, TMainForm&, const QString&) {
                            // A SQLite trigger makes every insert into PDF_PATH abort, so the
                            // index write fails while the file steps can succeed.
                            f.execIndex("create trigger refuse before insert on PDF_PATH begin "
                                        "select raise(abort, 'refused'); end");
                        },
                        "データベースエラー\n書き込みに失敗しました。",
                        "*** DataBase Write Error : New",
                        "データベースへの書き込みに失敗しました。", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SaveFlow, AnIndexFailureBeforeTheFileIsPlacedLeavesNoFileAndTheStateIdle) {
    auto form = startSaveForm();
    holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("8"));
    // The trigger goes in after "確認", so only the save's own insert is refused.
    execIndex("create trigger refuse before insert on PDF_PATH begin select raise(abort, 'x'); "
              "end");
    form->SaveButton->click();
    const QString path = savedPath(8, 0);
    // The row goes in before the file takes its name: neither is there, nor a temporary file.
    EXPECT_FALSE(QFile::exists(path));
    // QDir::Hidden also lists dot-named files, so a hidden temporary file would show up here too.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(form->FilingState, TFilingState::Idle);
    EXPECT_EQ(activityLines(*form), QStringList());

    // Once the index takes rows again, the chart is saved after "確認".
    execIndex("drop trigger refuse");
    // The failure left the state Idle, so "確認" is needed again before the save can run as New.
    confirmPatient(*form, QStringLiteral("8"));
    dialogs.boxes.clear();
    form->SaveButton->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(rawRows(8, 0).size(), 1);
}

TEST_F(SaveFlow, AChartFolderThatCannotBeMadeShowsOnlyTheFolderWarning) {
    auto form = startSaveForm();
    // A regular file where the chart base folder should be: no folder can be made below it.
    writeFile(temp.file(QStringLiteral("blocked")), "not a folder");
    // Target ends in '/', and the patient folder is built below the regular file "blocked", where
    // making a folder fails.
    form->Reg.Target = temp.file(QStringLiteral("blocked")) + QLatin1Char('/');
    holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("9"));

    QString caption, folder, lines, button;
    // Each dialog is offered to this handler; anything other than the folder warning is rejected
    // so the test does not hang on it.
    dialogs.dialogHandlers.push_back([&](QDialog* dialog) {
        auto* box = qobject_cast<TNotMakeFolder*>(dialog);
        if (!box)
            return int(QDialog::Rejected);
        caption = box->windowTitle();
        // With no close, minimise, maximise or system-menu button, "了解" is the only way out of the
        // warning.
        EXPECT_FALSE(box->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                           Qt::WindowSystemMenuHint));
        folder = box->FolderLabel->text();
        lines = box->MessageLabel->text();
        button = box->OkButton->text();
        box->OkButton->click();
        // Returning the dialog's result after the click stands for what exec would have returned.
        return box->result();
    });
    form->SaveButton->click();

    // The warning dialog is the only thing shown: no message box is raised beside it.
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(caption, QStringLiteral("警告"));
    // Target's trailing '/' can meet a leading one of the patient folder; the label is expected
    // with a single separator.
    EXPECT_EQ(folder, toNativePath(form->Reg.Target + patientFolder(9)).replace("//", "/"));
    EXPECT_EQ(lines,
              QStringLiteral("ファイルまたはフォルダーを作成できません。　\n"
                             "Diskの容量不足または書き込み不可のデバイスの可能性があります。\n"
                             "又は、使用中の可能性があります。"));
    EXPECT_EQ(button, QStringLiteral("了解"));
    EXPECT_TRUE(errorMessages(*form).isEmpty());
    // The state stays New and the page stays, so the same chart can be saved once the folder can
    // be made.
    EXPECT_EQ(form->FilingState, TFilingState::New);
    EXPECT_EQ(form->Pages->WorkingPages.count(), 1);
}

// The chart base folder on a small file system of its own: full, then read-only. The box
// names the reason, the log the system's text, and once the cause is gone the same chart is
// saved with the same button.
TEST_F(SaveFlow, AFullOrReadOnlyDiskNamesTheReasonAndTheSameChartIsSavedOnceMended) {
    // The tmpfs is mounted over the chart base folder, so every chart written by the form lands on
    // a 1 MiB file system.
    const QString mountPoint = QDir(target()).absolutePath();
    if (QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=1m", "tmpfs", mountPoint}) != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root and a system that allows it";
    // The destructor runs on every way out of the test, ASSERT returns included; "-l" detaches the
    // mount even while files on it are open.
    struct Unmount {
        QString point;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), point}); }
    } unmount{mountPoint};

    const struct {
        int patientNo;
        QStringList breakIt, mendIt; // mount options; empty: fill the disk, then free it
        QString reason, systemText;
    } cases[] = {
        {7, {}, {}, "ディスクの空き容量が不足しています。", "No space left on device"},
        {8,
         {"-o", "remount,ro", mountPoint},
         {"-o", "remount,rw", mountPoint},
         "書き込みが許可されていません。",
         "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patientNo);
        auto form = startSaveForm();
        holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
        confirmPatient(*form, QString::number(c.patientNo));
        const QString path = savedPath(c.patientNo, 0);
        // The patient folder is made before the disk is broken, so the failure comes from writing
        // the file and not from the folder warning of the test above.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        const QString filler = mountPoint + QStringLiteral("/filler");
        if (c.breakIt.isEmpty()) {
            QFile fill(filler); // twice the disk: stops where the disk is full
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
            // 2 << 20 is 2 MiB, twice the 1 MiB disk, so the write stops once the disk is full.
            fill.write(QByteArray(2 << 20, 'x'));
            fill.close();
            // Checks that the filler's size is a whole number of 4096-byte blocks.
            ASSERT_EQ(QFile(filler).size() % 4096, 0);
        } else
            ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), c.breakIt), 0);

        dialogs.boxes.clear();
        form->SaveButton->click();
        // The box is the plain create-error text plus one line with the reason.
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("PDFを作成できませんでした。\n") + c.reason});
        EXPECT_EQ(errorMessages(*form),
                  QStringList{QStringLiteral("*** ") + path + " Create Error : " + c.systemText});
        EXPECT_EQ(form->StatusText(1), QStringLiteral("作成に失敗しました。"));
        // Neither the chart nor any temporary file is left on the broken disk.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(form->FilingState, TFilingState::New);
        EXPECT_TRUE(form->SaveButton->isEnabled());
        EXPECT_FALSE(form->PrintBtn->isEnabled());

        // Mending is the reverse of breaking: the filler is deleted, or the file system is
        // remounted read-write.
        if (c.mendIt.isEmpty())
            QFile::remove(filler);
        else
            ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), c.mendIt), 0);
        dialogs.boxes.clear();
        // The same form and the same button, with no new "確認", now save the chart and add its one
        // index row.
        form->SaveButton->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(rawRows(c.patientNo, 0).size(), 1);
    }
}

TEST_F(SaveFlow, KeyWordUseWithAnEmptyNameRefusesTheSave) {
    auto form = startSaveForm();
    // With KeyWordUse on, a kana given without a name makes the save refuse its input.
    form->Reg.KeyWordUse = true;
    holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
    confirmPatient(*form, QStringLiteral("10"));
    form->PatientTab->PKana->setText(QStringLiteral("カナ"));
    form->SaveButton->click();

    ASSERT_EQ(dialogs.texts(),
              QStringList{QStringLiteral(
                  "データエラー\n修正してください。\n修正項目は、画面の下に表示しています。")});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Ok));
    EXPECT_EQ(form->StatusText(0), QStringLiteral("患者基本情報"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("患者氏名エラー"));
    EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("* Input Data Error")});
    EXPECT_FALSE(QFile::exists(savedPath(10, 0)));
    EXPECT_TRUE(rawRows(10, 0).isEmpty());
    EXPECT_EQ(form->FilingState, TFilingState::New);
    EXPECT_TRUE(form->SaveButton->isEnabled());
    // Unlike the failures checked by expectFailure, this refusal leaves LastPatientNo at the
    // number accepted.
    EXPECT_EQ(form->LastPatientNo, 10);
    // The field refused is in view and has the focus: the name, then 男 of the sex choice.
    EXPECT_EQ(form->PageControl->currentWidget(), form->KanjaKihon);
    EXPECT_EQ(form->focusWidget(), form->PatientTab->PName);
    form->PatientTab->PName->setText(QStringLiteral("山田"));
    // The second try starts from another tab, so moving back to KanjaKihon is the refusal's own
    // doing.
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    form->SaveButton->click();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("性別エラー"));
    EXPECT_EQ(form->PageControl->currentWidget(), form->KanjaKihon);
    EXPECT_EQ(form->focusWidget(), form->PatientTab->PsexMale);
}

class OverwriteFailure : public SaveFailure {};

// Patient 42's volume 1 is stored and selected, and an extra page is held so that the overwrite
// has something new to write.
TEST_P(OverwriteFailure, KeepsThePreviousFileByteForByte) {
    const SaveFailureCase& c = GetParam();
    const QString path =
        cleanPath(storeVolume(42, 1, {{Qt::green, QString(), QStringLiteral("初診")}}));
    const QByteArray before = readFile(path);
    auto form = startSaveForm();
    confirmPatient(*form, QStringLiteral("42"));
    selectVolume(*form, QStringLiteral("1"));
    ASSERT_EQ(form->FilingState, TFilingState::Overwrite);
    ASSERT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    holdPage(*form, QStringLiteral("extra.jpg"), Qt::red);
    c.arrange(*this, *form, path);

    // WriteFails has no `arrange`; its failure comes from the 2048-byte file size limit on the
    // click.
    if (QString(c.name) == QLatin1String("WriteFails"))
        clickWithFileSizeLimit(form->SaveButton, 2048);
    else
        form->SaveButton->click();
    expectFailure(dialogs, *form, c, path);
    // FileMissing removed the file, so the bytes are compared only when it is still there.
    if (QFile::exists(path)) {
        EXPECT_EQ(readFile(path), before);
    }
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(),
              QFile::exists(path) ? 1 : 0);
    // The index row keeps the date it was stored with.
    EXPECT_EQ(rawRows(42, 1).value(0).value("TOVANEDATE"), QByteArray("2011/05/06 9:03:07"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverwriteFailure,
    ::testing::Values(
        SaveFailureCase{"FileMissing",
                        [](SaveFailure&, TMainForm&, const QString& path) { QFile::remove(path); },
                        "元のPDF Fileが見つかりません。", "*** %1 System:File is not existing",
                        "探索に失敗しました。", true},
        SaveFailureCase{"FileReadOnly",
                        [](SaveFailure&, TMainForm&, const QString& path) {
                            QFile::setPermissions(path,
                                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup);
                        },
                        "書き込みエラーです。\n媒体を確認してください。",
                        "*** %1 System:File is not inhibit", "更新に失敗しました。", true},
        SaveFailureCase{"WriteFails", [](SaveFailure&, TMainForm&, const QString&) {},
                        "PDFを作成できませんでした。", "*** %1 Create Error : File too large",
                        "作成に失敗しました。", false}),
    [](const auto& row) { return std::string(row.param.name); });

// The overwrite's index update is refused by a trigger; the log names it "Add".
TEST_F(SaveFlow, AnIndexFailureOfAnOverwriteIsNotDone) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"update refused",
         "create trigger refuse before update on PDF_PATH begin select raise(abort, 'x'); end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeVolume(42, 1, {{Qt::green, QString(), QString()}});
        auto form = startSaveForm();
        confirmPatient(*form, QStringLiteral("42"));
        selectVolume(*form, QStringLiteral("1"));
        ASSERT_EQ(form->FilingState, TFilingState::Overwrite);
        dialogs.boxes.clear();
        execIndex(c.sql);
        form->SaveButton->click();
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("データベースエラー\n書き込みに失敗しました。")});
        EXPECT_EQ(errorMessages(*form),
                  QStringList{QStringLiteral("*** DataBase Write Error : Add")});
        // After the refused update the state is Idle; "保存" stays enabled while "印刷" and "消去" are
        // disabled.
        EXPECT_EQ(form->FilingState, TFilingState::Idle);
        EXPECT_TRUE(form->SaveButton->isEnabled());
        EXPECT_FALSE(form->PrintBtn->isEnabled());
        EXPECT_FALSE(form->EraseBtn->isEnabled());
        EXPECT_NE(rawRows(42, 1).value(0).value("TOVANEDATE"), QByteArray("2026/12/11 9:03:07"));
        // The form is destroyed before the index is emptied, so the next case starts from an empty
        // PDF_PATH.
        form.reset();
        execIndex("drop trigger if exists refuse; delete from PDF_PATH");
        // The pages the run leaves behind would go to the trash, with a line of their own.
        for (const QString& name : QDir(workspace.scannerDir()).entryList(QDir::Files))
            QFile::remove(workspace.scannerDir() + QLatin1Char('/') + name);
    }
}

// Another change to the index between the selection and "保存" (the row deleted, or one of its keys
// changed) makes the overwrite a conflict.
TEST_F(SaveFlow, AnOverwriteOfAVolumeChangedOrErasedSinceItWasSelectedIsAConflict) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"row deleted since the selection", "delete from PDF_PATH"},
        {"row changed since the selection", "update PDF_PATH set KEY1 = 'other desk'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = cleanPath(storeVolume(42, 1, {{Qt::green, QString(), QString()}}));
        const QByteArray before = readFile(path);
        auto form = startSaveForm();
        confirmPatient(*form, QStringLiteral("42"));
        selectVolume(*form, QStringLiteral("1"));
        ASSERT_EQ(form->FilingState, TFilingState::Overwrite);
        dialogs.boxes.clear();
        // The change goes in after the selection, so the form still holds the row as it was read.
        execIndex(c.sql);
        form->SaveButton->click();
        const QString box =
            QStringLiteral("他の端末でカルテが更新されました。選択し直してください。");
        EXPECT_EQ(dialogs.texts(), QStringList{box});
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
        // The conflict line names the patient and the volume, here "42 1".
        EXPECT_EQ(errorMessages(*form), QStringList{QStringLiteral("* Volume Conflict : 42 1")});
        EXPECT_EQ(form->StatusText(1), box);
        EXPECT_EQ(readFile(path), before);
        // The stored chart is untouched and alone in its folder: no temporary file is left beside
        // it.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
        EXPECT_FALSE(form->SaveButton->isEnabled());
        EXPECT_FALSE(form->PrintBtn->isEnabled());
        EXPECT_FALSE(form->EraseBtn->isEnabled());
        EXPECT_FALSE(form->Pages->WorkingPages.isEmpty()) << "the pages stay listed";
        // Same cleanup as the case loop above, so each case stores its volume into an empty index.
        form.reset();
        execIndex("delete from PDF_PATH");
        for (const QString& name : QDir(workspace.scannerDir()).entryList(QDir::Files))
            QFile::remove(workspace.scannerDir() + QLatin1Char('/') + name);
    }
}

} // namespace
