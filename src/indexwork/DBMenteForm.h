#pragma once
// The maintenance window "DBメンテナンス": the whole table PDF_PATH in an editable grid on
// the tab "一覧", with a navigation bar that moves through the rows and inserts, deletes,
// edits, posts, cancels and refreshes them.
//
// Edits are held by the grid (IndexEditModel) until the row is posted: by "登録", by moving
// to another row, or by closing the window (Esc too). A failed post shows its box and keeps the
// edits, so that they can be corrected or cancelled.

#include <QDialog>

class ChartIndex;
class IndexEditModel;
class QMenuBar;
class QTabWidget;
class QTableView;
class QToolButton;

class TDBMenteForm : public QDialog {
    Q_OBJECT
public:
    enum NavButton {
        First,
        Prior,
        Next,
        Last,
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        Refresh,
        NavButtonCount
    };

    explicit TDBMenteForm(ChartIndex& index, QWidget* parent = nullptr);

    // The grid's column widths in pixels, as set when the window is shown.
    static const int ColumnWidths[11];

    QMenuBar* MainMenu = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableView* DBGrid1 = nullptr;
    IndexEditModel* DBTable = nullptr;
    QToolButton* Navigator[NavButtonCount] = {};

public slots:
    void NavigatorClick(int button);
    void CloseMenuClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void FormShow();
    // Posts pending edits before the window closes; false when they could not be written.
    bool FormCloseQuery();
    void FormClose();
    void commitEditor();
    void moveTo(int row);
    void currentRowChanged(int row, int previous);
    void updateNavigator();
    void showFailure(const QString& message);
    void showRefusal(const QString& message);

    ChartIndex& index_;
    bool returning_ = false; // moving back to a row whose post failed
};
