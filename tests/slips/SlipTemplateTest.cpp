/*
 * Tests the slip template file: new templates written byte for byte in code page 932 with CRLF
 * lines, and saves that change only the keys they own and keep every other line in place. It also
 * covers the two readers with their own defaults and tolerant parsing, clamping of positions and
 * sizes, a leading byte-order mark, and the messages carried by failures. Further tests cover
 * whole-file replacement that leaves the earlier file when a write fails part way, and the helpers
 * that list templates, derive a template path and find a form image. parseSlipTemplate and
 * updateSlipTemplate work on bytes; readSlipTemplate, saveSlipTemplate and writeNewSlipTemplate do
 * the same through files.
 */
#include "slips/SlipTemplate.h"

#include "core/Cp932.h"
#include "slips/EntryData.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace {

// The layout of one item section of a new template; %1 is the item number.
const char* const kNewItem = "[Item%1]\r\n"
                             "Use=0\r\nTop=10\r\nLeft=10\r\nCharset=128\r\nColor=-16777208\r\n"
                             "Height=-12\r\nName=ＭＳ Ｐゴシック\r\nPitch=0\r\nSize=9\r\n"
                             "Bold=0\r\nItalic=0\r\nUnderLine=0\r\nStrikeOut=0\r\nTrans=1\r\n"
                             "ItemName=項目%1\r\nFormat=0\r\nRanTop=4\r\nRanLeft=70\r\n"
                             "RanWidth=297\r\nRanHeiht=20\r\nSample=\r\n";

// Expected new-template bytes: the PosPage section, then each item section from 1 to SlipItemCount
// after a blank CRLF line, all encoded in code page 932.
QByteArray newTemplateBytes() {
    QString text = QStringLiteral("[PosPage]\r\nImageFile=\r\nPageHeight=800\r\nPageWidth=800\r\n");
    for (int n = 1; n <= SlipItemCount; ++n)
        text += QStringLiteral("\r\n") + QString::fromUtf8(kNewItem).arg(n);
    return toCp932(text);
}

const TSlipItem& item(const TSlipTemplate& slip, int n) {
    return slip.Items[size_t(n - 1)];
}

TEST(SlipTemplate, NewTemplateIsWrittenByteForByte) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("Ａ票.Fmt"));
    writeNewSlipTemplate(path);
    EXPECT_EQ(readFile(path), newTemplateBytes());

    // The entry reader finds the new-template values again.
    const TSlipTemplate slip = readSlipTemplate(path, TSlipReader::Entry);
    EXPECT_EQ(slip.PageHeight, 800);
    EXPECT_EQ(item(slip, 70).ItemName, QStringLiteral("項目70"));
    // The entry reader takes the values written, not its own missing-key defaults.
    EXPECT_EQ(item(slip, 1).RanLeft, 70);
    EXPECT_FALSE(item(slip, 1).Use);
    EXPECT_TRUE(item(slip, 1).Trans);
}

TEST(SlipTemplate, SaveKeepsLinesItDoesNotOwnAndWritesEveryKey) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("x.Fmt"));
    writeFile(path, toCp932(QStringLiteral("; from another program\r\n"
                                           "[PosPage]\r\nImageFile=old.bmp\r\nVendor=ours\r\n"
                                           "PageWidth=100\r\n\r\n"
                                           "[Extra]\r\nA=b\r\n\r\n"
                                           "[Item1]\r\nUse=1\r\nTop=5\r\nMemo=keep\r\n")));
    TSlipTemplate slip = newSlipTemplate();
    slip.ImageFile = QStringLiteral("/forms/x.bmp");
    slip.PageHeight = 600;
    slip.PageWidth = 900;
    slip.Items[0].Use = true;
    slip.Items[0].Color = slipColorValue(Qt::red);
    slip.Items[1].Color = slipColorValue(Qt::blue);
    // The file has Top=5 for Item1 but the saved item has the new template's 10. PageHeight and
    // Left are missing from their sections.
    saveSlipTemplate(path, slip);

    const QString text = fromCp932(readFile(path));
    // Existing keys are rewritten in place. Missing ones go after the last line of their section,
    // such as PageHeight after PageWidth and Left after Memo. Foreign keys, sections and the
    // leading comment stay as they were.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "; from another program\r\n[PosPage]\r\nImageFile=/forms/x.bmp\r\nVendor=ours\r\n"
        "PageWidth=900\r\nPageHeight=600\r\n\r\n[Extra]\r\nA=b\r\n\r\n[Item1]\r\nUse=1\r\n"
        "Top=10\r\nMemo=keep\r\nLeft=10\r\n")))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Item1]\r\n")));
    // Red is written as 255 and blue as 16711680, 0xFF0000: red in the low byte, blue in the
    // third.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nColor=255\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nColor=16711680\r\n")));
    // Item sections absent from the file are added at its end, through item 70.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nItemName=項目70\r\nFormat=0\r\nRanTop=4\r\n"
                                             "RanLeft=70\r\nRanWidth=297\r\nRanHeiht=20\r\n"
                                             "Sample=\r\n")));

    for (TSlipReader reader : {TSlipReader::Entry, TSlipReader::Designer}) {
        const TSlipTemplate back = readSlipTemplate(path, reader);
        EXPECT_EQ(back.PageHeight, 600);
        EXPECT_EQ(back.PageWidth, 900);
        EXPECT_EQ(slipColor(item(back, 1).Color), QColor(Qt::red));
        EXPECT_EQ(slipColor(item(back, 2).Color), QColor(Qt::blue));
    }
    EXPECT_EQ(readSlipTemplate(path, TSlipReader::Entry).ImageFile, QStringLiteral("/forms/x.bmp"));
    // The designer reader always leaves ImageFile empty, whatever the file says.
    EXPECT_EQ(readSlipTemplate(path, TSlipReader::Designer).ImageFile, QString());
}

TEST(SlipTemplate, ReadersTakeTheirDefaultsAndTheReadingRules) {
    // Section and key names match in any case and spaces around key and value are trimmed. Lone LF
    // and lone CR also end lines.
    const QByteArray bytes = toCp932(
        QStringLiteral("[posPAGE]\r\npageheight = 600 \r\nPageWidth=x\n"
                       "[Item1]\rUse=2\r\nItemName=  氏名  \r\nRanHeiht=29\r\nColor=-16777208\r\n"
                       "[Item2]\r\nUse=x\r\nRanHeiht=30\r\nTop=+7\r\nLeft=7.5\r\nSample= 例 \r\n"
                       "[Item3]\r\nUse=-1\r\nFormat=13\r\n"));
    const TSlipTemplate entry = parseSlipTemplate(bytes, TSlipReader::Entry);
    const TSlipTemplate designer = parseSlipTemplate(bytes, TSlipReader::Designer);
    EXPECT_EQ(entry.PageHeight, 600);
    // A value that is not an integer falls back to the default, so "x" gives 800.
    EXPECT_EQ(entry.PageWidth, 800);
    // Use 2 is in use, x is not.
    EXPECT_TRUE(item(entry, 1).Use);
    EXPECT_FALSE(item(entry, 2).Use);
    // Any integer other than 0 is in use, -1 too.
    EXPECT_TRUE(item(entry, 3).Use);
    EXPECT_EQ(item(entry, 3).Format, 13);
    // A missing Top and Left: 10, 10 in the slip entry, 0, 0 in the designer.
    EXPECT_EQ(item(entry, 1).Top, 10);
    EXPECT_EQ(item(entry, 1).Left, 10);
    EXPECT_EQ(item(designer, 1).Top, 0);
    EXPECT_EQ(item(designer, 1).Left, 0);
    // A leading "+" is accepted.
    EXPECT_EQ(item(entry, 2).Top, 7);
    EXPECT_EQ(item(entry, 2).Left, 10); // 7.5 is no integer
    EXPECT_EQ(item(entry, 1).ItemName, QStringLiteral("氏名"));
    EXPECT_EQ(item(entry, 2).Sample, QStringLiteral("例"));
    EXPECT_EQ(item(entry, 4).ItemName, QStringLiteral("ItemName4"));
    EXPECT_EQ(item(designer, 70).ItemName, QStringLiteral("ItemName70"));
    // A missing field position reads as 10, 10.
    EXPECT_EQ(item(entry, 4).RanTop, 10);
    EXPECT_EQ(item(entry, 4).RanLeft, 10);
    EXPECT_EQ(item(entry, 4).Name, QStringLiteral("ＭＳ Ｐゴシック"));
    // RanHeiht 29 is a one-line field, 30 a multi-line one.
    EXPECT_FALSE(item(entry, 1).multiLine());
    EXPECT_TRUE(item(entry, 2).multiLine());
    // The colour value a new template writes reads as black.
    EXPECT_EQ(slipColor(item(entry, 1).Color), QColor(Qt::black));
}

// Sections long and short: the first of two keys of one name counts, whatever its case, and a
// save changes only the lines of the keys it writes.
TEST(SlipTemplate, TheFirstOfTwoKeysCountsInLongSectionsToo) {
    // Runs once with no filler and once with 40 filler keys after Use, so a long section is also
    // tested.
    for (int filler : {0, 40}) {
        SCOPED_TRACE(filler);
        QByteArray bytes = "[Item1]\r\ntop=7\r\nTOP=8\r\nUse=1\r\n";
        QByteArray last = "Use=1";
        for (int i = 0; i < filler; ++i)
            bytes += (last = "Memo" + QByteArray::number(i) + "=x") + "\r\n";
        bytes += "[item1]\r\nLeft=9\r\n";
        const TSlipTemplate slip = parseSlipTemplate(bytes, TSlipReader::Entry);
        EXPECT_TRUE(item(slip, 1).Use);
        EXPECT_EQ(item(slip, 1).Top, 7);
        // Only the first [Item1] section counts; a second one, in any case, is ignored, so Left
        // keeps its default.
        EXPECT_EQ(item(slip, 1).Left, 10) << "a second section of one name does not count";
        TSlipTemplate changed = slip;
        changed.Items[0].Top = 5;
        const QByteArray saved = updateSlipTemplate(bytes, changed);
        // The first top line is rewritten with the key's own spelling and the duplicate TOP=8 is
        // kept.
        EXPECT_TRUE(saved.startsWith("[Item1]\r\nTop=5\r\nTOP=8\r\nUse=1\r\n"));
        // Missing keys are appended at the end of the first section, before the second header.
        EXPECT_TRUE(saved.contains(last + "\r\nLeft=10\r\nCharset=128\r\n"));
        EXPECT_EQ(item(parseSlipTemplate(saved, TSlipReader::Entry), 1).Top, 5);
    }
}

// A damaged template cannot place an item beyond what the designer offers.
TEST(SlipTemplate, PositionsAndSizesAreClampedToTheDesignersRange) {
    const struct {
        const char* value;
        int read;
    } cases[] = {{"2147483647", 9999}, {"-2147483648", -9999}, {"10000", 9999},
                 {"-10000", -9999},    {"9999", 9999},         {"-9999", -9999}};
    // Pointers to the six position and size members, checked against the key names in the same
    // order.
    const int TSlipItem::*keys[] = {&TSlipItem::Top,      &TSlipItem::Left,
                                    &TSlipItem::RanTop,   &TSlipItem::RanLeft,
                                    &TSlipItem::RanWidth, &TSlipItem::RanHeiht};
    const char* names[] = {"Top", "Left", "RanTop", "RanLeft", "RanWidth", "RanHeiht"};
    // Any value past ±9999 reads as ±9999 in both readers, the int extremes included; ±9999 is
    // kept as it is.
    for (const auto& c : cases) {
        QByteArray bytes = "[Item1]\r\n";
        for (const char* name : names)
            bytes += QByteArray(name) + '=' + c.value + "\r\n";
        for (TSlipReader reader : {TSlipReader::Entry, TSlipReader::Designer}) {
            const TSlipItem read = item(parseSlipTemplate(bytes, reader), 1);
            for (size_t k = 0; k < std::size(keys); ++k)
                EXPECT_EQ(read.*keys[k], c.read) << names[k] << "=" << c.value;
        }
    }
}

// Editors that save as UTF-8 put a byte-order mark before the first section header.
TEST(SlipTemplate, ALeadingByteOrderMarkIsSkipped) {
    const TSlipTemplate slip = parseSlipTemplate(
        "\xEF\xBB\xBF[PosPage]\r\nPageHeight=600\r\n[Item1]\r\nUse=1\r\n", TSlipReader::Entry);
    EXPECT_EQ(slip.PageHeight, 600);
    EXPECT_TRUE(item(slip, 1).Use);
}

TEST(SlipTemplate, FailuresCarryTheirMessages) {
    TempDir dir;
    try {
        // A folder cannot be read as a file, so the read fails with the read message.
        readSlipTemplate(dir.path(), TSlipReader::Entry); // a folder is no template
        ADD_FAILURE() << "no error";
    } catch (const SlipTemplateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("形式読込みエラー"));
    }
    try {
        // The folder "missing" does not exist, so the write fails with the write message.
        writeNewSlipTemplate(dir.file(QStringLiteral("missing/x.Fmt")));
        ADD_FAILURE() << "no error";
    } catch (const SlipTemplateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("形式書込みエラー"));
    }
    EXPECT_THROW(saveSlipTemplate(dir.file(QStringLiteral("missing/x.Fmt")), newSlipTemplate()),
                 SlipTemplateError);
}

// Templates and entry data files are replaced whole: a write that fails half-way (here the
// file size limit of the process) leaves the earlier file and no temporary file.
TEST(SlipTemplate, AFailedWriteLeavesTheEarlierFile) {
    // A save and an entry data write that both exceed a 1000-byte file size limit must each fail
    // and leave the earlier file in place.
    TempDir dir;
    const QString fmt = dir.file(QStringLiteral("x.Fmt"));
    const QString dat = dir.file(QStringLiteral("x.dat"));
    writeNewSlipTemplate(fmt);
    const QByteArray earlierTemplate = readFile(fmt);
    writeFile(dat, "/1:a\r\n%1:earlier\r\n");
    TSlipTemplate slip = newSlipTemplate();
    slip.ImageFile = QStringLiteral("/forms/x.bmp");
    TSlipFieldLines fields;
    slip.Items[0].Use = true;
    // 200 lines of one value, enough to push the entry data past the limit.
    fields[0] = QStringList(200, QStringLiteral("値"));

    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 1000 bytes is far less than a full template of 70 item sections.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        saveSlipTemplate(fmt, slip);
    } catch (const SlipTemplateError& e) {
        message = e.message();
    }
    const bool entryWritten = WriteEntryData(dat, slip, fields);
    // The old limit is restored before anything else is read or written.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(message, QStringLiteral("形式書込みエラー"));
    EXPECT_FALSE(entryWritten);
    EXPECT_EQ(readFile(fmt), earlierTemplate);
    EXPECT_EQ(readFile(dat), QByteArray("/1:a\r\n%1:earlier\r\n"));
    // Hidden files are listed too, so a dot-named temporary file would also be caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("x.dat"), QStringLiteral("x.Fmt")}))
        << "no temporary file left";
}

TEST(SlipTemplate, FilesAndPathsOfTemplates) {
    TempDir dir;
    for (const char* name : {"Ａ票.Fmt", "b.FMT", "a.x.fmt", "c.fmt.bak", "d.bmp"})
        writeFile(dir.file(QString::fromUtf8(name)), "");
    // Only files ending in ".fmt", in any case, are listed, by the name before their first dot and
    // sorted; "c.fmt.bak" and "d.bmp" are not.
    EXPECT_EQ(slipTemplateNames(dir.path()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Ａ票")}));

    EXPECT_EQ(slipTemplatePathFor(QStringLiteral("/p/Ａ票.bmp")), QStringLiteral("/p/Ａ票.Fmt"));
    // The extension after the file name's last dot is replaced, or ".Fmt" is appended when there
    // is none. A dot in a folder name does not count.
    EXPECT_EQ(slipTemplatePathFor(QStringLiteral("/p.d/form")), QStringLiteral("/p.d/form.Fmt"));

    // A Windows path from the old workstations is found through the Paper folder.
    writeFile(dir.file(QStringLiteral("Ａ票.bmp")), "BM");
    // A Windows path whose file exists in the Paper folder resolves to that file.
    EXPECT_EQ(resolveSlipImageFile(QStringLiteral("C:\\Tovane\\Paper\\Ａ票.bmp"), dir.path()),
              dir.file(QStringLiteral("Ａ票.bmp")));
    // An existing path is kept as it is even when the Paper folder does not exist.
    EXPECT_EQ(resolveSlipImageFile(dir.file(QStringLiteral("d.bmp")), QStringLiteral("/none")),
              dir.file(QStringLiteral("d.bmp")));
    // A path found in neither place is returned unchanged, and an empty one stays empty.
    EXPECT_EQ(resolveSlipImageFile(QStringLiteral("C:\\x\\gone.bmp"), dir.path()),
              QStringLiteral("C:\\x\\gone.bmp"));
    EXPECT_EQ(resolveSlipImageFile(QString(), dir.path()), QString());
    // Both slash and backslash separate components.
    EXPECT_EQ(lastPathComponent(QStringLiteral("C:\\a/b\\Ａ票.bmp")), QStringLiteral("Ａ票.bmp"));
}

} // namespace
