// The frame of the main window: creation, first showing, close request, closing and
// release, the main menu, the F1/F2 keys and the help entries.

#include "mainwindow/MainForm.h"
#include "mainwindow/UnsavedWork.h"

#include "core/FileNames.h"
#include "mainwindow/ErrorLogForm.h"
#include "mainwindow/MainFormHosts.h"
#include "mainwindow/PresetLists.h"
#include "pages/ScannerLeftovers.h"
#include "pageview/PageTab.h"
#include "pageview/PageView.h"
#include "pageview/ToolCursors.h"
#include "patient/PatientTab.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/WindowPlacement.h"
#include "send/PageSender.h"
#include "slips/InputForm.h"
#include "slips/SlipEntryHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Runs the main window's life from construction to release. The constructor builds the areas on a
// shared host and wires every signal. FormCreate prepares the workspace folders and the activity
// log before anything is shown. The first showEvent loads settings, connects the index and resets
// the chart. closeEvent lets closing through only when no long operation is running and the user
// accepts any loss; FormClose then stores settings and disconnects the index. An application-wide
// event filter, installed last by FormCreate, turns F1, F2 and clicks on the menu panel into help
// and the pop-up main menu.
const char* const TMainForm::SupportUrl = "https://tovane.example.jp/support/";
const char* const TMainForm::LatestUrl = "https://tovane.example.jp/news/";

TMainForm::TMainForm(const Workspace& workspace, QWidget* parent)
    : QMainWindow(parent), Ws(workspace) {
    setObjectName(QStringLiteral("MainForm"));
    // areaHost_ and unsaved_ wrap the window before Pages is made, because TPageList is given the
    // host when it is constructed.
    areaHost_ = std::make_unique<MainFormAreaHost>(*this);
    unsaved_ = std::make_unique<TUnsavedWork>(*this);
    Pages = new TPageList(*areaHost_, this);
    // buildLayout creates the controls and menu actions; until it runs they are still nullptr, so
    // every connect below must come after it.
    buildLayout();
    ErrorLogForm = new TErrorLogForm(this);
    ErrorLogForm->ClearErrors();
    InputForm = new TInputForm(ItemFormat, Ws.paperDir(), this);

    connect(CloseButton, &QPushButton::clicked, this, &TMainForm::CloseButtonClick);
    connect(ExitMenu, &QAction::triggered, this, &TMainForm::CloseButtonClick);
    connect(TopicsMenu, &QAction::triggered, this, &TMainForm::HelpMenuClick);
    connect(LatestMenu, &QAction::triggered, this, &TMainForm::latestMenuClick);
    // The Util menu is refreshed each time it is about to open, so its items follow the index
    // state at that moment.
    connect(UtilMenu, &QMenu::aboutToShow, this, &TMainForm::UtilNemuClick);
    connect(ErrorClearMenu, &QAction::triggered, this, &TMainForm::ErrorClearMenuClick);
    connect(ErrorShowMenu, &QAction::triggered, this, &TMainForm::ErrorShowMenuClick);
    connect(InputSetMenu, &QAction::triggered, this, &TMainForm::InputMenuClick);
    connectSelection();
    connectPages();
    connectSaving();
    connectImport();
    connectPageView();
    connectIndexWindows();
    connectSlips();
    connectSettings();
    connectSending();
    connectOrca();
    connectConfirmation();
}

TMainForm::~TMainForm() {
    // qApp is tested first, so a window destroyed after the application object skips removing the
    // filter.
    if (qApp)
        qApp->removeEventFilter(this);
    Activity.close();
}

// Each failed check shows one error box through stop and returns false at once. For example, a
// missing index file means no folder is made, and the event filter is installed only when every
// step, the activity log included, succeeded.
bool TMainForm::FormCreate() {
    auto stop = [this](const QString& message) {
        Dialogs::instance().message(this, Dialogs::Kind::Error, message, Dialogs::Yes);
        return false;
    };

    RegisterToolCursors();
    setCursor(Qt::ArrowCursor);

    // The index file must already exist; nothing here creates it.
    if (!QFile::exists(Ws.indexFile()))
        return stop(QStringLiteral("Database を準備できませんでした。\nシステムを終了します。"));

    const struct {
        QString path;
        const char* name;
    } folders[] = {{Ws.importDir(), "Import"},
                   {Ws.logDir(), "Log"},
                   {Ws.exportDir(), "Export"},
                   {Ws.paperDir(), "Paper"}};
    for (const auto& folder : folders) {
        // mkpath also succeeds for a folder that already exists, so only a folder that cannot be
        // made stops the start. The first failure, in the order Import, Log, Export, Paper, names
        // the message.
        if (!QDir().mkpath(folder.path))
            return stop(
                QString::fromLatin1(folder.name) +
                QStringLiteral(" フォルダーを準備できませんでした。\nシステムを終了します。"));
    }

    PageControl->setCurrentWidget(Pagekakunin);

    PageTools.DotSizeBox->addItems({QStringLiteral("極細"), QStringLiteral("細い"),
                                    QStringLiteral("標準"), QStringLiteral("太い"),
                                    QStringLiteral("極太")});
    // Index 2 is the middle of the five dot sizes.
    PageTools.DotSizeBox->setCurrentIndex(2);

    loadPresetList(PageTools.StrBox, Ws.commentFile());
    loadPresetList(PageTools.ShioriBox, Ws.shioriFile());
    // After their lists load, both boxes start with no item selected.
    PageTools.StrBox->setCurrentIndex(-1);
    PageTools.ShioriBox->setCurrentIndex(-1);

    // startedAt_ is set before the log opens because it stamps the log's file name, and later the
    // scanner keep folder.
    startedAt_ = QDateTime::currentDateTime();
    if (!Activity.open(Ws.activityLogFile(startedAt_)))
        return stop(QStringLiteral("Log ファイルを準備できませんでした。\nシステムを終了します。"));

    // The filter is installed on the whole application, so F1 and F2 are caught whichever widget
    // has focus.
    qApp->installEventFilter(this);
    return true;
}

void TMainForm::showEvent(QShowEvent* event) {
    // The first show opens the window within the screen's free area (a 1366×768 screen
    // included), before the desktop maps it.
    if (!shown_)
        placeOnItsScreen(*this);
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    // shown_ is set before FormShow. Even when FormShow gives up on the index, the queued close
    // still finds the window shown, and FormClose saves settings and disconnects.
    shown_ = true;
    FormShow();
}

void TMainForm::FormShow() {
    // Reg is loaded first because the ORCA button below reads Reg.OrcaOnline.
    Reg.Load();
    Sender->ShowSendHints();
    PatientTab->ShowOrcaButton(Reg.OrcaOnline);
    ErrorLogForm->ClearErrors();
    Pages->TwainReadMenu->setEnabled(false);
    IdEdit->setFixedHeight(25);

    if (!ConnectIndex()) {
        // The window closes by the normal path once the show has finished.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }

    // Interrupted saves are settled only once the index is connected.
    finishInterruptedSaves();
    Pages->KeepShownBatch();
    // The two keep steps come before ResetChart, because its default WholeFolder reset deletes
    // every file of the Scanner folder.
    Pages->KeepScannerLeftovers();
    ResetChart();
    SetStatus(1, QStringLiteral("スキャナーから読み込みしてください。"));
    // Batches of a stack that a run left waiting come up one after another as before.
    QTimer::singleShot(0, this, [this] { Pages->TakeUpNextBatch(); });
}

QString TMainForm::scannerKeepFolder() const {
    // The Log folder, then "Scanner", then the stamp of this run's start, so each run gets a
    // folder of its own.
    return Ws.logDir() + QStringLiteral("/Scanner") + activityLogStamp(startedAt_);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A long operation (a save, a scan, a folder read, a volume being loaded) lets window
    // events run; closing in its middle would disconnect the index and drop its work.
    if (!closing_ && busyDepth_ > 0) {
        event->ignore();
        return;
    }
    if (!closing_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // closing_ lets FormClose run only once. Any later close event is accepted straight away,
    // without the busy check or the questions.
    if (!closing_) {
        closing_ = true;
        FormClose();
    }
    event->accept();
}

bool TMainForm::FormCloseQuery() {
    if (!ShownPageMayBeDropped())
        return false;
    // With no batches waiting the question is skipped. Otherwise any answer but Yes keeps the
    // window open.
    if (const int left = Pages->CoverBatchesWaiting();
        left > 0 &&
        Dialogs::instance().message(
            this, Dialogs::Kind::Confirmation,
            QStringLiteral("読み込んだページが残り %1 人分あります。終了しますか？").arg(left),
            Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) != Dialogs::Yes)
        return false;
    // Only when something would be lost: a chart only looked at closes without a word, so
    // that the question keeps its weight.
    if (!unsaved_->WouldBeLost(false))
        return true;
    // Only an explicit Yes closes; No, the default, keeps the window.
    return Dialogs::instance().message(
               this, Dialogs::Kind::Confirmation,
               QStringLiteral("カルテが保存されていません。\n終了しますか？"),
               Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) == Dialogs::Yes;
}

void TMainForm::FormClose() {
    // The workers making a volume's pictures read the Scanner folder: they end first.
    Pages->CancelPictures();
    // A window that was never shown never loaded settings or connected the index, so nothing is
    // written back.
    if (!shown_)
        return;
    Reg.Save();
    savePresetList(PageTools.StrBox, Ws.commentFile());
    savePresetList(PageTools.ShioriBox, Ws.shioriFile());
    // The index is disconnected last, after settings and preset lists are saved.
    DisconnectIndex();
}

void TMainForm::CloseButtonClick() {
    close();
}

void TMainForm::SetStatus(int panel, const QString& text) {
    // panel must be 0 or 1: statusPanels_ has two entries and the index is not checked.
    statusPanels_[panel]->setText(text);
    // The panel keeps its name; screen readers read its text as the description.
    statusPanels_[panel]->setAccessibleDescription(text);
}

QString TMainForm::StatusText(int panel) const {
    return statusPanels_[panel]->text();
}

void TMainForm::AddError(const QString& message) {
    ErrorLogForm->AddError(message);
}

void TMainForm::WriteActivity(const QString& text) {
    if (!Activity.writeTimed(text))
        activityFailed_ = true;
}

void TMainForm::WriteActivityUntimed(const QString& text) {
    if (!Activity.writeUntimed(text))
        activityFailed_ = true;
}

void TMainForm::ReportActivityFailure() {
    if (!activityFailed_)
        return;
    // The flag is cleared before the box appears. Three failed writes during one save therefore
    // give one box and one error-log line, and a call with no failure does nothing.
    activityFailed_ = false;
    Dialogs::instance().message(
        this, Dialogs::Kind::Error,
        QStringLiteral("ログファイルに書き込めませんでした。\n") + Activity.path(), Dialogs::Ok);
    AddError(QStringLiteral("*** Log File Write Error : ") + Activity.path());
}

void TMainForm::ErrorClearMenuClick() {
    ErrorLogForm->ClearErrors();
}

void TMainForm::InputMenuClick() {
    Dialogs::instance().exec(InputForm);
}

void TMainForm::ErrorShowMenuClick() {
    Dialogs::instance().exec(ErrorLogForm);
}

void TMainForm::HelpMenuClick() {
    // If the status callback runs after the window is destroyed, the QPointer is null and the call
    // is skipped.
    openHelp(Ws.helpFile(), shippedManual(Ws.programDir, QCoreApplication::applicationDirPath()),
             QString::fromLatin1(SupportUrl),
             [self = QPointer<TMainForm>(this)](const QString& text) {
                 if (self)
                     self->SetStatus(1, text);
             });
}

void TMainForm::latestMenuClick() {
    Dialogs::instance().openUrl(QString::fromLatin1(LatestUrl));
}

void TMainForm::UtilNemuClick() {
    for (QAction* item : {VacuumMenu, MenteMenu, DBRegChkMenu, ExistMenu})
        item->setEnabled(Index.isOpen());
}

void TMainForm::PopupMainMenu(const QPoint& screenPoint) {
    PopMainMenu->popup(screenPoint);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // F1 and F2 act on their release; their press must not reach the focused control, where
    // F2 would start editing a page caption in the list.
    if (event->type() == QEvent::KeyPress) {
        // The filter sees events for every object of the application, so these presses are
        // swallowed wherever the focus is.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F2)
            return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases are ignored, so holding F1 opens help once, on the final release.
        if (!key->isAutoRepeat() && key->key() == Qt::Key_F1) {
            HelpMenuClick();
            return true;
        }
        if (!key->isAutoRepeat() && key->key() == Qt::Key_F2) {
            // The menu pops at a fixed offset from the frame's corner: a frame at (100, 50) pops
            // it at (108, 81).
            PopupMainMenu(frameGeometry().topLeft() + QPoint(8, 31));
            return true;
        }
    }
    // A left click pops the menu under the click's x at a fixed height: x 40 in a frame at (100,
    // 50) gives (149, 82). Every mouse release on the panel is consumed, whichever button it came
    // from.
    if (watched == MenuPanel && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint corner = frameGeometry().topLeft();
            PopupMainMenu(
                QPoint(mouse->position().toPoint().x() + corner.x() + 9, corner.y() + 32));
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
