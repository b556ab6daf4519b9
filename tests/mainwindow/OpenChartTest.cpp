// "印刷": the current volume's chart PDF opened in the desktop's PDF reader, through the
// desktop's own file-opening mechanism, and the refusals before it.

#include "SaveFixture.h"
#include "send/PageSender.h"
#include "support/DesktopHandler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using OpenChartTest = SaveFixture;

// The path checks come first, each with its box (Abort) and its error log line.
TEST_F(OpenChartTest, RefusesWithoutAFile) {
    addIndexRow(12, 4, QStringLiteral("HP1234567_12_4_01.pdf")); // a row without its file
    auto form = startSaveForm();
    form->PatientNo = 12;
    struct Case {
        const char* name;
        int volumeNo;
        bool indexOpen;
        QString box;
        QString log;
    } cases[] = {
        {"no index row", 3, true, QStringLiteral("File Path エラー"),
         QStringLiteral("*** File Path Error : 印刷")},
        {"file missing", 4, true, QStringLiteral("ファイルが見つかりません。"),
         QStringLiteral("*** File is not Exist Error : 印刷")},
        {"index cannot be asked", 4, false, QStringLiteral("DB System エラー"),
         QStringLiteral("*** Database Error : 印刷")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->VolumeNo = c.volumeNo;
        if (!c.indexOpen)
            form->Index.close();
        form->errorLog()->ClearErrors();
        dialogs.boxes.clear();
        form->SetStatus(1, QStringLiteral("前の状態"));

        form->Sender->PrintBtnClick();

        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.last().text, c.box);
        EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
        EXPECT_EQ(errorMessages(*form), QStringList{c.log});
        EXPECT_TRUE(form->StatusText(1).isEmpty());
        EXPECT_TRUE(dialogs.shellOpened.isEmpty());
    }
}

// A filed volume: the desktop's default PDF program receives its path; the status panel is
// empty once it started.
TEST_F(OpenChartTest, OpensAFiledVolumeWithTheDesktopsProgram) {
    const QString path = cleanPath(storeVolume(12, 3, {{Qt::green, QString(), QString()}}));
    auto form = startSaveForm();
    form->PatientNo = 12;
    form->VolumeNo = 3;
    DesktopHandler desktop;
    dialogs.realShell = true;

    form->PrintBtn->setEnabled(true);
    form->PrintBtn->click();

    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(' ').toStdString();
    EXPECT_EQ(dialogs.shellOpened, QStringList{path});
    EXPECT_EQ(desktop.waitForOpened(1), QStringList{path});
    EXPECT_TRUE(form->StatusText(1).isEmpty());
}

// No program for PDF files: the desktop's failure arrives later and shows its shell text.
TEST_F(OpenChartTest, ReportsADesktopWithoutAPdfProgram) {
    storeVolume(12, 3, {{Qt::green, QString(), QString()}});
    auto form = startSaveForm();
    form->PatientNo = 12;
    form->VolumeNo = 3;
    DesktopHandler desktop(false);
    dialogs.realShell = true;

    form->Sender->PrintBtnClick();
    EXPECT_TRUE(form->StatusText(1).isEmpty());
    QElapsedTimer waited;
    waited.start();
    while (form->StatusText(1).isEmpty() && waited.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(form->StatusText(1), shellResultText(31));
    EXPECT_TRUE(desktop.opened().isEmpty());
}

} // namespace
