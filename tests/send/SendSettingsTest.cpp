// The destinations dialog "送信先設定" through the main window's menu, with the send
// buttons' hints, and the folder chooser "フォルダーを開く" it uses.

#include "MainFormFixture.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "send/PageSender.h"
#include "settings/FolderDialog.h"
#include "settings/PrinterSetForm.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using SendSettingsTest = MainFormFixture;

struct Row {
    QString name, printer, folder;
    bool printerInUse, folderInUse;
};

Row rowOf(const TRegistory& reg, int i) {
    return {reg.SendName[i], reg.Printer[i], reg.Folder[i], reg.PrnUse[i], reg.DirUse[i]};
}

bool operator==(const Row& a, const Row& b) {
    return a.name == b.name && a.printer == b.printer && a.folder == b.folder &&
           a.printerInUse == b.printerInUse && a.folderInUse == b.folderInUse;
}

QStringList hints(const TMainForm& form) {
    QStringList out;
    for (QToolButton* button : form.PageTools.PrintButtons)
        out << button->toolTip();
    return out;
}

// The hints come from the settings file when the window is first shown.
TEST_F(SendSettingsTest, HintsFromTheSettingsAtShow) {
    TRegistory stored;
    stored.setStorePath(settingsFile());
    stored.SendName[0] = QStringLiteral("検査室");
    stored.SendName[7] = QStringLiteral("薬局");
    stored.Save();
    auto form = startForm();
    EXPECT_EQ(
        hints(*form),
        (QStringList{QStringLiteral("検査室"), {}, {}, {}, {}, {}, {}, QStringLiteral("薬局")}));
    EXPECT_EQ(form->PageTools.PrintButtons[0]->accessibleName(), QStringLiteral("送信1"));
}

// Cancel after changing every kind of control leaves the settings and the hints as they were.
TEST_F(SendSettingsTest, CancelChangesNothing) {
    auto form = startForm();
    form->Reg.SendName[2] = QStringLiteral("病棟");
    form->Reg.Printer[2] = QStringLiteral("TovaneWard");
    form->Reg.PrnUse[2] = true;
    form->Sender->ShowSendHints();
    const TRegistory before = form->Reg;
    const QString folder = temp.file(QStringLiteral("dest"));
    QDir().mkpath(folder);

    dialogs.printerAnswers.push_back(QStringLiteral("TovaneLab"));
    dialogs.dialogHandlers.push_back([&](QDialog* dialog) {
        auto* d = static_cast<TPrinterSetForm*>(dialog);
        d->show();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("送信先設定"));
        EXPECT_EQ(d->HintEd[2]->text(), QStringLiteral("病棟"));
        EXPECT_TRUE(d->PrCk[2]->isChecked());
        d->HintEd[2]->setText(QStringLiteral("別の名前"));
        d->PrCk[2]->setChecked(false);
        d->PrnBtn[2]->click();
        EXPECT_EQ(d->PrEdit[2]->text(), QStringLiteral("TovaneLab"));
        d->CancelBtn->click();
        return d->result();
    });
    form->PrinterSetMenu->trigger();

    ASSERT_EQ(dialogs.dialogsRun.size(), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(rowOf(form->Reg, i) == rowOf(before, i)) << i;
    EXPECT_EQ(hints(*form)[2], QStringLiteral("病棟"));
}

// OK stores all 40 values, each row's into its own destination, sets the hints, and the
// values reach the settings file at close.
TEST_F(SendSettingsTest, OkStoresEveryRow) {
    auto form = startForm();
    QList<Row> wanted;
    for (int i = 0; i < 8; ++i) {
        const QString folder = temp.file(QStringLiteral("dest%1").arg(i + 1));
        QDir().mkpath(folder);
        wanted.append({QStringLiteral("送信先%1").arg(i + 1),
                       i % 2 ? QStringLiteral("TovaneWard") : QStringLiteral("TovaneLab"), folder,
                       i % 3 != 0, i % 2 == 0});
        dialogs.printerAnswers.push_back(wanted[i].printer);
    }
    dialogs.dialogHandlers.push_back([&](QDialog* dialog) {
        auto* d = static_cast<TPrinterSetForm*>(dialog);
        d->show();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(d->RowLabel[i]->text(), QStringLiteral("No%1").arg(i + 1));
            EXPECT_EQ(d->HintEd[i]->accessibleName(), d->RowLabel[i]->text());
            d->HintEd[i]->setText(wanted[i].name);
            d->PrCk[i]->setChecked(wanted[i].printerInUse);
            d->PrnBtn[i]->click();
            d->FileCk[i]->setChecked(wanted[i].folderInUse);
            // The folder chooser, answered by a click in its tree and "開く".
            dialogs.dialogHandlers.push_front([&, i](QDialog* chooser) {
                auto* f = static_cast<TFolderDialog*>(chooser);
                f->show();
                f->ShellTreeView1Click(f->FolderIndex(wanted[i].folder));
                f->Button1->click();
                return f->result();
            });
            d->FileBtn[i]->click();
        }
        d->OkBtn->click();
        return d->result();
    });
    form->PrinterSetMenu->trigger();

    ASSERT_EQ(dialogs.printDialogs.size(), 8);
    EXPECT_EQ(dialogs.printDialogs[0], QString()); // opened at the empty field
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(rowOf(form->Reg, i) == wanted[i]) << i;
        names << wanted[i].name;
    }
    EXPECT_EQ(hints(*form), names);

    form->close();
    TRegistory stored;
    stored.setStorePath(settingsFile());
    stored.Load();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(rowOf(stored, i) == wanted[i]) << i;
}

// The printer and folder fields take no typing; their buttons alone change them, and a
// cancelled print dialog or folder chooser leaves them as they were.
TEST_F(SendSettingsTest, PrinterAndFolderOnlyThroughTheirButtons) {
    auto form = startForm();
    form->Reg.Printer[0] = QStringLiteral("TovaneLab");
    form->Reg.Folder[0] = QStringLiteral("/srv/pharmacy");
    dialogs.dialogHandlers.push_back([&](QDialog* dialog) {
        auto* d = static_cast<TPrinterSetForm*>(dialog);
        d->show();
        for (QLineEdit* edit : {d->PrEdit[0], d->FileEdit[0]}) {
            EXPECT_TRUE(edit->isReadOnly());
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("typed"));
        }
        d->PrnBtn[0]->click();  // print dialog cancelled
        d->FileBtn[0]->click(); // folder chooser closed without "開く"
        EXPECT_EQ(d->PrEdit[0]->text(), QStringLiteral("TovaneLab"));
        EXPECT_EQ(d->FileEdit[0]->text(), QStringLiteral("/srv/pharmacy"));
        d->OkBtn->click();
        return d->result();
    });
    form->PrinterSetMenu->trigger();
    EXPECT_EQ(dialogs.printDialogs, QStringList{QStringLiteral("TovaneLab")});
    EXPECT_EQ(form->Reg.Printer[0], QStringLiteral("TovaneLab"));
    EXPECT_EQ(form->Reg.Folder[0], QStringLiteral("/srv/pharmacy"));
}

// The folder chooser: a click (left or right) in the tree fills the field; "開く" takes only
// a folder that exists, else the status bar says so and the dialog stays open.
TEST_F(SendSettingsTest, FolderChooser) {
    TFolderDialog chooser;
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("フォルダーを開く"));
    EXPECT_EQ(chooser.Edit1->accessibleName(), QStringLiteral("フォルダー名"));
    const QString refusal = QStringLiteral("指定のフォルダーが見つかりません。");

    // Nothing clicked yet: the path is empty.
    chooser.Button1->click();
    EXPECT_EQ(chooser.StatusPanel->text(), refusal);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(chooser.StatusPanel)->text(QAccessible::Description),
        refusal);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_TRUE(chooser.Result().isEmpty());

    const QString folder = temp.file(QStringLiteral("薬局/受付"));
    QDir().mkpath(folder);
    chooser.RevealFolder(folder);
    QTreeView* tree = chooser.ShellTreeView1;
    const QModelIndex index = chooser.FolderIndex(folder);
    ASSERT_TRUE(index.isValid());
    QTest::qWait(50);
    const QRect row = tree->visualRect(index);
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, row.center());
    EXPECT_EQ(chooser.Edit1->text(), folder);

    // Removed after it was clicked: refused the same way.
    QDir(temp.file(QStringLiteral("薬局"))).removeRecursively();
    chooser.Button1->click();
    EXPECT_EQ(chooser.StatusPanel->text(), refusal);
    EXPECT_TRUE(chooser.isVisible());

    QDir().mkpath(folder);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    chooser.Button1->click();
    EXPECT_TRUE(chooser.StatusPanel->text().isEmpty());
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), int(QDialog::Accepted));
    EXPECT_EQ(chooser.Result(), folder);

    // Shown again, the result starts empty.
    chooser.show();
    EXPECT_TRUE(chooser.Result().isEmpty());
}

} // namespace
