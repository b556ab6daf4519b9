/*
 * Combines an embedded QFontDialog with a colour button in one modal dialog. The chosen colour
 * lives in color_ and is returned by color(), while font() reads the embedded dialog's current
 * font; QtDialogs reads both once exec returns Accepted.
 */
#include "platform/FontColorDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

FontColorDialog::FontColorDialog(const QFont& font, const QColor& color, QWidget* parent)
    : QDialog(parent), color_(color) {
    setWindowTitle(QStringLiteral("フォント"));
    auto* column = new QVBoxLayout(this);
    fonts_ = new QFontDialog(font, this);
    fonts_->setOption(QFontDialog::NoButtons);
    // Qt::Widget turns the font dialog from a separate window into a child widget that the layout
    // can place.
    fonts_->setWindowFlags(Qt::Widget);
    column->addWidget(fonts_);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("色"), this);
    colorButton_ = new QPushButton(this);
    colorButton_->setAccessibleName(QStringLiteral("色"));
    label->setBuddy(colorButton_);
    row->addWidget(label);
    row->addWidget(colorButton_);
    row->addStretch(1);
    column->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(colorButton_, &QPushButton::clicked, this, &FontColorDialog::chooseColor);
    // Called once here so the button shows the starting colour before any choice is made.
    showColor();
}

QFont FontColorDialog::font() const {
    return fonts_->currentFont();
}

void FontColorDialog::chooseColor() {
    const QColor chosen = QColorDialog::getColor(color_, this);
    // An invalid colour means the colour dialog was cancelled, so the old colour and swatch stay.
    if (chosen.isValid()) {
        color_ = chosen;
        showColor();
    }
}

void FontColorDialog::showColor() {
    QPixmap swatch(32, 16);
    swatch.fill(color_);
    colorButton_->setIcon(QIcon(swatch));
    // The text is the colour's #rrggbb name, shown beside a 32 by 16 swatch filled with that
    // colour.
    colorButton_->setText(color_.name());
}
