#include "indexwork/CheckResultForm.h"

#include "indexwork/RichTextFile.h"
#include "indexwork/StatusPanels.h"
#include "platform/Dialogs.h"
#include "platform/PrintService.h"

#include <QApplication>
#include <QDateTime>
#include <QMenuBar>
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
    if (captions.clearItem)
        ClearMenu = item(EditMenu, QStringLiteral("クリア"), &TCheckResultForm::ClearMenuClick);
    CopyMenu = item(EditMenu, QStringLiteral("コピー"), &TCheckResultForm::CopyMenuClick);
    SelectAllMenu =
        item(EditMenu, QStringLiteral("全て選択"), &TCheckResultForm::SelectAllMenuClick);
    column->setMenuBar(MainMenu);

    body_ = new QVBoxLayout;
    body_->setContentsMargins(8, 8, 8, 0);
    column->addLayout(body_);

    ResultMemo = new QPlainTextEdit(this);
    ResultMemo->setObjectName(QStringLiteral("ResultMemo"));
    ResultMemo->setAccessibleName(QStringLiteral("結果"));
    ResultMemo->setReadOnly(true);
    ResultMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ResultMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ResultMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    return ResultMemo->document()->isEmpty() ? 0 : ResultMemo->document()->blockCount();
}

void TCheckResultForm::clearResult() {
    pending_.clear();
    ResultMemo->clear();
}

void TCheckResultForm::addLine(const QString& line) {
    pending_.append(line);
}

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
    if (path.isEmpty())
        return;
    QString error;
    if (!writeRichTextFile(path, ResultText(), &error))
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("結果を保存できませんでした。\n") + path,
                                    Dialogs::Ok);
}

void TCheckResultForm::PrintMenuClick() {
    // Printed at once on the default printer, as a rich text prints itself: one line of the
    // result a printed line, as many lines a page as fit.
    PrintService printing;
    if (!printing.select(PrintService::defaultPrinterName())) {
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("プリンターが見つかりません。"), Dialogs::Ok);
        return;
    }
    const QStringList lines = ResultText().split(QLatin1Char('\n'));
    bool printed = printing.beginDocument(captions_.printJob);
    if (printed) {
        const QSize page = printing.pageSize();
        const int lineHeight = std::max(1, printing.textHeight(QStringLiteral("Ag漢")));
        int y = 0;
        for (const QString& line : lines) {
            if (y + lineHeight > page.height() && y > 0) {
                if (!(printed = printing.newPage()))
                    break;
                y = 0;
            }
            printing.drawText(QRect(0, y, page.width(), lineHeight), line);
            y += lineHeight;
        }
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
    ResultMemo->setFocus();
    ResultMemo->selectAll();
}
