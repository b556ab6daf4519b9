// The tab "ページ" on the main window: its controls are wired to the page view and the page
// tab, which hold the work; the handlers here hand over.

#include "chartwork/MainForm.h"

#include "chartfile/ChartPdfWriterPrepare.h"
#include "chartwork/PageCanvas.h"
#include "chartwork/PageTab.h"
#include "chartwork/PageView.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

// The page tab's view of the main window: the working pages and the chart state it needs.
class MainFormPageHost : public TPageHost {
public:
    explicit MainFormPageHost(TMainForm& form) : form_(form) {}

    TWorkingPages& workingPages() override { return form_.WorkingPages; }
    int currentPage() const override { return form_.CurrentPage; }
    // Sets the form's current page first, then moves the list row to it, with fillingList_ raised
    // only for the span of that row change.
    void setCurrentPage(int index) override {
        form_.CurrentPage = index;
        // The list keeps the shown page picked, so that what the list marks is the page the
        // list's actions work on.
        form_.fillingList_ = true;
        form_.ListView1->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        form_.fillingList_ = false;
    }
    bool pagePicked() const override { return form_.PagePicked; }
    QString pagePath(const QString& fileName) const override { return form_.PagePath(fileName); }
    // The index must be valid in WorkingPages. A written image marks the record and rebuilds its
    // thumbnail from the file name and ThumbIndex; the list item is refreshed either way, so a
    // bookmark or note change also shows.
    void pageRecordChanged(int index, bool imageWritten) override {
        APageList& page = form_.WorkingPages[index];
        if (imageWritten) {
            page.ImageWritten = true;
            form_.ReplaceThumbnail(page.FileName, page.ThumbIndex);
        }
        form_.refreshListItem(index);
    }
    // The zoom choice lives in Reg.ShowImage, so the page tab reads and writes the form's settings
    // rather than keeping its own copy.
    int showImage() const override { return form_.Reg.ShowImage; }
    void setShowImage(int zoomIndex) override { form_.Reg.ShowImage = zoomIndex; }
    void setStatus(int panel, const QString& text) override { form_.SetStatus(panel, text); }
    void addError(const QString& message) override { form_.AddError(message); }

private:
    TMainForm& form_;
};

// The order matters: the view must exist before Image1 is taken from its canvas, and pageHost_
// before PageTab, which is built from references to both the view and the host.
void TMainForm::connectPageView() {
    const TPageViewControls controls{PenBtn,   EraserBtn, LineBtn,     CurcleBtn,  SquareBtn,
                                     SpoitBtn, StrSetBtn, DispToolBtn, ColorPanel, DotSizeBox,
                                     StrBox,   UndoBtn,   ScrollBox1};
    PageView = new TPageView(
        controls, [this](int panel, const QString& text) { SetStatus(panel, text); }, this);
    Image1 = PageView->canvas();
    // The lambda reads Reg each time it is called, so a later change to Stretch or the PDF page
    // size takes effect without wiring this again. With Stretch off it gives an empty QSize.
    PageView->SetFiledArea([this] {
        return Reg.Stretch ? chartLayoutArea(Reg.PdfPageWidth, Reg.PdfPageHeight) : QSize();
    });
    pageHost_ = std::make_unique<MainFormPageHost>(*this);
    PageTab = std::make_unique<TPageTab>(
        *PageView, *pageHost_, TPageTabControls{BeforeBtn, AfterBtn, ShioriBox, NoteMemo});
    UndoBtn->setEnabled(false);
    DispToolBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // What is typed into the bookmark and text boxes is used, never added to their preset
    // lists (which are written back to Shiori.txt and Comment.txt at the close).
    ShioriBox->setInsertPolicy(QComboBox::NoInsert);
    StrBox->setInsertPolicy(QComboBox::NoInsert);

    // Each row pairs a tool button with its member handler, and the loop below connects every
    // clicked signal. A new tool button needs only a row here.
    const struct {
        QToolButton* button;
        void (TMainForm::*handler)();
    } buttons[] = {{PenBtn, &TMainForm::PenBtnClick},
                   {EraserBtn, &TMainForm::EraserBtnClick},
                   {LineBtn, &TMainForm::LineBtnClick},
                   {CurcleBtn, &TMainForm::CurcleBtnClick},
                   {SquareBtn, &TMainForm::SquareBtnClick},
                   {SpoitBtn, &TMainForm::SpoitBtnClick},
                   {StrSetBtn, &TMainForm::StrSetBtnClick},
                   {ColorBtn, &TMainForm::ColorBtnClick},
                   {StrPropertyBtn, &TMainForm::StrPropertyBtnClick},
                   {ZoomInBtn, &TMainForm::ZoomInBtnClick},
                   {ZoomOutBtn, &TMainForm::ZoomOutBtnClick},
                   {RotLeftBtn, &TMainForm::RotLeftBtnClick},
                   {RotRieghtBtn, &TMainForm::RotRieghtBtnClick},
                   {UpDownBtn, &TMainForm::UpDownBtnClick},
                   {UndoBtn, &TMainForm::UndoBtnClick}};
    for (const auto& b : buttons)
        connect(b.button, &QToolButton::clicked, this, b.handler);
    // activated is emitted only on a choice made by the user, so setting the index in code does
    // not call DotSizeBoxClick.
    connect(DotSizeBox, &QComboBox::activated, this, &TMainForm::DotSizeBoxClick);
    connect(BeforeBtn, &QPushButton::clicked, this, &TMainForm::BeforeBtnClick);
    connect(AfterBtn, &QPushButton::clicked, this, &TMainForm::AfterBtnClick);

    // The page tab is left (its page written back) before the tab shown is set up.
    lastTab_ = PageControl->currentWidget();
    // Leaving the page tab asks KanjakakuninHide first. If it refuses, the tab is set back with
    // signals blocked, so this handler does not run again, and lastTab_ stays on the page tab.
    // Otherwise lastTab_ follows the shown tab, and entering the page tab shows its page.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* shown = PageControl->currentWidget();
        if (lastTab_ == Kanjakakunin && shown != Kanjakakunin && !KanjakakuninHide()) {
            // The page holds changes that could not be stored: the tab stays, and the page
            // is not shown afresh (which would drop them).
            const QSignalBlocker quiet(PageControl);
            PageControl->setCurrentWidget(Kanjakakunin);
            return;
        }
        lastTab_ = shown;
        if (shown == Kanjakakunin)
            KanjakakuninShow();
    });
}

bool TMainForm::StorePageImage() {
    return PageTab->StorePageImage();
}

// True only when the page tab is the current tab and the tab has a page on it. ShownPage and
// ShownPageImage give -1 or an empty image otherwise.
bool TMainForm::PageShown() const {
    return PageControl->currentWidget() == Kanjakakunin && PageTab->PageShown();
}

void TMainForm::ShowPage() {
    PageTab->ShowPage();
}

// Gives true at once when no page is on view. Otherwise the typed bookmark and note go into the
// record first, and the image is stored only if the view changed. False means that store failed,
// and callers such as ScannerReadClick and ReadFilesClick then stop.
bool TMainForm::ShownPageMayBeLeft() {
    if (PageControl->currentWidget() != Kanjakakunin || !PageTab->PageShown())
        return true;
    PageTab->TakePageEdits();
    return !PageView->PageChanged() || PageTab->StorePageImage();
}

bool TMainForm::storeShownPageForSave() {
    return ShownPageMayBeLeft();
}

// Asks only when the page tab holds changes, with No as the default answer. Only Yes discards them
// and allows the page to go; any other answer keeps it.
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

// Each tool button only picks its tool in the view; drawing happens in the view.
void TMainForm::PenBtnClick() {
    PageView->ChooseTool(TTool::Pen);
}
void TMainForm::EraserBtnClick() {
    PageView->ChooseTool(TTool::Eraser);
}
void TMainForm::LineBtnClick() {
    PageView->ChooseTool(TTool::Line);
}
void TMainForm::CurcleBtnClick() {
    PageView->ChooseTool(TTool::Circle);
}
void TMainForm::SquareBtnClick() {
    PageView->ChooseTool(TTool::Square);
}
void TMainForm::SpoitBtnClick() {
    PageView->ChooseTool(TTool::Spoit);
}
void TMainForm::StrSetBtnClick() {
    PageView->ChooseTool(TTool::Text);
}
void TMainForm::ColorBtnClick() {
    PageView->ColorBtnClick();
}
// The view gets the box's index, not its text.
void TMainForm::DotSizeBoxClick() {
    PageView->DotSizeBoxClick(DotSizeBox->currentIndex());
}
void TMainForm::StrPropertyBtnClick() {
    PageView->StrPropertyBtnClick();
}
void TMainForm::ZoomInBtnClick() {
    PageView->ZoomInBtnClick();
}
void TMainForm::ZoomOutBtnClick() {
    PageView->ZoomOutBtnClick();
}
void TMainForm::RotLeftBtnClick() {
    PageView->RotLeftBtnClick();
}
void TMainForm::RotRieghtBtnClick() {
    PageView->RotRieghtBtnClick();
}
void TMainForm::UpDownBtnClick() {
    PageView->UpDownBtnClick();
}
void TMainForm::UndoBtnClick() {
    PageView->UndoBtnClick();
}
void TMainForm::KanjakakuninShow() {
    PageTab->KanjakakuninShow();
}
// The result decides whether the tab change handler lets the page tab go.
bool TMainForm::KanjakakuninHide() {
    return PageTab->KanjakakuninHide();
}
// Stepping between pages is left to the page tab.
void TMainForm::BeforeBtnClick() {
    PageTab->BeforeBtnClick();
}
void TMainForm::AfterBtnClick() {
    PageTab->AfterBtnClick();
}
