#pragma once
// The dialog "読込設定": which image files "取込" takes from the Scanner folder and in what
// order, the size of the page pictures in the page list, and whether the ORCA link is
// offered. It edits the settings held in memory; they reach the settings file at close.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TRegistory;

class TReadSet : public QDialog {
    Q_OBJECT

public:
    explicit TReadSet(QWidget* parent = nullptr);

    // Fills the controls from `settings`, runs the dialog modally (through Dialogs) and, when
    // it was closed with "設定", stores the controls into `settings`. True on "設定".
    bool Execute(TRegistory& settings);

    void Fill(const TRegistory& settings);
    void Store(TRegistory& settings) const;

    // Group "ファイル形式"
    QCheckBox* JpegBox = nullptr;
    QCheckBox* TiffBox = nullptr;
    QCheckBox* BitmapBox = nullptr;
    QCheckBox* PngBox = nullptr;
    // Group "取込みの順", choice "指定順": ids 0 (as listed) and 1 (reversed)
    QGroupBox* order = nullptr;
    QButtonGroup* orderGroup = nullptr;
    QRadioButton* orderButtons[2] = {};
    // "ページ確認の画像サイズ": ids 0 to 4
    QGroupBox* ImSizeRadio = nullptr;
    QButtonGroup* ImSizeGroup = nullptr;
    QRadioButton* ImSizeButtons[5] = {};
    QCheckBox* UseIryoJyoho = nullptr;
    QPushButton* OkBtn = nullptr;     // "設定"
    QPushButton* CancelBtn = nullptr; // "キャンセル"
};
