/*
 * The dialog that designs slip templates: it shows the slip image, a table with a row of controls
 * per item, and a preview panel of the entry screen. FormCreate builds the menus, page size
 * fields, table, image tab and preview tab once, and FormShow resets them each time the dialog is
 * shown. OpenMenuClick reads an image and the template beside it, writing an empty template when
 * none exists. Only when both have been read does it reset the table and fill it through
 * loadTemplate. SaveMenuClick gathers the controls back into a template with templateFromControls
 * and writes it to templatePath_, which stays empty, and makes saving do nothing, until an open
 * succeeds.
 */
#include "slips/InputForm.h"

#include "core/ItemFormat.h"
#include "platform/Dialogs.h"
#include "slips/SlipFont.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The preview's fixed size; FormShow sets it back, undoing any page size applied by PageHighClick
// or PageWidtClick.
constexpr int PreviewWidth = 800;
constexpr int PreviewHeight = 600;

// A failure passed on after its own box: the program's default error box with its message.
void showPassedOn(QWidget* parent, const QString& message) {
    Dialogs::instance().message(parent, Dialogs::Kind::Error, message, Dialogs::Ok);
}

// The range bounds the preview sizes these fields pass to setFixedHeight and setFixedWidth.
QSpinBox* pageSizeField(QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(100, 2000);
    spin->setSingleStep(10);
    return spin;
}

} // namespace

TInputForm::TInputForm(const TItemFormat& formats, const QString& paperDir, QWidget* parent)
    : QDialog(parent), formats_(formats), paperDir_(paperDir) {
    setWindowTitle(QStringLiteral("記入支援設定"));
    setModal(true);
    resize(1100, 760);
    FormCreate();
}

void TInputForm::FormCreate() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("ファイル"));
    OpenMenu = file->addAction(QStringLiteral("開く"), this, &TInputForm::OpenMenuClick);
    SaveMenu = file->addAction(QStringLiteral("保存"), this, &TInputForm::SaveMenuClick);
    CloseMenu = file->addAction(QStringLiteral("閉じる"), this, &TInputForm::CloseMenuClick);
    column->setMenuBar(menuBar);

    // The page size fields above the item table; a click applies them to the preview.
    auto* sizes = new QWidget(this);
    auto* sizeRow = new QHBoxLayout(sizes);
    PageHigh = pageSizeField(sizes);
    PageWidt = pageSizeField(sizes);
    // Each field takes its caption as buddy and accessible name. The form's event filter sees
    // events of the spin box and of every widget inside it.
    for (const auto& [caption, field] : {std::pair{QStringLiteral("ページ縦サイズ"), PageHigh},
                                         std::pair{QStringLiteral("ページ横サイズ"), PageWidt}}) {
        auto* label = new QLabel(caption, sizes);
        label->setBuddy(field);
        field->setAccessibleName(caption);
        sizeRow->addWidget(label);
        sizeRow->addWidget(field);
        field->installEventFilter(this);
        for (QWidget* child : field->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    sizeRow->addStretch(1);
    column->addWidget(sizes);

    ScrollBox2 = new QScrollArea(this);
    ScrollBox2->setAccessibleName(QStringLiteral("項目"));
    auto* table = new QWidget(ScrollBox2);
    table->setObjectName(QStringLiteral("Panel"));

    PageControl = new QTabWidget(this);
    ScrollBox1 = new QScrollArea(PageControl);
    ImagePanel = new QWidget(ScrollBox1);
    Image1 = new QLabel(ImagePanel);
    Image1->setAccessibleName(QStringLiteral("伝票の画像"));
    Image1->move(0, 0);
    ScrollBox1->setWidget(ImagePanel);
    PageControl->addTab(ScrollBox1, QStringLiteral("記入位置"));

    auto* previewBox = new QScrollArea(PageControl);
    KinyuPanel = new QWidget(previewBox);
    KinyuPanel->setObjectName(QStringLiteral("KinyuPanel"));
    KinyuPanel->setAccessibleName(QStringLiteral("記入画面"));
    KinyuPanel->setFixedSize(PreviewWidth, PreviewHeight);
    previewBox->setWidget(KinyuPanel);
    PageControl->addTab(previewBox, QStringLiteral("記入画面"));

    buildRows(table);
    ScrollBox2->setWidget(table);
    column->addWidget(ScrollBox2, 2);
    column->addWidget(PageControl, 3);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    column->addWidget(StatusBar);

    // The layout and the "記入欄 n" captions are set once here; FormShow sets the layout again but
    // only hides the captions.
    applyDefaultEntryLayout();
    for (TInputItemRow& row : Items)
        row.Kinyuran->setText(QStringLiteral("記入欄 %1").arg(row.number));
}

void TInputForm::showEvent(QShowEvent* event) {
    // FormShow runs before the base handler, so the dialog is reset before it is painted on each
    // showing.
    FormShow();
    QDialog::showEvent(event);
}

void TInputForm::FormShow() {
    // Each showing starts with nothing open: saving is disabled and both paths are cleared, so a
    // save does nothing until an open succeeds.
    resetItemTable();
    OpenMenu->setEnabled(true);
    SaveMenu->setEnabled(false);
    ScrollBox2->verticalScrollBar()->setValue(0);
    KinyuPanel->setFixedSize(PreviewWidth, PreviewHeight);
    applyDefaultEntryLayout();
    for (TInputItemRow& row : Items) {
        row.MidashiLbl->hide();
        row.Kinyuran->hide();
        row.sample->hide();
    }
    imagePath_.clear();
    templatePath_.clear();
}

void TInputForm::resetItemTable() {
    Image1->clear();
    Image1->resize(0, 0);
    ImagePanel->resize(0, 0);
    const TSlipItem fresh;
    for (TInputItemRow& row : Items) {
        row.Label->clear();
        row.Label->hide();
        row.Permit->setChecked(false);
        row.Through->setChecked(true);
        ThroughClick(row);
        row.Midashi->clear();
        row.Exsample->clear();
        row.InputFormat->clear();
        // The format list is refilled from formats_ on every reset; index -1 leaves no format
        // chosen until a template sets one.
        row.InputFormat->addItems(formats_.KindNames);
        row.InputFormat->setCurrentIndex(-1);
        // A default-constructed TSlipItem gives the row the font settings of a fresh item.
        row.font = fresh;
        showPrintLabelFont(row);
    }
}

void TInputForm::applyDefaultEntryLayout() {
    // Items form 5 columns of 14, item 14 * c + r. For c = 1, r = 2 that is Items[16], with left
    // 156 + 88 = 244 and top 38 * 2 + 24 = 100.
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 14; ++r) {
            TInputItemRow& row = Items[std::size_t(14 * c + r)];
            row.RanLeft->setValue(156 * c + 88);
            row.RanTop->setValue(38 * r + 24);
        }
    }
    for (TInputItemRow& row : Items) {
        row.Ranwidth->setValue(70);
        row.RanHeight->setValue(20);
    }
}

void TInputForm::setStatus(const QString& text) {
    StatusBar->showMessage(text);
    // The text is also set as the accessible description, so assistive tools can read the status.
    StatusBar->setAccessibleDescription(text);
}

void TInputForm::OpenMenuClick() {
    setStatus(QString());
    const QString file =
        Dialogs::instance().openFile(this, QString(), paperDir_,
                                     {QStringLiteral("伝表フォーマット(jpg) (*.jpg *.jpeg)"),
                                      QStringLiteral("伝表フォーマット(bmp) (*.bmp)")});
    // Until the new image and its template have both been read, the open template, its
    // table and "保存" stay as they are: a later "保存" must never write an emptied table
    // over it.
    if (file.isEmpty())
        return;
    // The template path is taken from the image path before anything is read, so a missing
    // template can be written there.
    const QString templatePath = slipTemplatePathFor(file);
    setStatus(QStringLiteral("ただ今ファイルを読み込み中です。少々お待ち下さい。"));
    // Only a repaint: the window takes no input while the form is read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QImage image;
    TSlipTemplate slip;
    try {
        // A file that cannot be read or decoded gives a null image, which then takes the same path
        // as a template error.
        image = QImageReader(file).read();
        if (image.isNull())
            throw SlipTemplateError(QStringLiteral("ファイル形式エラー"));
        // An image without a template gets a new one written first, so it opens with an empty
        // template.
        if (!QFileInfo::exists(templatePath))
            writeNewSlipTemplate(templatePath);
        try {
            slip = readSlipTemplate(templatePath, TSlipReader::Designer);
        } catch (const SlipTemplateError&) {
            // A read error shows its own abort box first. It is then rethrown, so the outer
            // handler also shows its message and returns with the open template left as it was.
            Dialogs::instance().message(this, Dialogs::Kind::Error,
                                        QStringLiteral("形式読込みエラー"), Dialogs::Abort);
            throw;
        }
    } catch (const SlipTemplateError& e) {
        setStatus(QString());
        showPassedOn(this, e.message());
        return;
    }
    // Only after both reads succeeded are the table reset and the new paths kept.
    resetItemTable();
    imagePath_ = file;
    templatePath_ = templatePath;
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
    ImagePanel->resize(image.size());
    loadTemplate(slip);
    SaveMenu->setEnabled(true);
    setStatus(QString());
}

void TInputForm::loadTemplate(const TSlipTemplate& slip) {
    PageHigh->setValue(slip.PageHeight);
    PageWidt->setValue(slip.PageWidth);
    for (TInputItemRow& row : Items) {
        // Row numbers start at 1, so row n takes the template's Items[n - 1].
        const TSlipItem& item = slip.Items[std::size_t(row.number - 1)];
        row.Permit->setChecked(item.Use);
        // Template positions are relative to the image; Image1's position is added here and
        // subtracted in templateFromControls. With Image1 at (0, 0), an item at (30, 40) lands at
        // (30, 40).
        row.Label->move(Image1->x() + item.Left, Image1->y() + item.Top);
        row.font = item;
        // The designer knows pitches 0 to 2 only; another value is the default pitch.
        if (row.font.Pitch < 0 || row.font.Pitch > 2)
            row.font.Pitch = 0;
        showPrintLabelFont(row);
        row.Through->setChecked(item.Trans);
        ThroughClick(row);
        row.Midashi->setText(item.ItemName);
        // A format index outside the list, such as 5 when there are 3 kinds, leaves no format
        // chosen.
        row.InputFormat->setCurrentIndex(
            item.Format >= 0 && item.Format < row.InputFormat->count() ? item.Format : -1);
        row.RanTop->setValue(item.RanTop);
        row.RanLeft->setValue(item.RanLeft);
        row.Ranwidth->setValue(item.RanWidth);
        row.RanHeight->setValue(item.RanHeiht);
        row.Exsample->setText(item.Sample);
        // PermitClick comes last, after every control of the row holds the loaded values.
        PermitClick(row);
    }
}

// The reverse of loadTemplate: each row's font settings, with the controls' values written over
// them.
TSlipTemplate TInputForm::templateFromControls() const {
    TSlipTemplate slip;
    slip.ImageFile = imagePath_;
    slip.PageHeight = PageHigh->value();
    slip.PageWidth = PageWidt->value();
    for (const TInputItemRow& row : Items) {
        TSlipItem item = row.font;
        // Size decides the font; Height is written to match it, whatever the file held.
        item.Height = slipFontHeight(item.Size);
        item.Use = row.Permit->isChecked();
        // The label position is taken back relative to Image1, the reverse of the offset added in
        // loadTemplate.
        item.Top = row.Label->y() - Image1->y();
        item.Left = row.Label->x() - Image1->x();
        item.Trans = row.Through->isChecked();
        item.ItemName = row.Midashi->text();
        // With no format chosen, currentIndex is -1, and that is what Format gets.
        item.Format = row.InputFormat->currentIndex();
        item.RanTop = row.RanTop->value();
        item.RanLeft = row.RanLeft->value();
        item.RanWidth = row.Ranwidth->value();
        item.RanHeiht = row.RanHeight->value();
        item.Sample = row.Exsample->text();
        slip.Items[std::size_t(row.number - 1)] = item;
    }
    return slip;
}

void TInputForm::SaveMenuClick() {
    setStatus(QString());
    if (templatePath_.isEmpty())
        return; // no template open: nothing to save
    try {
        saveSlipTemplate(templatePath_, templateFromControls());
    } catch (const SlipTemplateError& e) {
        // As in OpenMenuClick, an abort box comes first, then the error's own message. The status
        // stays empty, so "保存しました" is shown only after a write that succeeded.
        Dialogs::instance().message(this, Dialogs::Kind::Error, QStringLiteral("形式書込みエラー"),
                                    Dialogs::Abort);
        showPassedOn(this, e.message());
        return;
    }
    setStatus(QStringLiteral("保存しました。"));
}

void TInputForm::CloseMenuClick() {
    close();
}

void TInputForm::PageHighClick() {
    // The preview takes the page size only on these calls. FormShow sets it back to 800 by 600.
    KinyuPanel->setFixedHeight(PageHigh->value());
}

void TInputForm::PageWidtClick() {
    KinyuPanel->setFixedWidth(PageWidt->value());
}
