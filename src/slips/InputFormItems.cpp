// The designer's 70 items: their rows in the item table, their print labels over the form
// image, their controls on the entry panel preview, and the mouse dragging of both.

#include "slips/InputForm.h"

#include "platform/Dialogs.h"
#include "slips/SlipFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

// Where the heading and the example label sit relative to their entry field.
const QPoint HeadingOffset(-72, 8);
// With a field at (100, 50) the heading sits at (28, 58) and the example at (102, 36).
// RanLeftChange, RanTopChange and groupMouse all place a group through these two offsets, so
// changing one moves every heading or example the same way.
const QPoint SampleOffset(2, -14);

// The spin fields take any value a template may hold; a negative size shows as 0.
QSpinBox* positionField(QWidget* parent, const QString& name) {
    auto* spin = new QSpinBox(parent);
    // The range is symmetric, so a negative position or size read from a template stays as it is.
    // Only RanHeightChange and RanwidthChange clamp, and only for the preview.
    spin->setRange(-SlipPositionLimit, SlipPositionLimit);
    spin->setAccessibleName(name);
    return spin;
}

} // namespace

// Row 0 of the grid holds the headings, and row n holds item n. buildRows installs the grid as the
// table's layout, and buildRow looks it up from there.
void TInputForm::buildRows(QWidget* table) {
    auto* grid = new QGridLayout(table);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // There is one heading per column of buildRow's cells. Column 0 is the item number. The empty
    // headings at 6 and 8 leave the second spin field of each pair under the pair's shared
    // heading.
    const QStringList headings = {QString(),
                                  QStringLiteral("表示"),
                                  QStringLiteral("フォント"),
                                  QStringLiteral("記入形式"),
                                  QStringLiteral("透過"),
                                  QStringLiteral("左／上"),
                                  QString(),
                                  QStringLiteral("縦／横"),
                                  QString(),
                                  QStringLiteral("項目見出し"),
                                  QStringLiteral("入力例")};
    for (int c = 0; c < headings.size(); ++c)
        grid->addWidget(new QLabel(headings[c], table), 0, c);
    for (int n = 1; n <= SlipItemCount; ++n) {
        // The number is set before buildRow because the accessible names and the slipItem property
        // are built from it.
        TInputItemRow& row = Items[std::size_t(n - 1)];
        row.number = n;
        buildRow(row, table, n);
        connectRow(row);
    }
}

// The cells go into the grid in heading order. ImagePanel and KinyuPanel must already exist: the
// print label is parented to the image panel, and the heading, field and example go on the preview
// panel.
void TInputForm::buildRow(TInputItemRow& row, QWidget* table, int line) {
    auto* grid = static_cast<QGridLayout*>(table->layout());
    const QString n = QString::number(row.number);
    row.L = new QLabel(n, table);
    row.Permit = new QCheckBox(table);
    row.Permit->setAccessibleName(QStringLiteral("表示 ") + n);
    row.FontBtn = new QPushButton(QStringLiteral("フォント"), table);
    row.FontBtn->setAccessibleDescription(QStringLiteral("項目 ") + n);
    row.InputFormat = new QComboBox(table);
    row.InputFormat->setAccessibleName(QStringLiteral("記入形式 ") + n);
    row.Through = new QCheckBox(table);
    row.Through->setAccessibleName(QStringLiteral("透過 ") + n);
    row.RanLeft = positionField(table, QStringLiteral("左 ") + n);
    row.RanTop = positionField(table, QStringLiteral("上 ") + n);
    row.RanHeight = positionField(table, QStringLiteral("縦 ") + n);
    row.Ranwidth = positionField(table, QStringLiteral("横 ") + n);
    row.Midashi = new QLineEdit(table);
    row.Midashi->setAccessibleName(QStringLiteral("項目見出し ") + n);
    row.Exsample = new QLineEdit(table);
    row.Exsample->setAccessibleName(QStringLiteral("入力例 ") + n);
    const QList<QWidget*> cells = {row.L,       row.Permit,  row.FontBtn,   row.InputFormat,
                                   row.Through, row.RanLeft, row.RanTop,    row.RanHeight,
                                   row.Ranwidth, row.Midashi, row.Exsample};
    for (int c = 0; c < cells.size(); ++c)
        grid->addWidget(cells[c], line, c);

    row.Label = new QLabel(ImagePanel);
    row.MidashiLbl = new QLabel(KinyuPanel);
    row.Kinyuran = new QLineEdit(KinyuPanel);
    // The preview field takes no input. A minimum size of 0 lets RanHeightChange and
    // RanwidthChange shrink it to any size.
    row.Kinyuran->setReadOnly(true);
    row.Kinyuran->setMinimumSize(0, 0);
    row.sample = new QLabel(KinyuPanel);
    // Only the three labels carry slipItem and this filter. rowOf finds the row from that
    // property. The print label goes to labelMouse, the heading and example go to groupMouse, and
    // the field itself cannot be dragged.
    for (QWidget* w : {static_cast<QWidget*>(row.Label), static_cast<QWidget*>(row.MidashiLbl),
                       static_cast<QWidget*>(row.sample)}) {
        w->setProperty("slipItem", row.number);
        w->installEventFilter(this);
    }
    // Everything stays hidden until PermitClick checks "表示".
    row.Label->hide();
    row.MidashiLbl->hide();
    row.Kinyuran->hide();
    row.sample->hide();
}

void TInputForm::connectRow(TInputItemRow& row) {
    // The pointer is into the std::array member Items, so it stays valid for as long as the dialog
    // exists.
    TInputItemRow* r = &row;
    connect(row.Permit, &QCheckBox::clicked, this, [this, r] { PermitClick(*r); });
    connect(row.FontBtn, &QPushButton::clicked, this, [this, r] { FontBtnClick(*r); });
    connect(row.Through, &QCheckBox::clicked, this, [this, r] { ThroughClick(*r); });
    // valueChanged also fires on setValue. A drag release or a loaded template therefore moves the
    // preview through these handlers, but only when the value actually changes.
    connect(row.RanLeft, &QSpinBox::valueChanged, this, [this, r] { RanLeftChange(*r); });
    connect(row.RanTop, &QSpinBox::valueChanged, this, [this, r] { RanTopChange(*r); });
    connect(row.RanHeight, &QSpinBox::valueChanged, this, [this, r] { RanHeightChange(*r); });
    connect(row.Ranwidth, &QSpinBox::valueChanged, this, [this, r] { RanwidthChange(*r); });
    // Enter in the heading or the example shows the text on the labels (MidashiKeyUp,
    // ExsampleKeyUp).
    connect(row.Midashi, &QLineEdit::returnPressed, this, [r] {
        // Only Enter updates the heading. Text typed without Enter is shown the next time "表示" is
        // checked.
        r->MidashiLbl->setText(r->Midashi->text());
        r->MidashiLbl->adjustSize();
    });
    connect(row.Exsample, &QLineEdit::returnPressed, this, [r] {
        // The example text appears twice: as the print label over the form image and as the
        // example on the preview.
        r->Label->setText(r->Exsample->text());
        r->Label->adjustSize();
        r->sample->setText(r->Exsample->text());
        r->sample->adjustSize();
    });
}

// The check box shows or hides all four controls together. Hiding keeps their texts, and showing
// refreshes them from the row's heading and example fields.
void TInputForm::PermitClick(TInputItemRow& row) {
    const bool use = row.Permit->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(row.Label), static_cast<QWidget*>(row.MidashiLbl),
                       static_cast<QWidget*>(row.sample), static_cast<QWidget*>(row.Kinyuran)})
        w->setVisible(use);
    if (!use)
        return;
    row.Label->setText(row.Exsample->text());
    row.Label->adjustSize();
    row.sample->setText(row.Exsample->text());
    row.sample->adjustSize();
    row.MidashiLbl->setText(row.Midashi->text());
    row.MidashiLbl->adjustSize();
}

void TInputForm::FontBtnClick(TInputItemRow& row) {
    QFont font = slipFont(row.font);
    QColor color = slipColor(row.font.Color);
    // When the dialog is cancelled, the row's font and the label stay as they were.
    if (!Dialogs::instance().chooseFontWithColor(this, font, color))
        return;
    TSlipItem& f = row.font;
    // The face keeps its Windows name while the user keeps the family that stands in for it.
    if (font.family() != slipFontFamily(f.Name))
        f.Name = font.family();
    // A font known only by pixel size is converted at 96 pixels per inch. For example, 16 px × 72
    // / 96 = 12 pt.
    f.Size = font.pointSize() > 0 ? font.pointSize()
                                  : int(std::lround(font.pixelSize() * 72.0 / 96.0));
    f.Bold = font.bold();
    f.Italic = font.italic();
    f.UnderLine = font.underline();
    f.StrikeOut = font.strikeOut();
    f.Color = slipColorValue(color);
    showPrintLabelFont(row);
}

// The label shows the text in the print font and colour, then resizes to fit.
void TInputForm::showPrintLabelFont(TInputItemRow& row) {
    row.Label->setFont(slipFont(row.font));
    QPalette palette = row.Label->palette();
    palette.setColor(QPalette::WindowText, slipColor(row.font.Color));
    row.Label->setPalette(palette);
    row.Label->adjustSize();
}

void TInputForm::ThroughClick(TInputItemRow& row) {
    // A transparent label lets the form show through; otherwise the text stands on white.
    const bool through = row.Through->isChecked();
    // A label without auto-fill draws no background, so the form shows through. Otherwise Qt fills
    // it with the palette's Window colour, set to white here.
    row.Label->setAutoFillBackground(!through);
    QPalette palette = row.Label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    row.Label->setPalette(palette);
}

void TInputForm::RanLeftChange(TInputItemRow& row) {
    // Only x changes, and each control keeps its y. For example, left 100 puts the heading at x 28
    // and the example at x 102.
    const int left = row.RanLeft->value();
    row.Kinyuran->move(left, row.Kinyuran->y());
    row.MidashiLbl->move(left + HeadingOffset.x(), row.MidashiLbl->y());
    row.sample->move(left + SampleOffset.x(), row.sample->y());
}

void TInputForm::RanTopChange(TInputItemRow& row) {
    const int top = row.RanTop->value();
    row.Kinyuran->move(row.Kinyuran->x(), top);
    row.MidashiLbl->move(row.MidashiLbl->x(), top + HeadingOffset.y());
    row.sample->move(row.sample->x(), top + SampleOffset.y());
}

void TInputForm::RanHeightChange(TInputItemRow& row) {
    // A negative height from the template shows as a field 0 high, and the spin field keeps the
    // negative value.
    row.Kinyuran->setFixedHeight(std::max(0, row.RanHeight->value()));
}

void TInputForm::RanwidthChange(TInputItemRow& row) {
    row.Kinyuran->setFixedWidth(std::max(0, row.Ranwidth->value()));
}

TInputItemRow* TInputForm::rowOf(QObject* control) {
    // Any widget without the property, or with a number outside 1 to 70, gives nullptr, and
    // eventFilter passes its events on.
    const QVariant item = control->property("slipItem");
    if (!item.isValid())
        return nullptr;
    const int n = item.toInt();
    return n >= 1 && n <= SlipItemCount ? &Items[std::size_t(n - 1)] : nullptr;
}

bool TInputForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // A release on PageHigh or PageWidt, or on a direct child of one (such as the spin box's
        // editor), triggers its handler. The event is not consumed here and continues through the
        // checks below.
        if (watched == PageHigh || watched->parent() == PageHigh)
            PageHighClick();
        else if (watched == PageWidt || watched->parent() == PageWidt)
            PageWidtClick();
    }
    // Only press, move and release on item labels are taken. Every other event goes to QDialog.
    const bool mouse = event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease;
    if (!mouse)
        return QDialog::eventFilter(watched, event);
    TInputItemRow* row = rowOf(watched);
    if (!row)
        return QDialog::eventFilter(watched, event);
    if (watched == row->Label)
        return labelMouse(*row, event);
    return groupMouse(*row, event);
}

// A print label follows the pointer so that the point pressed stays under it; its new place
// is stored by "保存".
bool TInputForm::labelMouse(TInputItemRow& row, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is in the label's own coordinates. For example, a press at (5, 3) followed by a
    // move to local (9, 3) moves the label 4 right, which brings the pointer back to (5, 3) within
    // it.
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            labelDrag_ = &row;
            labelPressOffset_ = at;
        }
        // Every button's press is consumed, but only the left button starts a drag.
        return true;
    case QEvent::MouseMove:
        if (labelDrag_ == &row)
            row.Label->move(row.Label->pos() + at - labelPressOffset_);
        return true;
    // Only a release reaches this case. It ends the drag and leaves the new place in the label's
    // geometry; no spin field is changed.
    default:
        if (mouse->button() == Qt::LeftButton)
            labelDrag_ = nullptr;
        return true;
    }
}

// The heading (or the example label) drags its whole group: the heading moves with the
// pointer, the entry field and the example follow it; the release stores the field's place
// in the item's position fields.
bool TInputForm::groupMouse(TInputItemRow& row, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Global coordinates are used because the heading moves under the pointer, and its local
    // coordinates would shift with it. The heading's new place is its start plus the pointer's
    // global travel.
    const QPoint global = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            groupDrag_ = &row;
            groupPressGlobal_ = global;
            // The start is always the heading's place, even when the example was pressed, so both
            // labels drag the group the same way.
            groupStartHeading_ = row.MidashiLbl->pos();
        }
        return true;
    case QEvent::MouseMove:
        if (groupDrag_ == &row) {
            const QPoint heading = groupStartHeading_ + global - groupPressGlobal_;
            row.MidashiLbl->move(heading);
            // The field and the example are placed from the heading. For example, a heading at
            // (28, 58) puts the field at (100, 50) and the example at (102, 36).
            row.Kinyuran->move(heading - HeadingOffset);
            row.sample->move(heading - HeadingOffset + SampleOffset);
        }
        return true;
    default:
        if (mouse->button() == Qt::LeftButton && groupDrag_ == &row) {
            groupDrag_ = nullptr;
            const QPoint field = row.Kinyuran->pos();
            // Through valueChanged, these calls run RanLeftChange and RanTopChange. Those re-place
            // the group from the field's own position, which is where the drag left it.
            row.RanLeft->setValue(field.x());
            row.RanTop->setValue(field.y());
        }
        return true;
    }
}
