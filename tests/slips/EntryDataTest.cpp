/*
 * Tests the slip entry data files. WriteEntryData writes each in-use item of a TSlipTemplate as a
 * "/item:name" header, followed by numbered "%n:text" lines in Cp932 with CRLF ends. ReadEntryData
 * and parseEntryData turn such bytes back into one optional line list per item. A read stops at
 * the first bad line, giving its error text and the line, and keeps the fields filled before it.
 * EntryDataPath places the file in the patient's folder, and fieldLines splits a field's text into
 * lines.
 */
#include "slips/EntryData.h"

#include "core/Cp932.h"
#include "core/PathString.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Items 1 氏名 and 5 備考 in use, item 3 named but not in use.
TSlipTemplate twoItemTemplate() {
    // Item indexes start at 0 while the file numbers items from 1, so Items[4] is written as /5,
    // and the blanks around its name are dropped on writing.
    TSlipTemplate slip = newSlipTemplate();
    slip.Items[0].Use = true;
    slip.Items[0].ItemName = QStringLiteral("氏名");
    slip.Items[2].ItemName = QStringLiteral("控え");
    slip.Items[4].Use = true;
    slip.Items[4].ItemName = QStringLiteral(" 備考 ");
    return slip;
}

TEST(EntryData, WritesItemsInUseWithTheirLinesAndReadsThemBack) {
    const TSlipTemplate slip = twoItemTemplate();
    TSlipFieldLines fields;
    fields[0] = fieldLines(QStringLiteral("山田　太郎"));
    // Item 3 has text but is not in use, so nothing of it is written.
    fields[2] = fieldLines(QStringLiteral("not in use"));
    // The trailing newline adds no empty line, and the leading blanks are written as they are.
    fields[4] = fieldLines(QStringLiteral("  a\nb\n"));
    TempDir dir;
    const QString path = dir.file(QStringLiteral("Ａ票.dat"));
    ASSERT_TRUE(WriteEntryData(path, slip, fields));
    EXPECT_EQ(readFile(path), toCp932(QStringLiteral("/1:氏名\r\n%1:山田　太郎\r\n"
                                                     "/5:備考\r\n%1:  a\r\n%2:b\r\n")));

    const TEntryDataRead read = ReadEntryData(path, slip);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.fields[0], QStringList{QStringLiteral("山田　太郎")});
    // Leading blanks of a line are lost on reading.
    EXPECT_EQ(read.fields[4], (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(read.fields[2].has_value());
    EXPECT_FALSE(read.fields[1].has_value());

    // Writing into a missing folder fails, and so does reading a missing file.
    EXPECT_FALSE(WriteEntryData(dir.file(QStringLiteral("none/x.dat")), slip, fields));
    EXPECT_FALSE(ReadEntryData(dir.file(QStringLiteral("none.dat")), slip).ok);
}

TEST(EntryData, ReadsLinesInFileOrderAndSkipsOtherLines) {
    const TSlipTemplate slip = twoItemTemplate();
    const TEntryDataRead read =
        parseEntryData(toCp932(QStringLiteral("memo\r\n\r\n/5:  備考 \r\n%3:c\n%1:a\r%2:b   \r\n"
                                              "/3:控え\r\n%1:hidden\r\n/1:氏名\r\n")),
                       slip);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.fields[4],
              (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    // An item not in use is filled all the same; a header alone empties its field.
    EXPECT_EQ(read.fields[2], QStringList{QStringLiteral("hidden")});
    EXPECT_EQ(read.fields[0], QStringList());
    // A line is cut at 255 bytes, a double-byte character straddling the cut dropped whole.
    const TEntryDataRead cut = parseEntryData("/1:" + toCp932(QStringLiteral("氏名")) + "\r\n%1:ab" +
                                                  toCp932(QString(200, QChar(0x3042))) + "\r\n",
                                              slip);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cp932Length(cut.fields[0]->first()), 254);
}

TEST(EntryData, ReadErrorsStopWithTheirTexts) {
    const TSlipTemplate slip = twoItemTemplate();
    struct Case {
        const char* file;
        const char* error;
        const char* line;
    };
    // Each case gives the file, the exact error text and the offending line. The numbers 71 and 0
    // expect two spaces after the arrow, a non-numeric item number only one, and a line before any
    // header also gives the item-number error.
    const Case cases[] = {
        {"/71:x", "Data Read Error ->  項番", "/71:x"},
        {"/0:x", "Data Read Error ->  項番", "/0:x"},
        {"/a:x", "Data Read Error -> 項番", "/a:x"},
        {"/1", "Data Read Error -> Delimiter : ", "/1"},
        {"/1:  ", "Data Read Error ->  項目", "/1:  "},
        {"/1:備考", "Data Read Error -> 項番と項目アンマッチ", "/1:備考"},
        {"/1:氏名\r\n%1x", "Data Read Error -> Delimiter : ", "%1x"},
        {"/1:氏名\r\n%x:a", "Data Read Error -> 行番号", "%x:a"},
        {"%1:a", "Data Read Error -> 項番", "%1:a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The cases are written in UTF-8 and turned into the Cp932 bytes a file holds.
        const TEntryDataRead read = parseEntryData(toCp932(QString::fromUtf8(c.file)), slip);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, QString::fromUtf8(c.error));
        EXPECT_EQ(read.errorLine, QString::fromUtf8(c.line));
    }
    // Fields read before the error keep their values.
    const TEntryDataRead partial =
        parseEntryData(toCp932(QStringLiteral("/1:氏名\r\n%1:a\r\n/5:x\r\n%1:b\r\n")), slip);
    // "/5:x" gives item 5 a name other than its own, so reading stops there: item 1 keeps its line
    // and item 5 stays unset.
    EXPECT_FALSE(partial.ok);
    EXPECT_EQ(partial.fields[0], QStringList{QStringLiteral("a")});
    EXPECT_FALSE(partial.fields[4].has_value());
}

TEST(EntryData, PathIsInThePatientFolder) {
    TPathString rule;
    rule.Base = QStringLiteral("/charts");
    // 1234567 is split as 01 23 45 67, as if padded to eight digits, each pair under one of the
    // levels A to D, with the slip name plus .dat last.
    EXPECT_EQ(EntryDataPath(rule, 1234567, QStringLiteral("Ａ票")),
              QStringLiteral("/charts/A01/B23/C45/D67/Ａ票.dat"));
    // Empty text gives no lines, and a lone newline gives one empty line.
    EXPECT_EQ(fieldLines(QString()), QStringList());
    EXPECT_EQ(fieldLines(QStringLiteral("\n")), QStringList{QString()});
}

} // namespace
