// The controls of the tab "ページ", made in the order of the focus chain.

#include "pageview/PageTabWidgets.h"

#include "platform/Controls.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// The tab is named Kanjakakunin. Its vertical layout holds two tool rows, the scroll box and a
// bottom row; only the scroll box takes the spare height (stretch 1). Each control gets its
// member's name as its object name.
QWidget* TPageTabWidgets::Build(QWidget* parent) {
    auto* tab = new QWidget(parent);
    tab->setObjectName(QStringLiteral("Kanjakakunin"));
    auto* layout = new QVBoxLayout(tab);

    // The first row holds the nine tool buttons, the colour panel, the line-width box, the font
    // button and the text box, made in that order for the focus chain.
    auto* tools = new QHBoxLayout;
    PenBtn = makeToolButton(QStringLiteral("ペン"), "PenBtn", tab);
    EraserBtn = makeToolButton(QStringLiteral("消しゴム"), "EraserBtn", tab);
    LineBtn = makeToolButton(QStringLiteral("直線"), "LineBtn", tab);
    CurcleBtn = makeToolButton(QStringLiteral("円"), "CurcleBtn", tab);
    SquareBtn = makeToolButton(QStringLiteral("四角"), "SquareBtn", tab);
    SpoitBtn = makeToolButton(QStringLiteral("スポイト"), "SpoitBtn", tab);
    StrSetBtn = makeToolButton(QStringLiteral("文字"), "StrSetBtn", tab);
    DispToolBtn = makeToolButton(QStringLiteral("ツール"), "DispToolBtn", tab);
    ColorBtn = makeToolButton(QStringLiteral("色"), "ColorBtn", tab);
    for (QToolButton* b : {PenBtn, EraserBtn, LineBtn, CurcleBtn, SquareBtn, SpoitBtn, StrSetBtn,
                           DispToolBtn, ColorBtn})
        tools->addWidget(b);
    // The panel shows the pen colour as its window background, which is why it fills its
    // background. It is fixed at 22 by 22 pixels with a box frame.
    ColorPanel = new QFrame(tab);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    ColorPanel->setFixedSize(22, 22);
    ColorPanel->setFrameShape(QFrame::Box);
    ColorPanel->setAutoFillBackground(true);
    ColorPanel->setAccessibleName(QStringLiteral("色"));
    tools->addWidget(ColorPanel);
    DotSizeBox = new QComboBox(tab);
    DotSizeBox->setObjectName(QStringLiteral("DotSizeBox"));
    DotSizeBox->setToolTip(QStringLiteral("線幅"));
    DotSizeBox->setAccessibleName(QStringLiteral("線幅"));
    tools->addWidget(DotSizeBox);
    StrPropertyBtn = makeToolButton(QStringLiteral("フォント"), "StrPropertyBtn", tab);
    tools->addWidget(StrPropertyBtn);
    StrBox = new QComboBox(tab);
    StrBox->setObjectName(QStringLiteral("StrBox"));
    StrBox->setEditable(true);
    StrBox->setToolTip(QStringLiteral("テキスト"));
    // The editable boxes, this one and ShioriBox, get their accessible names through
    // nameEditableBox.
    nameEditableBox(StrBox, QStringLiteral("テキスト"));
    StrBox->setMinimumWidth(140);
    tools->addWidget(StrBox);
    // These six are made after the text box, so they follow it in the focus chain, although the
    // second row lays them out.
    ZoomInBtn = makeToolButton(QStringLiteral("拡大"), "ZoomInBtn", tab);
    ZoomOutBtn = makeToolButton(QStringLiteral("縮小"), "ZoomOutBtn", tab);
    RotLeftBtn = makeToolButton(QStringLiteral("左回転"), "RotLeftBtn", tab);
    RotRieghtBtn = makeToolButton(QStringLiteral("右回転"), "RotRieghtBtn", tab);
    UpDownBtn = makeToolButton(QStringLiteral("上下反転"), "UpDownBtn", tab);
    UndoBtn = makeToolButton(QStringLiteral("元に戻す"), "UndoBtn", tab);
    tools->addStretch(1);
    layout->addLayout(tools);

    // Second row: view, rotation, undo and the eight send buttons.
    tools = new QHBoxLayout;
    for (QToolButton* b : {ZoomInBtn, ZoomOutBtn, RotLeftBtn, RotRieghtBtn, UpDownBtn, UndoBtn})
        tools->addWidget(b);
    tools->addSpacing(8);
    // Index i gets caption i + 1, object name Print(i+1)Button and accessible name 送信(i+1). For
    // example, PrintButtons[0] is "1", Print1Button, 送信1.
    for (int i = 0; i < 8; ++i) {
        const QString caption = QString::number(i + 1);
        PrintButtons[i] = makeToolButton(caption, "", tab);
        PrintButtons[i]->setObjectName(QStringLiteral("Print%1Button").arg(i + 1));
        PrintButtons[i]->setAccessibleName(QStringLiteral("送信%1").arg(i + 1));
        tools->addWidget(PrintButtons[i]);
    }
    tools->addStretch(1);
    layout->addLayout(tools);

    // The page view (Image1) is put into the scroll box by the page view area.
    ScrollBox1 = new QScrollArea(tab);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    layout->addWidget(ScrollBox1, 1);

    auto* bottom = new QHBoxLayout;
    // The page tab enables and disables these two buttons by the current page.
    BeforeBtn = makeFittedButton(QStringLiteral("前頁"), "BeforeBtn", tab);
    AfterBtn = makeFittedButton(QStringLiteral("次頁"), "AfterBtn", tab);
    ShioriBox = new QComboBox(tab);
    ShioriBox->setObjectName(QStringLiteral("ShioriBox"));
    ShioriBox->setEditable(true);
    ShioriBox->setToolTip(QStringLiteral("しおり"));
    nameEditableBox(ShioriBox, QStringLiteral("しおり"));
    ShioriBox->setMinimumWidth(200);
    // The note box is fixed at 60 pixels high and takes the bottom row's spare width (stretch 1).
    NoteMemo = new QPlainTextEdit(tab);
    NoteMemo->setObjectName(QStringLiteral("NoteMemo"));
    NoteMemo->setFixedHeight(60);
    bottom->addWidget(BeforeBtn);
    bottom->addWidget(AfterBtn);
    // Each label is made by labelFor for the box that follows it.
    bottom->addWidget(labelFor(QStringLiteral("しおり"), ShioriBox, tab));
    bottom->addWidget(ShioriBox);
    bottom->addWidget(labelFor(QStringLiteral("メモ"), NoteMemo, tab));
    bottom->addWidget(NoteMemo, 1);
    layout->addLayout(bottom);
    return tab;
}
