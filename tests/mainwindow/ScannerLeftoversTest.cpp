// Pages left in the Scanner folder by a run that ended without saving go to the trash at the
// next start, or into a folder below Log when the trash cannot take them; never deleted.

#include "MainFormFixture.h"
#include "mainwindow/ErrorLogForm.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "support/PageListTestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class ScannerLeftovers : public MainFormFixture {
protected:
    void leavePages() {
        writeJpegPage(workspace.scannerDir() + QStringLiteral("/scan1.jpg"), Qt::red);
        writeJpegPage(workspace.scannerDir() + QStringLiteral("/scan2.jpg"), Qt::blue);
    }
    QStringList scannerFiles() const { return QDir(workspace.scannerDir()).entryList(QDir::Files); }
    static QStringList errorLines(const TMainForm& form) {
        QStringList messages;
        for (const QString& line : form.errorLog()->Lines())
            messages << line.mid(line.indexOf(QStringLiteral(": ")) + 2);
        return messages;
    }
};

TEST_F(ScannerLeftovers, PagesOfTheLastRunGoToTheTrash) {
    leavePages();
    auto form = startForm();
    EXPECT_TRUE(scannerFiles().isEmpty());
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    EXPECT_EQ(trashedFiles(), (QStringList{"scan1.jpg", "scan2.jpg"}));
    EXPECT_EQ(errorLines(*form),
              QStringList{QStringLiteral("* Scanner pages moved to the trash : 2")});
    form.reset();

    // A start with an empty folder says nothing.
    form = startForm();
    EXPECT_TRUE(form->errorLog()->Lines().isEmpty());
}

TEST_F(ScannerLeftovers, PagesTheTrashCannotTakeAreKeptBelowLog) {
    // A regular file where the data folder should be: no trash can be made.
    writeFile(temp.file(QStringLiteral("notrash")), "x");
    qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("notrash")).toLocal8Bit());
    leavePages();
    auto form = startForm();
    EXPECT_TRUE(scannerFiles().isEmpty());
    const QStringList kept = QDir(workspace.logDir()).entryList({"Scanner*"}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    // The folder carries the stamp of the run's activity log.
    EXPECT_EQ(QStringLiteral("Log") + kept[0].mid(7) + QStringLiteral(".txt"),
              QFileInfo(form->Activity.path()).fileName());
    const QString folder = workspace.logDir() + QLatin1Char('/') + kept[0];
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"scan1.jpg", "scan2.jpg"}));
    EXPECT_EQ(errorLines(*form), QStringList{QStringLiteral("* Scanner pages moved to ") + folder +
                                             QStringLiteral(" : 2")});
    EXPECT_FALSE(QFileInfo::exists(temp.file(QStringLiteral("files"))));
}

} // namespace
