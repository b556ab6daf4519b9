// The patient named large after "確認" with ORCA online: ORCA's name replaces the index's only
// over a connection already open, after "確認" has returned, and only when ORCA answers
// within a second; never a login.

#include "MainFormFixture.h"
#include "OrcaTestServer.h"
#include "mainwindow/MainForm.h"
#include "orca/OrcaForm.h"
#include "orca/OrcaLink.h"
#include "orca/PQCompo.h"
#include "patient/PatientBanner.h"
#include "patient/PatientTab.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class OrcaNameTest : public MainFormFixture {
protected:
    std::unique_ptr<TMainForm> start() {
        auto form = startForm();
        form->Reg.OrcaOnline = true;
        return form;
    }
    // Logs the window's ORCA client in, as the login dialog would, through `port`.
    static void logIn(TMainForm& form, const QString& host, int port) {
        TPQCompo& sql = *form.OrcaLink->OrcaForm->OrcaSql;
        sql.Host = host;
        sql.Port = QString::number(port);
        sql.DataBaseName = QStringLiteral("orca_utf8");
        sql.UserName = PgTestServer::orcaUser();
        sql.UserPass = PgTestServer::orcaPassword();
        sql.Connect();
    }
    static void confirm(TMainForm& form, int patientNo) {
        form.IdEdit->setText(QString::number(patientNo));
        form.PidBtn->click();
    }
    static QStringList shown(const TMainForm& form) {
        const TPatientBanner& b = *form.PatientTab->Banner;
        return {b.NameLabel->text(), b.BirthLabel->text(), b.KanaLabel->text()};
    }
};

} // namespace

TEST_F(OrcaNameTest, OrcasNameReplacesNewOnceConfirmHasReturned) {
    auto form = start();
    logIn(*form, pgServer().socketDir(), pgServer().tcpPort());
    confirm(*form, 1001);
    // "確認" has not waited for ORCA: the index's answer (none) shows first.
    EXPECT_EQ(shown(*form), QStringList({"新規", "", ""}));
    QTRY_COMPARE(shown(*form), QStringList({"髙橋 花子", "1945/08/15", "タカハシ ハナコ"}));

    // A patient ORCA does not know either stays new.
    confirm(*form, 4242);
    QSignalSpy done(form->OrcaLink, &TOrcaLink::nameLookupDone);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(shown(*form), QStringList({"新規", "", ""}));
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(OrcaNameTest, WithoutAnOpenConnectionNothingLogsIn) {
    auto form = start();
    confirm(*form, 1001);
    QTest::qWait(200);
    EXPECT_EQ(shown(*form), QStringList({"新規", "", ""}));
    EXPECT_TRUE(dialogs.dialogsRun.isEmpty());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(OrcaNameTest, ASilentServerIsGivenUpAfterASecondWithoutABox) {
    auto form = start();
    Relay relay;
    logIn(*form, QStringLiteral("127.0.0.1"), relay.port());
    relay.hold();
    QSignalSpy done(form->OrcaLink, &TOrcaLink::nameLookupDone);
    // Given up well before the statement's usual ten seconds: the read waits inside the
    // window's event loop, where this timer still fires.
    int doneBy3s = -1;
    QTimer::singleShot(3000, [&] { doneBy3s = int(done.count()); });
    confirm(*form, 1001);
    QTest::qWait(3500);
    EXPECT_EQ(doneBy3s, 1);
    EXPECT_EQ(shown(*form), QStringList({"新規", "", ""}));
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_EQ(form->OrcaLink->OrcaForm->OrcaSql->QueryTimeout, 10);
}
