#include "core/ItemFormat.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int kind;
    const char* text;
    bool accepted;
    const char* drawn; // checked only when accepted, or when the result must be empty
};

// One row per entry: the check and the text drawn for it.
const Case kCases[] = {
    {0, "自由な文字", true, "自由な文字"},
    // Kind 1: half- and full-width number characters in any order; the text stays as typed.
    {1, "１２．５", true, "１２．５"},
    {1, "-3", true, "-3"},
    {1, "1-2.3+", true, "1-2.3+"},
    {1, "", true, ""},
    {1, "12a", false, nullptr},
    {1, "１２Ａ", false, nullptr},
    // Kind 2: a date, optionally with a time; the text stays as typed.
    {2, "2024/5/3", true, "2024/5/3"},
    {2, "2024/05/03 9:30", true, "2024/05/03 9:30"},
    {2, "2024/05/03 9:30:15", true, "2024/05/03 9:30:15"},
    {2, "2024/2/30", false, nullptr},
    {2, "2024-05-03", false, nullptr},
    {2, "２０２４/5/3", false, nullptr},
    // Kinds 3 to 5: the year within the era, two digits.
    {3, "2024/5/3", true, "R06/05/03"},
    {4, "2024/5/3", true, "令 06年 05 月 03 日"},
    {5, "2024/5/3", true, "令和 06年 05 月 03 日"},
    {3, "1970/1/2", true, "S45/01/02"},
    {3, "2019/4/30", true, "H31/04/30"},
    {3, "2019/5/1", true, "R01/05/01"},
    {4, "1989/1/7", true, "昭 64年 01 月 07 日"},
    {5, "1989/1/8", true, "平成 01年 01 月 08 日"},
    {3, "1912/7/29", true, "M45/07/29"},
    {3, "1912/7/30", true, "T01/07/30"},
    {3, "1868/1/1", true, "M01/01/01"},
    // Before 明治 there is no era: the entry passes and nothing is drawn.
    {3, "1867/12/31", true, ""},
    {4, "1867/12/31", true, ""},
    {5, "1867/12/31", true, ""},
    {3, "x", false, nullptr},
    // Kinds 6 and 7: only the first character counts.
    {6, "", true, "　"},
    {6, "10", true, "レ"},
    {6, "0", true, "　"},
    {7, "1", true, "■"},
    {7, "x", true, "□"},
    // Kinds 8 to 10: E YY MM DD, upper bounds only.
    {8, "3450102", true, "S45年1月2日"},
    {9, "3450102", true, "昭45年1月2日"},
    {10, "3450102", true, "昭和45年1月2日"},
    {8, "3000000", true, "S0年0月0日"},
    {10, "5060503", true, "令和6年5月3日"},
    {8, "1010101", true, "M1年1月1日"},
    {8, "345012", false, nullptr},
    {8, "3649999", false, nullptr},
    {8, "3650101", false, nullptr},
    {8, "3451301", false, nullptr},
    {8, "3450132", false, nullptr},
    {8, "3a50102", false, nullptr},
    {8, "6060503", false, nullptr},
    {8, "0450102", false, nullptr},
    {9, "３４５", false, nullptr},  // 6 bytes
    {9, "3４５01", false, nullptr}, // 7 bytes, but no number in them
    // Kind 11: the weekday of a date.
    {11, "2024/5/3", true, "金曜日"},
    {11, "2024/5/5 23:59:59", true, "日曜日"},
    {11, "2024/5/5 24:00", false, nullptr},
    // Kinds 12 to 14: a number that picks a name.
    {12, "1", true, "月曜日"},
    {12, "7", true, "日曜日"},
    {12, "0", false, nullptr},
    {12, "8", false, nullptr},
    {12, "x", false, nullptr},
    {13, "0", true, "本人"},
    {13, "1", true, "家族"},
    {13, "2", false, nullptr},
    {13, "", false, nullptr},
    {14, "0", true, "男"},
    {14, "1", true, "女"},
    {14, "2", true, "男性"},
    {14, "3", true, "女性"},
    {14, "4", false, nullptr},
    {14, "-1", false, nullptr},
    // No such kind.
    {15, "1", false, ""},
    {-1, "1", false, ""},
};

TEST(ItemFormat, FormatsEveryKindAsTabled) {
    const TItemFormat format;
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " text \"" << c.text << "\"");
        QString result = QStringLiteral("stale");
        EXPECT_EQ(format.FormatText(QString::fromUtf8(c.text), c.kind, result), c.accepted);
        if (c.drawn) {
            EXPECT_EQ(result.toStdString(), std::string(c.drawn));
        }
    }
}

TEST(ItemFormat, KindNamesAndInputMethod) {
    const TItemFormat format;
    ASSERT_EQ(format.KindNames.size(), 15);
    EXPECT_EQ(format.KindNames.first(), QStringLiteral("文字"));
    EXPECT_EQ(format.KindNames.at(3), QStringLiteral("西暦和暦英1"));
    EXPECT_EQ(format.KindNames.at(7), QStringLiteral("■"));
    EXPECT_EQ(format.KindNames.last(), QStringLiteral("数字性別"));
    for (int kind = -1; kind <= 15; ++kind)
        EXPECT_EQ(format.NeedsInputMethod(kind), kind == 0 || kind == 1) << kind;
}

} // namespace
