// The demo workspace as tovane-make-demo leaves it, opened as the workstation opens it.

#include "core/Registory.h"
#include "index/ChartIndex.h"
#include "indexwork/DBSearchForm.h"
#include "platform/Help.h"
#include "support/TempDir.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

TEST(MakeDemoTest, SearchOffersThePatientsNameAtOnce) {
    TempDir temp;
    QProcess maker;
    maker.start(QStringLiteral(TOVANE_MAKE_DEMO), {temp.path()});
    ASSERT_TRUE(maker.waitForFinished(60000));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();

    TRegistory settings;
    settings.setStorePath(temp.file(QStringLiteral("config/Nadrel/TovaneFileLite20.reg")));
    settings.Load();
    ChartIndex index;
    index.open(temp.file(QStringLiteral("program/Database/WembaTovaneDb.sqb")));
    TDBSearchForm search(index, settings);
    search.Open();
    EXPECT_TRUE(search.KeyPanel->isVisible());
    EXPECT_TRUE(search.Edit[0]->isVisible()); // 患者氏名
}

// F1 in the demo opens the manual placed in its program folder; a later run of the maker
// renews that copy and leaves the rest of the workspace as it is.
TEST(MakeDemoTest, PlacesTheManualWhereHelpFindsIt) {
    TempDir temp;
    const auto make = [&] {
        QProcess maker;
        maker.start(QStringLiteral(TOVANE_MAKE_DEMO), {temp.path()});
        return maker.waitForFinished(60000) && maker.exitCode() == 0;
    };
    ASSERT_TRUE(make());
    const QString program = temp.file(QStringLiteral("program"));
    const QString manual = shippedManual(program, temp.file(QStringLiteral("nowhere/bin")));
    EXPECT_EQ(manual, program + QStringLiteral("/manual/index.html"));
    const QByteArray shipped = readFile(QStringLiteral(TOVANE_MANUAL_SOURCE "/index.html"));
    EXPECT_EQ(readFile(manual), shipped);

    writeFile(manual, "an older manual");
    writeFile(program + QStringLiteral("/Comment.txt"), "kept");
    ASSERT_TRUE(make());
    EXPECT_EQ(readFile(manual), shipped);
    EXPECT_EQ(readFile(program + QStringLiteral("/Comment.txt")), "kept");
}
