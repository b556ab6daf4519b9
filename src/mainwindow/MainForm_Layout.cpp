// The main window's fixed layout: the menu strip, the top panel, the four tabs and the
// status bar. Only widgets are made here; handlers are connected by their areas.

#include "mainwindow/MainForm.h"

#include "pages/PageList.h"
#include "platform/Controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds one of the three read-only message lines of the top panel. They have no frame and take no
// focus, so Tab skips them and typing never lands in them. The object name and the accessible name
// are the same Latin-1 name, and the 180-pixel minimum keeps a message readable when the row is
// squeezed.
QLineEdit* statusLine(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFrame(false);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAccessibleName(QString::fromLatin1(name));
    e->setMinimumWidth(180);
    return e;
}

} // namespace

// Pages must already exist, because its tab is built here and its menu fields are set in
// buildMainMenu. buildMainMenu runs last, so the actions that busyControls reads through Pages and
// the utility menu exist before any SetBusy call. The areas compare PageControl's current widget
// against these tab pointers, not against tab indexes.
void TMainForm::buildLayout() {
    setWindowTitle(QString::fromUtf8(ProgramName));
    resize(1100, 780);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A 4-pixel strip along the top that opens the main menu.
    MenuPanel = new QFrame(central);
    MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
    MenuPanel->setFixedHeight(4);
    MenuPanel->setCursor(Qt::PointingHandCursor);
    MenuPanel->setToolTip(QStringLiteral("メニュー"));
    MenuPanel->setAccessibleName(QStringLiteral("メニュー"));
    MenuPanel->setAutoFillBackground(true);
    MenuPanel->setStyleSheet(QStringLiteral("QFrame#MenuPanel { background: palette(dark); }"));
    // The window itself filters the strip's events, so its eventFilter sees the clicks on this
    // 4-pixel strip.
    MenuPanel->installEventFilter(this);
    column->addWidget(MenuPanel);

    column->addWidget(buildTopPanel());

    PageControl = new QTabWidget(central);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Pagekakunin = Pages->BuildTab(this);
    Kanjakakunin = PageTools.Build(this);
    KanjaKihon = buildPatientTab();
    DenpyoKinyu = buildSlipTab();
    PageControl->addTab(Pagekakunin, QStringLiteral("一覧"));
    PageControl->addTab(Kanjakakunin, QStringLiteral("ページ"));
    PageControl->addTab(KanjaKihon, QStringLiteral("患者基本情報"));
    PageControl->addTab(DenpyoKinyu, QStringLiteral("伝票記入"));
    // Stretch 1 gives the tabs all the spare height; the strip and the top panel keep their own
    // heights.
    column->addWidget(PageControl, 1);
    setCentralWidget(central);

    // Two panels: 100 pixels for counts and zoom, then the running status text.
    for (int i = 0; i < 2; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setAccessibleName(QStringLiteral("ステータス%1").arg(i));
    }
    statusPanels_[0]->setFixedWidth(100);
    statusPanels_[1]->setMinimumWidth(50);
    statusBar()->addWidget(statusPanels_[0]);
    statusBar()->addWidget(statusPanels_[1], 1);
    statusBar()->setSizeGripEnabled(false);

    buildMainMenu();
}

// Every button and edit kept in a member here is also listed in busyControls, which disables them
// while a long operation runs.
QWidget* TMainForm::buildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 6, 6, 6);

    ImportBtn = makeFittedButton(QStringLiteral("インポート"), "ImportBtn", panel);
    ClearButton = makeFittedButton(QStringLiteral("クリア"), "ClearButton", panel);
    ScannerRead = makeFittedButton(QStringLiteral("取込"), "ScannerRead", panel);
    ScannerRead->setToolTip(QStringLiteral("スキャナ画像読取"));
    row->addWidget(ImportBtn);
    row->addWidget(ClearButton);
    row->addWidget(ScannerRead);
    row->addSpacing(8);

    QFont bold = font();
    bold.setBold(true);
    IdEdit = new QLineEdit(panel);
    IdEdit->setObjectName(QStringLiteral("IdEdit"));
    IdEdit->setFont(bold);
    IdEdit->setFixedWidth(110);
    // This is only a hint to input methods and does not restrict typing. IdEditChange reads
    // full-width digits and blanks through typedNumber, so "１２" agrees with 12.
    IdEdit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    PidBtn = makeFittedButton(QStringLiteral("確認"), "PidBtn", panel);
    row->addWidget(labelFor(QStringLiteral("患者番号"), IdEdit, panel));
    row->addWidget(IdEdit);
    row->addWidget(PidBtn);

    // Editable so a volume number can be typed. Enter in its line edit clicks SubNoBtn, and a
    // taken volume number is replaced through setEditText.
    VolNoEdit = new QComboBox(panel);
    VolNoEdit->setObjectName(QStringLiteral("VolNoEdit"));
    VolNoEdit->setEditable(true);
    VolNoEdit->setFont(bold);
    VolNoEdit->setFixedWidth(80);
    VolNoEdit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    SubNoBtn = makeFittedButton(QStringLiteral("選択"), "SubNoBtn", panel);
    row->addWidget(labelFor(QStringLiteral("連番"), VolNoEdit, panel));
    nameEditableBox(VolNoEdit, QStringLiteral("連番"));
    row->addWidget(VolNoEdit);
    row->addWidget(SubNoBtn);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    StatusMess1 = statusLine("StatusMess1", panel);
    StatusMess2 = statusLine("StatusMess2", panel);
    StatusMess3 = statusLine("StatusMess3", panel);
    lines->addWidget(StatusMess1);
    lines->addWidget(StatusMess2);
    lines->addWidget(StatusMess3);
    row->addLayout(lines);

    SaveButton = makeFittedButton(QStringLiteral("保存"), "SaveButton", panel);
    // It stays off until a confirmed number and working pages allow a save; PagesAdded is one
    // place that turns it on.
    SaveButton->setEnabled(false);
    SearchBtn = makeFittedButton(QStringLiteral("検索"), "SearchBtn", panel);
    PrintBtn = makeFittedButton(QStringLiteral("印刷"), "PrintBtn", panel);
    EraseBtn = makeFittedButton(QStringLiteral("消去"), "EraseBtn", panel);
    row->addWidget(SaveButton);
    row->addWidget(SearchBtn);
    row->addWidget(PrintBtn);
    row->addWidget(EraseBtn);
    row->addStretch(1);
    CloseButton = makeFittedButton(QStringLiteral("終了"), "CloseButton", panel);
    row->addWidget(CloseButton);
    return panel;
}

QWidget* TMainForm::buildPatientTab() {
    // The fields of the patient tab are laid out by its own area.
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("KanjaKihon"));
    return tab;
}

// QMenu::addAction makes each menu the parent of its actions. menuActionOf therefore finds the
// whole submenu from an item, so SetBusy disables the ファイル, 編集, 表示 and 設定 submenus as a unit. Only
// the actions are made here; each area connects its own.
void TMainForm::buildMainMenu() {
    PopMainMenu = new QMenu(this);
    PopMainMenu->setObjectName(QStringLiteral("PopMainMenu"));
    auto add = [](QMenu* menu, const QString& caption) {
        return menu->addAction(caption);
    };

    QMenu* file = PopMainMenu->addMenu(QStringLiteral("ファイル"));
    Pages->ImageFileReadMenu = add(file, QStringLiteral("画像ファイル読込み"));
    FileImportMenu = add(file, QStringLiteral("ファイルインポート"));
    Pages->TwainReadMenu = add(file, QStringLiteral("Ｔｗａｉｎ読取り"));
    file->addSeparator();
    Pages->TwainSelectMenu = add(file, QStringLiteral("Ｔｗａｉｎ装置選択"));
    file->addSeparator();
    ExitMenu = add(file, QStringLiteral("終了"));

    QMenu* edit = PopMainMenu->addMenu(QStringLiteral("編集"));
    ErrorClearMenu = add(edit, QStringLiteral("エラーログのクリア"));
    edit->addSeparator();
    Pages->PageDeleteMenu = add(edit, QStringLiteral("ページの削除"));
    edit->addSeparator();
    Pages->PasteMenu = add(edit, QStringLiteral("貼り付け"));

    QMenu* view = PopMainMenu->addMenu(QStringLiteral("表示"));
    Pages->PageRedrawMenu = add(view, QStringLiteral("ページ確認の再描画"));
    view->addSeparator();
    ErrorShowMenu = add(view, QStringLiteral("エラーログの表示"));

    QMenu* settings = PopMainMenu->addMenu(QStringLiteral("設定"));
    ReadSetMenu = add(settings, QStringLiteral("読込設定"));
    WriteSetMenu = add(settings, QStringLiteral("保存設定"));
    PrinterSetMenu = add(settings, QStringLiteral("送信先設定"));
    InputSetMenu = add(settings, QStringLiteral("記入支援設定"));

    // Kept as a member because busyControls disables the whole utility submenu through its
    // menuAction.
    UtilMenu = PopMainMenu->addMenu(QStringLiteral("ユーティリティ"));
    VacuumMenu = add(UtilMenu, QStringLiteral("Vacuum"));
    // SetBusy gives this action Vacuum's enabled state whenever a busy period ends.
    MenteMenu = add(UtilMenu, QStringLiteral("メンテナンス"));
    DBRegChkMenu = add(UtilMenu, QStringLiteral("ＤＢ登録確認"));
    ExistMenu = add(UtilMenu, QStringLiteral("カルテ存在確認"));

    QMenu* help = PopMainMenu->addMenu(QStringLiteral("ヘルプ"));
    TopicsMenu = add(help, QStringLiteral("トピックス"));
    LatestMenu = add(help, QStringLiteral("最新情報"));
}
