#pragma once
// Finding a patient's cover sheet among scanned pages. The sheet carries a solid black bar,
// 1 cm high, across the top of its printable area: cheap to see on a small copy of the page,
// so only pages with the bar have their QR code read, from a larger grey copy.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QStringList>

// True when `page` (a whole A4 portrait page at any scale, even a thumbnail's) shows the bar:
// in most of eight strips across the page's middle, a run of dark rows 0.5 to 1.8 cm high
// within its top fifth. A page tilted by a few degrees still shows it.
bool hasCoverBar(const QImage& page);

// The size to read the code of a page of `pixels` at: at least 3 pixels per module for the
// longest code a sheet carries (a 4 cm code of 37 modules) and never smaller than a quarter
// of a 200 dpi scan of A4; never larger than the page.
QSize coverCodeReadSize(const QSize& pixels);

// The codes in the right half of the top two fifths of the page held in `bytes` (a JPEG is decoded
// straight to the read size; other formats are read whole and scaled), read in grey.
QStringList readCoverCodes(const QByteArray& bytes);
