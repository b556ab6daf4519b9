/*
 * Drives the search window: the constructor lays out the controls and wires the buttons, and the
 * return key of the number field, to the click handlers. A patient-number search loads the
 * matching rows into the grid model in one call. A keyword search reads a cursor through fillGrid,
 * which paints the first screen at once and then reads the rest in timed slices while setBusy
 * disables the search controls. busy_, stopRequested_ and closePending_ tie the slice loop to
 * closeEvent: a close during a read only sets flags, and setBusy(false) issues the close again
 * afterwards. The display button builds the selected row's file path under the settings' target
 * folder and hands it to the desktop opener.
 */
#include "indexwork/DBSearchForm.h"

#include "core/HalfWidthDigits.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "index/ChartIndex.h"
#include "index/IndexTableModel.h"
#include "indexwork/StatusPanels.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <stdexcept>

TDBSearchForm::TDBSearchForm(ChartIndex& index, const TRegistory& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), index_(index), settings_(settings) {
    // buildLayout must run first: it creates every widget the connects below use, and without it
    // they would have no sender.
    buildLayout();
    connect(IdNoSrButton, &QPushButton::clicked, this, &TDBSearchForm::IdNoSrButtonClick);
    connect(KeyButton, &QPushButton::clicked, this, &TDBSearchForm::KeyButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TDBSearchForm::ClearButtonClick);
    connect(DisplayButton, &QPushButton::clicked, this, &TDBSearchForm::DisplayButtonClick);
    connect(IdNoEdit, &QLineEdit::returnPressed, this, &TDBSearchForm::IdNoSrButtonClick);
}

void TDBSearchForm::Open() {
    show();
    raise();
    activateWindow();
}

QString TDBSearchForm::StatusText(int panel) const {
    return status_->text(panel);
}

void TDBSearchForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events from the window system, such as restoring a minimized window, are spontaneous;
    // only a show requested by the program resets the status and the results.
    if (!event->spontaneous())
        FormShow();
}

void TDBSearchForm::FormShow() {
    status_->setText(1, QString());
    // Each programmatic opening starts with an empty grid.
    SrchQuery->clear();
    const bool keywords = settings_.KeyWordUse;
    KeyPanel->setVisible(keywords);
    // The key columns, from FirstKeyColumn up to ColumnCount, are hidden together with the key
    // panel when keywords are off.
    for (int c = IndexTableModel::FirstKeyColumn; c < IndexTableModel::ColumnCount; ++c)
        DBGrid1->setColumnHidden(c, !keywords);
}

void TDBSearchForm::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // The read in progress stops at its next slice; the window closes after it.
        stopRequested_ = true;
        closePending_ = true;
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TDBSearchForm::FormClose() {
    SrchQuery->clear();
}

void TDBSearchForm::setBusy(bool on) {
    busy_ = on;
    // Disabling KeyPanel also disables the key fields and both key buttons inside it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{IdNoEdit, IdNoSrButton, KeyPanel, DisplayButton})
        w->setEnabled(!on);
    emit busyChanged(on);
    if (!on && closePending_) {
        closePending_ = false;
        // The close is queued with a zero-delay timer, so it runs from the event loop after
        // fillGrid and the click handler have returned, not inside the read's call stack.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TDBSearchForm::IdNoSrButtonClick() {
    // A search started while a read runs would replace the rows that fillGrid is still adding to.
    if (busy_)
        return;
    status_->setText(1, QString());
    const QString text = IdNoEdit->text();
    if (text.isEmpty()) {
        status_->setText(1, QStringLiteral("患者番号がありません。"));
        return;
    }
    // An empty result from typedNumber counts as a wrong number. A value is then range checked
    // from 0 to 99999999 inclusive, so 100000000 is refused.
    const std::optional<int> typed = typedNumber(text);
    if (!typed) {
        status_->setText(1, QStringLiteral("患者番号に誤りがあります。"));
        return;
    }
    const int patientNo = *typed;
    if (patientNo < 0 || patientNo > 99999999) {
        status_->setText(1, QStringLiteral("患者番号の範囲を越えています。"));
        return;
    }
    std::vector<IndexRow> rows;
    try {
        rows = index_.patientRows(patientNo);
    } catch (const std::exception&) {
        // The grid is emptied so that rows of an earlier search do not stand beside the error box.
        SrchQuery->clear();
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("DB System エラー(カルテ)"), Dialogs::Abort);
        return;
    }
    // The count is taken before the rows are moved into the model.
    const int count = int(rows.size());
    SrchQuery->setRows(std::move(rows));
    status_->setText(0, QString::number(count));
}

void TDBSearchForm::KeyButtonClick() {
    if (busy_)
        return;
    status_->setText(1, QString());
    IndexKeys keys;
    bool any = false;
    // At least one of the keyCount fields must hold text; empty fields are passed on as they are.
    for (int n = 0; n < keyCount; ++n) {
        keys[size_t(n)] = Edit[n]->text();
        any = any || !keys[size_t(n)].isEmpty();
    }
    if (!any) {
        status_->setText(1, QStringLiteral("検索のキーを設定してください。"));
        return;
    }
    int count = 0;
    try {
        IndexCursor cursor = index_.keySearch(keys);
        count = fillGrid(cursor);
    } catch (const std::exception&) {
        SrchQuery->clear();
        Dialogs::instance().message(
            this, Dialogs::Kind::Error,
            QStringLiteral("検索でエラーが発生しました。\nデータベースを確認してください。"),
            Dialogs::Abort);
        return;
    }
    if (count > 0)
        status_->setText(0, QString::number(count));
    else
        status_->setText(1, QStringLiteral("該当なし。"));
}

int TDBSearchForm::firstScreenRows() const {
    // Clamping the row height to at least 1 keeps the division from being by zero.
    const int rowHeight = std::max(1, DBGrid1->verticalHeader()->defaultSectionSize());
    // These are the rows that fit, plus one partly visible row, and never fewer than 50. For
    // example, a 400 px viewport with 20 px rows gives 21, which is raised to 50.
    return std::max(50, DBGrid1->viewport()->height() / rowHeight + 1);
}

int TDBSearchForm::fillGrid(IndexCursor& cursor) {
    SrchQuery->setRows({});
    const int first = firstScreenRows();
    bool more = true;
    // With 30 matches and first = 50, next() turns false after 30 rows and the count returns
    // without entering the busy state. With exactly 50 matches, more stays true, because the loop
    // ends on the bound, so slice mode starts and its first next() ends it.
    for (int read = 0; read < first && (more = cursor.next()); ++read)
        SrchQuery->add(cursor);
    SrchQuery->showAdded();
    if (!more)
        return SrchQuery->rowCount();

    // The first screen is painted now; the rest is read in slices of about 50 ms, each added
    // to the grid with a round of window events in between. Closing the window ends the read.
    stopRequested_ = false;
    setBusy(true);
    // This lets the first screen and the disabled controls paint before the first slice.
    QCoreApplication::processEvents();
    try {
        QElapsedTimer slice;
        // The read ends when the cursor runs out, when a close sets stopRequested_, or when the
        // index is no longer open.
        while (more && !stopRequested_ && index_.isOpen()) {
            slice.start();
            int read = 0;
            while ((more = cursor.next())) {
                SrchQuery->add(cursor);
                // The clock is checked only every 256 rows (at 256, 512, ...), so each slice holds
                // at least 256 rows unless the cursor ends first.
                if ((++read & 255) == 0 && slice.elapsed() >= 50)
                    break;
            }
            SrchQuery->showAdded();
            QCoreApplication::processEvents();
        }
    } catch (...) {
        // The busy state is cleared before the rethrow, so the controls come back and a pending
        // close still happens; KeyButtonClick then shows the error box.
        setBusy(false);
        throw;
    }
    setBusy(false);
    return SrchQuery->rowCount();
}

void TDBSearchForm::ClearButtonClick() {
    // Only the key fields are cleared; the grid keeps its rows.
    for (QLineEdit* edit : Edit)
        edit->clear();
}

void TDBSearchForm::DisplayButtonClick() {
    status_->setText(1, QString());
    if (!SrchQuery->isActive()) {
        status_->setText(1, QStringLiteral("検索してください。"));
        return;
    }
    if (SrchQuery->rowCount() == 0) {
        status_->setText(1, QStringLiteral("該当する検索データがありません。"));
        return;
    }
    // With no current cell, the first row is opened.
    const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    const IndexRow& row = SrchQuery->rowAt(current);
    const QString path = QDir::cleanPath(
        toNativePath(settings_.Target + row.filePath + QStringLiteral("\\") + row.fileName));
    if (!QFileInfo(path).isFile()) {
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("ファイルが見つかりません。"), Dialogs::Abort);
        return;
    }
    status_->setText(1, QStringLiteral("Readerを起動中です。"));
    // What the opener reports once it runs is a status text; an opener that cannot be started
    // at all is a box.
    try {
        QPointer<TDBSearchForm> self(this);
        // The callback may run after this window is gone; the QPointer is then null and the report
        // is dropped.
        const int code = Dialogs::instance().openWithDesktop(path, [self](int failure) {
            if (self)
                self->status_->setText(1, shellResultText(failure));
        });
        status_->setText(1, shellResultText(code));
    } catch (const OpenerNotStarted&) {
        status_->setText(1, QString());
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("Readerの起動に失敗しました。"), Dialogs::Abort);
    }
}
