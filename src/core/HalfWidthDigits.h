#pragma once
// Number fields (patient number, volume number, search and range fields) read full-width
// digits as the digits they are: a Japanese input method often types "１２３４" for 1234.

#include <QString>

#include <optional>

// `text` with every full-width digit (U+FF10 to U+FF19) replaced by its ASCII digit; every
// other character stays as it is.
QString halfWidthDigits(const QString& text);

// The number typed into a number field: a decimal integer within 32 bits, full-width digits
// read as their digits, blanks around it allowed; nothing for anything else (an empty text
// included).
std::optional<int> typedNumber(const QString& text);
