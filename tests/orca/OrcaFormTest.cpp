// The ORCA login dialog: the remembered names in the settings file, logging in against the
// test server, its two failure paths, and the keys.

#include "orca/OrcaForm.h"
#include "OrcaTestServer.h"
#include "core/Registory.h"
#include "core/SettingsFile.h"
#include "orca/PQResultset.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Members are built in declaration order (temp, settings, dialogs, errors, form), and the
// constructor body runs after all of them, the form included. So the settings store is pointed at
// the temp file before any test body reads or writes settings, but not before the form exists.
class OrcaFormTest : public ::testing::Test {
protected:
    OrcaFormTest() { settings.setStorePath(temp.file(QStringLiteral("TovaneFileLite20.reg"))); }

    // Writes the remembered names straight into the settings file, without going through the form.
    // OrcaHostAddr is written only when one is given, so tests that pass none get a file without
    // that key. A failed ASSERT here returns only from this helper.
    void store(const QString& dbName, const QString& host, const QString& hostAddr = {}) {
        SettingsFile file;
        file.setText(QStringLiteral("OrcaDbName"), dbName);
        file.setText(QStringLiteral("OrcaHost"), host);
        if (!hostAddr.isEmpty())
            file.setText(QStringLiteral("OrcaHostAddr"), hostAddr);
        ASSERT_TRUE(file.save(settings.storePath()));
    }
    // Loads the file from disk afresh on each call. A missing key reads as "<absent>", so a test
    // can tell a key that was never written from one written empty.
    QString stored(const char* name) const {
        SettingsFile file;
        file.load(settings.storePath());
        return file.text(QString::fromLatin1(name)).value_or(QStringLiteral("<absent>"));
    }
    // A dialog handler that types into the fields and presses ログイン, as a person would.
    std::function<int(QDialog*)> typeAndLogin(const QString& password,
                                              const QString& dbName = QStringLiteral("orca_utf8")) {
        // Captures by value, so the password and database name outlive typeAndLogin. It runs while
        // the dialog is open. User and password are typed as real key events, the other fields are
        // set directly to the test server's socket directory and port, and the returned value is
        // the dialog's result after the login button has acted.
        return [=](QDialog* dialog) {
            auto* login = static_cast<TOrcaForm*>(dialog);
            QTest::keyClicks(login->UserName, PgTestServer::orcaUser());
            QTest::keyClicks(login->Password, password);
            login->DataBase->setText(dbName);
            login->HostName->setText(pgServer().socketDir());
            login->OrcaSql->Port = QString::number(pgServer().tcpPort());
            login->LoginBtn->click();
            return login->result();
        };
    }

    TempDir temp;
    TRegistory settings;
    ScriptedDialogs dialogs;
    QStringList errors;
    // The callback collects every error-log line the form emits. `errors` is declared just before
    // `form`, so it already exists when the form is built.
    TOrcaForm form{nullptr, settings, PQLibrary::standard(), [this](const QString& line) {
                       errors << line;
                   }};
};

} // namespace

TEST_F(OrcaFormTest, ShowsTheRememberedNamesAndEmptyCredentials) {
    EXPECT_EQ(form.objectName(), QStringLiteral("OrcaLogin"));
    EXPECT_EQ(form.LoginBtn->text(), QStringLiteral("ログイン"));
    EXPECT_TRUE(form.LoginBtn->isDefault());
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.OrcaSql->Port, QStringLiteral("5432"));
    EXPECT_TRUE(form.OrcaSql->UseNotification());
    EXPECT_EQ(form.OrcaSql->NotificationInterval(), 1000);

    // The address goes into OrcaSql->HostAddr rather than into a visible field, as the last check
    // shows.
    store(QStringLiteral("orca"), QStringLiteral("orca-server"), QStringLiteral("192.168.0.5"));
    // Leftover text makes FormShow prove that it clears the credentials, not merely that they
    // start empty.
    form.UserName->setText(QStringLiteral("left over"));
    form.Password->setText(QStringLiteral("left over"));
    form.FormShow();
    EXPECT_EQ(form.UserName->text(), QString());
    EXPECT_EQ(form.Password->text(), QString());
    EXPECT_EQ(form.DataBase->text(), QStringLiteral("orca"));
    EXPECT_EQ(form.HostName->text(), QStringLiteral("orca-server"));
    EXPECT_EQ(form.OrcaSql->HostAddr, QStringLiteral("192.168.0.5"));
}

TEST_F(OrcaFormTest, EnterMovesFromUserToPasswordToDatabase) {
    // setActiveWindow is needed so the focus and key events below reach the line edits.
    form.show();
    QApplication::setActiveWindow(&form);
    form.UserName->setFocus();
    QTest::keyClick(form.UserName, Qt::Key_Return);
    EXPECT_TRUE(form.Password->hasFocus());
    QTest::keyClick(form.Password, Qt::Key_Enter);
    EXPECT_TRUE(form.DataBase->hasFocus());
    EXPECT_EQ(form.result(), 0); // the default button was not pressed
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(OrcaFormTest, ASuccessfulLoginRemembersTheNamesButNeverThePassword) {
    store(QStringLiteral("old_db"), QStringLiteral("old-host"));
    dialogs.dialogHandlers.push_back(typeAndLogin(PgTestServer::orcaPassword()));
    EXPECT_EQ(form.Execute(), QDialog::Accepted);
    EXPECT_TRUE(form.OrcaSql->Connected());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_EQ(stored("OrcaDbName"), QStringLiteral("orca_utf8"));
    EXPECT_EQ(stored("OrcaHost"), pgServer().socketDir());
    // Searches the raw bytes of the file rather than one key, so the text would be caught under
    // any name.
    EXPECT_FALSE(readFile(settings.storePath()).contains("o r'ca"));
    EXPECT_TRUE(form.OrcaSql->UserPass.isEmpty());
}

TEST_F(OrcaFormTest, AFailedLoginWarnsAndKeepsTheDialogOpen) {
    store(QStringLiteral("old_db"), QStringLiteral("old-host"));
    dialogs.dialogHandlers.push_back(typeAndLogin(QStringLiteral("not it")));
    // The warning box says the dialog closes, and Execute duly returns Rejected.
    EXPECT_EQ(form.Execute(), QDialog::Rejected);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("サーバ接続に失敗しました。\nダイアログを閉じます。"));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes);
    EXPECT_FALSE(form.OrcaSql->Connected());
    EXPECT_TRUE(form.LoginBtn->isEnabled()); // ready for another try
    // The reason goes to the error log, without the password.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("** ")));
    // The server's own reason is passed on, prefixed "** ", while the typed password is kept out
    // of it.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("password authentication failed")));
    EXPECT_FALSE(errors[0].contains(QStringLiteral("not it")));
    // Nothing changed through a failed login.
    EXPECT_EQ(stored("OrcaDbName"), QStringLiteral("old_db"));
    EXPECT_EQ(stored("OrcaHost"), QStringLiteral("old-host"));
}

TEST_F(OrcaFormTest, CancellingAfterEditingTheHostKeepsTheEarlierHost) {
    store(QStringLiteral("orca"), QStringLiteral("earlier-host"));
    dialogs.dialogHandlers.push_back([](QDialog* dialog) {
        auto* orcaForm = static_cast<TOrcaForm*>(dialog);
        orcaForm->HostName->setText(QStringLiteral("typed-host"));
        // The database name is typed as well, to show that neither edited name is stored on
        // cancel.
        orcaForm->DataBase->setText(QStringLiteral("typed_db"));
        orcaForm->CancelBtn->click();
        return orcaForm->result();
    });
    EXPECT_EQ(form.Execute(), QDialog::Rejected);
    EXPECT_EQ(stored("OrcaHost"), QStringLiteral("earlier-host"));
    EXPECT_EQ(stored("OrcaDbName"), QStringLiteral("orca"));
}

TEST_F(OrcaFormTest, NamesAreWrittenWithTheKeyWhenTheFileHasNone) {
    form.Execute(); // cancelled at once by the scripted dialogs
    // An empty value rather than "<absent>": even a cancelled dialog writes both keys when the
    // file had none.
    EXPECT_EQ(stored("OrcaDbName"), QString());
    EXPECT_EQ(stored("OrcaHost"), QString());
}

// The handler sets neither host nor database, so both come from the stored names. The connection
// can succeed only through OrcaHostAddr, yet the typed name, not the address, stays stored as
// OrcaHost.
TEST_F(OrcaFormTest, TheInstallationsAddressIsUsedBesideTheTypedHostName) {
    // A host name no resolver knows: with OrcaHostAddr the address is taken as it stands.
    store(QStringLiteral("orca_utf8"), QStringLiteral("orca-server.invalid"),
          QStringLiteral("127.0.0.1"));
    dialogs.dialogHandlers.push_back([](QDialog* dialog) {
        auto* orcaForm = static_cast<TOrcaForm*>(dialog);
        orcaForm->UserName->setText(PgTestServer::orcaUser());
        orcaForm->Password->setText(PgTestServer::orcaPassword());
        orcaForm->OrcaSql->Port = QString::number(pgServer().tcpPort());
        orcaForm->LoginBtn->click();
        return orcaForm->result();
    });
    EXPECT_EQ(form.Execute(), QDialog::Accepted) << dialogs.texts().join(" ").toStdString();
    EXPECT_TRUE(form.OrcaSql->Connected());
    EXPECT_EQ(stored("OrcaHost"), QStringLiteral("orca-server.invalid"));
}

TEST_F(OrcaFormTest, DestroyingTheDialogAtProgramEndClosesTheServerSession) {
    // The observer is connected to orca_utf8 while counting sessions on orca_latin1, so its own
    // session never enters the count.
    const auto sessions = [] {
        auto observer = connectedClient(QStringLiteral("orca_utf8"));
        observer->ExecSQL(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = 'orca_latin1'"));
        return observer->GetResultset()->Fields(0).AsInteger();
    };
    ASSERT_EQ(sessions(), 0);
    // Built with only a parent and the settings, so the form's other constructor arguments take
    // their defaults.
    auto login = std::make_unique<TOrcaForm>(nullptr, settings);
    dialogs.dialogHandlers.push_back(
        typeAndLogin(PgTestServer::orcaPassword(), QStringLiteral("orca_latin1")));
    ASSERT_EQ(login->Execute(), QDialog::Accepted);
    EXPECT_EQ(sessions(), 1);

    // Destroying the dialog is the only step between the two counts. Any session still open
    // afterwards belongs to it.
    login.reset();
    // The server ends the session a moment after the client said goodbye.
    int left = sessions();
    // Polls at most 50 times at 20 ms, about one second, and stops as soon as the count reaches
    // zero.
    for (int i = 0; i < 50 && left > 0; ++i) {
        QTest::qWait(20);
        left = sessions();
    }
    EXPECT_EQ(left, 0);
}
