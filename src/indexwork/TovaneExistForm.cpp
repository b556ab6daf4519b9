/*
 * Checks a range of patient numbers: ExecButtonClick validates both bounds, walks the index rows
 * in that range through a cursor, and adds the full path of each row whose file is not on disk to
 * the result text. stop_ is set by the stop button, by closing and by done(), and the loop tests
 * it after every row. running_ refuses a second start. Afterwards panel 0 shows the number of
 * result lines and panel 1 shows "完了", unless a database error was shown.
 */
#include "indexwork/TovaneExistForm.h"

#include "core/HalfWidthDigits.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "index/ChartIndex.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Accepts only 1 to 99999999. Text that typedNumber rejects, 0 or a negative number fails, and out
// is left untouched.
bool readBound(const QLineEdit* edit, int* out) {
    const std::optional<int> n = typedNumber(edit->text());
    if (!n || *n < 1 || *n > 99999999)
        return false;
    *out = *n;
    return true;
}

} // namespace

TTovaneExistForm::TTovaneExistForm(ChartIndex& index, const TRegistory& settings, QWidget* parent)
    : TCheckResultForm({QStringLiteral("カルテ存在確認"), QStringLiteral("結果保存"),
                        QStringLiteral("結果印刷"), QStringLiteral("Missing File"), false},
                       parent),
      index_(index), settings_(settings) {
    setObjectName(QStringLiteral("TovaneExistForm"));
    auto* row = new QHBoxLayout;
    body()->addLayout(row);
    FromEdit = new QLineEdit(this);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    ToEdit = new QLineEdit(this);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    for (QLineEdit* edit : {FromEdit, ToEdit}) {
        edit->setFixedWidth(100);
        edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    }
    // "患者番号 [from] ～ [to] 範囲": each field is named by the words that frame it.
    auto* before = new QLabel(QStringLiteral("患者番号"), this);
    before->setBuddy(FromEdit);
    FromEdit->setAccessibleName(QStringLiteral("患者番号"));
    auto* between = new QLabel(QStringLiteral("～"), this);
    ToEdit->setAccessibleName(QStringLiteral("～"));
    auto* after = new QLabel(QStringLiteral("範囲"), this);
    ExecButton = new QPushButton(QStringLiteral("実行"), this);
    ExecButton->setObjectName(QStringLiteral("ExecButton"));
    StopButton = new QPushButton(QStringLiteral("停止"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    row->addWidget(before);
    row->addWidget(FromEdit);
    row->addWidget(between);
    row->addWidget(ToEdit);
    row->addWidget(after);
    row->addSpacing(12);
    row->addWidget(ExecButton);
    row->addWidget(StopButton);
    row->addStretch(1);

    connect(ExecButton, &QPushButton::clicked, this, &TTovaneExistForm::ExecButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TTovaneExistForm::StopButtonClick);
    // Runs each time the inherited edit menu opens.
    connect(EditMenu, &QMenu::aboutToShow, this, &TTovaneExistForm::EditMenuShow);
}

void TTovaneExistForm::showEvent(QShowEvent* event) {
    TCheckResultForm::showEvent(event);
    // Only a show requested by the program clears the status and enables both buttons.
    if (event->spontaneous())
        return;
    clearStatus();
    ExecButton->setEnabled(true);
    StopButton->setEnabled(true);
}

void TTovaneExistForm::EditMenuShow() {
    CopyMenu->setEnabled(ResultMemo->textCursor().hasSelection());
}

void TTovaneExistForm::StopButtonClick() {
    // This only sets the flag; the running loop sees it after its current row.
    stop_ = true;
    StopButton->setEnabled(false);
}

void TTovaneExistForm::closeEvent(QCloseEvent* event) {
    stop_ = true;
    TCheckResultForm::closeEvent(event);
}

void TTovaneExistForm::done(int result) {
    // A close through the dialog's result also stops a running check.
    stop_ = true;
    TCheckResultForm::done(result);
}

void TTovaneExistForm::ExecButtonClick() {
    // A second start while a check runs is refused: one check at a time.
    if (running_)
        return;
    clearStatus();
    clearResult();
    int from = 0;
    int to = 0;
    // For example, 10 to 5 or 0 to 5 is a range error; 5 to 5 checks one patient number.
    if (!readBound(FromEdit, &from) || !readBound(ToEdit, &to) || to < from) {
        setStatus(1, QStringLiteral("範囲エラー"));
        return;
    }
    const QString databaseError =
        QStringLiteral("検索でエラーが発生しました。データベースを確認してください。");
    // running_ is cleared on every way out: no data, a normal end, or a caught database error.
    running_ = true;
    try {
        IndexCursor cursor = index_.rangeCursor(from, to);
        // Rows are checked before any button changes, so an empty range leaves the buttons as they
        // were.
        if (!cursor.next()) {
            setStatus(1, QStringLiteral("選択範囲内には、確認するデータがありません。"));
            running_ = false;
            return;
        }
        stop_ = false;
        StopButton->setEnabled(true);
        ExecButton->setEnabled(false);
        const QString target = settings_.Target;
        do {
            // The path is built as in the search window: Target, then FILEPATH, "\", and FILENAME.
            const QString path = QDir::cleanPath(
                toNativePath(target + cursor.text(IndexColumn::FilePath) + QLatin1Char('\\') +
                             cursor.text(IndexColumn::FileName)));
            if (!QFileInfo(path).isFile())
                addLine(path);
            pump();
        } while (!stop_ && index_.isOpen() && cursor.next());
    } catch (const std::exception&) {
        setStatus(1, databaseError);
    }
    // pump(true) runs after the loop on every path, including after a database error.
    pump(true);
    ExecButton->setEnabled(true);
    running_ = false;
    // A database error is recognised by panel 1 still holding its message; the count and "完了" are
    // then not shown.
    if (StatusText(1) == databaseError)
        return;
    setStatus(0, QString::number(ResultLineCount()));
    setStatus(1, QStringLiteral("完了"));
}
