/*
 * Runs the modal dialog "ファイルインポート". SetRoot resets it for a run and lists the root folder. "検索"
 * turns a typed patient number into that patient's folder, using the folder rule read from the
 * settings, and lists that folder. A click or keyboard move in the list writes the full path into
 * the read-only ImportEdit, and "インポート" accepts only when that path names an existing file.
 * showFolder is the one place that refills the list and records shownFolder_, which
 * FileListBox1Click joins with the item's name. The caller reads the result with FileName after
 * exec.
 */
#include "import/FileImportForm.h"

#include "core/HalfWidthDigits.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "platform/Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Red text; the object name lets the label be found by name.
QLabel* messageLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

} // namespace

TFileImportForm::TFileImportForm(const TRegistory& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("FileImportForm"));
    setWindowTitle(QStringLiteral("ファイルインポート"));
    setModal(true);

    IDEdit = new QLineEdit(this);
    IDEdit->setObjectName(QStringLiteral("IDEdit"));
    // Only a hint to the input method: any text can still be typed, and SrchButtonClick is what
    // checks it.
    IDEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    SrchButton = makeButton(QStringLiteral("検索"), "SrchButton", this);
    IdMessage = messageLabel("IdMessage", this);
    FolderLabel = new QLabel(this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setMinimumSize(460, 260);
    ImportEdit = new QLineEdit(this);
    ImportEdit->setObjectName(QStringLiteral("ImportEdit"));
    ImportEdit->setReadOnly(true);
    FileMessage = messageLabel("FileMessage", this);
    ImportButton = makeButton(QStringLiteral("インポート"), "ImportButton", this);
    // Enter in the dialog presses "インポート", so it goes through the same file check as a click.
    ImportButton->setDefault(true);
    CancelButton = makeButton(QStringLiteral("キャンセル"), "CancelButton", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(labelFor(QStringLiteral("患者番号"), IDEdit, this), 0, 0);
    grid->addWidget(IDEdit, 0, 1);
    grid->addWidget(SrchButton, 0, 2);
    grid->addWidget(IdMessage, 1, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("フォルダー"), FileListBox1, this), 2, 0);
    grid->addWidget(FolderLabel, 2, 1, 1, 2);
    grid->addWidget(FileListBox1, 3, 0, 1, 3);
    grid->addWidget(labelFor(QStringLiteral("ファイル"), ImportEdit, this), 4, 0);
    grid->addWidget(ImportEdit, 4, 1, 1, 2);
    grid->addWidget(FileMessage, 5, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ImportButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 6, 0, 1, 3);

    connect(SrchButton, &QPushButton::clicked, this, &TFileImportForm::SrchButtonClick);
    connect(ImportButton, &QPushButton::clicked, this, &TFileImportForm::ImportButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FileListBox1, &QListWidget::itemClicked, this, &TFileImportForm::FileListBox1Click);
    // The keyboard picks a file the same way as a click.
    connect(FileListBox1, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { FileListBox1Click(item); });
}

// The dialog object lives across runs, so every field from the last run is cleared here and the
// result starts as Rejected.
void TFileImportForm::SetRoot(const QString& root) {
    root_ = root;
    IDEdit->clear();
    setMessage(IdMessage, QString());
    setMessage(FileMessage, QString());
    ImportEdit->clear();
    showFolder(toNativePath(root));
    setResult(QDialog::Rejected);
}

QString TFileImportForm::FileName() const {
    return ImportEdit->text();
}

void TFileImportForm::setMessage(QLabel* label, const QString& text) {
    label->setText(text);
    // The accessible name mirrors the text so that a screen reader announces the message.
    label->setAccessibleName(text);
}

void TFileImportForm::showFolder(const QString& folder) {
    shownFolder_ = folder;
    FolderLabel->setText(folder);
    FolderLabel->setAccessibleName(folder);
    // The list is refilled before the chosen file is emptied, so that no signal of the old
    // list puts a stale path back.
    FileListBox1->blockSignals(true);
    FileListBox1->clear();
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    FileListBox1->addItems(files);
    // No row is current, so ImportEdit gets a path only once the user picks one.
    FileListBox1->setCurrentRow(-1);
    FileListBox1->blockSignals(false);
}

void TFileImportForm::SrchButtonClick() {
    setMessage(IdMessage, QString());
    const QString text = IDEdit->text();
    if (text.isEmpty()) {
        setMessage(IdMessage, QStringLiteral("患者番号を記入して下さい。"));
        return;
    }
    // Full-width digits, as an input method types them, are read as their digits.
    const std::optional<int> typed = typedNumber(text);
    if (!typed) {
        setMessage(IdMessage, QStringLiteral("数値エラーです。"));
        return;
    }
    const int number = *typed;
    TPathString path;
    // The rule is applied to a fresh TPathString at each search, so a settings change takes effect
    // without reopening the dialog.
    setFolderRule(path, settings_);
    path.Base = root_;
    path.SetNumber(number);
    showFolder(toNativePath(path.FullFolder()));
}

void TFileImportForm::FileListBox1Click(QListWidgetItem* item) {
    // Clearing or refilling the list can report a null current item.
    if (!item)
        return;
    setMessage(FileMessage, QString());
    // shownFolder_ rather than root_, so a file listed after "検索" gets the patient folder's path.
    ImportEdit->setText(QDir(shownFolder_).filePath(item->text()));
}

void TFileImportForm::ImportButtonClick() {
    setMessage(FileMessage, QString());
    const QString file = ImportEdit->text();
    if (file.isEmpty()) {
        setMessage(FileMessage, QStringLiteral("ファイルを選択して下さい。"));
        return;
    }
    // The listing can be stale, because the file may have been moved since it was shown. A folder
    // or a vanished path is refused here, before the caller starts a reading.
    if (!QFileInfo(file).isFile()) {
        setMessage(FileMessage, QStringLiteral("ファイルを取得できません。"));
        return;
    }
    accept();
}
