/*
 * Builds the modal 読込設定 dialog: four file-type check boxes, a two-choice order group, a
 * five-choice image size group and one check box, with 設定 and キャンセル buttons. Execute runs Fill,
 * shows the dialog through Dialogs, and runs Store only when the dialog was accepted, so a cancel
 * leaves the settings untouched. The radio choices live in QButtonGroups whose ids equal the
 * stored integers. The choose and chosen helpers translate between the two, and a stored value
 * that matches no button survives a run in which nothing is picked.
 */
#include "settings/ReadSetDialog.h"

#include "core/Registory.h"
#include "platform/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <type_traits>

namespace {

// Sets the object name and uses the visible caption as the accessible name: text() for buttons,
// title() for group boxes. The constexpr branch keeps the call that does not apply from being
// compiled for the other kind.
template <class Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, Control>)
        control->setAccessibleName(control->text());
    else
        control->setAccessibleName(control->title());
    return control;
}

// Checks the button of `id`; a stored value outside the choices checks none.
void choose(QButtonGroup* group, int id) {
    // button(id) is null for any id never added, such as 7 or -1, and that case falls through to
    // clearing the group.
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its checked button. Exclusivity is lifted while every
    // button is cleared, then restored.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// The checked choice, or `kept` when none is checked.
int chosen(const QButtonGroup* group, int kept) {
    // checkedId is -1 when no button in the group is checked.
    const int id = group->checkedId();
    return id < 0 ? kept : id;
}

} // namespace

TReadSet::TReadSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReadSet"));
    setWindowTitle(QStringLiteral("読込設定"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* types = named(new QGroupBox(QStringLiteral("ファイル形式"), this), "FileTypeGroup");
    auto* typeRow = new QHBoxLayout(types);
    JpegBox = named(new QCheckBox(QStringLiteral("Jpeg"), types), "JpegBox");
    TiffBox = named(new QCheckBox(QStringLiteral("Tiff"), types), "TiffBox");
    BitmapBox = named(new QCheckBox(QStringLiteral("Bitmap"), types), "BitmapBox");
    PngBox = named(new QCheckBox(QStringLiteral("Png"), types), "PngBox");
    for (QCheckBox* box : {JpegBox, TiffBox, BitmapBox, PngBox})
        typeRow->addWidget(box);
    layout->addWidget(types);

    auto* sequence = named(new QGroupBox(QStringLiteral("取込みの順"), this), "SequenceGroup");
    auto* sequenceColumn = new QVBoxLayout(sequence);
    order = named(new QGroupBox(QStringLiteral("指定順"), sequence), "order");
    auto* orderColumn = new QVBoxLayout(order);
    // The button group is not a widget and is parented to the dialog; its ids 0 and 1 are the
    // values stored in Sequence.
    orderGroup = new QButtonGroup(this);
    const char* orders[] = {"指定順に従う", "指定順と逆にする"};
    // The loop index is both the id and the name suffix: order0 is 指定順に従う, and order1 reverses the
    // order.
    for (int i = 0; i < 2; ++i) {
        // Narrow literals are decoded as UTF-8 to get the captions.
        orderButtons[i] = new QRadioButton(QString::fromUtf8(orders[i]), order);
        orderButtons[i]->setObjectName(QStringLiteral("order%1").arg(i));
        orderButtons[i]->setAccessibleName(orderButtons[i]->text());
        orderGroup->addButton(orderButtons[i], i);
        orderColumn->addWidget(orderButtons[i]);
    }
    sequenceColumn->addWidget(order);
    layout->addWidget(sequence);

    ImSizeRadio =
        named(new QGroupBox(QStringLiteral("ページ確認の画像サイズ"), this), "ImSizeRadio");
    auto* sizeRow = new QHBoxLayout(ImSizeRadio);
    ImSizeGroup = new QButtonGroup(this);
    const char* sizes[] = {"最小", "小", "中", "大", "最大"};
    for (int i = 0; i < 5; ++i) {
        ImSizeButtons[i] = new QRadioButton(QString::fromUtf8(sizes[i]), ImSizeRadio);
        ImSizeButtons[i]->setObjectName(QStringLiteral("ImSize%1").arg(i));
        ImSizeButtons[i]->setAccessibleName(ImSizeButtons[i]->text());
        // Ids 0 to 4 run from 最小 to 最大, matching ImSize. Stretch 1 spreads the five buttons evenly
        // across the row.
        ImSizeGroup->addButton(ImSizeButtons[i], i);
        sizeRow->addWidget(ImSizeButtons[i], 1);
    }
    layout->addWidget(ImSizeRadio);

    UseIryoJyoho = named(new QCheckBox(QStringLiteral("ORCAの医療事務情報を使用する。"), this),
                         "UseIryoJyoho");
    layout->addWidget(UseIryoJyoho);

    auto* buttons = new QHBoxLayout;
    OkBtn = named(new QPushButton(QStringLiteral("設定"), this), "OkBtn");
    CancelBtn = named(new QPushButton(QStringLiteral("キャンセル"), this), "CancelBtn");
    // As the default button, 設定 is pressed by Enter anywhere in the dialog.
    OkBtn->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TReadSet::Execute(TRegistory& settings) {
    // Fill runs on every call, so each opening shows the current settings rather than what a
    // cancelled run left in the controls.
    Fill(settings);
    if (Dialogs::instance().exec(this) != QDialog::Accepted)
        return false;
    Store(settings);
    return true;
}

void TReadSet::Fill(const TRegistory& settings) {
    JpegBox->setChecked(settings.JpegType);
    TiffBox->setChecked(settings.TiffType);
    BitmapBox->setChecked(settings.BitmapType);
    PngBox->setChecked(settings.PngType);
    // A Sequence or ImSize value with no matching button leaves its group unchecked instead of
    // failing.
    choose(orderGroup, settings.Sequence);
    choose(ImSizeGroup, settings.ImSize);
    UseIryoJyoho->setChecked(settings.OrcaOnline);
}

void TReadSet::Store(TRegistory& settings) const {
    settings.JpegType = JpegBox->isChecked();
    settings.TiffType = TiffBox->isChecked();
    settings.BitmapType = BitmapBox->isChecked();
    settings.PngType = PngBox->isChecked();
    // With no choice checked, the old value is kept. For example, ImSize 9 is loaded, nothing is
    // clicked, and 9 is stored again.
    settings.Sequence = chosen(orderGroup, settings.Sequence);
    settings.ImSize = chosen(ImSizeGroup, settings.ImSize);
    settings.OrcaOnline = UseIryoJyoho->isChecked();
}
