// Comment.txt and Shiori.txt go back at exit exactly as they were read.

#include "MainFormFixture.h"
#include "core/Cp932.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

class PresetLists : public MainFormFixture {};

TEST_F(PresetLists, EveryEntryGoesBackAsTheBytesItWasReadFrom) {
    // A list saved as UTF-8 by a Linux editor, with LF line ends, and code page 932 lines
    // beside a byte that code page 932 does not know.
    const QByteArray utf8 = "\xe3\x81\x82\n\xe5\x86\x8d\xe8\xa8\xba\n";
    const QByteArray mixed = toCp932(QStringLiteral("初診")) + "\r\nA\xff" + "B\r\n";
    writeFile(workspace.commentFile(), utf8);
    writeFile(workspace.shioriFile(), mixed);

    auto form = startForm();
    ASSERT_EQ(form->PageTools.StrBox->count(), 2);
    EXPECT_EQ(form->PageTools.StrBox->itemText(0), QStringLiteral("あ"));
    EXPECT_EQ(form->PageTools.StrBox->itemText(1), QStringLiteral("再診"));
    EXPECT_EQ(form->PageTools.ShioriBox->itemText(0), QStringLiteral("初診"));
    form->close();

    EXPECT_EQ(readFile(workspace.commentFile()), "\xe3\x81\x82\r\n\xe5\x86\x8d\xe8\xa8\xba\r\n");
    EXPECT_EQ(readFile(workspace.shioriFile()), mixed);
}

} // namespace
