// Opening files with the desktop's own opener (xdg-open with a handler of the test's own):
// the started program's fate, an opener that cannot be started, and the help of F1.

#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "support/DesktopHandler.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A reader keeps running long after xdg-open ended, and writes to its error output now and
// then: it must not die of it.
TEST(DesktopOpener, TheStartedProgramOutlivesTheOpener) {
    TempDir temp;
    const QString document = temp.file(QStringLiteral("chart.pdf"));
    writeFile(document, "%PDF-1.2");
    DesktopHandler desktop(true, true);
    int lateCode = 0;
    EXPECT_EQ(QtDialogs().shellOpen(document, [&](int code) { lateCode = code; }), 42);
    EXPECT_EQ(desktop.waitForOpened(1), QStringList{document});
    EXPECT_EQ(lateCode, 0);
}

TEST(DesktopOpener, AnOpenerThatCannotStartIsToldApart) {
    TempDir temp;
    const QString document = temp.file(QStringLiteral("chart.pdf"));
    writeFile(document, "%PDF-1.2");
    for (const auto kind : {BrokenOpener::Missing, BrokenOpener::Unstartable}) {
        SCOPED_TRACE(kind);
        BrokenOpener broken(kind);
        QtDialogs shell;
        EXPECT_THROW(shell.openWithDesktop(document), OpenerNotStarted);
        int lateCode = 0;
        EXPECT_EQ(shell.shellOpen(document, [&](int code) { lateCode = code; }), 31);
        QTest::qWait(100);
        EXPECT_EQ(lateCode, 0) << "reported once";
    }
}

class HelpTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    TempDir temp;
    const QString helpFile = temp.file(QStringLiteral("TovaneFileLite.chm"));
    const QString webPage = QStringLiteral("https://example.invalid/support");
    QStringList status;

    void help(const QString& manual) {
        openHelp(helpFile, manual, webPage, [this](const QString& text) { status << text; });
    }
};

// The help file of the workspace comes first, then the shipped manual, then the web page.
TEST_F(HelpTest, OpensTheHelpFileElseTheManualElseTheWebPage) {
    const QString manual = temp.file(QStringLiteral("manual/index.html"));
    QDir().mkpath(temp.file(QStringLiteral("manual")));
    writeFile(manual, "<html></html>");

    help(QString());
    EXPECT_EQ(dialogs.urlsOpened, QStringList{webPage});
    EXPECT_TRUE(dialogs.shellOpened.isEmpty());
    EXPECT_TRUE(status.isEmpty());

    help(manual);
    EXPECT_EQ(dialogs.shellOpened, QStringList{manual});
    EXPECT_EQ(status, (QStringList{QStringLiteral("Readerを起動中です。"), QString()}));

    writeFile(helpFile, "help");
    help(manual);
    EXPECT_EQ(dialogs.shellOpened, (QStringList{manual, helpFile}));
    EXPECT_EQ(dialogs.urlsOpened.size(), 1);
}

// The manual goes to the desktop's program for web pages; a desktop without one says so in
// the status panel once the opener has ended.
TEST_F(HelpTest, TheManualOpensInTheDesktopsBrowser) {
    const QString manual = temp.file(QStringLiteral("index.html"));
    writeFile(manual, "<!DOCTYPE html><html><body>manual</body></html>");
    dialogs.realShell = true;
    {
        DesktopHandler desktop;
        help(manual);
        EXPECT_EQ(desktop.waitForOpened(1), QStringList{manual});
        EXPECT_EQ(status.last(), QString());
    }
    {
        DesktopHandler desktop(false);
        help(manual);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !status.last().isEmpty(); }, 15000));
        EXPECT_EQ(status.last(), shellResultText(31));
    }
}

// A workspace's own copy of the manual comes before the installed one; the installation puts
// the manual where the program looks for it from its bin folder.
TEST(ShippedManual, IsFoundInTheWorkspaceElseInTheInstallation) {
    TempDir temp;
    const QString prefix = temp.file(QStringLiteral("prefix"));
    const QString workspace = temp.file(QStringLiteral("workspace"));
    QDir().mkpath(workspace + QStringLiteral("/manual"));
    const QString bin = prefix + QStringLiteral("/bin");
    EXPECT_EQ(shippedManual(workspace, bin), QString());

    QProcess install;
    install.start(QStringLiteral(TOVANE_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TOVANE_BINARY_DIR),
                   QStringLiteral("--component"), QStringLiteral("manual"),
                   QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString installed = shippedManual(workspace, bin);
    EXPECT_TRUE(installed.startsWith(prefix + QStringLiteral("/share/")))
        << installed.toStdString();
    EXPECT_EQ(readFile(installed), readFile(QStringLiteral(TOVANE_MANUAL_SOURCE "/index.html")));

    writeFile(workspace + QStringLiteral("/manual/index.html"), "<html></html>");
    EXPECT_EQ(shippedManual(workspace, bin), workspace + QStringLiteral("/manual/index.html"));
}

} // namespace
