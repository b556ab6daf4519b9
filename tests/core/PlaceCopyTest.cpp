// Copying into a watched folder: the temporary name a peer never takes for a sent file, the
// placed file's permissions, and failures that leave the folder as it was.

#include "core/PlaceCopy.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(PlaceCopy, TheTemporaryNameIsHiddenAndMatchesNoSentFile) {
    for (const QString& name : {QStringLiteral("ID_12_3_0.pdf"), QStringLiteral("ID_1.pdf"),
                                QStringLiteral("薬局.PDF")}) {
        const QString temporary = placeCopyTemporaryName(name);
        EXPECT_TRUE(temporary.startsWith(QLatin1Char('.'))) << temporary.toStdString();
        EXPECT_FALSE(temporary.startsWith(QStringLiteral("ID_")));
        EXPECT_FALSE(temporary.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive));
        EXPECT_NE(placeCopyTemporaryName(name), temporary); // a fresh name each time
    }
}

// The placed file replaces an earlier one, holds the source's bytes, and is readable by
// others although the source was private to its owner.
TEST(PlaceCopy, PlacesAWholeFileWithPlainCopyPermissions) {
    TempDir temp;
    const QString source = temp.file(QStringLiteral("export.pdf"));
    QByteArray bytes(300000, 'x'); // more than one buffer
    bytes[123456] = 'y';
    writeFile(source, bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
    const QString folder = temp.file(QStringLiteral("pharmacy"));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/ID_12_3_0.pdf"), "older");

    const mode_t mask = ::umask(022);
    const bool placed = placeCopy(source, folder, QStringLiteral("ID_12_3_0.pdf"));
    ::umask(mask);

    ASSERT_TRUE(placed);
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("ID_12_3_0.pdf")});
    const QString target = folder + QStringLiteral("/ID_12_3_0.pdf");
    EXPECT_EQ(readFile(target), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t(0644));
}

// Each failure: false, nothing new in the folder, an earlier file of the name untouched.
TEST(PlaceCopy, AFailureLeavesTheFolderAsItWas) {
    TempDir temp;
    const QString source = temp.file(QStringLiteral("export.pdf"));
    writeFile(source, "new bytes");
    const QString folder = temp.file(QStringLiteral("pharmacy"));
    QDir().mkpath(folder + QStringLiteral("/taken.pdf/inside")); // a folder under the name
    writeFile(folder + QStringLiteral("/ID_12_3_0.pdf"), "older");
    const QStringList before = entries(folder);

    const struct {
        const char* name;
        QString source, folder, target;
    } cases[] = {
        {"source missing", temp.file(QStringLiteral("gone.pdf")), folder,
         QStringLiteral("ID_12_3_0.pdf")},
        {"folder missing", source, folder + QStringLiteral("/gone"),
         QStringLiteral("ID_12_3_0.pdf")},
        {"name taken by a folder", source, folder, QStringLiteral("taken.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(placeCopy(c.source, c.folder, c.target));
        EXPECT_EQ(entries(folder), before);
        EXPECT_EQ(readFile(folder + QStringLiteral("/ID_12_3_0.pdf")), QByteArray("older"));
    }
}

} // namespace
