// A folder send whose destination is the Export folder itself, however it is written: the
// copy would land on the export file, which the send then deletes. It is refused as a failed
// copy, and the export file is kept.

#include "SendFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using SendFault = SendFixture;

TEST_F(SendFault, ADestinationThatIsTheExportFolderIsRefusedAndTheExportKept) {
    auto form = startSendForm();
    const QString exportDir = workspace.exportDir();
    const QString link = temp.file(QStringLiteral("export link"));
    ASSERT_TRUE(QFile::link(exportDir, link));
    const QString sentName = QStringLiteral("ID_12_3_0.pdf");
    const QString folders[] = {exportDir, exportDir + QStringLiteral("/"),
                               exportDir + QStringLiteral("/../Export"), link};
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        QDir(exportDir).removeRecursively();
        QDir().mkpath(exportDir);
        dialogs.boxes.clear();
        setDestination(*form, 3, QStringLiteral("薬局"), false, QString(), true, folder);
        send(*form, 3);
        EXPECT_EQ(dialogs.boxes.size(), 1); // the confirmation only
        EXPECT_EQ(form->StatusText(1), QStringLiteral("送信エラーです。"));
        ASSERT_EQ(exportFiles(), QStringList{sentName});
        EXPECT_TRUE(readFile(exportDir + QLatin1Char('/') + sentName).startsWith("%PDF-"));
    }
}

} // namespace
