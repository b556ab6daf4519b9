#pragma once
// The main window: the frame of the program (start-up, workspace checks, shut-down, menus,
// keys, help) and every control of the chart work. The handlers of each area of the chart
// work live in files of their own, MainForm_<Area>.cpp.

#include "chartfile/ChartPdfWriter.h"
#include "chartwork/ScannerHeldFiles.h"
#include "chartwork/WorkingPages.h"
#include "core/ActivityLog.h"
#include "core/ItemFormat.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "core/Workspace.h"
#include "index/ChartIndex.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QWidget;
class Scanner;
class TChartImport;
class TDBMenteForm;
class TDBRegChkForm;
class TDBSearchForm;
class TErrorLogForm;
class TInputForm;
class TOrcaLink;
class TPageCanvas;
class TPageHost;
class TPageSender;
class TPageTab;
class TPageView;
class TPatientTab;
class TPrinterSetForm;
class TReadSet;
class TSlipEntryHost;
class TSlipEntryTab;
class TTovaneExistForm;
class TWriteSetForm;

// What "保存" does with the chart being put together.
enum class TFilingState { Idle, New, Overwrite };

// What a reset of the chart deletes of the Scanner folder: every file ("クリア", the start),
// or only the files of the pages in the list (after a save: a scan that came after the last
// read stays for the next "取込").
enum class TScannerReset { WholeFolder, ListPages };

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(const Workspace& workspace, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Runs the creation steps: checks and prepares the workspace, opens the activity log.
    // On a stop it shows the stop message (error box, button Yes) and returns false; the
    // program must then end without showing the window.
    bool FormCreate();

    // The status bar: panel 0 shows counts and zoom, panel 1 the running status text.
    void SetStatus(int panel, const QString& text);
    QString StatusText(int panel) const;

    // Appends a timestamped line to the error log.
    void AddError(const QString& message);
    // Appends a timed line to the activity log. A line that cannot be written is remembered
    // for ReportActivityFailure: nothing may stop an operation between writing a chart file
    // and its index row.
    void WriteActivity(const QString& text);
    // Appends a line as it stands to the activity log (remembered the same way on failure).
    void WriteActivityUntimed(const QString& text);
    // Once an operation that wrote activity lines has finished: when one of them could not be
    // written, shows the failure (error box) and logs it ("*** " line), once.
    void ReportActivityFailure();

    const Workspace& workspace() const { return Ws; }
    TErrorLogForm* errorLog() const { return ErrorLogForm; }

    // ---- Long-lived members -------------------------------------------------------------
    Workspace Ws;
    TRegistory Reg;
    TDirFile DirFile;
    ActivityLog Activity;
    TErrorLogForm* ErrorLogForm = nullptr;
    TInputForm* InputForm = nullptr; // the slip template designer
    ChartIndex Index;                // the chart index, connected while the window is shown
    TItemFormat ItemFormat; // the slip field formats, shared by the slip entry and designer

    // ---- Chart state ------------------------------------------------------------------------
    int PatientNo = 0;
    int VolumeNo = 0;
    int LastPatientNo = 0;
    bool NumberConfirmed = false;
    TFilingState FilingState = TFilingState::Idle;
    QString VolumeFolder;
    QString VolumeFileName;
    QString VolumePath;

    // ---- Controls (named as the program's components) -----------------------------------
    QFrame* MenuPanel = nullptr;
    QPushButton* ImportBtn = nullptr;
    QPushButton* ClearButton = nullptr;
    QPushButton* ScannerRead = nullptr;
    QLineEdit* IdEdit = nullptr;
    QPushButton* PidBtn = nullptr;
    QComboBox* VolNoEdit = nullptr;
    QPushButton* SubNoBtn = nullptr;
    QLineEdit* StatusMess1 = nullptr;
    QLineEdit* StatusMess2 = nullptr;
    QLineEdit* StatusMess3 = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* SearchBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* EraseBtn = nullptr;
    QPushButton* CloseButton = nullptr;

    QTabWidget* PageControl = nullptr;
    QWidget* Pagekakunin = nullptr;  // "一覧"
    QWidget* Kanjakakunin = nullptr; // "ページ"
    QWidget* KanjaKihon = nullptr;   // "患者基本情報"
    QWidget* DenpyoKinyu = nullptr;  // "伝票記入"

    // Tab "一覧"
    QListWidget* ListView1 = nullptr;

    // Tab "ページ": tool bar, view, navigation, bookmark and note
    QToolButton* PenBtn = nullptr;
    QToolButton* EraserBtn = nullptr;
    QToolButton* LineBtn = nullptr;
    QToolButton* CurcleBtn = nullptr;
    QToolButton* SquareBtn = nullptr;
    QToolButton* SpoitBtn = nullptr;
    QToolButton* StrSetBtn = nullptr;
    QToolButton* DispToolBtn = nullptr;
    QToolButton* ColorBtn = nullptr;
    QFrame* ColorPanel = nullptr;
    QComboBox* DotSizeBox = nullptr;
    QToolButton* StrPropertyBtn = nullptr;
    QComboBox* StrBox = nullptr;
    QToolButton* ZoomInBtn = nullptr;
    QToolButton* ZoomOutBtn = nullptr;
    QToolButton* RotLeftBtn = nullptr;
    QToolButton* RotRieghtBtn = nullptr;
    QToolButton* UpDownBtn = nullptr;
    QToolButton* UndoBtn = nullptr;
    QToolButton* PrintButtons[8] = {}; // Print1Button to Print8Button
    QScrollArea* ScrollBox1 = nullptr;
    TPageCanvas* Image1 = nullptr; // the page view's widget, made by TPageView
    QPushButton* BeforeBtn = nullptr;
    QPushButton* AfterBtn = nullptr;
    QComboBox* ShioriBox = nullptr;
    QPlainTextEdit* NoteMemo = nullptr;

    // Tab "伝票記入", its own area (DenpyoKinyu is the same widget)
    TSlipEntryTab* SlipTab = nullptr;

    // The pop-up main menu and its items
    QMenu* PopMainMenu = nullptr;
    QAction* ImageFileReadMenu = nullptr; // "画像ファイル読込み"
    QAction* FileImportMenu = nullptr;    // "ファイルインポート"
    QAction* TwainReadMenu = nullptr;     // "Ｔｗａｉｎ読取り"
    QAction* TwainSelectMenu = nullptr;   // "Ｔｗａｉｎ装置選択"
    QAction* ExitMenu = nullptr;          // "終了"
    QAction* ErrorClearMenu = nullptr;    // "エラーログのクリア"
    QAction* PageDeleteMenu = nullptr;    // "ページの削除"
    QAction* PasteMenu = nullptr;         // "貼り付け"
    QAction* PageRedrawMenu = nullptr;    // "ページ確認の再描画"
    QAction* ErrorShowMenu = nullptr;     // "エラーログの表示"
    QAction* ReadSetMenu = nullptr;       // "読込設定"
    QAction* WriteSetMenu = nullptr;      // "保存設定"
    QAction* PrinterSetMenu = nullptr;    // "送信先設定"
    QAction* InputSetMenu = nullptr;      // "記入支援設定"
    QMenu* UtilMenu = nullptr;            // "ユーティリティ"
    QAction* VacuumMenu = nullptr;        // "Vacuum"
    QAction* MenteMenu = nullptr;         // "メンテナンス"
    QAction* DBRegChkMenu = nullptr;      // "ＤＢ登録確認"
    QAction* ExistMenu = nullptr;         // "カルテ存在確認"
    QAction* TopicsMenu = nullptr;        // "トピックス"
    QAction* LatestMenu = nullptr;        // "最新情報"

    // The program's name, the window title while no chart is open.
    static const char* const ProgramName;
    // Web pages of the vendor, opened when the help file is missing and by "最新情報".
    static const char* const SupportUrl;
    static const char* const LatestUrl;

    // Page list ----------------------------------------------------------------------------
public:
    TWorkingPages WorkingPages;
    TThumbNailList ThumbNailList;
    int CurrentPage = -1;
    // Whether a list item has been picked since the list was last refilled.
    bool PagePicked = false;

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
    void ClearWorkingPages();
    // Deletes the plain files of `folder`; the files left are held back (see
    // holdBackScannerFiles).
    void EmptyFolder(const QString& folder);
    // Deletes the image files of the pages in the list; the files left are held back.
    void RemovePageFiles();
    // Writes a page image of a chart PDF into the Scanner folder as name + ".jpg" and
    // appends it with `source` (origin, volume, place) and what it was read with. A page read
    // before (the same image name and bytes) is passed over and false returned; another page
    // whose name is taken by a file or a page is stored under a fresh free name. Throws
    // PageError for a name that is not one plain file name, before anything is written.
    bool AddStoredPage(const QByteArray& jpeg, const QString& note, const QString& name,
                       const QString& bookmark, const PageSource& source);
    void SelectPageByName(const QString& file);

public slots:
    void PagekakuninShow();
    void PageControlChange();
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

private:
    void connectPageList();
    // Appends a page whose thumbnail is made already; throws PageError for a null one.
    void appendPage(const QString& file, const QString& note, const QString& bookmark,
                    const QImage& thumbnail);
    // Sets list item `row` from record `row`.
    void refreshListItem(int row);
    QImage thumbnailOf(int thumbIndex) const;
    // A name for a page of a chart PDF whose own image name is taken.
    QString freeStoredPageName() const;
    // The image file of a deleted page leaves the Scanner folder, so that no later read takes
    // it in again: to the desktop's trash, or where the start puts left-over pages.
    void putDeletedPageAside(int row, const QString& fileName);
    // Files of the Scanner folder that could not be deleted: each is logged, one box says how
    // many, and every later read of the folder passes over them while they stay as they are.
    void holdBackScannerFiles(const QStringList& left);
    TScannerHeldFiles scannerHeld_;
    bool deleteAllowed_ = true;
    int dragSource_ = -1;
    bool fillingList_ = false;

    // Acquisition --------------------------------------------------------------------------
public:
    Scanner* TwainScanner = nullptr;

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
    // Disables the main controls during a long operation and later gives each its state back.
    void SetBusy(bool on);
    // Whether a long operation is running.
    bool IsBusy() const { return busyDepth_ > 0; }

public slots:
    void ScannerReadClick();
    void ReadFilesClick();
    void TwainSourceMenuClick();
    void TwainReadMenuClick();

private:
    void connectAcquisition();
    void TwainAcquired(const QImage& image);
    // The save dialog for a scanned page and the page's file.
    void saveScannedPage(const QImage& image);
    void TwainFailed(const QString& reason);
    QList<QObject*> busyControls() const;
    // Appends the files `names` of the Scanner folder, in that order, that are neither pages
    // already nor held back; `heldBack_` counts the ones held back.
    void addFolderFiles(const QStringList& names);
    int heldBack_ = 0;
    QList<bool> busyStates_;
    int busyDepth_ = 0;
    // ----------------------------------------------------------------------------------------

    // Page view and page tab ----------------------------------------------------------------
public:
    // The view of the tab "ページ": the shown page's pixels, zoom, tools, turns and undo.
    TPageView* PageView = nullptr;
    // Which page the tab shows, its bookmark and note, and the write-back of its pixels.
    std::unique_ptr<TPageTab> PageTab;

    // Writes the shown page's pixels back to its image file in the Scanner folder when they
    // changed (a page only looked at keeps its file byte for byte). Returns false when the
    // page may not be left or sent: its file is read-only or missing, or the write failed;
    // it has then shown "カルテ画像の保護に失敗しました。" itself and the file is as it was.
    // Senders call it before a page is sent; CurrentPage is the shown page.
    bool StorePageImage();
    // True while the tab "ページ" shows a page (WorkingPages[CurrentPage]) in the view.
    bool PageShown() const;
    // Shows WorkingPages[CurrentPage] on the tab "ページ".
    void ShowPage();
    // Before a command that leaves the tab "ページ": the shown page's edits go into its record
    // and its changed pixels into its file. False, after the box of StorePageImage, when they
    // could not be stored: the command does not go on, and the page keeps its changes.
    bool ShownPageMayBeLeft();
    // Before クリア and closing, which drop the shown page: when it holds changes that could
    // not be stored, asks whether to drop them (default いいえ). False when the user keeps
    // them; on はい they are dropped and true is returned.
    bool ShownPageMayBeDropped();

public slots:
    void PenBtnClick();
    void EraserBtnClick();
    void LineBtnClick();
    void CurcleBtnClick();
    void SquareBtnClick();
    void SpoitBtnClick();
    void StrSetBtnClick();
    void ColorBtnClick();
    void DotSizeBoxClick();
    void StrPropertyBtnClick();
    void ZoomInBtnClick();
    void ZoomOutBtnClick();
    void RotLeftBtnClick();
    void RotRieghtBtnClick();
    void UpDownBtnClick();
    void UndoBtnClick();
    void KanjakakuninShow();
    bool KanjakakuninHide();
    void BeforeBtnClick();
    void AfterBtnClick();

private:
    friend class MainFormPageHost;
    void connectPageView();
    // Before a save from the tab "ページ": the edits of the shown page go into its record and
    // its changed pixels into its file. False when they could not be written.
    bool storeShownPageForSave();
    std::unique_ptr<TPageHost> pageHost_;
    QWidget* lastTab_ = nullptr;
    // ----------------------------------------------------------------------------------------

public slots:
    void CloseButtonClick();
    void HelpMenuClick();
    void latestMenuClick();
    void UtilNemuClick();
    void ErrorClearMenuClick();
    void ErrorShowMenuClick();
    void InputMenuClick();
    // Opens the main menu at a screen point.
    void PopupMainMenu(const QPoint& screenPoint);

    // Patient and volume selection ---------------------------------------------------------
    // Empties the Scanner folder, the working pages, the selection and the patient fields.
    void ResetChart(TScannerReset scanner = TScannerReset::WholeFolder);
    // Resets the selection, the status lines and the chart buttons, and the patient fields.
    void ResetSelection();
    void PidBtnClick();
    void SubNoBtnClick();
    void ClearButtonClick();
    // The patient number box changed: a number accepted before no longer holds.
    void IdEditChange();
    // The window title names the chart that is open: the program's name, the accepted
    // patient number with the name of the patient tab, the volume once it is fixed.
    void UpdateTitle();

public:
    // Pages joined the list by another road than "取込" (an import, a slip): a chart whose
    // "保存" waited only for pages may now be saved.
    void PagesAdded();
    // The tab "患者基本情報", built into KanjaKihon.
    TPatientTab* PatientTab = nullptr;

private:
    void connectSelection();
    // A refused entry: warning box (button Yes), the same text in status panel 1, the focus
    // back in the field refused.
    void refuseEntry(const QString& text, QWidget* field);
    void setStatusLineColor(const QColor& color);
    // Loads the pages of the selected volume's chart PDF; false when it failed.
    bool loadSelectedVolume();
    void connectConfirmation();
    // Cancels the acceptance of the patient number (and the volume), as an edit of the number
    // box and "取込" do: selecting, saving, printing and erasing wait for "確認" again, which
    // may take the same number. The patient fields stay.
    void cancelConfirmation();
    // A new volume of a patient with volumes starts with the patient fields of the newest
    // one, unless the fields hold something already.
    void prefillNewVolume();
    // The patient number was accepted by "確認" (or a volume selected) since the last reset.
    bool patientAccepted_ = false;
    // The patient fields as the chart open was opened with (empty for none).
    IndexKeys openedKeys_;
    // Whether closing (or, with the Scanner files, "クリア") would lose something: a page in
    // no saved chart as it stands (see TWorkingPages), a change on the page tab, patient
    // fields other than those the volume was opened with, a scan not taken in yet.
    bool workWouldBeLost(bool countScannerFiles);
    // Whether the shown page holds a change not in a saved chart (only a stored page of
    // `patientNo` counts when one is given). Takes the tab's bookmark and note first.
    bool shownPageHoldsChanges(int patientNo = -1);
    // Before "確認" accepts `patientNo`: asks about the stored pages of every other patient in
    // the list, and takes out those the user does not add. False when the user kept them
    // after all (the number is then not accepted).
    bool settleOtherPatientsPages(int patientNo);
    // Takes a patient's stored pages out of the list, their files to the desktop's trash.
    void dropPatientPages(int patientNo);
    void discardPageFile(const QString& path);
    // "保存" is disabled only because the confirmed chart had no pages.
    bool saveWaitsForPages_ = false;
    // ----------------------------------------------------------------------------------------

    // Import of chart PDFs ----------------------------------------------------------------
public:
    TChartImport* ChartImport = nullptr;

public slots:
    void ImportClick();
    void ImportMenuClick();

private:
    void connectImport();

    // ORCA link ----------------------------------------------------------------------------
public:
    // The login dialog with its database client and the patient import, for the whole run.
    TOrcaLink* OrcaLink = nullptr;

public slots:
    void GetOrcaBtnClick();
    // The patient tab is shown: the ORCA button is offered exactly when OrcaOnline is on.
    void KanjaKihonShow();

private:
    void connectOrca();
    // ----------------------------------------------------------------------------------------

    // Saving and erasing -------------------------------------------------------------------
public:
    // The chart PDF writer, alive for the whole run; tests fix its clock and image names.
    TPdfWriteForm PdfWriteForm;
    // The clock of the save's file name, title line and TOVANEDATE; tests fix it.
    std::function<QDateTime()> SaveClock;
    // Shows pages done of pages while a volume is written; hidden otherwise.
    QProgressBar* SaveProgress = nullptr;

    // The identification line of a page: HPCode, HPName, KaCode, date and time, PatientNo and
    // VolumeNo, separated by blanks.
    QString PageHeader(const QDateTime& at) const;
    // Writes every working page into a chart PDF at `path` (either separator form), titled with
    // the header of this moment. The window repaints and shows the progress meanwhile. Throws
    // ChartPdfWriterError when no page could be written or the file could not be made; an
    // earlier file at `path` is then left as it was. With `journalRow`, the save's intent
    // (the path and that row) is recorded in the save journal before the file takes its place.
    void WriteVolumePdf(const QString& path, const IndexRow* journalRow = nullptr);
    // Moves one regular file to the desktop's trash; true only when it left its place and
    // reached the trash (see platform/Trash.h).
    static bool RecycleFile(const QString& path);
    // One failure of a save, an erase or an opening of the filed volume: its box (one
    // button), its error log line and, when given, its status text.
    void saveFailure(const QString& box, int button, const QString& log,
                     const QString& status = QString());

public slots:
    void SaveButtonClick();
    void EraseBtnClick();

private:
    void connectSaving();
    bool SaveNewVolume();
    bool SaveUpdateVolume();
    // The index row of the volume being saved, from the chart state and the patient fields.
    IndexRow SaveRow(const QDateTime& at) const;
    // The index row of a save could not be written ("New" or "Add" in the log line).
    void databaseWriteFailed(const QString& kind);
    // The end of a successful save: its box, the activity line, the reset.
    void saveSucceeded(const QString& file);
    // The chart PDF of the save could not be made: its box with the reason, its log line.
    void pdfCreateFailed(const QString& file, const std::exception& error);
    // Saves as FilingState says; nullopt when the save was refused before it began.
    std::optional<bool> saveChart();
    // Finishes or rolls back the saves that a kill or a crash cut off (see SaveJournal).
    void finishInterruptedSaves();
    bool writingVolume_ = false;
    bool savingChart_ = false;
    // ----------------------------------------------------------------------------------------

    // Index windows: search, maintenance and the two checks ---------------------------------
public:
    TDBSearchForm* DBSearchForm = nullptr;
    TDBMenteForm* DBMenteForm = nullptr;
    TDBRegChkForm* DBRegChkForm = nullptr;
    TTovaneExistForm* TovaneExistForm = nullptr;

public slots:
    void SearchBtnClick();
    void DBVacuumMenuClick();
    void DBMenteMenuClick();
    void DBRegChkMenuClick();
    void TovaneExistMenuClick();

private:
    void connectIndexWindows();
    // ----------------------------------------------------------------------------------------

    // Settings dialogs ---------------------------------------------------------------------
public:
    TReadSet* ReadSet = nullptr;           // "読込設定"
    TWriteSetForm* WriteSetForm = nullptr; // "保存設定"

    // Ends the filing in progress after the save settings changed: FilingState Idle, "保存"
    // disabled and captioned "保存", the three status lines empty and white. The volume must
    // be selected again before it can be saved.
    void EndFiling();

public slots:
    void ReadImageClick();
    void SaveSettingClick();

private:
    void connectSettings();
    // Rebuilds the page list's pictures at the new ImSize; an empty list takes the new size
    // for the pages that come next.
    void resizePageList();

    // Print and send -------------------------------------------------------------------------
public:
    // The send unit of the eight send buttons; it keeps the last SendHeader.
    TPageSender* Sender = nullptr;
    TPrinterSetForm* PrinterSetForm = nullptr;

    // Sets the send buttons' hints to SendName1 to SendName8.
    void ShowSendHints();

public slots:
    void PrintButtonClick();
    void PrintBtnClick();
    void PrinterMenuClick();

private:
    void connectSending();
    // ----------------------------------------------------------------------------------------

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* buildTopPanel();
    QWidget* buildPageListTab();
    QWidget* buildPageTab();
    QWidget* buildPatientTab();
    QWidget* buildSlipTab();
    void connectSlips();
    std::unique_ptr<TSlipEntryHost> slipHost_;
    void buildMainMenu();

    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    // Connects the chart index; on failure shows the box, logs the line, returns false.
    bool ConnectIndex();
    void DisconnectIndex();

    // Moves the pages a run left in the Scanner folder to the trash (or below Log) and logs
    // their number.
    void keepScannerLeftovers();
    // Where pages the desktop's trash cannot take are put: a folder of this run below Log.
    QString scannerKeepFolder() const;

    QDateTime startedAt_;         // the start of the run, the stamp of its log files
    bool activityFailed_ = false; // an activity line not written since the last report
    bool shown_ = false;
    bool closing_ = false;
    QLabel* statusPanels_[2] = {};
};
