#pragma once
// The folder chooser "フォルダーを開く": a tree of the file system's folders, the clicked
// folder's path in a read-only field, and "開く", which takes the folder only while it
// exists. Closing it any other way is a cancel.

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStatusBar;
class QTreeView;

class TFolderDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFolderDialog(QWidget* parent = nullptr);

    // The folder taken by "開く"; empty until then in each showing.
    QString Result() const { return result_; }

    // Opens the tree down to `path` and scrolls it into view; the field stays as it is.
    void RevealFolder(const QString& path);
    // The tree row of a folder, for clicking it.
    QModelIndex FolderIndex(const QString& path) const;

    QTreeView* ShellTreeView1 = nullptr;
    QLabel* FolderLabel = nullptr; // "フォルダー名"
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr; // "開く"
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr; // the status bar's one panel

public slots:
    void ShellTreeView1Click(const QModelIndex& index);
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setStatus(const QString& text);

    QFileSystemModel* model_ = nullptr;
    QString result_;
};
