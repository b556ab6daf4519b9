#include "imaging/JpegCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// to the decode, which gives up.
struct JumpingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JumpingErrors*>(info->err)->jump, 1);
}

void keepQuiet(j_common_ptr, int) {}

// The smallest n/8 (n = 1..8) whose scaled size is at least `atLeast`, as decodeJpeg picks.
unsigned int scaleEighths(unsigned int width, unsigned int height, QSize atLeast) {
    if (!atLeast.isValid())
        return 8;
    for (unsigned int n = 1; n < 8; ++n)
        if ((width * n + 7) / 8 >= unsigned(atLeast.width()) &&
            (height * n + 7) / 8 >= unsigned(atLeast.height()))
            return n;
    return 8;
}

} // namespace

QImage decodeJpegGreyTop(const QByteArray& jpeg, QSize atLeast, double part) {
    // The image lives on the heap: after a jump back only memory that libjpeg's calls may have
    // changed is read, never a local variable changed since setjmp.
    const auto band = std::make_unique<QImage>();
    jpeg_decompress_struct info{};
    JumpingErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.emit_message = keepQuiet;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_GRAYSCALE)) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    // Grey output from a YCbCr JPEG skips the inverse DCT of both chroma components.
    info.out_color_space = JCS_GRAYSCALE;
    info.scale_num = scaleEighths(info.image_width, info.image_height, atLeast);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const int rows = std::clamp(int(std::ceil(info.output_height * std::clamp(part, 0.0, 1.0))), 1,
                                int(info.output_height));
    *band = QImage(int(info.output_width), rows, QImage::Format_Grayscale8);
    if (band->isNull()) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    while (int(info.output_scanline) < rows) {
        JSAMPROW row = band->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    // The rows below are never decoded.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return *band;
}
