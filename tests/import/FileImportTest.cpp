// "ファイルインポート": the dialog TFileImportForm that picks a volume of the chart store, and the
// import of the chosen volume, which stays where it is.

#include "ImportFixture.h"
#include "import/ChartImport.h"
#include "import/FileImportForm.h"
#include "pages/PageList.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Tests the chart store import dialog and the menu path that runs it, using volumes that
// storeVolume writes into the ImportFixture workspace. The helpers drive the dialog as a user
// would: prepared points the window's own dialog at the chart base folder with SetRoot, search
// types a patient number and clicks SrchButton, clickFile selects one listed name, and listed
// reads back the list. The first two tests call the dialog directly. The last two trigger
// FileImportMenu, where each shown dialog goes to the next function in dialogs.dialogHandlers, and
// that function's return value is the dialog's result.
class FileImport : public ImportFixture {
protected:
    // The dialog of a started window, prepared for one run on the chart base folder.
    TFileImportForm& prepared(TMainForm& form) {
        // The dialog belongs to the window's ChartImport and is reused from run to run, so the
        // tests reach it through the form; SetRoot comes first because it empties the fields, the
        // list and the result, as the end of the first test checks.
        TFileImportForm& dialog = *form.ChartImport->FileImportForm;
        dialog.SetRoot(form.Reg.Target);
        return dialog;
    }

    static QStringList listed(const TFileImportForm& dialog) {
        QStringList names;
        // Captions are read in list order, so comparing with a QStringList also checks the order
        // and that no extra entry is listed.
        for (int i = 0; i < dialog.FileListBox1->count(); ++i)
            names << dialog.FileListBox1->item(i)->text();
        return names;
    }

    static void search(TFileImportForm& dialog, const QString& number) {
        // Setting the text alone checks nothing; the click starts the check, and a refusal appears
        // in IdMessage instead of a message box.
        dialog.IDEdit->setText(number);
        dialog.SrchButton->click();
    }

    static void clickFile(TFileImportForm& dialog, const QString& name) {
        const QList<QListWidgetItem*> items =
            dialog.FileListBox1->findItems(name, Qt::MatchExactly);
        // An ASSERT in a void helper returns only from the helper. Requiring exactly one match
        // keeps a duplicate caption from making the click ambiguous.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // setCurrentItem does not emit itemClicked, so the signal is emitted by hand; the current
        // item is set first so both agree on the chosen row.
        dialog.FileListBox1->setCurrentItem(items.front());
        emit dialog.FileListBox1->itemClicked(items.front());
    }
};

TEST_F(FileImport, TheSearchListsThePatientsFolderAndAClickChoosesAFile) {
    const QString volume = cleanPath(storeVolume(42, 1, {{Qt::red, QString(), QString()}}));
    // A loose PDF and a text file in the base folder: the first listing shows only loose.pdf, so
    // only PDFs are listed, and the volume is not in the base folder.
    writeFile(target() + QStringLiteral("loose.pdf"), "x");
    writeFile(target() + QStringLiteral("notes.txt"), "x");
    auto form = startSaveForm();
    TFileImportForm& dialog = prepared(*form);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ファイルインポート"));
    EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("loose.pdf")});
    EXPECT_EQ(dialog.IDEdit->accessibleName(), QStringLiteral("患者番号"));
    EXPECT_EQ(dialog.ImportEdit->accessibleName(), QStringLiteral("ファイル"));
    EXPECT_TRUE(dialog.ImportEdit->isReadOnly());

    // Full-width digits are accepted here, whereas PatientNumberOfFile refuses them in send file
    // names.
    search(dialog, QStringLiteral("４２")); // as a Japanese input method types it
    EXPECT_TRUE(dialog.IdMessage->text().isEmpty());
    // A search moves the list to the folder of the patient's volumes, and only the volume is
    // listed there.
    EXPECT_EQ(cleanPath(dialog.ShownFolder()), cleanPath(QFileInfo(volume).absolutePath()));
    EXPECT_EQ(listed(dialog), QStringList{QFileInfo(volume).fileName()});
    clickFile(dialog, QFileInfo(volume).fileName());
    // ImportEdit holds the full path of the clicked file, while the list shows only its name.
    EXPECT_EQ(cleanPath(dialog.ImportEdit->text()), volume);

    dialog.ImportButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(cleanPath(dialog.FileName()), volume);

    // The next run starts empty, on the base folder.
    dialog.SetRoot(form->Reg.Target);
    EXPECT_TRUE(dialog.IDEdit->text().isEmpty());
    EXPECT_TRUE(dialog.ImportEdit->text().isEmpty());
    EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("loose.pdf")});
    // The result is back to Rejected, so an Accepted left from the previous run cannot pass for a
    // new choice.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(FileImport, EachRefusalSaysWhyAndKeepsTheDialogOpen) {
    const QString volume = cleanPath(storeVolume(42, 1, {{Qt::red, QString(), QString()}}));
    auto form = startSaveForm();
    TFileImportForm& dialog = prepared(*form);

    // An empty number and a number with a letter each get their own message, and the dialog stays
    // open.
    search(dialog, QString());
    EXPECT_EQ(dialog.IdMessage->text(), QStringLiteral("患者番号を記入して下さい。"));
    search(dialog, QStringLiteral("4x2"));
    EXPECT_EQ(dialog.IdMessage->text(), QStringLiteral("数値エラーです。"));
    // The accessible name follows the message text.
    EXPECT_EQ(dialog.IdMessage->accessibleName(), dialog.IdMessage->text());

    // Import with no file chosen is refused in FileMessage, and the result stays Rejected.
    dialog.ImportButton->click();
    EXPECT_EQ(dialog.FileMessage->text(), QStringLiteral("ファイルを選択して下さい。"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // A file removed after it was listed.
    search(dialog, QStringLiteral("42"));
    EXPECT_TRUE(dialog.IdMessage->text().isEmpty());
    clickFile(dialog, QFileInfo(volume).fileName());
    EXPECT_TRUE(dialog.FileMessage->text().isEmpty());
    // Deleting the file after it was clicked shows that Import checks the file again, not only
    // when listing it.
    ASSERT_TRUE(QFile::remove(volume));
    dialog.ImportButton->click();
    EXPECT_EQ(dialog.FileMessage->text(), QStringLiteral("ファイルを取得できません。"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(FileImport, AChosenVolumeIsReadAndLeftInPlaceWhateverThePatient) {
    const QString volume = cleanPath(storeVolume(
        42, 1,
        {{Qt::red, QStringLiteral("note\r\n"), QStringLiteral("初診")}, {Qt::blue, {}, {}}}));
    // The pages are read before the import so that expectPagesOf can compare image bytes, notes
    // and bookmarks afterwards.
    const QList<ChartPdfPage> stored = readChartPdfPages(volume);
    auto form = startSaveForm();
    // Patient 12 is confirmed while the volume belongs to 42; unlike the Import folder path,
    // nothing compares the two numbers here.
    confirmPatient(*form, QStringLiteral("12"));
    dialogs.dialogHandlers.push_back([&](QDialog* shown) {
        auto& dialog = *static_cast<TFileImportForm*>(shown);
        // The handler runs while FileImportMenu shows the dialog; an empty IDEdit shows that the
        // confirmed 12 is not filled in.
        EXPECT_TRUE(dialog.IDEdit->text().isEmpty());
        search(dialog, QStringLiteral("42"));
        clickFile(dialog, QFileInfo(volume).fileName());
        dialog.ImportButton->click();
        return dialog.result();
    });
    form->FileImportMenu->trigger();

    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    expectPagesOf(*form, stored);
    // The volume stays in the store, nothing goes to the trash, and the window's patient is still
    // 12.
    EXPECT_TRUE(QFile::exists(volume));
    EXPECT_TRUE(trashedFiles().isEmpty());
    EXPECT_EQ(form->PatientNo, 12);
    EXPECT_TRUE(form->Pages->PageDeleteMenu->isEnabled());
    EXPECT_TRUE(form->PidBtn->isEnabled());
}

TEST_F(FileImport, ACancelledDialogReadsNothingAndAReaderErrorIsShown) {
    writeFile(target() + QStringLiteral("broken.pdf"), "not a pdf");
    auto form = startSaveForm();
    form->FileImportMenu->trigger(); // no handler: the dialog is closed without a choice
    // Exactly one dialog ran, and it produced no box and no pages.
    EXPECT_EQ(dialogs.dialogsRun.size(), 1);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());

    dialogs.dialogHandlers.push_back([&](QDialog* shown) {
        auto& dialog = *static_cast<TFileImportForm*>(shown);
        // The second run clicks broken.pdf straight from the base folder listing, without a
        // search.
        clickFile(dialog, QStringLiteral("broken.pdf"));
        dialog.ImportButton->click();
        return dialog.result();
    });
    form->FileImportMenu->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    // Only a non-empty error text is required; the reader's wording is not fixed here.
    EXPECT_FALSE(dialogs.last().text.isEmpty());
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    // The broken file stays, and PidBtn is enabled again, so the window did not stay busy.
    EXPECT_TRUE(QFile::exists(target() + QStringLiteral("broken.pdf")));
    EXPECT_TRUE(form->PidBtn->isEnabled());
}

} // namespace
