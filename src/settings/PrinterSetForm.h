#pragma once
// The dialog "送信先設定": the eight send destinations of the send buttons, one row each with
// its name, its printer (chosen in the print dialog) and its folder (chosen in the folder
// chooser). It edits the settings held in memory; they reach the settings file at close.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFolderDialog;
class TRegistory;

class TPrinterSetForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int Rows = 8;

    explicit TPrinterSetForm(QWidget* parent = nullptr);

    // All 40 controls from the settings, and back: names, printer flags, printer names,
    // folder flags, folders.
    void Fill(const TRegistory& settings);
    void Store(TRegistory& settings) const;

    // Row n (0 to 7) is destination n + 1, labelled "No1" to "No8".
    QLabel* RowLabel[Rows] = {};
    QLineEdit* HintEd[Rows] = {};    // the destination's name
    QCheckBox* PrCk[Rows] = {};      // "印刷先プリンタ"
    QLineEdit* PrEdit[Rows] = {};    // the printer's device name, read-only
    QPushButton* PrnBtn[Rows] = {};  // opens the print dialog
    QCheckBox* FileCk[Rows] = {};    // "転送先フォルダー"
    QLineEdit* FileEdit[Rows] = {};  // the destination folder, read-only
    QPushButton* FileBtn[Rows] = {}; // opens the folder chooser
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    TFolderDialog* FolderDialog = nullptr;

public slots:
    void PrnBtnClick(int row);
    void FileBtnClick(int row);
};
