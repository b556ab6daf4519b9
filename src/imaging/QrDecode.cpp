#include "imaging/QrDecode.h"

#include <zbar.h>

#include <cstring>
#include <memory>

QStringList decodeQrCodes(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)>
        scanner(zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    // Only QR codes: the other symbologies cost time and could read text or rules as codes.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // The bytes as encoded: zbar would otherwise guess a character set and may take UTF-8
    // for Shift-JIS.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY,
                                        1);
    // zbar wants the rows packed, without the padding QImage may keep at their ends.
    const int width = grey.width();
    const int height = grey.height();
    QByteArray packed(qsizetype(width) * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y)
        std::memcpy(packed.data() + qsizetype(y) * width, grey.constScanLine(y), size_t(width));
    std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> frame(
        zbar::zbar_image_create(), &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(frame.get(), unsigned(width), unsigned(height));
    zbar::zbar_image_set_data(frame.get(), packed.constData(), unsigned(packed.size()), nullptr);
    QStringList texts;
    if (zbar::zbar_scan_image(scanner.get(), frame.get()) <= 0)
        return texts;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(frame.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol))
        texts << QString::fromUtf8(zbar::zbar_symbol_get_data(symbol),
                                   int(zbar::zbar_symbol_get_data_length(symbol)));
    return texts;
}
