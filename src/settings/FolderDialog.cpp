/*
 * Builds a modal folder chooser on a QFileSystemModel that lists only folders below the file
 * system root. A left click, or a right click through FolderTree, copies the row's path into the
 * read-only field. "開く" takes that path as the result only if it still names a folder; otherwise
 * it shows a message in the one status panel. showEvent clears the result on each showing, so
 * Result is empty after any cancel.
 */
#include "settings/FolderDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A tree whose right button selects the row under it as the left one does.
class FolderTree : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    // A right press selects the row and emits clicked, so ShellTreeView1Click fills the field as a
    // left click does. The press is not passed on, so a right press on empty space does nothing.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            const QModelIndex index = indexAt(event->position().toPoint());
            if (index.isValid()) {
                setCurrentIndex(index);
                emit clicked(index);
            }
            return;
        }
        QTreeView::mousePressEvent(event);
    }
};

} // namespace

TFolderDialog::TFolderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FolderDialog"));
    setWindowTitle(QStringLiteral("フォルダーを開く"));
    setModal(true);
    setSizeGripEnabled(true);
    resize(420, 480);

    model_ = new QFileSystemModel(this);
    // With only folders listed, every row and every child row is a folder.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The tree shows the folders as they were read; it does not follow later changes.
    model_->setOption(QFileSystemModel::DontWatchForChanges);
    model_->setRootPath(QDir::rootPath());

    ShellTreeView1 = new FolderTree(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setAccessibleName(windowTitle());
    ShellTreeView1->setModel(model_);
    // The root itself is not a row; its folders are the top rows.
    ShellTreeView1->setRootIndex(model_->index(QDir::rootPath()));
    // Columns 1 onward (size, type, date) are hidden, leaving only the name column.
    for (int column = 1; column < model_->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->header()->hide();
    // Only mouse clicks emit clicked, so moving with the keyboard does not change the field.
    connect(ShellTreeView1, &QTreeView::clicked, this, &TFolderDialog::ShellTreeView1Click);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Being read-only, the field changes only when a row is clicked.
    Edit1->setReadOnly(true);
    FolderLabel = new QLabel(QStringLiteral("フォルダー名"), this);
    FolderLabel->setBuddy(Edit1);
    Edit1->setAccessibleName(FolderLabel->text());
    Button1 = new QPushButton(QStringLiteral("開く"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TFolderDialog::Button1Click);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAccessibleName(QStringLiteral("ステータス"));
    StatusBar1->setSizeGripEnabled(false);
    // One panel, a label, so that screen readers read its text.
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setAccessibleName(QStringLiteral("ステータス"));
    StatusBar1->addWidget(StatusPanel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ShellTreeView1, 1);
    layout->addWidget(FolderLabel);
    layout->addWidget(Edit1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    layout->addWidget(StatusBar1);
}

QModelIndex TFolderDialog::FolderIndex(const QString& path) const {
    // The path is made absolute and cleaned so that a relative path or a form like "a/../b" finds
    // the model's row. A path the model does not know gives an invalid index.
    return model_->index(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

void TFolderDialog::RevealFolder(const QString& path) {
    const QModelIndex index = FolderIndex(path);
    if (index.isValid())
        ShellTreeView1->scrollTo(index);
}

void TFolderDialog::setStatus(const QString& text) {
    StatusPanel->setText(text);
    // The panel keeps its name; screen readers read its text as the description.
    StatusPanel->setAccessibleDescription(text);
}

void TFolderDialog::showEvent(QShowEvent* event) {
    // Cleared on every showing, so Result read after a cancel is empty even when an earlier
    // showing took a folder.
    result_.clear();
    QDialog::showEvent(event);
}

void TFolderDialog::ShellTreeView1Click(const QModelIndex& index) {
    // This only fills the field; the result is taken by "開く".
    if (index.isValid())
        Edit1->setText(model_->filePath(index));
}

void TFolderDialog::Button1Click() {
    // The previous message is cleared first, so a message left after this click belongs to this
    // click.
    setStatus(QString());
    const QString path = Edit1->text();
    // The folder is checked again here, since it may have gone after it was clicked. An empty
    // field, a file or a missing path keeps the dialog open with the message.
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        result_ = path;
        accept();
        return;
    }
    setStatus(QStringLiteral("指定のフォルダーが見つかりません。"));
}
