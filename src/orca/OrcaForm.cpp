/*
 * Implements the ORCA login dialog around its database client. The constructor sets the client's
 * default port, host and notification polling, then builds the four labelled fields. Execute
 * brackets the modal run between FormShow, which reloads the remembered names, and FormClose,
 * which writes them back and clears the password. LoginBtnClick connects with the typed values
 * and, only on success, updates the remembered names and accepts. While it connects, setConnecting
 * disables every control and reject does nothing.
 */
#include "orca/OrcaForm.h"

#include "core/Registory.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Value names under which the settings file holds the remembered database name, host name and host
// address.
const QString dbNameValue = QStringLiteral("OrcaDbName");
const QString hostValue = QStringLiteral("OrcaHost");
const QString hostAddrValue = QStringLiteral("OrcaHostAddr");

} // namespace

TOrcaForm::TOrcaForm(QWidget* parent, const TRegistory& settings, PQLibrary& library,
                     std::function<void(const QString&)> addError)
    : QDialog(parent), settings_(settings), addError_(std::move(addError)) {
    setObjectName(QStringLiteral("OrcaLogin"));
    setWindowTitle(QStringLiteral("ORCAログイン"));

    // Parented to the dialog, so Qt deletes it with the dialog after the destructor below has
    // disconnected it.
    OrcaSql = new TPQCompo(this, library);
    OrcaSql->setObjectName(QStringLiteral("OrcaSql"));
    OrcaSql->Port = QStringLiteral("5432");
    OrcaSql->SetNotificationInterval(1000);
    OrcaSql->SetUseNotification(true);
    OrcaSql->Host = QStringLiteral("localhost");

    auto* form = new QFormLayout;
    // Builds one form row: the caption is both the label text and the edit's accessible name, and
    // the label is the edit's buddy.
    auto field = [&](const char* name, const QString& caption) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(caption);
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    UserName = field("UserName", QStringLiteral("ユーザー名"));
    Password = field("Password", QStringLiteral("パスワード"));
    DataBase = field("DataBase", QStringLiteral("データベース名"));
    HostName = field("HostName", QStringLiteral("ホスト名"));
    Password->setEchoMode(QLineEdit::Password);
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    Password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                  Qt::ImhNoPredictiveText);
    UserName->installEventFilter(this);
    Password->installEventFilter(this);

    LoginBtn = new QPushButton(QStringLiteral("ログイン"), this);
    LoginBtn->setObjectName(QStringLiteral("LoginBtn"));
    LoginBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(LoginBtn, &QPushButton::clicked, this, &TOrcaForm::LoginBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TOrcaForm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(LoginBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

TOrcaForm::~TOrcaForm() {
    try {
        if (OrcaSql->Connected())
            OrcaSql->Disconnect();
    } catch (...) {
        // The client library is gone; there is nothing left to close.
    }
}

int TOrcaForm::Execute() {
    FormShow();
    // FormClose runs whatever the result, so a cancelled run also writes the names back and clears
    // the password.
    const int result = Dialogs::instance().exec(this);
    FormClose();
    return result;
}

void TOrcaForm::FormShow() {
    // Without a settings file the names keep whatever they last held, which is empty before any
    // read or login.
    if (QFile::exists(settings_.storePath())) {
        dbName_ = settings_.readStoredText(dbNameValue);
        host_ = settings_.readStoredText(hostValue);
        // The host address goes straight to the client and is never written back.
        OrcaSql->HostAddr = settings_.readStoredText(hostAddrValue);
    }
    UserName->clear();
    Password->clear();
    DataBase->setText(dbName_);
    HostName->setText(host_);
    UserName->setFocus();
}

void TOrcaForm::FormClose() {
    // Only a successful login changes these, so a cancelled dialog writes back what it read.
    settings_.writeStoredText(dbNameValue, dbName_);
    settings_.writeStoredText(hostValue, host_);
    Password->clear();
    OrcaSql->UserPass.clear();
}

void TOrcaForm::LoginBtnClick() {
    if (connecting_)
        return;
    OrcaSql->UserName = UserName->text();
    OrcaSql->UserPass = Password->text();
    OrcaSql->DataBaseName = DataBase->text();
    OrcaSql->Host = HostName->text();

    // From here until Connect returns, every control is disabled and connecting_ makes a second
    // click or a reject return at once.
    setConnecting(true);
    QString failure;
    try {
        OrcaSql->Connect();
    } catch (const std::exception& e) {
        // The exception's text becomes the failure message for the log and the warning, and the
        // Connected check below is skipped.
        failure = QString::fromUtf8(e.what());
    }
    setConnecting(false);
    // The password has done its work; it is not kept in memory longer than the attempt.
    OrcaSql->UserPass.clear();

    // Either failure returns with the dialog still open and the fields as typed, so the user can
    // correct them and try again.
    if (!failure.isEmpty()) {
        if (addError_)
            addError_(QStringLiteral("** ") + failure);
        Dialogs::instance().message(
            this, Dialogs::Kind::Warning,
            QStringLiteral("サーバ接続に失敗しました。\nダイアログを閉じます。"), Dialogs::Yes);
        return;
    }
    // Connect may return without throwing yet leave no connection; this case gets a warning but no
    // log line.
    if (!OrcaSql->Connected()) {
        Dialogs::instance().message(
            this, Dialogs::Kind::Warning,
            QStringLiteral("Orca接続に失敗しました。。\nダイアログを閉じます。"), Dialogs::Yes);
        return;
    }
    dbName_ = DataBase->text();
    host_ = HostName->text();
    accept();
}

void TOrcaForm::reject() {
    // The attempt in progress runs to its end first; its outcome decides.
    if (!connecting_)
        QDialog::reject();
}

void TOrcaForm::setConnecting(bool on) {
    connecting_ = on;
    for (QWidget* control : {static_cast<QWidget*>(UserName), static_cast<QWidget*>(Password),
                             static_cast<QWidget*>(DataBase), static_cast<QWidget*>(HostName),
                             static_cast<QWidget*>(LoginBtn), static_cast<QWidget*>(CancelBtn)})
        control->setEnabled(!on);
}

// Installed only on UserName and Password, so Enter in DataBase or HostName falls through to the
// dialog and presses the default LoginBtn.
bool TOrcaForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on to the next field instead of pressing the default button.
            if (watched == UserName) {
                Password->setFocus();
                return true;
            }
            if (watched == Password) {
                DataBase->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
