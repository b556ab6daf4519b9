// Moving a file to the desktop's trash: true only when it reached a trash folder with its
// restore record; everything else leaves it in its place.

#include "platform/Trash.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test runs in its own temporary folder, with the desktop data folder inside it, so the trash
// is made under temp/data/Trash.
class Trash : public ::testing::Test {
protected:
    Trash() {
        oldDataHome_ = qgetenv("XDG_DATA_HOME");
        oldCurrent_ = QDir::currentPath();
        qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("data")).toLocal8Bit());
        QDir::setCurrent(temp.path());
        QDir().mkpath(temp.file(QStringLiteral("work")));
    }
    // Restores the working folder and the variable; an old value that was empty is treated as
    // unset, because qgetenv gives the same empty result for both.
    ~Trash() override {
        QDir::setCurrent(oldCurrent_);
        if (oldDataHome_.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome_);
    }

    TempDir temp;

private:
    QByteArray oldDataHome_;
    QString oldCurrent_;
};

TEST_F(Trash, ARegularFileReachesTheTrashWithItsRestoreRecord) {
    const QString file = temp.file(QStringLiteral("work/chart.pdf"));
    writeFile(file, "%PDF");
    EXPECT_TRUE(moveFileToTrash(file));
    EXPECT_FALSE(QFile::exists(file));
    // A trashed file goes into files/ under its own name, and its record goes into info/ as
    // name.trashinfo, with Path= holding the file's original path.
    EXPECT_EQ(readFile(temp.file(QStringLiteral("data/Trash/files/chart.pdf"))), "%PDF");
    const QByteArray info =
        readFile(temp.file(QStringLiteral("data/Trash/info/chart.pdf.trashinfo")));
    EXPECT_TRUE(info.contains("Path=" + QFile::encodeName(file))) << info.toStdString();
}

// A folder is refused both with and without a trailing slash, and so is a missing file; the
// folder's contents stay in place.
TEST_F(Trash, AnythingButAnExistingRegularFileIsRefused) {
    const QString folder = temp.file(QStringLiteral("work/folder"));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/inside.pdf"), "x");
    EXPECT_FALSE(moveFileToTrash(folder));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/inside.pdf")));
    EXPECT_FALSE(moveFileToTrash(folder + QStringLiteral("/")));
    EXPECT_FALSE(moveFileToTrash(temp.file(QStringLiteral("work/missing.pdf"))));
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("data/Trash/files/folder"))));
}

TEST_F(Trash, AFileTheTrashCannotTakeStaysInItsPlace) {
    // A regular file where the data folder should be: no trash can be made.
    writeFile(temp.file(QStringLiteral("notrash")), "x");
    // The data folder is pointed at a regular file, so no trash folder can be made under it.
    qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("notrash")).toLocal8Bit());
    const QString file = temp.file(QStringLiteral("work/chart.pdf"));
    writeFile(file, "%PDF");
    EXPECT_FALSE(moveFileToTrash(file));
    EXPECT_EQ(readFile(file), "%PDF");
    // Nothing may be created in the test's folder when the move is refused.
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("files"))));
}

} // namespace
