// The tab "ページ" on the main window: its controls are wired to the page view and the page
// tab, which hold the work; the handlers here hand over.

#include "mainwindow/MainForm.h"
#include "mainwindow/MainFormHosts.h"

#include "chartfile/ChartPdfWriterPrepare.h"
#include "pages/PageList.h"
#include "pageview/PageCanvas.h"
#include "pageview/PageTab.h"
#include "pageview/PageView.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

void TMainForm::connectPageView() {
    TPageTabWidgets& t = PageTools;
    const TPageViewControls controls{t.PenBtn,     t.EraserBtn,  t.LineBtn,   t.CurcleBtn,
                                     t.SquareBtn,  t.SpoitBtn,   t.StrSetBtn, t.DispToolBtn,
                                     t.ColorPanel, t.DotSizeBox, t.StrBox,    t.UndoBtn,
                                     t.ScrollBox1};
    PageView = new TPageView(
        controls, [this](int panel, const QString& text) { SetStatus(panel, text); }, this);
    PageView->SetFiledArea([this] {
        return Reg.Stretch ? chartLayoutArea(Reg.PdfPageWidth, Reg.PdfPageHeight) : QSize();
    });
    PageTab = std::make_unique<TPageTab>(
        *PageView, *areaHost_, TPageTabControls{t.BeforeBtn, t.AfterBtn, t.ShioriBox, t.NoteMemo});
    t.UndoBtn->setEnabled(false);
    t.DispToolBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // What is typed into the bookmark and text boxes is used, never added to their preset
    // lists (which are written back to Shiori.txt and Comment.txt at the close).
    t.ShioriBox->setInsertPolicy(QComboBox::NoInsert);
    t.StrBox->setInsertPolicy(QComboBox::NoInsert);

    // The page view's own handlers take the clicks of its tools.
    const struct {
        QToolButton* button;
        void (TPageView::*handler)();
    } buttons[] = {{t.PenBtn, &TPageView::PenBtnClick},
                   {t.EraserBtn, &TPageView::EraserBtnClick},
                   {t.LineBtn, &TPageView::LineBtnClick},
                   {t.CurcleBtn, &TPageView::CurcleBtnClick},
                   {t.SquareBtn, &TPageView::SquareBtnClick},
                   {t.SpoitBtn, &TPageView::SpoitBtnClick},
                   {t.StrSetBtn, &TPageView::StrSetBtnClick},
                   {t.ColorBtn, &TPageView::ColorBtnClick},
                   {t.StrPropertyBtn, &TPageView::StrPropertyBtnClick},
                   {t.ZoomInBtn, &TPageView::ZoomInBtnClick},
                   {t.ZoomOutBtn, &TPageView::ZoomOutBtnClick},
                   {t.RotLeftBtn, &TPageView::RotLeftBtnClick},
                   {t.RotRieghtBtn, &TPageView::RotRieghtBtnClick},
                   {t.UpDownBtn, &TPageView::UpDownBtnClick},
                   {t.UndoBtn, &TPageView::UndoBtnClick}};
    for (const auto& b : buttons)
        connect(b.button, &QToolButton::clicked, PageView, b.handler);
    connect(t.DotSizeBox, &QComboBox::activated, PageView, &TPageView::DotSizeBoxClick);
    TPageTab* tab = PageTab.get();
    connect(t.BeforeBtn, &QPushButton::clicked, PageView, [tab] { tab->BeforeBtnClick(); });
    connect(t.AfterBtn, &QPushButton::clicked, PageView, [tab] { tab->AfterBtnClick(); });
    connect(Pages, &TPageList::pageFileChanged, PageView,
            [tab](const QString& fileName) { tab->PageFileChanged(fileName); });

    // The page tab is left (its page written back) before the tab shown is set up.
    lastTab_ = PageControl->currentWidget();
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* shown = PageControl->currentWidget();
        if (lastTab_ == Kanjakakunin && shown != Kanjakakunin && !PageTab->KanjakakuninHide()) {
            // The page holds changes that could not be stored: the tab stays, and the page
            // is not shown afresh (which would drop them).
            const QSignalBlocker quiet(PageControl);
            PageControl->setCurrentWidget(Kanjakakunin);
            return;
        }
        lastTab_ = shown;
        if (shown == Kanjakakunin)
            PageTab->KanjakakuninShow();
    });
}

bool TMainForm::PageShown() const {
    return PageControl->currentWidget() == Kanjakakunin && PageTab->PageShown();
}

bool TMainForm::ShownPageMayBeLeft() {
    if (PageControl->currentWidget() != Kanjakakunin || !PageTab->PageShown())
        return true;
    PageTab->TakePageEdits();
    return !PageView->PageChanged() || PageTab->StorePageImage();
}

bool TMainForm::storeShownPageForSave() {
    return ShownPageMayBeLeft();
}

bool TMainForm::ShownPageMayBeDropped() {
    if (!PageTab->PageHeld())
        return true;
    if (Dialogs::instance().message(
            this, Dialogs::Kind::Confirmation,
            QStringLiteral("このページの変更を保存できません。変更を破棄しますか？"),
            Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) != Dialogs::Yes)
        return false;
    PageTab->DiscardChanges();
    return true;
}
