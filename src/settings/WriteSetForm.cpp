// The layout of "PDF書込設定" and its buttons; the values it edits are handled in
// WriteSetFormValues.cpp.

#include "settings/WriteSetForm.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Only the object name is set; callers add an accessible name where one is needed.
QLineEdit* lineEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The caption doubles as the accessible name.
QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setAccessibleName(caption);
    return c;
}

} // namespace

TWriteSetForm::TWriteSetForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WriteSetForm"));
    setWindowTitle(QStringLiteral("PDF書込設定"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    // The folder group, with stretch 1, takes any extra width. The other groups stack on the
    // right, pushed to the top by the trailing stretch.
    columns->addWidget(buildFolderGroup(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildLevelGroup());
    right->addWidget(buildCodeGroup());
    right->addWidget(buildPageGroup());
    right->addStretch(1);
    columns->addLayout(right);
    // Stretch 1 gives the extra height to the columns, not to the button row or status bar.
    layout->addLayout(columns, 1);

    auto* buttons = new QHBoxLayout;
    OkBtn = makeButton(QStringLiteral("設定"), "OkBtn", this);
    CancelBtn = makeButton(QStringLiteral("キャンセル"), "CancelBtn", this);
    OkBtn->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // One panel: the refusals of "設定" and the folder picked in the tree.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(StatusBar1);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setAccessibleName(QStringLiteral("ステータス"));
    // Stretch 1 lets the single label fill the whole bar.
    StatusBar1->addWidget(statusPanel_, 1);
    layout->addWidget(StatusBar1);

    // DefaultBtn and ShellTreeView1 exist only after the build helpers above have run, so these
    // connections must come after them.
    connect(DefaultBtn, &QPushButton::clicked, this, &TWriteSetForm::DefaultBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TWriteSetForm::OkBtnClick);
    // Cancel rejects directly and skips CheckValues.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ShellTreeView1, &QTreeView::clicked, this, &TWriteSetForm::ShellTreeView1Click);
    resize(760, 520);
}

QWidget* TWriteSetForm::buildFolderGroup() {
    auto* group = new QGroupBox(QStringLiteral("ベースフォルダー"), this);
    group->setObjectName(QStringLiteral("BaseFolderGroup"));
    auto* column = new QVBoxLayout(group);

    // The folders come in when the dialog is first filled (ensureFolderModel): the main window
    // creates this dialog at every start, most runs never open it, and the model watches the
    // file system from its first use.
    ShellTreeView1 = new QTreeView(group);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    // Only the name column stays visible once the model is set, so a header would add nothing.
    ShellTreeView1->header()->hide();
    ShellTreeView1->setAccessibleName(group->title());
    ShellTreeView1->setMinimumWidth(260);
    column->addWidget(ShellTreeView1, 1);

    PdfSetPathDisp = lineEdit("PdfSetPathDisp", group);
    // Read-only: the base folder changes only through the tree or through Fill.
    PdfSetPathDisp->setReadOnly(true);
    PdfSetPathDisp->setAccessibleName(group->title());
    column->addWidget(PdfSetPathDisp);
    return group;
}

void TWriteSetForm::ensureFolderModel() {
    if (FolderModel)
        return;
    FolderModel = new QFileSystemModel(this);
    // Lists directories and drives without . and .., so files never appear in the tree.
    FolderModel->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    FolderModel->setReadOnly(true);
    // The model starts loading from the file-system root, so any folder can later be located by
    // its path.
    FolderModel->setRootPath(QStringLiteral("/"));
    ShellTreeView1->setModel(FolderModel);
    // Column 0 is the name; every later column is hidden.
    for (int c = 1; c < FolderModel->columnCount(); ++c)
        ShellTreeView1->hideColumn(c);
    // Moving through the tree with the keys picks a folder the same way as a click.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // filling_ is set by openTreeAt while it moves the current index, so a move made
                // by the code is not reported. Only moves made by the user update the display and
                // status.
                if (!filling_ && current.isValid())
                    ShellTreeView1Click(current);
            });
}

QWidget* TWriteSetForm::buildLevelGroup() {
    auto* group = new QGroupBox(QStringLiteral(" フォルダー "), this);
    group->setObjectName(QStringLiteral("LevelGroup"));
    auto* grid = new QGridLayout(group);
    const QString level = QStringLiteral("階層");
    const QString front = QStringLiteral("接頭");
    const QString back = QStringLiteral("接尾");
    grid->addWidget(new QLabel(level, group), 0, 0);
    grid->addWidget(new QLabel(front, group), 0, 1);
    grid->addWidget(new QLabel(back, group), 0, 2);
    // Row 0 holds the headings, so level i sits on grid row i + 1.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        // Both edits are created without a name and renamed L1F to L4F and L1B to L4B just below.
        LF[i] = lineEdit("", group);
        LB[i] = lineEdit("", group);
        LF[i]->setObjectName(QStringLiteral("L%1F").arg(i + 1));
        LB[i]->setObjectName(QStringLiteral("L%1B").arg(i + 1));
        // A cell is read as its level and its column: "階層1 接頭".
        grid->addWidget(labelFor(n, LF[i], group, level + n + QLatin1Char(' ') + front), i + 1, 0);
        // LB gets its accessible name directly, because column 0 has a label only for LF.
        LB[i]->setAccessibleName(level + n + QLatin1Char(' ') + back);
        grid->addWidget(LF[i], i + 1, 1);
        grid->addWidget(LB[i], i + 1, 2);
    }
    return group;
}

QWidget* TWriteSetForm::buildCodeGroup() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    HPCodeEdit = lineEdit("HPCodeEdit", box);
    Edit1 = lineEdit("Edit1", box);
    KaCode = lineEdit("KaCode", box);
    // Codes are typed in half-width characters.
    for (QLineEdit* code : {HPCodeEdit, KaCode}) {
        // With the input method off, keys go straight into the field without composition;
        // PreferLatin is only a hint to on-screen keyboards.
        code->setAttribute(Qt::WA_InputMethodEnabled, false);
        code->setInputMethodHints(Qt::ImhPreferLatin);
    }
    grid->addWidget(labelFor(QStringLiteral("医療機関コード"), HPCodeEdit, box), 0, 0);
    grid->addWidget(HPCodeEdit, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("病院名"), Edit1, box), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(labelFor(QStringLiteral("端末番号"), KaCode, box), 2, 0);
    grid->addWidget(KaCode, 2, 1);

    WriteProtectChk = checkBox(QStringLiteral("上書きを禁止する。"), "WriteProtectChk", box);
    WriteDateChk = checkBox(QStringLiteral("作成日を付ける。"), "WriteDateChk", box);
    StretchCheck = checkBox(QStringLiteral("画像をオートストレッチする。"), "StretchCheck", box);
    grid->addWidget(WriteProtectChk, 3, 0, 1, 2);
    grid->addWidget(WriteDateChk, 4, 0, 1, 2);
    grid->addWidget(StretchCheck, 5, 0, 1, 2);

    QualitySpin = new QSpinBox(box);
    QualitySpin->setObjectName(QStringLiteral("QualitySpin"));
    // A stored Quality outside 50 to 100 is clamped by the spin box when Fill sets it.
    QualitySpin->setRange(50, 100);
    QualitySpin->setSingleStep(1);
    grid->addWidget(labelFor(QStringLiteral("画像品質"), QualitySpin, box), 6, 0);
    grid->addWidget(QualitySpin, 6, 1, Qt::AlignLeft);
    return box;
}

QWidget* TWriteSetForm::buildPageGroup() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);

    auto* group = new QGroupBox(QStringLiteral("ページサイズ(Dot)"), box);
    group->setObjectName(QStringLiteral("PageSizeGroup"));
    auto* row = new QHBoxLayout(group);
    PdfPageHeight = lineEdit("PdfPageHeight", group);
    PdfPageWidth = lineEdit("PdfPageWidth", group);
    for (QLineEdit* size : {PdfPageHeight, PdfPageWidth}) {
        size->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Digits-only is a hint to input methods, not a restriction; CheckValues still refuses
        // text that is not a number.
        size->setInputMethodHints(Qt::ImhDigitsOnly);
        size->setMaximumWidth(80);
    }
    row->addWidget(labelFor(QStringLiteral("縦"), PdfPageHeight, group));
    row->addWidget(PdfPageHeight);
    row->addWidget(labelFor(QStringLiteral("横"), PdfPageWidth, group));
    row->addWidget(PdfPageWidth);
    DefaultBtn = makeButton(QStringLiteral("規定値"), "DefaultBtn", group);
    row->addWidget(DefaultBtn);
    column->addWidget(group);

    KeyWordCheck = checkBox(QStringLiteral("キーワードを使用する。"), "KeyWordCheck", box);
    column->addWidget(KeyWordCheck);
    return box;
}

QString TWriteSetForm::StatusText() const {
    return statusPanel_->text();
}

void TWriteSetForm::SetStatus(const QString& text) {
    statusPanel_->setText(text);
    // The panel keeps its name; screen readers read its text as the description.
    statusPanel_->setAccessibleDescription(text);
}

void TWriteSetForm::DefaultBtnClick() {
    // Both figures are at least kMinPageSide of 100, so this default passes CheckValues.
    PdfPageHeight->setText(QStringLiteral("1000"));
    PdfPageWidth->setText(QStringLiteral("700"));
}

void TWriteSetForm::OkBtnClick() {
    // Checking happens before accept, so the Store that Execute runs after acceptance sees only
    // values CheckValues passed. A refusal keeps the dialog open with the message in the status
    // panel.
    const QString refusal = CheckValues();
    if (!refusal.isEmpty()) {
        SetStatus(refusal);
        return;
    }
    accept();
}
