#pragma once
// The dialog "ファイルインポート": picks a chart PDF of the chart store. It lists the PDF files
// of the chart base folder, or of one patient's folder after "検索", and returns the full path
// of the file clicked. Run through Dialogs::instance().exec so that tests never block on it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TRegistory;

class TFileImportForm : public QDialog {
    Q_OBJECT

public:
    // The patient folder rule (levels and their prefixes and suffixes) is read from
    // `settings` at every search.
    explicit TFileImportForm(const TRegistory& settings, QWidget* parent = nullptr);

    // Prepares the dialog for one run: empties the patient number, the messages and the chosen
    // file, and lists the PDF files of `root` (native or system form).
    void SetRoot(const QString& root);

    // The chosen file's full path once the dialog closed with OK.
    QString FileName() const;
    // The folder whose files the list shows, native form.
    QString ShownFolder() const { return shownFolder_; }

    QLineEdit* IDEdit = nullptr;
    QPushButton* SrchButton = nullptr;
    QLabel* IdMessage = nullptr; // beside the patient number
    QLabel* FolderLabel = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QLineEdit* ImportEdit = nullptr;
    QLabel* FileMessage = nullptr; // beside the chosen file
    QPushButton* ImportButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void SrchButtonClick();
    void ImportButtonClick();
    void FileListBox1Click(QListWidgetItem* item);

private:
    // Lists the *.pdf files of `folder` (native form) in name order.
    void showFolder(const QString& folder);
    void setMessage(QLabel* label, const QString& text);

    const TRegistory& settings_;
    QString root_;
    QString shownFolder_;
};
