/*
 * Builds the modal destination dialog as a grid of Rows rows. Each row holds a label, a name edit,
 * a printer check box with a read-only printer field and a 選択 button, and a folder check box with
 * a read-only folder field and a 選択 button. The controls start empty: Fill copies the five per-row
 * settings arrays into them, and Store copies them back. Each row's buttons call PrnBtnClick or
 * FileBtnClick with that row's index. These open the printer chooser through the shared Dialogs
 * object, or run the one TFolderDialog the form owns.
 */
#include "settings/PrinterSetForm.h"

#include "core/Registory.h"
#include "platform/Dialogs.h"
#include "settings/FolderDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An edit field named for screen readers by the text beside it.
QLineEdit* field(QWidget* parent, const QString& name, const QString& accessible) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The caption passed in is what assistive tools announce, while the object name stays a
    // numbered identifier such as HintEd3.
    edit->setAccessibleName(accessible);
    return edit;
}

// Buttons and check boxes are named by their captions, which screen readers read as they are.
template <class Control> Control* named(Control* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

} // namespace

TPrinterSetForm::TPrinterSetForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrinterSetForm"));
    setWindowTitle(QStringLiteral("送信先設定"));
    setModal(true);
    // One folder chooser serves every row; FileBtnClick reads its Result after each run, whichever
    // row asked.
    FolderDialog = new TFolderDialog(this);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const QString printerCaption = QStringLiteral("印刷先プリンタ");
    const QString folderCaption = QStringLiteral("転送先フォルダー");
    const QString chooseCaption = QStringLiteral("選択");
    // Suffixes are 1-based: i = 0 gives the label "No1" and the object names HintEd1, PrCk1,
    // PrEdit1 and so on up to FileBtn1.
    for (int i = 0; i < Rows; ++i) {
        const QString n = QString::number(i + 1);
        const QString label = QStringLiteral("No") + n;
        RowLabel[i] = new QLabel(label, this);
        HintEd[i] = field(this, QStringLiteral("HintEd") + n, label);
        // Ties the row label to the name edit it captions.
        RowLabel[i]->setBuddy(HintEd[i]);
        PrCk[i] = named(new QCheckBox(printerCaption, this), QStringLiteral("PrCk") + n);
        // Every row repeats the same caption, so the row label is appended; row 2 is read as
        // "印刷先プリンタ No3".
        PrEdit[i] = field(this, QStringLiteral("PrEdit") + n, printerCaption + u' ' + label);
        PrnBtn[i] = named(new QPushButton(chooseCaption, this), QStringLiteral("PrnBtn") + n);
        FileCk[i] = named(new QCheckBox(folderCaption, this), QStringLiteral("FileCk") + n);
        FileEdit[i] = field(this, QStringLiteral("FileEdit") + n, folderCaption + u' ' + label);
        FileBtn[i] = named(new QPushButton(chooseCaption, this), QStringLiteral("FileBtn") + n);
        // Printer and folder change only through their buttons, so a stored printer is one
        // that was installed when it was chosen.
        for (QLineEdit* edit : {PrEdit[i], FileEdit[i]}) {
            edit->setReadOnly(true);
            edit->setMinimumWidth(200);
        }
        HintEd[i]->setMinimumWidth(140);
        // With autoDefault off, Enter typed in an edit does not press a row's 選択 button and open a
        // chooser.
        PrnBtn[i]->setAutoDefault(false);
        FileBtn[i]->setAutoDefault(false);
        // The row is captured by value, so each button reports its own row; a reference to the
        // loop variable would not outlive the loop.
        connect(PrnBtn[i], &QPushButton::clicked, this, [this, i] { PrnBtnClick(i); });
        connect(FileBtn[i], &QPushButton::clicked, this, [this, i] { FileBtnClick(i); });

        // The eight controls fill columns 0 to 7 of grid row i in the order listed.
        int column = 0;
        for (QWidget* w : {static_cast<QWidget*>(RowLabel[i]), static_cast<QWidget*>(HintEd[i]),
                           static_cast<QWidget*>(PrCk[i]), static_cast<QWidget*>(PrEdit[i]),
                           static_cast<QWidget*>(PrnBtn[i]), static_cast<QWidget*>(FileCk[i]),
                           static_cast<QWidget*>(FileEdit[i]), static_cast<QWidget*>(FileBtn[i])})
            grid->addWidget(w, i, column++);
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    OkBtn = named(new QPushButton(QStringLiteral("Ok"), this), QStringLiteral("OkBtn"));
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("CancelBtn"));
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // Ok only accepts, and nothing is checked here; the values reach the settings only when Store
    // is called.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrinterSetForm::Fill(const TRegistory& settings) {
    for (int i = 0; i < Rows; ++i) {
        // Each settings array is read at indices 0 to Rows - 1, matching row i to entry i.
        HintEd[i]->setText(settings.SendName[i]);
        PrCk[i]->setChecked(settings.PrnUse[i]);
        PrEdit[i]->setText(settings.Printer[i]);
        FileCk[i]->setChecked(settings.DirUse[i]);
        FileEdit[i]->setText(settings.Folder[i]);
    }
}

void TPrinterSetForm::Store(TRegistory& settings) const {
    // Store writes back exactly the fields Fill read, so Fill followed by Store with no edits
    // leaves the settings as they were.
    for (int i = 0; i < Rows; ++i)
        settings.SendName[i] = HintEd[i]->text();
    for (int i = 0; i < Rows; ++i)
        settings.PrnUse[i] = PrCk[i]->isChecked();
    for (int i = 0; i < Rows; ++i)
        settings.Printer[i] = PrEdit[i]->text();
    for (int i = 0; i < Rows; ++i)
        settings.DirUse[i] = FileCk[i]->isChecked();
    for (int i = 0; i < Rows; ++i)
        settings.Folder[i] = FileEdit[i]->text();
}

void TPrinterSetForm::PrnBtnClick(int row) {
    // The current printer is passed as the starting choice. An empty result leaves the field
    // unchanged, so this button never clears a printer.
    const QString chosen = Dialogs::instance().choosePrinter(this, PrEdit[row]->text());
    if (!chosen.isEmpty())
        PrEdit[row]->setText(chosen);
}

void TPrinterSetForm::FileBtnClick(int row) {
    // Only an accepted folder dialog changes the row, and its Result is read after exec returns.
    if (Dialogs::instance().exec(FolderDialog) == QDialog::Accepted)
        FileEdit[row]->setText(FolderDialog->Result());
}
