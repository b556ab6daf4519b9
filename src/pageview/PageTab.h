#pragma once
// The tab "ページ" as a whole: which working page the view shows, the previous and next page
// buttons, the bookmark and note of the shown page, and the write-back of its pixels to the
// page's image file in the Scanner folder, where saving and sending pick them up.

#include "pageview/PagePrefetch.h"

#include <QString>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TPageView;
class TWorkingPages;

// What the page tab needs of the window that holds the working pages.
class TPageHost {
public:
    virtual ~TPageHost() = default;
    virtual TWorkingPages& workingPages() = 0;
    virtual int currentPage() const = 0;
    virtual void setCurrentPage(int index) = 0;
    // Whether a list item has been picked since the list was last filled.
    virtual bool pagePicked() const = 0;
    virtual QString pagePath(const QString& fileName) const = 0;
    // The record of `index` changed: its list caption and thumbnail follow it.
    virtual void pageRecordChanged(int index, bool imageWritten) = 0;
    // The zoom index with which a page is first shown (the setting ShowImage), and its update.
    virtual int showImage() const = 0;
    virtual void setShowImage(int zoomIndex) = 0;
    virtual void setStatus(int panel, const QString& text) = 0;
    virtual void addError(const QString& message) = 0;
};

struct TPageTabControls {
    QPushButton* BeforeBtn;
    QPushButton* AfterBtn;
    QComboBox* ShioriBox;
    QPlainTextEdit* NoteMemo;
};

class TPageTab {
public:
    TPageTab(TPageView& view, TPageHost& host, const TPageTabControls& controls);

    void KanjakakuninShow();
    // Takes the shown page's edits and stores its pixels before the tab is left. False when
    // the page may not be left: it holds changes that could not be stored (PageHeld).
    bool KanjakakuninHide();
    void BeforeBtnClick();
    void AfterBtnClick();

    // Shows WorkingPages[CurrentPage]: its bookmark, its note (when it has one) and its image.
    void ShowPage();
    // Writes the shown page's pixels back to its image file, when they changed since it was
    // shown or last written; a page only looked at keeps its file byte for byte. Returns
    // false, and shows "カルテ画像の保護に失敗しました。" (confirmation, button Yes), when the
    // file is read-only or missing or could not be written; the file is then as it was.
    // Callers (leaving the page, sending it) stop on false.
    bool StorePageImage();
    // Takes the bookmark box and the note box into the record of the current page, and the
    // bookmark into its list caption, when the boxes are that page's: a page never takes the
    // bookmark or note shown for another one.
    void TakePageEdits();
    // Both, before the page is left or sent: its edits into its record, then its pixels into
    // its file (false as StorePageImage).
    bool StoreShownPage();
    // Forgets the shown page (the chart was reset): nothing shown, no edits to take.
    void ClearPage();
    // True while the shown page holds changes whose store failed: nothing may leave the page
    // or drop its pixels without the user's word. Undoing back to what its file holds, or a
    // later store that succeeds, frees it.
    bool PageHeld() const;
    // Drops the changes of the shown page: its pixels are shown afresh from its file. Its
    // bookmark and note edits are kept in its record.
    void DiscardChanges();
    // True while a page of the working pages is shown in the view.
    bool PageShown() const;
    // The file name of the page the view holds; empty when none.
    const QString& ShownFile() const { return shownFile_; }
    // The pages decoded ahead of the user.
    TPagePrefetch& Prefetch() { return prefetch_; }
    // A page file of the Scanner folder was written or removed by another area; an empty
    // name: every file may have changed.
    void PageFileChanged(const QString& fileName);

private:
    void move(int step);
    void enablePageButtons();
    // Hands the page the view holds to the cache when it is still as decoded.
    void keepShownPage();
    // Decodes the neighbours of the current page: the next one in the direction of paging
    // first, then the one behind.
    void prefetchNeighbours();

    TPageView& view_;
    TPageHost& host_;
    TPageTabControls c_;
    QString shownFile_;        // FileName of the page whose pixels the view holds
    QString editsFor_;         // FileName of the page whose bookmark and note the boxes show
    bool storeFailed_ = false; // the last store of the shown page's changes failed
    TFileStamp shownStamp_;    // the stamp the shown page's file had before it was decoded
    int direction_ = 1;        // +1 while paging forward, -1 backward
    TPagePrefetch prefetch_;
};
