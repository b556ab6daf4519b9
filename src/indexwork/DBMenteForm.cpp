/*
 * The maintenance window builds a menu, then a tab holding ten navigation buttons above a table
 * view over IndexEditModel. The table opens when the window is shown, and the grid then goes to
 * row 0. Moving the grid's current row to another row posts that row's held edits through
 * currentRowChanged; if the post fails, the grid moves back, guarded by returning_. Closing posts
 * first and then closes the table. After each action, and on the model's stateChanged,
 * updateNavigator recomputes which buttons are enabled.
 */
#include "indexwork/DBMenteForm.h"

#include "index/ChartIndex.h"
#include "index/IndexEditModel.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// FormShow applies these by a loop over all 11 columns, so the count must match the model's
// columns.
const int TDBMenteForm::ColumnWidths[11] = {80, 70, 30, 90, 150, 30, 55, 55, 200, 70, 70};

namespace {

struct NavItem {
    const char* caption;
    const char* hint;
};

// The order must follow the NavButton enum: entry b becomes Navigator[b], and b is passed to
// NavigatorClick as the enum value.
const NavItem navItems[TDBMenteForm::NavButtonCount] = {
    {"|◀", "先頭レコード"},   {"◀", "前のレコード"},    {"▶", "次のレコード"},
    {"▶|", "最後のレコード"}, {"＋", "レコードの挿入"}, {"－", "レコードの削除"},
    {"▲", "レコードの編集"},  {"✓", "編集の確定"},      {"✕", "編集の取消"},
    {"↻", "データの更新"}};

// This is the first line of every error box; showFailure puts the model's message on the line
// below it.
const QString databaseError() {
    return QStringLiteral("DB System エラー(カルテ)");
}

} // namespace

TDBMenteForm::TDBMenteForm(ChartIndex& index, QWidget* parent) : QDialog(parent), index_(index) {
    setObjectName(QStringLiteral("DBMenteForm"));
    setWindowTitle(QStringLiteral("DBメンテナンス"));
    setModal(true);
    resize(1000, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    MainMenu = new QMenuBar(this);
    QAction* close =
        MainMenu->addMenu(QStringLiteral("ファイル"))->addAction(QStringLiteral("閉じる"));
    connect(close, &QAction::triggered, this, &TDBMenteForm::CloseMenuClick);
    column->setMenuBar(MainMenu);

    PageControl = new QTabWidget(this);
    auto* tab = new QWidget(PageControl);
    auto* tabColumn = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    for (int b = 0; b < NavButtonCount; ++b) {
        auto* button = new QToolButton(tab);
        button->setText(QString::fromUtf8(navItems[b].caption));
        // The hint is what the button says to a person: its tool tip and its name.
        button->setToolTip(QString::fromUtf8(navItems[b].hint));
        button->setAccessibleName(button->toolTip());
        button->setObjectName(QStringLiteral("Navigator%1").arg(b));
        button->setFocusPolicy(Qt::StrongFocus);
        // b is captured by value, so each button keeps its own index after the loop ends.
        connect(button, &QToolButton::clicked, this, [this, b] { NavigatorClick(b); });
        Navigator[b] = button;
        bar->addWidget(button);
    }
    bar->addStretch(1);
    tabColumn->addLayout(bar);

    DBTable = new IndexEditModel(this);
    DBGrid1 = new QTableView(tab);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("一覧"));
    DBGrid1->setModel(DBTable);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // One row at a time: the corner's select-all has nothing to do.
    DBGrid1->setCornerButtonEnabled(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    tabColumn->addWidget(DBGrid1, 1);
    PageControl->addTab(tab, QStringLiteral("一覧"));
    column->addWidget(PageControl, 1);

    connect(DBTable, &IndexEditModel::failed, this, &TDBMenteForm::showFailure);
    connect(DBTable, &IndexEditModel::refused, this, &TDBMenteForm::showRefusal);
    // Model changes that no button made, such as a typed edit making a row pending, reach the
    // buttons through this.
    connect(DBTable, &IndexEditModel::stateChanged, this, &TDBMenteForm::updateNavigator);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                currentRowChanged(current.row(), previous.row());
            });
    // The table is not open yet, so this leaves every button disabled.
    updateNavigator();
}

void TDBMenteForm::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, for example restoring a minimized window;
    // skipping them keeps the table from being opened again.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDBMenteForm::FormShow() {
    try {
        // If the open fails, the box is shown and the steps below still run.
        DBTable->openTable(index_);
    } catch (const std::exception&) {
        Dialogs::instance().message(this, Dialogs::Kind::Error, databaseError(), Dialogs::Abort);
    }
    for (int c = 0; c < 11; ++c)
        DBGrid1->setColumnWidth(c, ColumnWidths[c]);
    // With no rows there is no row 0 to go to, and the grid keeps no current cell.
    if (DBTable->rowCount() > 0)
        moveTo(0);
    updateNavigator();
}

// Esc and closing (which ends here too) leave the same way: the held edits are posted first,
// and a post that fails keeps the window open after its box. Esc while a cell is being typed
// in never gets here: the cell's editor takes it and drops only that typing.
void TDBMenteForm::reject() {
    // A false answer means the post failed; the window stays open with its edits.
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::reject();
}

bool TDBMenteForm::FormCloseQuery() {
    commitEditor();
    return DBTable->post();
}

void TDBMenteForm::commitEditor() {
    // A cell still being typed into counts as typed: its value goes to the row first.
    if (QWidget* editor = DBGrid1->indexWidget(DBGrid1->currentIndex()))
        QMetaObject::invokeMethod(DBGrid1, "commitData", Q_ARG(QWidget*, editor));
}

void TDBMenteForm::FormClose() {
    DBTable->closeTable();
}

void TDBMenteForm::CloseMenuClick() {
    close();
}

void TDBMenteForm::moveTo(int row) {
    // Out-of-range rows are ignored, so "Prior" on row 0 (-1) or "Next" on the last row does
    // nothing.
    if (row < 0 || row >= DBTable->rowCount())
        return;
    // The current column is kept; with no current cell it is -1, and max() turns it into 0.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1->setCurrentIndex(DBTable->index(row, column));
}

void TDBMenteForm::currentRowChanged(int row, int previous) {
    // Moving off a row with edits posts them; when that fails the grid goes back to the row.
    if (returning_ || row == previous || DBTable->pendingRow() < 0 ||
        DBTable->pendingRow() == row) {
        updateNavigator();
        return;
    }
    const int pending = DBTable->pendingRow();
    if (!DBTable->post()) {
        returning_ = true;
        moveTo(pending);
        returning_ = false;
    }
    updateNavigator();
}

void TDBMenteForm::NavigatorClick(int button) {
    // A cell still being typed into must reach the row before any navigation, posting included.
    commitEditor();
    // -1 when the grid has no current cell.
    const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    switch (NavButton(button)) {
    case First:
        moveTo(0);
        break;
    case Prior:
        moveTo(current - 1);
        break;
    case Next:
        moveTo(current + 1);
        break;
    case Last:
        moveTo(DBTable->rowCount() - 1);
        break;
    case Insert:
        // insert() returns the new row's index, and the grid moves there.
        moveTo(DBTable->insert());
        break;
    case Delete:
        // Enter never deletes a row: the question's default is No.
        if (current >= 0 && Dialogs::instance().message(this, Dialogs::Kind::Confirmation,
                                                        QStringLiteral("レコードを削除しますか？"),
                                                        Dialogs::Yes | Dialogs::No |
                                                            Dialogs::DefaultNo) == Dialogs::Yes)
            DBTable->deleteRow(current);
        break;
    case Edit:
        if (current >= 0)
            DBTable->edit(current);
        break;
    case Post:
        DBTable->post();
        break;
    case Cancel:
        DBTable->cancel();
        break;
    case Refresh:
        // A refresh happens only after the held edits are posted, so a failed post keeps them and
        // skips the refresh.
        if (DBTable->post()) {
            try {
                DBTable->refresh();
            } catch (const std::exception& e) {
                showFailure(QString::fromUtf8(e.what()));
            }
            // The row is clamped to the refreshed table. Example: current 7 with 5 rows left goes
            // to 4; current -1 goes to 0; with 0 rows, min(0, -1) gives -1, which moveTo ignores.
            moveTo(std::min(std::max(current, 0), DBTable->rowCount() - 1));
        }
        break;
    default:
        break;
    }
    updateNavigator();
}

void TDBMenteForm::updateNavigator() {
    const bool open = DBTable->isOpen();
    const bool pending = DBTable->pendingRow() >= 0;
    const int rows = DBTable->rowCount();
    const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    // First and Prior need a row above the current one; Next and Last need a row below it.
    // Example: 3 rows with current 2 disables Next and Last.
    Navigator[First]->setEnabled(open && current > 0);
    Navigator[Prior]->setEnabled(open && current > 0);
    Navigator[Next]->setEnabled(open && current >= 0 && current < rows - 1);
    Navigator[Last]->setEnabled(open && current >= 0 && current < rows - 1);
    Navigator[Insert]->setEnabled(open);
    Navigator[Delete]->setEnabled(open && rows > 0);
    // Edit is offered only while no row is pending; Post and Cancel only while one is.
    Navigator[Edit]->setEnabled(open && rows > 0 && !pending);
    Navigator[Post]->setEnabled(open && pending);
    Navigator[Cancel]->setEnabled(open && pending);
    Navigator[Refresh]->setEnabled(open);
}

void TDBMenteForm::showFailure(const QString& message) {
    // Database failures ask for Abort; refusals below are plain warnings with Ok.
    Dialogs::instance().message(this, Dialogs::Kind::Error,
                                databaseError() + QLatin1Char('\n') + message, Dialogs::Abort);
}

void TDBMenteForm::showRefusal(const QString& message) {
    Dialogs::instance().message(this, Dialogs::Kind::Warning, message, Dialogs::Ok);
}
