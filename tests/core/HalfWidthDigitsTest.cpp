#include "core/HalfWidthDigits.h"

#include <gtest/gtest.h>

TEST(HalfWidthDigits, FullWidthDigitsBecomeTheirDigitsAndNothingElseChanges) {
    EXPECT_EQ(halfWidthDigits(QStringLiteral("１２３４")), QStringLiteral("1234"));
    EXPECT_EQ(halfWidthDigits(QStringLiteral("０９")), QStringLiteral("09"));
    EXPECT_EQ(halfWidthDigits(QStringLiteral("12３a－")), QStringLiteral("123a－"));
    EXPECT_EQ(halfWidthDigits(QStringLiteral("　５　")), QStringLiteral("　5　"));
    EXPECT_EQ(halfWidthDigits(QString()), QString());
}
