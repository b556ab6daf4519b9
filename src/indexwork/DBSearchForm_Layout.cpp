// The search window's layout: the patient number and keyword groups on the left, the result
// grid with "表示" on the right, the status bar below.

#include "indexwork/DBSearchForm.h"

#include "index/IndexTableModel.h"
#include "indexwork/StatusPanels.h"
#include "platform/Controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void TDBSearchForm::buildLayout() {
    setObjectName(QStringLiteral("DBSearchForm"));
    setWindowTitle(QStringLiteral("検索"));
    resize(1000, 560);

    // The outer column has no margins, so the status bar reaches the window edges; the content row
    // keeps 8 px.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 8, 8, 8);
    column->addLayout(row, 1);

    auto* left = new QVBoxLayout;
    row->addLayout(left);
    auto* idGroup = new QGroupBox(this);
    auto* idRow = new QHBoxLayout(idGroup);
    IdNoEdit = new QLineEdit(idGroup);
    IdNoEdit->setObjectName(QStringLiteral("IdNoEdit"));
    // The input method is turned off for the number field, so typed digits go straight in instead
    // of through composition.
    IdNoEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    IdNoEdit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    IdNoSrButton = makeButton(QStringLiteral("患者番号検索"), "IdNoSrButton", idGroup);
    idRow->addWidget(labelFor(QStringLiteral("患者番号"), IdNoEdit, idGroup));
    idRow->addWidget(IdNoEdit);
    idRow->addWidget(IdNoSrButton);
    left->addWidget(idGroup);

    KeyPanel = new QGroupBox(this);
    KeyPanel->setObjectName(QStringLiteral("KeyPanel"));
    KeyPanel->setAccessibleName(QStringLiteral("検索項目"));
    auto* grid = new QGridLayout(KeyPanel);
    grid->addWidget(new QLabel(QStringLiteral("検索項目"), KeyPanel), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("検索する文字"), KeyPanel), 0, 1);
    // Each key field is labelled with the caption of the grid column FirstKeyColumn + n, so the
    // field label and the column header agree. Each field takes at most 48 characters.
    for (int n = 0; n < keyCount; ++n) {
        Edit[n] = new QLineEdit(KeyPanel);
        Edit[n]->setObjectName(QStringLiteral("Edit%1").arg(n + 1));
        Edit[n]->setMaxLength(48);
        grid->addWidget(labelFor(IndexTableModel::caption(IndexTableModel::FirstKeyColumn + n),
                                 Edit[n], KeyPanel),
                        n + 1, 0);
        grid->addWidget(Edit[n], n + 1, 1);
    }
    auto* keyButtons = new QHBoxLayout;
    KeyButton = makeButton(QStringLiteral("キーワード検索"), "KeyButton", KeyPanel);
    ClearButton = makeButton(QStringLiteral("クリア"), "ClearButton", KeyPanel);
    keyButtons->addWidget(KeyButton);
    keyButtons->addWidget(ClearButton);
    // The two key buttons span both grid columns in the row below the last key field.
    grid->addLayout(keyButtons, keyCount + 1, 0, 1, 2);
    left->addWidget(KeyPanel);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    row->addLayout(right, 1);
    // The model is parented to the form and outlives nothing it needs; the grid only views it.
    SrchQuery = new IndexTableModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("検索結果"));
    DBGrid1->setModel(SrchQuery);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // One row at a time: the corner's select-all has nothing to do.
    DBGrid1->setCornerButtonEnabled(false);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font height plus 6 px. firstScreenRows divides the viewport height by this
    // size.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    // Rows of equal height: the view never measures rows, however many arrive.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    right->addWidget(DBGrid1, 1);
    auto* displayRow = new QHBoxLayout;
    displayRow->addStretch(1);
    DisplayButton = makeButton(QStringLiteral("表示"), "DisplayButton", this);
    displayRow->addWidget(DisplayButton);
    right->addLayout(displayRow);

    // status_ is created here, so buildLayout must run before any handler or StatusText uses it.
    status_ = new StatusPanels(this);
    column->addWidget(status_);
}
