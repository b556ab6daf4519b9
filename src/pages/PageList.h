#pragma once
// The pages area: the working pages with their thumbnails on the tab "一覧" (picking,
// deleting, moving by drag and drop, captions as bookmarks, rebuilding) and the acquisition
// of pages ("取込" reads the Scanner folder, "画像ファイル読込み" copies image files in, the
// scanner saves one scanned page into a file). It talks to its window through TPageListHost.

#include "pages/CoverBatches.h"
#include "pages/ScannerHeldFiles.h"
#include "pages/Thumbnail.h"
#include "pages/WorkingPages.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class TComingPictures;
class QListWidget;
class QWidget;
class Scanner;
class TRegistory;
class Workspace;

// What the pages area needs of the window that holds it.
class TPageListHost {
public:
    virtual ~TPageListHost() = default;
    // The window: the parent of boxes and dialogs, where pasting is allowed.
    virtual QWidget* window() = 0;
    virtual TRegistory& reg() = 0;
    virtual const Workspace& workspace() const = 0;
    virtual void setStatus(int panel, const QString& text) = 0;
    virtual QString statusText(int panel) const = 0;
    virtual void addError(const QString& message) = 0;
    // Disables and later restores the window's controls around a long operation.
    virtual void setBusy(bool on) = 0;
    virtual bool isBusy() const = 0;
    // Where pages the desktop's trash cannot take are put.
    virtual QString scannerKeepFolder() const = 0;
    // Before a command that leaves the tab "ページ": its edits and changed pixels stored; false
    // when they could not be.
    virtual bool shownPageMayBeLeft() = 0;
    // New pages came: the patient number waits for "確認" again.
    virtual void cancelConfirmation() = 0;
    // After a read: "保存", "印刷" and "消去" wait for the number's confirmation.
    virtual void chartButtonsOff() = 0;
    // Whether the tab "一覧" is shown, and showing it.
    virtual bool pageListShown() const = 0;
    virtual void showPageList() = 0;
    // The focus goes to the patient number box with its text selected.
    virtual void focusPatientNumber() = 0;
    // A batch of a stack split at its cover sheets is in the list: its number goes into the
    // patient number box and "確認" runs; a batch without a number empties the box.
    virtual void coverBatchUp(std::optional<int> patientNo) = 0;
    // The status bar shows how many batches wait ("残り 2 人分"); nothing for none.
    virtual void showCoverBatchesLeft(int count) = 0;
};

class TPageList : public QObject {
    Q_OBJECT

public:
    TPageList(TPageListHost& host, QObject* parent);

    // Builds the list view into the tab "一覧" and returns that tab.
    QWidget* BuildTab(QWidget* parent);
    // Wires the list view, the scanner and the menu items below (set by the window's menu).
    void Connect();

    TWorkingPages WorkingPages;
    TThumbNailList ThumbNailList;
    int CurrentPage = -1;
    // Whether a list item has been picked since the list was last refilled.
    bool PagePicked = false;
    QListWidget* ListView1 = nullptr;
    Scanner* TwainScanner = nullptr;
    // The menu items of this area, made by the window's main menu.
    QAction* ImageFileReadMenu = nullptr; // "画像ファイル読込み"
    QAction* TwainReadMenu = nullptr;     // "Ｔｗａｉｎ読取り"
    QAction* TwainSelectMenu = nullptr;   // "Ｔｗａｉｎ装置選択"
    QAction* PageDeleteMenu = nullptr;    // "ページの削除"
    QAction* PasteMenu = nullptr;         // "貼り付け"
    QAction* PageRedrawMenu = nullptr;    // "ページ確認の再描画"

    // The path of a page's image file: Scanner folder + "/" + its FileName.
    QString PagePath(const QString& fileName) const;
    // Appends a page (its thumbnail made first). Throws PageError "ファイル形式エラー"
    // before anything is appended when the image cannot be read.
    void AddPage(const QString& file, const QString& note, const QString& bookmark);
    bool HasPageFile(const QString& file) const { return WorkingPages.hasPageFile(file); }
    // Makes the thumbnail of an image file (a name in the Scanner folder or a path), appends
    // it to ThumbNailList and returns its index. Throws PageError "ファイル形式エラー".
    int MakeThumbnail(const QString& file);
    // Rebuilds the thumbnail at `index`; an unreadable file changes nothing.
    void ReplaceThumbnail(const QString& file, int index);
    void ResetThumbnails();
    // Rebuilds every item and thumbnail at the current ImSize; false when there are no pages.
    // A page whose image cannot be read gets a placeholder picture in its place; after the
    // whole list is built, PageError "ファイル形式エラー" then says that some could not.
    bool RedisplayPageList();
    // Rebuilds the pictures at the new ImSize (busy meanwhile); an empty list takes the new
    // size for the pages that come next. An unreadable page's box is shown here.
    void ResizePictures();
    // At the start: moves the pages a run left in the Scanner folder to the trash (or below
    // Log) and logs their number, so that none of them slips into the next patient's chart.
    void KeepScannerLeftovers();
    void ClearWorkingPages();
    // Deletes the plain files of `folder`; the files left are held back (see
    // holdBackScannerFiles).
    void EmptyFolder(const QString& folder);
    // Deletes the image files of the pages in the list; the files left are held back.
    void RemovePageFiles();
    // When a stored page's picture is made: at once, or on the thumbnail workers (after
    // BeginPictures), the page showing a "still coming" picture meanwhile.
    enum class Picture { Now, Later };
    // Writes a page image of a chart PDF into the Scanner folder as name + ".jpg" and
    // appends it with `source` (origin, volume, place) and what it was read with. A page read
    // before (the same image name and bytes) is passed over and false returned; another page
    // whose name is taken by a file or a page is stored under a fresh free name. Throws
    // PageError for a name that is not one plain file name, before anything is written.
    bool AddStoredPage(const QByteArray& jpeg, const QString& note, const QString& name,
                       const QString& bookmark, const PageSource& source,
                       Picture picture = Picture::Now);
    // Before pages are added with Picture::Later: takes the pictures of pages added before.
    // Each page's picture is then begun on the thumbnail workers as it is added, in list
    // order, and replaces its "still coming" picture as it comes.
    void BeginPictures();
    // Waits for the pictures of the pages on the list's first screen and takes them (no
    // window events run).
    void ShowFirstPictures();
    // Waits, busy, for every picture still coming, then reports an unreadable page. Every
    // command that changes the list (or files it) calls this first.
    void FinishPictures();
    // Stops the pictures still coming and waits for the workers (before the page files go).
    void CancelPictures();
    bool PicturesPending() const;
    // Reports a stored page whose picture could not be made, once the window is not busy.
    void ReportPictureFailure();
    void SelectPageByName(const QString& file);
    // Files of the Scanner folder that could not be deleted: each is logged, one box says how
    // many, and every later read of the folder passes over them while they stay as they are.
    void holdBackScannerFiles(const QStringList& left);
    // The files of the Scanner folder held back from reads.
    TScannerHeldFiles& ScannerHeld() { return scannerHeld_; }
    // Empties the list view, and takes out its item `row`, with no caption edit taken.
    void ClearList();
    void TakeListItem(int row);
    // Makes `index` the current page, the list item picked with it (no caption edit taken).
    void PickPage(int index);
    // The record of `index` changed: its caption and, when its image was written, its
    // thumbnail follow it.
    void PageRecordChanged(int index, bool imageWritten);

    // The folder read's filter text from the file type settings; empty when none is on.
    QString ImageFileFilter() const;
    // Reads the Scanner folder into the working pages. Throws PageError at an unreadable
    // image, the pages before it kept.
    void ReadScannerFolder();
    void AddScannerFiles(const QStringList& patterns);
    // Takes the one file `name` of the Scanner folder into the pages, unless the list holds
    // it already. False when it is not in the list afterwards: it is held back (panel 1 says
    // so) or missing. Throws PageError for an unreadable image.
    bool AddScannerFile(const QString& name);

    // Whether 取込 and the folder read look for cover sheets (the benchmark switches it off).
    bool FindCoverSheets = true;
    // The batches of stacks split at their cover sheets that wait for their turn.
    int CoverBatchesWaiting();
    // When the list is empty: the batch on screen is done with (its sheet to the trash), and
    // the next waiting batch comes into the list and up in the window. False when none came.
    bool TakeUpNextBatch();
    // At the start: the batch a run left on screen waits again, first, with its number.
    void KeepShownBatch();

signals:
    // A page of the volume `volumeNo` of `patientNo`, added with its picture to come, cannot
    // be read; `message` is the reason shown.
    void storedPageUnreadable(int patientNo, int volumeNo, const QString& message);
    // This area wrote or removed the page file `fileName` of the Scanner folder; an empty
    // name: every file of the folder may have changed.
    void pageFileChanged(const QString& fileName);

public slots:
    void PagekakuninShow();
    void ListView1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                          const QPoint& pos);
    void ListView1Edited(int row, const QString& caption);
    // A drag starts: the list's current item (the one pressed) becomes the drag source, once
    // for the whole drag.
    void ListView1StartDrag();
    // Accepts only a drag of the list's own pages, started and still running.
    bool ListView1DragOver(QObject* source, const QPoint& pos);
    void ListView1DragDrop(const QPoint& pos);
    // A key on the page list; true when it was taken (Delete deletes the highlighted page).
    bool ListView1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void EditMenuClick();
    void PageDeleteClick();
    void PasteMenuClick();
    void displayMenuClick();
    void PageRedispMenuClick();
    void ScannerReadClick();
    void ReadFilesClick();
    void TwainSourceMenuClick();
    void TwainReadMenuClick();

private:
    void connectAcquisition();
    // A picture that was still coming: it takes its page's place, wherever the page is now.
    void takeComingPicture(const QString& path, QImage picture);
    // The last list row shown on the list's first screen; -1 when none.
    int lastRowOnScreen() const;
    // Appends a page whose thumbnail is made already; throws PageError for a null one. The
    // list shows `icon` when given (the thumbnail made into an icon before), else the
    // thumbnail.
    void appendPage(const QString& file, const QString& note, const QString& bookmark,
                    const QImage& thumbnail, const QIcon* icon = nullptr);
    // Sets list item `row` from record `row`: its picture, and its caption unless
    // `pictureOnly`.
    void refreshListItem(int row, bool pictureOnly = false);
    QImage thumbnailOf(int thumbIndex) const;
    // A name for a page of a chart PDF whose own image name is taken.
    QString freeStoredPageName() const;
    // The image file of a deleted page leaves the Scanner folder, so that no later read takes
    // it in again: to the desktop's trash, or where the start puts left-over pages.
    void putDeletedPageAside(int row, const QString& fileName);
    void TwainAcquired(const QImage& image);
    // The save dialog for a scanned page and the page's file.
    void saveScannedPage(const QImage& image);
    void TwainFailed(const QString& reason);
    // Appends the files `names` of the Scanner folder, in that order, that are neither pages
    // already nor held back; `heldBack_` counts the ones held back. With `findCoverSheets`,
    // a stack with cover sheets is split at them.
    void addFolderFiles(const QStringList& names, bool findCoverSheets);

    // Splits the stack just read at its cover sheets: the first batch joins an empty list,
    // every other batch waits; the boxes say what was found.
    void takeUpStack(const QStringList& names, const QList<PageLook>& looks,
                     const CoverSplit& split, bool listWasEmpty);
    // Appends a batch's pages; the sheet nobody could read carries the badge "表紙?".
    void appendBatchPages(const CoverBatch& batch, QList<QImage> thumbnails);
    // After a read: the batch that came into the list comes up in the window.
    void announceBatchUp();
    TCoverBatches& coverBatches();
    TPageListHost& host_;
    TScannerHeldFiles scannerHeld_;
    TCoverBatches coverBatches_;
    std::optional<std::optional<int>> batchUp_;
    bool deleteAllowed_ = true;
    int dragSource_ = -1;
    bool fillingList_ = false;
    int heldBack_ = 0;
    TComingPictures* pictures_ = nullptr;
    // The row of the first page added with Picture::Later since BeginPictures.
    int firstComingRow_ = 0;
    // The "still coming" picture at the list's present side, drawn once for every page that
    // shows it.
    struct ComingLook {
        int side = 0;
        QImage picture;
        QIcon icon;
    } comingLook_;
    // An unreadable page among the pictures of the last start: not found, waiting to be
    // reported, reported.
    enum class PictureFailure { None, Found, Reported };
    PictureFailure pictureFailure_ = PictureFailure::None;
    PageSource failedSource_;
};
