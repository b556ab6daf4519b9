/*
 * A dialog with a menu bar and a non-wrapping text box that holds the log. AddError prefixes each
 * message with the current date and time, AddUntimed appends text as it is, and Lines reads back
 * whatever the box holds, so the user's edits are saved too. The save item asks for a path and
 * writes those lines through writeCp932Lines.
 */
#include "mainwindow/ErrorLogForm.h"

#include "core/DateTimeText.h"
#include "core/TextLines.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TErrorLogForm::TErrorLogForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ErrorLogForm"));
    setWindowTitle(QStringLiteral("エラーログ"));
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ファイル"));
    SaveMenu = file->addAction(QStringLiteral("保存"));
    CloseMenu = file->addAction(QStringLiteral("閉じる"));
    layout->setMenuBar(bar);
    ErrorLogMemo = new QPlainTextEdit(this);
    ErrorLogMemo->setObjectName(QStringLiteral("ErrorLogMemo"));
    ErrorLogMemo->setAccessibleName(QStringLiteral("エラーログ"));
    // Without wrapping, and with both scroll bars always shown, each log entry stays on one visual
    // line.
    ErrorLogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ErrorLogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ErrorLogMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(ErrorLogMemo);
    connect(SaveMenu, &QAction::triggered, this, &TErrorLogForm::SaveMenuClick);
    // Closing accepts the dialog; the log text stays in the box.
    connect(CloseMenu, &QAction::triggered, this, &QDialog::accept);
}

void TErrorLogForm::AddError(const QString& message) {
    // appendPlainText starts a new paragraph, so each call becomes its own line.
    ErrorLogMemo->appendPlainText(dateTimeText(QDateTime::currentDateTime()) +
                                  QStringLiteral(": ") + message);
}

void TErrorLogForm::AddUntimed(const QString& text) {
    ErrorLogMemo->appendPlainText(text);
}

void TErrorLogForm::ClearErrors() {
    ErrorLogMemo->clear();
}

QStringList TErrorLogForm::Lines() const {
    const QString text = ErrorLogMemo->toPlainText();
    // Splitting an empty text would give one empty line, so an empty box gives an empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TErrorLogForm::SaveMenuClick() {
    const QString path = Dialogs::instance().saveFile(
        this, QStringLiteral("保存"), QStringLiteral("ErrorLog"),
        {QStringLiteral("テキスト (*.txt)"), QStringLiteral("全て (*)")}, QStringLiteral("txt"));
    // An empty path ends without writing anything.
    if (path.isEmpty())
        return;
    // A failed write shows the path in an error box with only Ok.
    if (!writeCp932Lines(path, Lines()))
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("%1 を保存できませんでした。").arg(path),
                                    Dialogs::Ok);
}
