// "ＯＲＣＡ情報の取込み" on the main window's patient tab, against the test server: the login on
// first use, the filled fields, ORCA values at the edges, and every way the import stops.

#include "MainFormFixture.h"
#include "OrcaTestServer.h"
#include "mainwindow/ErrorLogForm.h"
#include "mainwindow/MainForm.h"
#include "orca/OrcaForm.h"
#include "orca/OrcaLink.h"
#include "patient/PatientTab.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Each test gets a main window from MainFormFixture. The helpers below script the next login
// dialog and snapshot the patient tab, so a test can check that a failed import left every field
// as it was.
class OrcaImportTest : public MainFormFixture {
protected:
    // OrcaOnline is set after the window has started, so the button's visibility at start follows
    // the stored setting. Its enabled state follows this flag each time the patient tab is shown.
    std::unique_ptr<TMainForm> start() {
        auto form = startForm();
        form->Reg.OrcaOnline = true;
        return form;
    }
    // Types the patient number and presses "確認" (a patient without volumes: confirmed).
    static void confirm(TMainForm& form, int patientNo) {
        // A failed ASSERT here returns only from this static helper, so the calling test goes on
        // past it.
        form.IdEdit->setText(QString::number(patientNo));
        form.PidBtn->click();
        ASSERT_TRUE(form.NumberConfirmed);
    }
    // The next login dialog is answered by typing the test server's values and pressing
    // "ログイン".
    void loginOnce() {
        // Queued handlers are used up one per dialog run. A test that expects a second login has
        // to call this again.
        dialogs.dialogHandlers.push_back([](QDialog* dialog) {
            auto* login = static_cast<TOrcaForm*>(dialog);
            login->UserName->setText(PgTestServer::orcaUser());
            login->Password->setText(PgTestServer::orcaPassword());
            login->DataBase->setText(QStringLiteral("orca_utf8"));
            login->HostName->setText(pgServer().socketDir());
            login->OrcaSql->Port = QString::number(pgServer().tcpPort());
            login->LoginBtn->click();
            return login->result();
        });
    }
    // The same, through `relay` over TCP.
    void loginOnceThrough(const Relay& relay) {
        // The relay is captured by reference, so it must outlive every dialog run that uses this
        // handler. Going over TCP to the relay's port lets relay.cut() sever the session later.
        dialogs.dialogHandlers.push_back([&relay](QDialog* dialog) {
            auto* login = static_cast<TOrcaForm*>(dialog);
            login->UserName->setText(PgTestServer::orcaUser());
            login->Password->setText(PgTestServer::orcaPassword());
            login->DataBase->setText(QStringLiteral("orca_utf8"));
            login->HostName->setText(QStringLiteral("127.0.0.1"));
            login->OrcaSql->Port = QString::number(relay.port());
            login->LoginBtn->click();
            return login->result();
        });
    }
    // Everything the patient tab shows, to see that a failed import changed nothing.
    static QStringList tabTexts(const TMainForm& form) {
        // Gathers the tab in a fixed order: thirteen line edits, four memo fields, then the sex as
        // a number. Two snapshots compare equal only when every one of them matches.
        const TPatientTab& t = *form.PatientTab;
        QStringList texts;
        for (const QLineEdit* e :
             {t.PName, t.PKana, t.PBirth, t.Pubin, t.Padress, t.Ptel, t.Pkeitai, t.RName,
              t.Raddress, t.Rtel, t.Kname, t.Kaddress, t.Ktel})
            texts << e->text();
        for (const QPlainTextEdit* m : {t.Pbikou, t.Ptaboo, t.Parerugi, t.Pkansensho})
            texts << m->toPlainText();
        texts << QString::number(t.sex());
        return texts;
    }
    static QStringList errorLines(const TMainForm& form) {
        QStringList lines;
        // With its default end, section keeps every field from the first ": " onward. A line "X:
        // ** Orca Data Format Error" thus becomes "** Orca Data Format Error".
        for (const QString& line : form.errorLog()->Lines())
            lines << line.section(QStringLiteral(": "), 1);
        return lines;
    }
    // It always writes the same three values. Retyping them after each new confirm restores an
    // earlier tabTexts snapshot, so one `before` serves several cases.
    static void typeSomething(TMainForm& form) {
        form.PatientTab->PName->setText(QStringLiteral("手入力"));
        form.PatientTab->Pbikou->setPlainText(QStringLiteral("前の取込み"));
        form.PatientTab->setSex(TPatientTab::Male);
    }
};

} // namespace

TEST_F(OrcaImportTest, ImportsEveryFieldAfterTheFirstLoginAndGoesStraightToTheQueryLater) {
    auto form = start();
    confirm(*form, 1001);
    loginOnce();
    form->PatientTab->GetOrcaBtn->click();

    // dialogsRun counts login dialogs. One run means the login appeared exactly once, before the
    // query.
    EXPECT_EQ(dialogs.dialogsRun.size(), 1);
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    const TPatientTab& tab = *form->PatientTab;
    EXPECT_EQ(tab.PName->text(), QStringLiteral("髙橋 花子"));
    EXPECT_EQ(tab.PKana->text(), QStringLiteral("タカハシ ハナコ"));
    EXPECT_EQ(tab.sex(), TPatientTab::Female);
    EXPECT_EQ(tab.PBirth->text(), QStringLiteral("1945/08/15"));
    EXPECT_EQ(tab.Pubin->text(), QStringLiteral("150-0001"));
    EXPECT_EQ(tab.Padress->text(), QStringLiteral("東京都渋谷区神宮前１－２－３ ～ ①"));
    EXPECT_EQ(tab.Ptel->text(), QStringLiteral("03-5555-6666"));
    EXPECT_EQ(tab.Pkeitai->text(), QStringLiteral("090-1234-5678"));
    EXPECT_EQ(tab.Pbikou->toPlainText(), QStringLiteral("糖尿病\n通院中"));
    EXPECT_EQ(tab.Ptaboo->toPlainText(), QStringLiteral("ペニシリン\n"));
    EXPECT_EQ(tab.Parerugi->toPlainText(), QStringLiteral("卵\nそば"));
    EXPECT_EQ(tab.Pkansensho->toPlainText(), QStringLiteral("なし\n")); // a null as empty
    EXPECT_EQ(tab.RName->text(), QStringLiteral("髙橋 太郎"));
    EXPECT_EQ(tab.Raddress->text(), QStringLiteral("同上"));
    EXPECT_EQ(tab.Rtel->text(), QStringLiteral("03-1111-2222"));
    EXPECT_EQ(tab.Kname->text(), QStringLiteral("株式会社①"));
    EXPECT_EQ(tab.Kaddress->text(), QStringLiteral("東京都港区"));
    EXPECT_EQ(tab.Ktel->text(), QStringLiteral("03-3333-4444"));
    // The imported facts are what the next save stores.
    EXPECT_EQ(tab.keys()[2], QStringLiteral("女性"));
    EXPECT_TRUE(form->OrcaLink->IsOrcaConnected());
    EXPECT_TRUE(form->PatientTab->GetOrcaBtn->isEnabled()); // free again after the import

    // Connected now: the next patient is read without the dialog.
    confirm(*form, 1006);
    form->PatientTab->GetOrcaBtn->click();
    // Still one run: the open connection is reused and no login dialog appears.
    EXPECT_EQ(dialogs.dialogsRun.size(), 1);
    EXPECT_EQ(tab.PName->text(), QStringLiteral("山田 六"));
    EXPECT_EQ(tab.sex(), TPatientTab::Male);
    EXPECT_EQ(tab.PBirth->text(), QString()); // no birth date: no lone slashes
}

TEST_F(OrcaImportTest, TheImportLocksTheWindowAndPaintsItOnceAtMost) {
    auto form = start();
    confirm(*form, 1001);
    loginOnce();
    form->PatientTab->GetOrcaBtn->click();
    // Lets the paints of the first import finish before the filter goes in.
    QCoreApplication::processEvents();
    // A control the busy state locks: painted as it is locked and as it is freed.
    struct Paints : QObject {
        int count = 0;
        bool pidEnabled = true;
        // Returns false, so the button is still painted normally. Each paint records whether it
        // was enabled at that moment.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                ++count;
                pidEnabled = static_cast<QWidget*>(watched)->isEnabled();
            }
            return false;
        }
    } paints;
    form->PidBtn->installEventFilter(&paints);
    confirm(*form, 1006);
    QCoreApplication::processEvents();
    // The count is reset after the confirm and its event flush, so only paints during the second
    // import are counted.
    paints.count = 0;
    form->PatientTab->GetOrcaBtn->click();
    EXPECT_EQ(form->PatientTab->PName->text(), QStringLiteral("山田 六"));
    // At most one paint across the whole import. When that paint happens, the button must already
    // be locked.
    EXPECT_LE(paints.count, 1);
    if (paints.count == 1) {
        EXPECT_FALSE(paints.pidEnabled); // painted locked, while the query ran
    }
    EXPECT_TRUE(form->PidBtn->isEnabled());
}

TEST_F(OrcaImportTest, SexOutsideOneAndTwoIsHeldWithinTheChoices) {
    auto form = start();
    loginOnce();
    const struct {
        int patient;
        TPatientTab::Sex expected;
    } cases[] = {{1002, TPatientTab::None}, {1003, TPatientTab::Female}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patient);
        confirm(*form, c.patient);
        // Male is set before each import, so the expected value can only have come from the import
        // itself.
        form->PatientTab->setSex(TPatientTab::Male);
        form->PatientTab->GetOrcaBtn->click();
        EXPECT_EQ(form->PatientTab->sex(), c.expected);
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
}

TEST_F(OrcaImportTest, UnreadableRowsAndUnknownPatientsLeaveTheTabAsItWas) {
    auto form = start();
    loginOnce();
    confirm(*form, 4242); // ORCA does not know this number
    typeSomething(*form);
    const QStringList before = tabTexts(*form);
    form->PatientTab->GetOrcaBtn->click();
    // An unknown number counts as nothing found: no box, no log line, no change to the tab.
    EXPECT_EQ(tabTexts(*form), before);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(errorLines(*form).isEmpty());

    // SEX holds no number: the data-error box and log line, then the error itself.
    confirm(*form, 1004);
    typeSomething(*form);
    form->PatientTab->GetOrcaBtn->click();
    EXPECT_EQ(tabTexts(*form), before);
    // The data-error box comes first, then a second box with the conversion's own message. Both
    // are errors with a single Yes.
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(
        dialogs.boxes[0].text,
        QStringLiteral("医事データエラー：ORCA情報に誤りがあります。\n読み込みを終了します。"));
    EXPECT_EQ(dialogs.boxes[0].buttons, Dialogs::Yes);
    EXPECT_EQ(dialogs.boxes[1].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("'x' is not a valid integer value"));
    EXPECT_EQ(errorLines(*form), QStringList{QStringLiteral("** Orca Data Format Error")});

    // A name Shift-JIS cannot hold: the server's message, the tab unchanged.
    dialogs.boxes.clear();
    confirm(*form, 1005);
    typeSomething(*form);
    form->PatientTab->GetOrcaBtn->click();
    EXPECT_EQ(tabTexts(*form), before);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("has no equivalent in encoding")))
        << dialogs.last().text.toStdString();
}

TEST_F(OrcaImportTest, ACancelledLoginStopsOnNoAndFailsOnYes) {
    auto form = start();
    confirm(*form, 1001);
    typeSomething(*form);
    const QStringList before = tabTexts(*form);

    // Answers are consumed in order, one per Yes/No box. With no handler queued, the login dialog
    // is cancelled.
    dialogs.answers = {Dialogs::No};
    form->PatientTab->GetOrcaBtn->click(); // the scripted dialog cancels
    EXPECT_EQ(dialogs.dialogsRun.size(), 1);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("医事データが見つかりません。\n続けますか?"));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(tabTexts(*form), before);

    dialogs.answers = {Dialogs::Yes};
    form->PatientTab->GetOrcaBtn->click();
    // Three boxes: the first press's warning is kept, the second press adds the warning answered
    // Yes, then the "not connected." error.
    ASSERT_EQ(dialogs.boxes.size(), 3);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("not connected."));
    EXPECT_EQ(tabTexts(*form), before);
    EXPECT_TRUE(form->PatientTab->GetOrcaBtn->isEnabled());
}

TEST_F(OrcaImportTest, AnUnconfirmedNumberIsRefused) {
    auto form = start();
    // Shows the patient tab first, so the press reaches the number check rather than a disabled
    // button.
    form->PageControl->setCurrentWidget(form->KanjaKihon);
    form->PatientTab->GetOrcaBtn->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("患者番号が確定しておりません。"));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes);
    // The refusal comes before any login attempt.
    EXPECT_TRUE(dialogs.dialogsRun.isEmpty());
}

TEST_F(OrcaImportTest, TheButtonFollowsOrcaOnlineEachTimeTheTabIsShown) {
    auto form = start();
    QPushButton* button = form->PatientTab->GetOrcaBtn;
    for (bool online : {false, true, false}) {
        form->Reg.OrcaOnline = online;
        // Each round leaves the tab, sets the button against OrcaOnline, then shows the tab again.
        // Only a refresh on showing can bring it back into line.
        form->PageControl->setCurrentWidget(form->Pagekakunin);
        button->setEnabled(!online);
        form->PageControl->setCurrentWidget(form->KanjaKihon);
        EXPECT_EQ(button->isEnabled(), online) << online;
    }
}

TEST_F(OrcaImportTest, TheButtonIsOfferedFromTheStartOnlyWithOrcaOnline) {
    auto first = startForm();
    EXPECT_TRUE(first->PatientTab->GetOrcaBtn->isHidden());
    first->Reg.OrcaOnline = true; // stored at close
    ASSERT_TRUE(first->close());
    // The first window is destroyed before the second starts, so the second reads the setting
    // stored at close.
    first.reset();
    EXPECT_FALSE(startForm()->PatientTab->GetOrcaBtn->isHidden());
}

TEST_F(OrcaImportTest, AMissingClientLibraryCountsAsNotConnected) {
    QWidget window;
    TRegistory settings;
    settings.setStorePath(temp.file(QStringLiteral("missing.reg")));
    // A library file name that cannot be loaded, so connecting fails before any server is reached.
    PQLibrary missing("libpq-missing.so.5");
    TOrcaLink link(&window, settings, {}, &missing);
    EXPECT_FALSE(link.IsOrcaConnected());
    link.OrcaForm->Password->setText(QStringLiteral("x"));
    link.OrcaForm->LoginBtn->click();
    // The failure gives the same box as a wrong password.
    ASSERT_FALSE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("サーバ接続に失敗しました。\nダイアログを閉じます。"));
    EXPECT_FALSE(link.IsOrcaConnected());
}

TEST_F(OrcaImportTest, ALostConnectionIsReportedAndTheNextPressLogsInAgain) {
    auto form = start();
    confirm(*form, 1006);
    loginOnce();
    form->PatientTab->GetOrcaBtn->click();
    ASSERT_TRUE(form->OrcaLink->IsOrcaConnected());

    // The server ends the session, as a restarted ORCA server would.
    ASSERT_EQ(pgServer().runSql(QStringLiteral("postgres"),
                                QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                               "pg_stat_activity WHERE usename = 'orca';")),
              QString());
    confirm(*form, 1001);
    typeSomething(*form);
    const QStringList before = tabTexts(*form);
    form->PatientTab->GetOrcaBtn->click();
    EXPECT_EQ(tabTexts(*form), before);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_FALSE(dialogs.last().text.isEmpty());
    EXPECT_FALSE(form->OrcaLink->IsOrcaConnected());

    loginOnce();
    form->PatientTab->GetOrcaBtn->click();
    // A second login dialog ran: after the loss, the next press logs in again rather than reusing
    // the dead connection.
    EXPECT_EQ(dialogs.dialogsRun.size(), 2);
    EXPECT_EQ(form->PatientTab->PName->text(), QStringLiteral("髙橋 花子"));
}

TEST_F(OrcaImportTest, WhileASilentServerIsTriedTheWindowRunsBusyAndDoesNotClose) {
    // Connections are accepted but nothing is ever sent back, so a login attempt waits for
    // ConnectTimeout (1 s here).
    QTcpServer silent; // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto form = start();
    confirm(*form, 1001);
    bool loginEnabled = true, orcaEnabled = true, visibleAfterClose = false;
    dialogs.dialogHandlers.push_back([&](QDialog* dialog) {
        auto* login = static_cast<TOrcaForm*>(dialog);
        login->UserName->setText(PgTestServer::orcaUser());
        login->HostName->setText(QStringLiteral("127.0.0.1"));
        login->OrcaSql->Port = QString::number(silent.serverPort());
        login->OrcaSql->ConnectTimeout = 1;
        // Fires at 200 ms, while the attempt is still waiting. It can run at all only because the
        // login keeps the event loop going, and it records the busy state and tries to close the
        // window.
        QTimer::singleShot(200, [&, login] {
            loginEnabled = login->LoginBtn->isEnabled();
            orcaEnabled = form->PatientTab->GetOrcaBtn->isEnabled();
            form->close();
            visibleAfterClose = form->isVisible();
        });
        login->LoginBtn->click();
        // Restored to 10 only after the click has returned.
        login->OrcaSql->ConnectTimeout = 10;
        return login->result();
    });
    dialogs.answers = {Dialogs::Yes, Dialogs::No}; // the login warning, then "続けますか?"
    form->PatientTab->GetOrcaBtn->click();

    EXPECT_FALSE(loginEnabled);
    EXPECT_FALSE(orcaEnabled);
    // The close request during the attempt did not take the window down.
    EXPECT_TRUE(visibleAfterClose);
    ASSERT_GE(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("サーバ接続に失敗しました。\nダイアログを閉じます。"));
    EXPECT_TRUE(form->PatientTab->GetOrcaBtn->isEnabled());
    // Exactly one log line, the timeout, with no data-format error beside it.
    EXPECT_EQ(errorLines(*form), QStringList{QStringLiteral("** timeout expired")});
}

TEST_F(OrcaImportTest, ALostConnectionShowsLibpqsOwnMessageInTheDesktopsLanguage) {
    // libpq's messages in Japanese, as on a Japanese desktop; the client encoding is SJIS.
    qputenv("LANGUAGE", "ja");
    struct Restore {
        ~Restore() { qunsetenv("LANGUAGE"); }
    } restore;
    // Declared before the form, so the form is destroyed first and the relay outlives the
    // reference captured by loginOnceThrough. `restore` is destroyed last, which unsets LANGUAGE
    // even after a fatal failure.
    Relay relay;
    auto form = start();
    confirm(*form, 1006);
    loginOnceThrough(relay);
    form->PatientTab->GetOrcaBtn->click();
    ASSERT_EQ(form->PatientTab->PName->text(), QStringLiteral("山田 六"));

    // Severs the TCP session under the open connection, so the next query fails on the client
    // side.
    relay.cut();
    confirm(*form, 1001);
    form->PatientTab->GetOrcaBtn->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    const QString text = dialogs.last().text;
    EXPECT_TRUE(text.contains(QStringLiteral("サーバー"))) << text.toStdString();
    // The message arrives whole, with no undecodable bytes.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();

    // The server's own message still arrives whole, in the client encoding.
    loginOnce();
    confirm(*form, 1005);
    form->PatientTab->GetOrcaBtn->click();
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_TRUE(
        dialogs.last().text.contains(QStringLiteral("has no equivalent in encoding \"SJIS\"")))
        << dialogs.last().text.toStdString();
}

TEST_F(OrcaImportTest, AQueryHeldUpByALockIsGivenUpWhileTheWindowRuns) {
    // The server gives up on the lock itself only after 5 s: the client's 1 s comes first.
    ASSERT_EQ(pgServer().runSql(QStringLiteral("postgres"),
                                QStringLiteral("ALTER ROLE orca SET lock_timeout = '5s';")),
              QString());
    // Declared after the ALTER, so the role setting is reset when the test leaves, even by a fatal
    // failure.
    struct Restore {
        ~Restore() {
            pgServer().runSql(QStringLiteral("postgres"),
                              QStringLiteral("ALTER ROLE orca RESET lock_timeout;"));
        }
    } restore;
    auto form = start();
    confirm(*form, 1006);
    loginOnce();
    form->PatientTab->GetOrcaBtn->click();
    ASSERT_TRUE(form->OrcaLink->IsOrcaConnected());

    // Another session holds the table locked.
    auto holder = orcaClient(QStringLiteral("orca_utf8"));
    holder->UserName = PgTestServer::superUser();
    holder->UserPass = PgTestServer::superPassword();
    holder->Connect();
    // BEGIN and LOCK in one call leave the transaction open after ExecSQL returns. The lock is
    // held until the ROLLBACK below.
    holder->ExecSQL(QStringLiteral("BEGIN; LOCK TABLE TBL_PTINF IN ACCESS EXCLUSIVE MODE;"));
    // Set on the live connection, so only the next query gets the 1 s limit.
    form->OrcaLink->OrcaForm->OrcaSql->QueryTimeout = 1;
    confirm(*form, 1001);
    typeSomething(*form);
    const QStringList before = tabTexts(*form);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    bool orcaEnabled = true;
    // Fires at 300 ms, in the middle of the 1 s wait, to see the button locked.
    QTimer::singleShot(300, [&] { orcaEnabled = form->PatientTab->GetOrcaBtn->isEnabled(); });
    form->PatientTab->GetOrcaBtn->click();
    // Released only after the import has given up. The relogin and query that follow need the
    // table free.
    holder->ExecSQL(QStringLiteral("ROLLBACK"));

    // At 20 ms a tick, more than 20 ticks means over 400 ms of the wait served the event loop.
    EXPECT_GT(ticks, 20); // events ran all the while
    EXPECT_FALSE(orcaEnabled);
    EXPECT_EQ(tabTexts(*form), before);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("timeout expired"));
    EXPECT_TRUE(errorLines(*form).isEmpty()); // not an ORCA data error
    EXPECT_TRUE(form->PatientTab->GetOrcaBtn->isEnabled());
    // The statement given up took the connection with it: the next press logs in again.
    EXPECT_FALSE(form->OrcaLink->IsOrcaConnected());
    loginOnce();
    form->PatientTab->GetOrcaBtn->click();
    // The name shows that, after a fresh login, the first patient is read again with the lock
    // gone.
    EXPECT_EQ(form->PatientTab->PName->text(), QStringLiteral("髙橋 花子"));
}
