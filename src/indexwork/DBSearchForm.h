#pragma once
// The search window "検索": finds chart volumes in the index by patient number or by the
// patient keywords KEY1 to KEY8, lists them, and opens the file of the selected row with the
// desktop's PDF reader. It does not block the main window and queries the main window's
// index connection.
//
// A keyword search can find tens of thousands of rows: the first screen of them shows at
// once, and the rest are read while the window keeps painting. Meanwhile the window is busy
// (busyChanged(true)): its own controls are disabled, the main window wires the signal to its
// SetBusy, and closing stops the read and closes once it has stopped. The statement is
// finished before the click returns, so nothing stays open on the shared connection. The grid
// keeps its rows compactly (IndexTableModel), so that a search matching the whole index fits.

#include "index/IndexRow.h"

#include <QWidget>

class ChartIndex;
class IndexCursor;
class IndexTableModel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class StatusPanels;
class TRegistory;

class TDBSearchForm : public QWidget {
    Q_OBJECT
public:
    // `index` and `settings` are the main window's; they outlive this window.
    TDBSearchForm(ChartIndex& index, const TRegistory& settings, QWidget* parent = nullptr);

    // Shows the window without blocking the main window, or brings it to the front.
    void Open();
    QString StatusText(int panel) const;
    bool isBusy() const { return busy_; }

    QLineEdit* IdNoEdit = nullptr;
    QPushButton* IdNoSrButton = nullptr;
    QGroupBox* KeyPanel = nullptr;
    QLineEdit* Edit[keyCount] = {}; // Edit1 to Edit8
    QPushButton* KeyButton = nullptr;
    QPushButton* ClearButton = nullptr;
    QTableView* DBGrid1 = nullptr;
    IndexTableModel* SrchQuery = nullptr;
    QPushButton* DisplayButton = nullptr;

signals:
    void busyChanged(bool busy);

public slots:
    void IdNoSrButtonClick();
    void KeyButtonClick();
    void ClearButtonClick();
    void DisplayButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void FormShow();
    void FormClose();
    void setBusy(bool on);
    // Reads every row of the cursor into the grid, the first screen first; returns the count.
    // Throws SqliteError from the statement.
    int fillGrid(IndexCursor& cursor);
    int firstScreenRows() const;

    ChartIndex& index_;
    const TRegistory& settings_;
    StatusPanels* status_ = nullptr;
    bool busy_ = false;
    bool closePending_ = false;
    bool stopRequested_ = false;
};
