/*
 * A modal dialog shows check results in a read-only box that does not wrap lines, with a status
 * bar below. Its menus save the results as rich text, print them, clear, copy and select all.
 * Lines given to addLine wait in pending_ until pump appends them all at once. Unless forced, pump
 * does this at most once per PumpIntervalMs and then runs pending events, so the window keeps
 * repainting during a long check. Printing lays out the text itself, row by row, on the default
 * printer.
 */
#include "indexwork/CheckResultForm.h"

#include "indexwork/RichTextFile.h"
#include "indexwork/StatusPanels.h"
#include "platform/Dialogs.h"
#include "platform/PrintService.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

TCheckResultForm::TCheckResultForm(const Captions& captions, QWidget* parent)
    : QDialog(parent), captions_(captions) {
    setWindowTitle(captions.window);
    setModal(true);
    resize(640, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    MainMenu = new QMenuBar(this);
    // The helper adds one action to `menu`, connects it to a member slot of this dialog, and
    // returns the action so it can be kept.
    auto item = [this](QMenu* menu, const QString& caption, auto slot) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    FileMenu = MainMenu->addMenu(QStringLiteral("ファイル"));
    SaveMenu = item(FileMenu, captions.save, &TCheckResultForm::SaveMenuClick);
    PrintMenu = item(FileMenu, captions.print, &TCheckResultForm::PrintMenuClick);
    FileMenu->addSeparator();
    CloseMenu = item(FileMenu, QStringLiteral("閉じる"), &QWidget::close);
    EditMenu = MainMenu->addMenu(QStringLiteral("編集"));
    // The clear item is created only when the captions ask for it.
    if (captions.clearItem)
        ClearMenu = item(EditMenu, QStringLiteral("クリア"), &TCheckResultForm::ClearMenuClick);
    CopyMenu = item(EditMenu, QStringLiteral("コピー"), &TCheckResultForm::CopyMenuClick);
    SelectAllMenu =
        item(EditMenu, QStringLiteral("全て選択"), &TCheckResultForm::SelectAllMenuClick);
    column->setMenuBar(MainMenu);

    // body_ is added to the column before the result box, so anything later placed in it appears
    // between the menu bar and the results.
    body_ = new QVBoxLayout;
    body_->setContentsMargins(8, 8, 8, 0);
    column->addLayout(body_);

    ResultMemo = new QPlainTextEdit(this);
    ResultMemo->setObjectName(QStringLiteral("ResultMemo"));
    ResultMemo->setAccessibleName(QStringLiteral("結果"));
    ResultMemo->setReadOnly(true);
    // The box is read-only but still selectable by mouse and keyboard, so the copy and select-all
    // items work on it.
    ResultMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ResultMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ResultMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The stretch factor 1 gives the result box all spare height.
    column->addWidget(ResultMemo, 1);

    status_ = new StatusPanels(this);
    column->addWidget(status_);
}

QString TCheckResultForm::StatusText(int panel) const {
    return status_->text(panel);
}

void TCheckResultForm::setStatus(int panel, const QString& text) {
    status_->setText(panel, text);
}

void TCheckResultForm::clearStatus() {
    status_->clearBoth();
}

QString TCheckResultForm::ResultText() const {
    return ResultMemo->toPlainText();
}

int TCheckResultForm::ResultLineCount() const {
    // A QTextDocument always holds at least one block, so an empty box is reported as 0 lines
    // rather than 1.
    return ResultMemo->document()->isEmpty() ? 0 : ResultMemo->document()->blockCount();
}

void TCheckResultForm::clearResult() {
    // Buffered lines are dropped too, so they cannot show up after a clear at the next pump.
    pending_.clear();
    ResultMemo->clear();
}

void TCheckResultForm::addLine(const QString& line) {
    pending_.append(line);
}

// Unless `force` is set, a call sooner than PumpIntervalMs after the last one does nothing at all,
// not even processing events. The pending lines are joined with newlines into a single append, so
// three buffered lines cost one appendPlainText.
void TCheckResultForm::pump(bool force) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!force && now - lastPump_ < PumpIntervalMs)
        return;
    lastPump_ = now;
    if (!pending_.isEmpty()) {
        ResultMemo->appendPlainText(pending_.join(QLatin1Char('\n')));
        pending_.clear();
    }
    QCoreApplication::processEvents();
}

void TCheckResultForm::SaveMenuClick() {
    const QString path = Dialogs::instance().saveFile(this, captions_.save, QString(),
                                                      {QStringLiteral("書式付テキスト (*.rtf)")},
                                                      QStringLiteral("rtf"));
    // An empty path means no file was chosen, and nothing is saved.
    if (path.isEmpty())
        return;
    QString error;
    // The error text from writeRichTextFile is not shown; the message names only the path.
    if (!writeRichTextFile(path, ResultText(), &error))
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("結果を保存できませんでした。\n") + path,
                                    Dialogs::Ok);
}

namespace {

// The printed rows of one result line: split between characters wherever the next one would
// pass `width` (paths have no blanks to break at), a surrogate pair kept whole.
QStringList printedRows(const QString& line, const QFontMetrics& metrics, int width) {
    QStringList rows;
    QString row;
    for (qsizetype at = 0; at < line.size();) {
        // A high surrogate at the very end has no partner and is taken alone.
        const qsizetype n = line[at].isHighSurrogate() && at + 1 < line.size() ? 2 : 1;
        const QString next = line.mid(at, n);
        // The check for a non-empty row lets a character wider than `width` still start a row of
        // its own. For example, with width 100 and "abc" measuring 90, adding "d" to reach 105
        // closes "abc", and "d" opens the next row.
        if (!row.isEmpty() && metrics.horizontalAdvance(row + next) > width) {
            rows << row;
            row.clear();
        }
        row += next;
        at += n;
    }
    // The last row is always added, so an empty line yields one empty row and prints as a blank
    // line.
    rows << row;
    return rows;
}

} // namespace

void TCheckResultForm::PrintMenuClick() {
    // Printed at once on the default printer, as a rich text prints itself: within a margin of
    // a quarter inch, a line too long for the page wrapped onto the rows below it, as many
    // rows a page as fit.
    PrintService printing;
    if (!printing.select(PrintService::defaultPrinterName())) {
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("プリンターが見つかりません。"), Dialogs::Ok);
        return;
    }
    // The lines are split on '\n', the separator that toPlainText puts between paragraphs.
    const QStringList lines = ResultText().split(QLatin1Char('\n'));
    bool printed = printing.beginDocument(captions_.printJob);
    if (printed) {
        // Dividing the resolution by 4 gives a quarter inch in device units, for example 150 at
        // 600 dpi. The margin is at least 1.
        const int margin = std::max(1, printing.resolution() / 4);
        const QRect area =
            QRect(QPoint(0, 0), printing.pageSize()).adjusted(margin, margin, -margin, -margin);
        const QFontMetrics metrics(printing.painter()->font(), printing.painter()->device());
        // The sample text holds a Latin ascender and descender and a kanji, so one line height
        // fits both scripts. It is at least 1.
        const int lineHeight = std::max(1, printing.textHeight(QStringLiteral("Ag漢")));
        int y = area.top();
        for (const QString& line : lines) {
            for (const QString& row : printedRows(line, metrics, area.width())) {
                // A new page starts only when the row would pass the bottom and the page already
                // has a row. A row taller than the printable area is therefore still printed
                // rather than looping over empty pages.
                if (y + lineHeight > area.bottom() && y > area.top()) {
                    // If newPage fails, the inner loop breaks here and the outer loop breaks on
                    // the same flag.
                    if (!(printed = printing.newPage()))
                        break;
                    y = area.top();
                }
                printing.drawText(QRect(area.left(), y, area.width(), lineHeight), row);
                y += lineHeight;
            }
            if (!printed)
                break;
        }
        // endDocument runs whenever the document was begun. A failure there or earlier leads to
        // the one error message below.
        printed = printing.endDocument() && printed;
    }
    if (!printed)
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("印刷できませんでした。"), Dialogs::Ok);
}

void TCheckResultForm::ClearMenuClick() {
    clearResult();
}

void TCheckResultForm::CopyMenuClick() {
    ResultMemo->copy();
}

void TCheckResultForm::SelectAllMenuClick() {
    // The focus moves to the box before everything is selected, so the selection belongs to the
    // box that the copy item acts on.
    ResultMemo->setFocus();
    ResultMemo->selectAll();
}
