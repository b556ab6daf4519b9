/*
 * Checks two helpers. halfWidthDigits turns only the full-width digits into ASCII digits and
 * leaves full-width blanks, minus signs and letters as typed. typedNumber trims the text, widens
 * its digits and parses a signed decimal, giving nullopt for anything else.
 */
#include "core/HalfWidthDigits.h"

#include <gtest/gtest.h>

TEST(HalfWidthDigits, FullWidthDigitsBecomeTheirDigitsAndNothingElseChanges) {
    EXPECT_EQ(halfWidthDigits(QStringLiteral("１２３４")), QStringLiteral("1234"));
    EXPECT_EQ(halfWidthDigits(QStringLiteral("０９")), QStringLiteral("09"));
    EXPECT_EQ(halfWidthDigits(QStringLiteral("12３a－")), QStringLiteral("123a－"));
    EXPECT_EQ(halfWidthDigits(QStringLiteral("　５　")), QStringLiteral("　5　"));
    EXPECT_EQ(halfWidthDigits(QString()), QString());
}

TEST(HalfWidthDigits, TypedNumbersAreDecimalIntegersWithinThirtyTwoBits) {
    EXPECT_EQ(typedNumber(QStringLiteral(" １２３４ ")), 1234);
    EXPECT_EQ(typedNumber(QStringLiteral("-5")), -5);
    EXPECT_EQ(typedNumber(QStringLiteral("０")), 0);
    // 99999999999 exceeds the largest 32-bit value, 2147483647, so overflow yields nullopt just as
    // malformed text does.
    for (const char* bad : {"", " ", "12a", "1.5", "0x10", "99999999999"})
        EXPECT_EQ(typedNumber(QString::fromLatin1(bad)), std::nullopt) << bad;
}
