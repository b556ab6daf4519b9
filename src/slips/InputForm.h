#pragma once
// The slip template designer ("記入支援設定"): the clinic opens the scanned blank form, drags
// each item's print label to where its text belongs on the paper, lays out the entry fields
// of the entry tab, chooses fonts, format kinds, transparency, headings and example inputs,
// and saves the template beside the image.

#include "slips/SlipTemplate.h"

#include <QDialog>
#include <QPoint>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QAction;
class TItemFormat;

// The controls of one item: its row of the item table, its print label over the form image
// and its three controls on the entry panel preview.
struct TInputItemRow {
    int number = 0; // 1 to 70
    QLabel* L = nullptr;
    QCheckBox* Permit = nullptr;
    QPushButton* FontBtn = nullptr;
    QComboBox* InputFormat = nullptr;
    QCheckBox* Through = nullptr;
    QSpinBox* RanLeft = nullptr;
    QSpinBox* RanTop = nullptr;
    QSpinBox* RanHeight = nullptr;
    QSpinBox* Ranwidth = nullptr;
    QLineEdit* Midashi = nullptr;
    QLineEdit* Exsample = nullptr;
    QLabel* Label = nullptr;      // the print label on "記入位置"
    QLabel* MidashiLbl = nullptr; // the heading on "記入画面"
    QLineEdit* Kinyuran = nullptr;
    QLabel* sample = nullptr;
    // The print font as the template keeps it (face, size, charset, pitch, styles, colour).
    TSlipItem font;
};

class TInputForm : public QDialog {
    Q_OBJECT

public:
    // `formats` (not owned) gives the kind names of the format drop-downs; `paperDir` is the
    // folder the image dialog opens in.
    TInputForm(const TItemFormat& formats, const QString& paperDir, QWidget* parent = nullptr);

    std::array<TInputItemRow, SlipItemCount> Items; // item n is Items[n - 1]
    QAction* OpenMenu = nullptr;
    QAction* SaveMenu = nullptr;
    QAction* CloseMenu = nullptr;
    QSpinBox* PageHigh = nullptr;
    QSpinBox* PageWidt = nullptr;
    QTabWidget* PageControl = nullptr;
    QScrollArea* ScrollBox1 = nullptr; // the form image
    QWidget* ImagePanel = nullptr;     // the image and the print labels over it
    QLabel* Image1 = nullptr;
    QScrollArea* ScrollBox2 = nullptr; // the item table
    QWidget* KinyuPanel = nullptr;     // the entry panel preview
    QStatusBar* StatusBar = nullptr;

    QString imagePath() const { return imagePath_; }
    QString templatePath() const { return templatePath_; }

public slots:
    void OpenMenuClick();
    void SaveMenuClick();
    void CloseMenuClick();
    void PageHighClick();
    void PageWidtClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildRows(QWidget* table);
    void buildRow(TInputItemRow& row, QWidget* table, int line);
    void connectRow(TInputItemRow& row);
    // Every label emptied and hidden, the image cleared, the table's controls to their empty
    // state.
    void resetItemTable();
    // Five columns of fourteen entry fields, each 70 wide and 20 high.
    void applyDefaultEntryLayout();
    void loadTemplate(const TSlipTemplate& slip);
    TSlipTemplate templateFromControls() const;
    void setStatus(const QString& text);

    // Per-item handlers; each is given its row.
    void PermitClick(TInputItemRow& row);
    void FontBtnClick(TInputItemRow& row);
    void ThroughClick(TInputItemRow& row);
    void RanLeftChange(TInputItemRow& row);
    void RanTopChange(TInputItemRow& row);
    void RanHeightChange(TInputItemRow& row);
    void RanwidthChange(TInputItemRow& row);
    void showPrintLabelFont(TInputItemRow& row);

    // Mouse handling of the print labels and the entry field groups.
    bool labelMouse(TInputItemRow& row, QEvent* event);
    bool groupMouse(TInputItemRow& row, QEvent* event);
    TInputItemRow* rowOf(QObject* control);

    const TItemFormat& formats_;
    QString paperDir_;
    QString imagePath_;
    QString templatePath_;
    // The print label being dragged and where in it the pointer was pressed.
    TInputItemRow* labelDrag_ = nullptr;
    QPoint labelPressOffset_;
    // The entry field group being dragged: the pointer and the heading where it started.
    TInputItemRow* groupDrag_ = nullptr;
    QPoint groupPressGlobal_;
    QPoint groupStartHeading_;
};
