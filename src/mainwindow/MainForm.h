#pragma once
// The main window: the frame of the program (start-up, workspace checks, shut-down, menus,
// keys, help), the chart state shared by the areas, and the handlers of its own work
// (確認, 選択, 保存/上書, 消去, クリア, the windows it opens), in MainForm_<Area>.cpp files.
// Each area (pages, page view, send, import, patient, slips) is an object it owns and wires.

#include "chartfile/ChartPdfWriter.h"
#include "core/ActivityLog.h"
#include "core/ItemFormat.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "core/Workspace.h"
#include "index/ChartIndex.h"
#include "pageview/PageTabWidgets.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class MainFormAreaHost;
class TChartImport;
class TDBMenteForm;
class TDBRegChkForm;
class TDBSearchForm;
class TErrorLogForm;
class TInputForm;
class TOrcaLink;
class TPageSender;
class TPageList;
class TPageTab;
class TPageView;
class TPatientTab;
class TPrinterSetForm;
class TReadSet;
class TSlipEntryTab;
class TUnsavedWork;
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
    IndexVersion VolumeVersion; // as read at "選択" or after this desk's save of the volume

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

    // Tab "ページ": its controls, made by the page view area
    TPageTabWidgets PageTools;

    // Tab "伝票記入", its own area (DenpyoKinyu is the same widget)
    TSlipEntryTab* SlipTab = nullptr;

    // The pop-up main menu and its items
    QMenu* PopMainMenu = nullptr;
    QAction* FileImportMenu = nullptr; // "ファイルインポート"
    QAction* ExitMenu = nullptr;       // "終了"
    QAction* ErrorClearMenu = nullptr; // "エラーログのクリア"
    QAction* ErrorShowMenu = nullptr;  // "エラーログの表示"
    QAction* ReadSetMenu = nullptr;    // "読込設定"
    QAction* WriteSetMenu = nullptr;   // "保存設定"
    QAction* PrinterSetMenu = nullptr; // "送信先設定"
    QAction* InputSetMenu = nullptr;   // "記入支援設定"
    QMenu* UtilMenu = nullptr;         // "ユーティリティ"
    QAction* VacuumMenu = nullptr;     // "Vacuum"
    QAction* MenteMenu = nullptr;      // "メンテナンス"
    QAction* DBRegChkMenu = nullptr;   // "ＤＢ登録確認"
    QAction* ExistMenu = nullptr;      // "カルテ存在確認"
    QAction* TopicsMenu = nullptr;     // "トピックス"
    QAction* LatestMenu = nullptr;     // "最新情報"

    // The program's name, the window title while no chart is open.
    static const char* const ProgramName;
    // Web pages of the vendor, opened when the help file is missing and by "最新情報".
    static const char* const SupportUrl;
    static const char* const LatestUrl;

    // The pages area: the working pages, the page list and acquisition.
    TPageList* Pages = nullptr;
    // Disables the main controls during a long operation and later gives each its state back,
    // letting events run at each change; a short blocking step leaves that to its own wait.
    void SetBusy(bool on, bool letEventsRun = true);
    bool IsBusy() const { return busyDepth_ > 0; }

private:
    void connectPages();
    QList<QObject*> busyControls() const;
    QList<bool> busyStates_;
    int busyDepth_ = 0;

    // Page view and page tab
public:
    // The view of the tab "ページ": the shown page's pixels, zoom, tools, turns and undo.
    TPageView* PageView = nullptr;
    // Which page the tab shows, its bookmark and note, and the write-back of its pixels.
    std::unique_ptr<TPageTab> PageTab;

    // True while the tab "ページ" shows a page (WorkingPages[CurrentPage]) in the view.
    bool PageShown() const;
    // Before a command that leaves the tab "ページ": the shown page's edits go into its record
    // and its changed pixels into its file. False, after the box of StorePageImage, when they
    // could not be stored: the command does not go on, and the page keeps its changes.
    bool ShownPageMayBeLeft();
    // Before クリア and closing, which drop the shown page: when it holds changes that could
    // not be stored, asks whether to drop them (default いいえ). False when the user keeps
    // them; on はい they are dropped and true is returned.
    bool ShownPageMayBeDropped();

private:
    friend class MainFormAreaHost;
    std::unique_ptr<MainFormAreaHost> areaHost_;
    void connectPageView();
    // Before a save from the tab "ページ": the edits of the shown page go into its record and
    // its changed pixels into its file. False when they could not be written.
    bool storeShownPageForSave();
    QWidget* lastTab_ = nullptr;

public slots:
    void PageControlChange();
    void CloseButtonClick();
    void HelpMenuClick();
    void latestMenuClick();
    void UtilNemuClick();
    void ErrorClearMenuClick();
    void ErrorShowMenuClick();
    void InputMenuClick();
    void PopupMainMenu(const QPoint& screenPoint);

    // Patient and volume selection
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
    bool loadSelectedVolume(); // false when the volume's pages could not all be read
    void selectionFailed(const QString& failure); // then the volume is not open for "上書"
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
    // Decides when closing, "クリア" and "確認" ask before work is lost or misfiled.
    friend class TUnsavedWork;
    std::unique_ptr<TUnsavedWork> unsaved_;
    // "保存" is disabled only because the confirmed chart had no pages.
    bool saveWaitsForPages_ = false;

    // Import of chart PDFs
public:
    TChartImport* ChartImport = nullptr;

private:
    void connectImport();

    // ORCA link
public:
    // The login dialog with its database client and the patient import, for the whole run.
    TOrcaLink* OrcaLink = nullptr;

public slots:
    void GetOrcaBtnClick();
    // The patient tab is shown: the ORCA button is offered exactly when OrcaOnline is on.
    void KanjaKihonShow();

private:
    void connectOrca();

    // Saving and erasing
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
    // the header of this moment, while the window repaints and shows the progress. Throws
    // ChartPdfWriterError when no page could be written or the file could not be made (an
    // earlier file at `path` stays); with `place`, that puts the complete file at `path`.
    void WriteVolumePdf(const QString& path, const TPdfWriteForm::Place& place = {});
    // One failure of a save, an erase or an opening of the filed volume: its box (one
    // button), its error log line and, when given, its status text.
    void saveFailure(const QString& box, int button, const QString& log,
                     const QString& status = QString());
    void volumeConflict(const QString& box); // another desk came first: box, log, status

public slots:
    void SaveButtonClick();
    void EraseBtnClick();

private:
    void connectSaving();
    bool SaveNewVolume();
    bool SaveUpdateVolume();
    // The index row of the volume being saved, from the chart state and the patient fields.
    IndexRow SaveRow(const QDateTime& at) const;
    // The end of a successful save: its box, the activity line, the reset.
    void saveSucceeded(const QString& file, const IndexVersion& version);
    // Writes the chart PDF of `row` and files it with its row, logs "Pdf作成(kind)"; nullopt
    // (box shown) when the PDF could not be made or filed.
    std::optional<VolumeSave> writeVolumeFile(const QString& file, const IndexRow& row,
                                              const QString& kind);
    // Saves as FilingState says; nullopt when the save was refused before it began.
    std::optional<bool> saveChart();
    // Finishes or rolls back the saves that a kill or a crash cut off (see SaveJournal).
    void finishInterruptedSaves();
    bool writingVolume_ = false, savingChart_ = false, staleVolume_ = false;

    // Index windows: search, maintenance and the two checks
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

    // Settings dialogs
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

    // Print and send
public:
    // The send unit of the eight send buttons; it keeps the last SendHeader.
    TPageSender* Sender = nullptr;
    TPrinterSetForm* PrinterSetForm = nullptr;

public slots:
    void PrinterMenuClick();

private:
    void connectSending();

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
    void buildMainMenu();

    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    // Connects the chart index; on failure shows the box, logs the line, returns false.
    bool ConnectIndex();
    void DisconnectIndex();

    // Where pages the desktop's trash cannot take are put: a folder of this run below Log.
    QString scannerKeepFolder() const;

    QDateTime startedAt_;         // the start of the run, the stamp of its log files
    bool activityFailed_ = false; // an activity line not written since the last report
    bool shown_ = false;
    bool closing_ = false;
    QLabel* statusPanels_[2] = {};
};
