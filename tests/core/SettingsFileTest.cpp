/*
 * Checks SettingsFile, which reads and writes a registry-export text holding the program's key.
 * parse accepts REGEDIT4 text or a UTF-16LE export with a byte-order mark. Each value keeps its
 * stored type, and values of other keys and of unknown types are carried through unchanged.
 * serialize writes REGEDIT4 with CRLF line ends in code page 932 and switches to the Unicode form
 * when a text cannot be encoded that way. save creates the folder and replaces the file whole.
 */
#include "core/SettingsFile.h"
#include "core/Cp932.h"

#include "support/TempDir.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Wraps value lines in the same header and key line that serialize writes, so expected output can
// be compared byte for byte.
QByteArray regedit4(const char* valueLines) {
    return QByteArray(
               "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nadrel\\TovaneFileLite20]\r\n") +
           valueLines + "\r\n";
}

TEST(SettingsFile, WritesRegedit4InCodePage932WithCrLf) {
    SettingsFile file;
    file.setText(QStringLiteral("Target"), QStringLiteral("C:\\Charts\\"));
    file.setNumber(QStringLiteral("Quality"), 80);
    file.setNumber(QStringLiteral("Minus"), -1);
    file.setText(QStringLiteral("HPName"), QStringLiteral("病院"));
    // 80 becomes dword 00000050 in hex, -1 is written as its 32-bit two's complement ffffffff,
    // backslashes are doubled, and the Japanese name is stored as code page 932 bytes rather than
    // UTF-8.
    EXPECT_EQ(file.serialize(), regedit4("\"Target\"=\"C:\\\\Charts\\\\\"\r\n"
                                         "\"Quality\"=dword:00000050\r\n"
                                         "\"Minus\"=dword:ffffffff\r\n"
                                         "\"HPName\"=\"\x95\x61\x89\x40\"\r\n"));
}

TEST(SettingsFile, TextsRoundTripThroughTheEscapes) {
    // Each text stresses the escaping: quotes, a backslash at the end or doubled, a network-share
    // prefix, an empty text, half-width kana, non-ASCII letters and surrounding blanks. A quote in
    // the value name is escaped as well.
    const QString texts[] = {
        QStringLiteral("C:\\"),
        QStringLiteral("a\"b\"c"),
        QStringLiteral("\\\\nas\\x\\"),
        QString(),
        QStringLiteral("end\\"),
        QStringLiteral("\\\""),
        QStringLiteral("ﾃｽﾄ 日本語"),
        QStringLiteral("/home/ü"),
        QStringLiteral(" lead and trail "),
    };
    for (const QString& text : texts) {
        SettingsFile out;
        out.setText(QStringLiteral("Name \"q\""), text);
        SettingsFile in;
        // Whatever serialize writes, parse must read back to the same text.
        ASSERT_TRUE(in.parse(out.serialize()));
        EXPECT_EQ(in.text(QStringLiteral("Name \"q\"")), std::optional<QString>(text))
            << text.toStdString();
    }
}

TEST(SettingsFile, ATextBeyondCodePage932IsSavedInTheUnicodeForm) {
    SettingsFile out;
    out.setText(QStringLiteral("Target"), QStringLiteral("/home/user/カルテ😀/"));
    const QByteArray bytes = out.serialize();
    // The emoji has no code page 932 form, so the whole file is written as UTF-16LE after a
    // byte-order mark, under the version 5.00 header.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    EXPECT_TRUE(
        bytes.mid(2).startsWith(QByteArray(utf16(u"Windows Registry Editor Version 5.00\r\n"))));
    SettingsFile in;
    ASSERT_TRUE(in.parse(bytes));
    // Looking up "target" finds the value saved as "Target", so names are matched regardless of
    // case.
    EXPECT_EQ(in.text(QStringLiteral("target")), QStringLiteral("/home/user/カルテ😀/"));
}

TEST(SettingsFile, ValuesKeepTheirStoredTypes) {
    struct Row {
        const char* line;
        SettingsFile::Type type;
        qint32 number;
        const char* text;
    };
    using T = SettingsFile::Type;
    // dword reads case-insensitively, accepts blanks around the equals sign and fewer than eight
    // digits; nine digits, non-hex or no digits give Other, as do an unterminated string and any
    // hex form.
    const Row rows[] = {
        {"\"V\"=dword:0000000a", T::Number, 10, ""},
        {"\"V\"=DWORD:FFFFFFFE", T::Number, -2, ""},
        {"\"V\" = dword:1", T::Number, 1, ""},
        {"\"V\"=\"10\"", T::Text, 0, "10"},
        {"\"V\"=dword:123456789", T::Other, 0, ""},
        {"\"V\"=dword:xyz", T::Other, 0, ""},
        {"\"V\"=dword:", T::Other, 0, ""},
        {"\"V\"=\"open", T::Other, 0, ""},
        {"\"V\"=hex:01,02,\\\r\n  03", T::Other, 0, ""},
        {"\"V\"=hex(2):43,00,3a,00,00,00", T::Other, 0, ""},
    };
    for (const Row& row : rows) {
        SettingsFile file;
        ASSERT_TRUE(file.parse(regedit4(row.line))) << row.line;
        // A value that cannot be read is still listed, typed Other, so find returns null only for
        // an absent name.
        const SettingsFile::Value* v = file.find(QStringLiteral("V"));
        ASSERT_NE(v, nullptr) << row.line;
        EXPECT_EQ(v->type, row.type) << row.line;
        if (row.type == T::Number) {
            EXPECT_EQ(v->number, row.number) << row.line;
        }
        if (row.type == T::Text) {
            EXPECT_EQ(v->text, QString::fromUtf8(row.text)) << row.line;
        }
    }
}

TEST(SettingsFile, ReadsAWindowsExportAndKeepsWhatItDoesNotKnow) {
    const QString exported =
        QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Nadrel\\Other]\r\n"
                       "\"Keep\"=\"me\"\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Nadrel\\TovaneFileLite20]\r\n"
                       "\"HPName\"=\"医院\"\r\n"
                       "\"Blob\"=hex:01,02,\\\r\n"
                       "  03,04\r\n"
                       "\"Quality\"=dword:00000064\r\n");
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    SettingsFile file;
    ASSERT_TRUE(file.parse(QByteArray("\xFF\xFE") + QByteArray(utf16(exported))));
    EXPECT_TRUE(file.hasKey());
    EXPECT_EQ(file.text(QStringLiteral("HPName")), QStringLiteral("医院"));
    EXPECT_EQ(file.number(QStringLiteral("Quality")), 100);
    // text gives nothing for a number value rather than converting it.
    EXPECT_FALSE(file.text(QStringLiteral("Quality")).has_value());

    file.setNumber(QStringLiteral("Quality"), 90);
    // On writing, the program's key comes first and the other key follows; the Blob's continued
    // lines are joined into one while its hex is kept as read.
    EXPECT_EQ(fromCp932(file.serialize()),
              QStringLiteral("REGEDIT4\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Nadrel\\TovaneFileLite20]\r\n"
                             "\"HPName\"=\"医院\"\r\n"
                             "\"Blob\"=hex:01,02,03,04\r\n"
                             "\"Quality\"=dword:0000005a\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Nadrel\\Other]\r\n"
                             "\"Keep\"=\"me\"\r\n\r\n"));
}

// A binary value continued over lines reads as one line would: the blank before a joint's
// backslash goes, and a backslash with nothing after it at the end of the file is dropped,
// so the value neither changes on the next reading nor swallows the value written after it.
TEST(SettingsFile, BinaryContinuationsReadBackAsTheyWereWritten) {
    struct Case {
        const char* lines;
        const char* raw;
    };
    const Case cases[] = {
        {"\"Blob\"=hex:43,15, \\\r\n  00 \\\r\n", "hex:43,15,00"},
        {"\"Blob\"=hex:43,00,\\\\", "hex:43,00,"},
        {"\"Blob\"=hex:43,\\ \\", "hex:43,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SettingsFile file;
        ASSERT_TRUE(file.parse(QByteArray("REGEDIT4\r\n[") +
                               SettingsFile::defaultKey().toLatin1() + "]\r\n" + c.lines));
        ASSERT_EQ(file.values().size(), 1);
        // raw is the part after the equals sign; in the last two rows the backslash at the very
        // end has nothing after it and is dropped.
        EXPECT_EQ(file.values().at(0).raw, QString::fromLatin1(c.raw));

        // Adding V after the Blob checks that the Blob's written tail does not swallow the next
        // value when read again.
        file.setNumber(QStringLiteral("V"), 7);
        SettingsFile again;
        ASSERT_TRUE(again.parse(file.serialize()));
        ASSERT_EQ(again.values().size(), 2);
        EXPECT_EQ(again.values().at(0).raw, QString::fromLatin1(c.raw));
        EXPECT_EQ(again.number(QStringLiteral("V")), 7);
        // A second serialize gives the same bytes, so the file does not drift across repeated
        // loads and saves.
        EXPECT_EQ(again.serialize(), file.serialize());
    }
}

// load fails on a missing file, and parse fails without a REGEDIT4 header, including on empty
// input. A valid file whose only key is another parses, but hasKey is false and its values are not
// offered.
TEST(SettingsFile, TellsMissingFilesKeysAndForeignTextApart) {
    TempDir dir;
    SettingsFile file;
    EXPECT_FALSE(file.load(dir.file(QStringLiteral("none.reg"))));
    EXPECT_FALSE(file.parse("[HKEY_CURRENT_USER\\Software\\Nadrel\\TovaneFileLite20]\r\n"));
    EXPECT_FALSE(file.parse("just some text\n"));
    EXPECT_FALSE(file.parse(""));
    ASSERT_TRUE(file.parse("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"A\"=\"b\"\n"));
    EXPECT_FALSE(file.hasKey());
    EXPECT_EQ(file.find(QStringLiteral("A")), nullptr);
}

TEST(SettingsFile, SaveMakesTheFolderAndReplacesTheFileWhole) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("config/Nadrel/TovaneFileLite20.reg"));
    SettingsFile file;
    file.setText(QStringLiteral("A"), QStringLiteral("one"));
    ASSERT_TRUE(file.save(path));
    // Because save writes the whole text again, the removed A is gone from the file itself, not
    // just from memory.
    file.remove(QStringLiteral("A"));
    file.setNumber(QStringLiteral("B"), 2);
    ASSERT_TRUE(file.save(path));
    EXPECT_EQ(readFile(path), regedit4("\"B\"=dword:00000002\r\n"));
}

} // namespace
