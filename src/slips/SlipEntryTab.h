#pragma once
// The tab "伝票記入": the user picks a slip template of the Paper folder, types the items into
// fields laid out as the template says, and writes them onto the form image, which joins the
// chart as a page. The typed values are kept per patient in entry data files.

#include "core/Workspace.h"
#include "slips/EntryData.h"
#include "slips/SlipTemplate.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolBar;
class QToolButton;
class TItemFormat;
class TSlipEntryHost;

class TSlipEntryTab : public QWidget {
    Q_OBJECT

public:
    TSlipEntryTab(const Workspace& workspace, const TItemFormat& formats, TSlipEntryHost& host,
                  QWidget* parent = nullptr);

    // ---- Controls (named as the program's components) -----------------------------------
    QComboBox* SheetBox = nullptr;
    QPushButton* FormatOpen = nullptr;   // "開く(伝票)"
    QPushButton* PageWriteBtn = nullptr; // "ページに書込み"
    QToolBar* DataBar = nullptr;
    QToolButton* DataOpenBtn = nullptr;   // "開く(記入)"
    QToolButton* DataSaveBtn = nullptr;   // "記入保存"
    QToolButton* DataRenamBtn = nullptr;  // "別名保存"
    QToolButton* ClearBtn = nullptr;      // "クリア"
    QToolButton* SampleCopyBtn = nullptr; // "サンプルコピー"
    QScrollArea* ScrollBox2 = nullptr;
    QWidget* InputPanel = nullptr;
    // Item n's row is [n - 1]: example input, heading, entry field.
    QLabel* Sample[SlipItemCount] = {};
    QLabel* Midashi[SlipItemCount] = {};
    QPlainTextEdit* Kinyuran[SlipItemCount] = {};

    // ---- State ----------------------------------------------------------------------------
    TSlipTemplate SlipItems; // the template last opened
    QString SlipImageFile;   // its ImageFile
    int LastSheetIndex = -1; // its position in the template list; -1 before the first open
    // Its name. The entry data files are named after the open template, never after a pick
    // in SheetBox that has not been opened.
    QString OpenSheetName;

    // The lines of every entry field.
    TSlipFieldLines FieldLines() const;
    // The field colour of a refused value (magenta).
    static QColor refusedColor() { return QColor(255, 0, 255); }

public slots:
    void DenpyoKinyuShow();
    void SheetBoxSelect();
    void FormatOpenClick();
    void PageWriteBtnClick();
    void SampleCopyBtnClick();
    void ClearBtnClick();
    // True when the values were written.
    bool DataSaveBtnClick();
    void DataRenamBtnClick();
    void DataOpenBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRow(int n);
    // Lays out row n from its template item and empties its field.
    void placeRow(int n, const TSlipItem& item);
    // Puts the lines of the fields an entry data file named into them.
    void applyEntryData(const TEntryDataRead& read);
    // Reads an entry data file into the fields; on an error the log gets the error and the
    // line, and the warning is shown.
    void readEntryDataFile(const QString& path);
    bool writeEntryDataFile(const QString& path);
    // "患者番号？" when no patient number is confirmed; false then.
    bool patientConfirmed();
    // The name of a file chosen in a data dialog: up to its first ".", blanks removed; empty
    // for a name without ".".
    static QString chosenDataName(const QString& file);
    // The entry data file of a file chosen in a data dialog; empty, after the warning
    // "ファイル名がありません。", when the choice has no name.
    QString chosenDataPath(const QString& file);
    QString entryDataPath(const QString& name) const;
    void markField(int n, bool refused);
    // Checks every field of an item in use and colours it: magenta when its format refuses its
    // value or when it holds a character code page 932 cannot keep. Such characters are named
    // in panel 0. False, with "赤色項目を修正してください。" in panel 1, when a character
    // cannot be kept or, with `formatsBlock`, when a format refuses a value.
    bool checkFields(bool formatsBlock);
    void warn(const QString& text);

    const Workspace workspace_;
    const TItemFormat& formats_;
    TSlipEntryHost& host_;
    bool unusableShown_ = false; // panel 0 names characters a check refused
};
