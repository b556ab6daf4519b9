// The demo workspace as tovane-make-demo leaves it, opened as the workstation opens it.

#include "core/Registory.h"
#include "index/ChartIndex.h"
#include "indexwork/DBSearchForm.h"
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
