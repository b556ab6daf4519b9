#pragma once
// The dialog "PDF書込設定": where and how chart PDFs are written. The base folder chosen in a
// folder tree, the four-level folder rule, the institution and terminal codes, overwrite
// protection, dates in the names, stretching, quality, page size and patient keywords. It
// edits the settings held in memory; they reach the settings file at close.

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTreeView;
class TRegistory;

class TWriteSetForm : public QDialog {
    Q_OBJECT

public:
    explicit TWriteSetForm(QWidget* parent = nullptr);

    // Fills the controls from `settings`, runs the dialog modally (through Dialogs) and, when
    // it was closed with "設定" (which checks the values first), stores the controls into
    // `settings`. True on "設定".
    bool Execute(TRegistory& settings);

    // The base folder is `Target` when that folder exists, else the home folder; the tree
    // opens at it. The status bar is emptied.
    void Fill(const TRegistory& settings);
    // Every value; HPCode and KaCode cut by the store to 16 and 4 bytes.
    void Store(TRegistory& settings) const;
    // The first refusal of the values in the controls, or empty text when all are accepted.
    QString CheckValues() const;

    QString StatusText() const;
    void SetStatus(const QString& text);

    // "ベースフォルダー": the tree (folders only) and the chosen folder
    QTreeView* ShellTreeView1 = nullptr;
    QFileSystemModel* FolderModel = nullptr; // made when the dialog is first filled
    QLineEdit* PdfSetPathDisp = nullptr;
    // " フォルダー ": prefix ("接頭") and suffix ("接尾") of levels 1 to 4
    QLineEdit* LF[4] = {};           // L1F to L4F
    QLineEdit* LB[4] = {};           // L1B to L4B
    QLineEdit* HPCodeEdit = nullptr; // "医療機関コード"
    QLineEdit* Edit1 = nullptr;      // "病院名"
    QLineEdit* KaCode = nullptr;     // "端末番号"
    QCheckBox* WriteProtectChk = nullptr;
    QCheckBox* WriteDateChk = nullptr;
    QCheckBox* StretchCheck = nullptr;
    QSpinBox* QualitySpin = nullptr;    // "画像品質"
    QLineEdit* PdfPageHeight = nullptr; // "縦"
    QLineEdit* PdfPageWidth = nullptr;  // "横"
    QPushButton* DefaultBtn = nullptr;  // "規定値"
    QCheckBox* KeyWordCheck = nullptr;
    QPushButton* OkBtn = nullptr;     // "設定"
    QPushButton* CancelBtn = nullptr; // "キャンセル"
    QStatusBar* StatusBar1 = nullptr;

public slots:
    // The folder picked in the tree becomes the base folder and is shown in the status bar.
    void ShellTreeView1Click(const QModelIndex& index);
    // "規定値": the page size 1000 high and 700 wide.
    void DefaultBtnClick();
    // "設定": closes with OK when the values are accepted, else shows the refusal.
    void OkBtnClick();

private:
    QWidget* buildFolderGroup();
    QWidget* buildLevelGroup();
    QWidget* buildCodeGroup();
    QWidget* buildPageGroup();
    void ensureFolderModel();
    // Opens the tree at `folder` and makes it current without reporting it.
    void openTreeAt(const QString& folder);

    QLabel* statusPanel_ = nullptr;
    bool filling_ = false;
};
