#pragma once
// Reading QR codes from a page image with zbar.

#include <QImage>
#include <QStringList>

// The texts of the QR codes zbar finds in `image` (any format; read as 8-bit grey), in the
// order found. Texts are taken as UTF-8.
QStringList decodeQrCodes(const QImage& image);
