#pragma once
// Number fields (patient number, volume number, search and range fields) read full-width
// digits as the digits they are: a Japanese input method often types "１２３４" for 1234.

#include <QString>

// `text` with every full-width digit (U+FF10 to U+FF19) replaced by its ASCII digit; every
// other character stays as it is.
QString halfWidthDigits(const QString& text);
