// The tab "伝票記入": its controls, the template list, opening a template and the entry
// fields. Writing the page and the entry data files have files of their own.

#include "slips/SlipEntryTab.h"

#include "core/ItemFormat.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "slips/SlipDrawing.h"
#include "slips/SlipEntryHost.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* toolButton(const QString& caption, const char* name, QToolBar* bar) {
    // The caption serves as the text, the tooltip and the accessible name.
    auto* b = new QToolButton(bar);
    b->setText(caption);
    b->setToolTip(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    bar->addWidget(b);
    return b;
}

} // namespace

// The constructor builds the toolbar and an entry panel of 70 hidden rows. The open and write
// buttons stay disabled, and the entry data tools stay hidden, until SheetBoxSelect,
// FormatOpenClick or DenpyoKinyuShow enable them.
TSlipEntryTab::TSlipEntryTab(const Workspace& workspace, const TItemFormat& formats,
                             TSlipEntryHost& host, QWidget* parent)
    : QWidget(parent), workspace_(workspace), formats_(formats), host_(host) {
    setObjectName(QStringLiteral("DenpyoKinyu"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    SheetBox = new QComboBox(this);
    SheetBox->setObjectName(QStringLiteral("SheetBox"));
    SheetBox->setMinimumWidth(180);
    auto* sheetLabel = new QLabel(QStringLiteral("伝票"), this);
    sheetLabel->setBuddy(SheetBox);
    SheetBox->setAccessibleName(sheetLabel->text());
    FormatOpen = makeButton(QStringLiteral("開く(伝票)"), "FormatOpen", this);
    PageWriteBtn = makeButton(QStringLiteral("ページに書込み"), "PageWriteBtn", this);
    DataBar = new QToolBar(this);
    DataBar->setObjectName(QStringLiteral("DataBar"));
    DataOpenBtn = toolButton(QStringLiteral("開く(記入)"), "DataOpenBtn", DataBar);
    DataSaveBtn = toolButton(QStringLiteral("記入保存"), "DataSaveBtn", DataBar);
    DataRenamBtn = toolButton(QStringLiteral("別名保存"), "DataRenamBtn", DataBar);
    ClearBtn = toolButton(QStringLiteral("クリア"), "ClearBtn", DataBar);
    SampleCopyBtn = toolButton(QStringLiteral("サンプルコピー"), "SampleCopyBtn", DataBar);
    bar->addWidget(sheetLabel);
    bar->addWidget(SheetBox);
    bar->addWidget(FormatOpen);
    bar->addWidget(PageWriteBtn);
    bar->addWidget(DataBar);
    bar->addStretch(1);
    layout->addLayout(bar);

    ScrollBox2 = new QScrollArea(this);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    // The panel has no parent until setWidget hands it to the scroll area. It stays 800 square
    // until a template gives its page size.
    InputPanel = new QWidget;
    InputPanel->setObjectName(QStringLiteral("InputPanel"));
    InputPanel->resize(800, 800);
    for (int n = 1; n <= SlipItemCount; ++n)
        buildRow(n);
    ScrollBox2->setWidget(InputPanel);
    layout->addWidget(ScrollBox2, 1);

    FormatOpen->setEnabled(false);
    PageWriteBtn->setEnabled(false);
    DataBar->hide();

    // activated fires only on the user's choice, not on the setCurrentIndex calls in
    // DenpyoKinyuShow.
    connect(SheetBox, &QComboBox::activated, this, &TSlipEntryTab::SheetBoxSelect);
    connect(FormatOpen, &QPushButton::clicked, this, &TSlipEntryTab::FormatOpenClick);
    connect(PageWriteBtn, &QPushButton::clicked, this, &TSlipEntryTab::PageWriteBtnClick);
    connect(SampleCopyBtn, &QToolButton::clicked, this, &TSlipEntryTab::SampleCopyBtnClick);
    connect(ClearBtn, &QToolButton::clicked, this, &TSlipEntryTab::ClearBtnClick);
    connect(DataSaveBtn, &QToolButton::clicked, this, &TSlipEntryTab::DataSaveBtnClick);
    connect(DataRenamBtn, &QToolButton::clicked, this, &TSlipEntryTab::DataRenamBtnClick);
    connect(DataOpenBtn, &QToolButton::clicked, this, &TSlipEntryTab::DataOpenBtnClick);
}

// One row of the entry panel: example input, heading and entry field, hidden until a
// template places them.
void TSlipEntryTab::buildRow(int n) {
    const int i = n - 1;
    Sample[i] = new QLabel(InputPanel);
    Sample[i]->setObjectName(QStringLiteral("sample%1").arg(n));
    Midashi[i] = new QLabel(InputPanel);
    Midashi[i]->setObjectName(QStringLiteral("Midashi%1").arg(n));
    Kinyuran[i] = new QPlainTextEdit(InputPanel);
    Kinyuran[i]->setObjectName(QStringLiteral("Kinyuran%1").arg(n));
    // Tab moves the focus instead of typing a tab, and the filter decides what Enter does.
    Kinyuran[i]->setTabChangesFocus(true);
    Kinyuran[i]->installEventFilter(this);
    Midashi[i]->setBuddy(Kinyuran[i]);
    Sample[i]->hide();
    Midashi[i]->hide();
    Kinyuran[i]->hide();
}

// An item not in use is only hidden. For an item at RanLeft 100 and RanTop 50, the example goes to
// (102, 36), the heading to (26, 58) and the field to (100, 50).
void TSlipEntryTab::placeRow(int n, const TSlipItem& item) {
    const int i = n - 1;
    if (!item.Use) {
        Sample[i]->hide();
        Midashi[i]->hide();
        Kinyuran[i]->hide();
        return;
    }
    Sample[i]->setText(item.Sample);
    Sample[i]->adjustSize();
    Sample[i]->move(item.RanLeft + 2, item.RanTop - 14);
    Midashi[i]->setText(item.ItemName);
    Midashi[i]->adjustSize();
    Midashi[i]->move(item.RanLeft - 74, item.RanTop + 8);
    QPlainTextEdit* field = Kinyuran[i];
    field->setGeometry(item.RanLeft, item.RanTop, item.RanWidth, item.RanHeiht);
    field->setAccessibleName(item.ItemName);
    if (item.multiLine()) {
        field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A multi-line field always accepts input-method text. A one-line field accepts it only
        // when its format needs it.
        field->setAttribute(Qt::WA_InputMethodEnabled, true);
    } else {
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        field->setAttribute(Qt::WA_InputMethodEnabled, formats_.NeedsInputMethod(item.Format));
    }
    // Opening a template empties each used field and drops its red mark.
    field->clear();
    markField(n, false);
    Sample[i]->show();
    Midashi[i]->show();
    field->show();
}

// Enter adds no line to a one-line field.
bool TSlipEntryTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter is swallowed only in the field of a one-line item. A multi-line field takes it as
        // a new line.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (int i = 0; i < SlipItemCount; ++i)
                if (watched == Kinyuran[i] && !SlipItems.Items[size_t(i)].multiLine())
                    return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TSlipFieldLines TSlipEntryTab::FieldLines() const {
    TSlipFieldLines lines;
    for (int i = 0; i < SlipItemCount; ++i)
        lines[size_t(i)] = fieldLines(Kinyuran[i]->toPlainText());
    return lines;
}

void TSlipEntryTab::markField(int n, bool refused) {
    QPlainTextEdit* field = Kinyuran[n - 1];
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base,
                     refused ? refusedColor() : QWidget::palette().color(QPalette::Base));
    field->setPalette(palette);
}

// Only fields in use are marked. Unusable characters always block. A refused format blocks only
// when formatsBlock is set; for example, with item 3 refused, no unusable character and
// formatsBlock false, the result is true but field 3 stays red.
bool TSlipEntryTab::checkFields(bool formatsBlock) {
    const TSlipFieldLines fields = FieldLines();
    const QList<int> refused = refusedSlipItems(SlipItems, fields, formats_);
    const TUnusableCharacters unusable = unusableSlipCharacters(SlipItems, fields);
    for (int n = 1; n <= SlipItemCount; ++n)
        if (SlipItems.Items[size_t(n - 1)].Use)
            markField(n, refused.contains(n) || unusable.items.contains(n));
    if (!unusable.items.isEmpty())
        host_.setStatus(0, QStringLiteral("使用できない文字: ") + unusable.characters);
    else if (unusableShown_)
        host_.setStatus(0, QString());
    unusableShown_ = !unusable.items.isEmpty();
    if (unusable.items.isEmpty() && (!formatsBlock || refused.isEmpty()))
        return true;
    host_.setStatus(1, QStringLiteral("赤色項目を修正してください。"));
    return false;
}

void TSlipEntryTab::warn(const QString& text) {
    Dialogs::instance().message(this, Dialogs::Kind::Warning, text, Dialogs::Yes);
}

// The list is read again each time the tab is shown, and the selection is reset.
void TSlipEntryTab::DenpyoKinyuShow() {
    const QStringList names = slipTemplateNames(workspace_.paperDir());
    SheetBox->clear();
    SheetBox->addItems(names);
    SheetBox->setCurrentIndex(-1);
    FormatOpen->setEnabled(false);
    PageWriteBtn->setEnabled(false);
    DataBar->hide();
    // The list may have changed since the open: the open template is found by its name.
    const int open = OpenSheetName.isEmpty() ? -1 : int(names.indexOf(OpenSheetName));
    // When the open template is no longer listed, the controls stay disabled and LastSheetIndex
    // keeps its old value.
    if (open >= 0) {
        LastSheetIndex = open;
        SheetBox->setCurrentIndex(open);
        FormatOpen->setEnabled(true);
        PageWriteBtn->setEnabled(true);
        DataBar->show();
    }
}

void TSlipEntryTab::SheetBoxSelect() {
    host_.setStatus(1, QString());
    if (!SheetBox->currentText().isEmpty()) {
        FormatOpen->setEnabled(true);
        FormatOpen->setFocus();
    } else {
        FormatOpen->setEnabled(false);
        // An empty choice disables opening and asks for a form on status panel 1.
        host_.setStatus(1, QStringLiteral("* 用紙を選択して下さい。"));
    }
}

void TSlipEntryTab::FormatOpenClick() {
    host_.setStatus(1, QString());
    const QString name = SheetBox->currentText();
    const QString file =
        name.isEmpty() ? QString() : existingSlipTemplate(workspace_.paperDir() + u'/' + name);
    if (name.isEmpty() || file.isEmpty()) {
        host_.setStatus(1, QStringLiteral("*** File Error"));
        return;
    }
    try {
        // When reading throws, SlipItems and the panel still hold the previous template.
        SlipItems = readSlipTemplate(file, TSlipReader::Entry);
    } catch (const SlipTemplateError& e) {
        Dialogs::instance().message(this, Dialogs::Kind::Error, e.message(), Dialogs::Abort);
        host_.addError(QStringLiteral("*** ") + e.message() + QLatin1Char(' ') + file);
        return;
    }
    SlipImageFile = SlipItems.ImageFile;
    // The panel takes the template's page size, so the scroll area covers the whole layout.
    InputPanel->resize(SlipItems.PageWidth, SlipItems.PageHeight);
    for (int n = 1; n <= SlipItemCount; ++n)
        placeRow(n, SlipItems.Items[size_t(n - 1)]);
    LastSheetIndex = SheetBox->currentIndex();
    OpenSheetName = name;
    PageWriteBtn->setEnabled(true);
    DataBar->show();
    // Without a confirmed patient number, the template stays open with empty fields and no entry
    // data is read.
    if (!host_.numberConfirmed()) {
        warn(QStringLiteral("患者番号？"));
        return;
    }
    const QString dataPath = entryDataPath(name);
    // The entry data is read only when its file exists. Otherwise the fields stay as empty as
    // placeRow left them.
    if (QFileInfo(dataPath).isFile())
        readEntryDataFile(dataPath);
}

void TSlipEntryTab::SampleCopyBtnClick() {
    for (int i = 0; i < SlipItemCount; ++i) {
        const TSlipItem& item = SlipItems.Items[size_t(i)];
        if (!item.Use)
            continue;
        Kinyuran[i]->setPlainText(item.Sample);
        // The cursor goes to the start, so a long one-line example shows from its beginning.
        Kinyuran[i]->moveCursor(QTextCursor::Start);
    }
}

void TSlipEntryTab::ClearBtnClick() {
    for (int i = 0; i < SlipItemCount; ++i)
        if (SlipItems.Items[size_t(i)].Use)
            Kinyuran[i]->clear();
}
