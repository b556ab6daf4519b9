/*
 * Checks the JPEG functions. encodeJpeg writes colour at a quality clamped to 100, and decodeJpeg
 * gives RGB32 or Grayscale8, optionally shrunk by DCT scaling to the smallest eighth not below a
 * target size. decodeJpegGreyTop decodes only the top share of the grey plane, matching
 * decodeJpegPlanes at the same scale. jpegSize and looksLikeJpeg read headers. Malformed input
 * gives null images and invalid sizes, while a truncated stream still decodes at full size.
 */
#include "imaging/JpegCodec.h"

#include <QBuffer>
#include <QColor>
#include <QPainter>
#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdlib>

namespace {

// A page-like picture: paper, a few strokes and a colour patch, so that the codec has edges
// and flat areas to get right.
QImage samplePage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 248, 240));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    for (int y = 20; y < size.height(); y += 40)
        painter.drawLine(10, y, size.width() - 10, y + 5);
    painter.fillRect(size.width() / 4, size.height() / 4, size.width() / 3, size.height() / 5,
                     QColor(200, 30, 40));
    return image;
}

// Largest difference in any channel over all pixels; callers crop both images alike, so their
// sizes match.
int maxDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Encodes with Qt's own writer, which keeps a grey image single-component where encodeJpeg would
// write colour.
QByteArray qtJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

TEST(JpegCodec, EncodesAndDecodesAtFullSize) {
    const QImage page = samplePage(QSize(320, 240));
    const QByteArray jpeg = encodeJpeg(page, 95);
    ASSERT_TRUE(looksLikeJpeg(jpeg));
    EXPECT_EQ(jpegSize(jpeg), QSize(320, 240));
    const QImage back = decodeJpeg(jpeg);
    ASSERT_EQ(back.format(), QImage::Format_RGB32);
    ASSERT_EQ(back.size(), page.size());
    // Colour order matters: a swapped red and blue would leave the red patch blue.
    EXPECT_EQ(qRed(back.pixel(120, 70)) > 150 && qBlue(back.pixel(120, 70)) < 100, true);
    // At 320x240 the red patch spans 80 to 185 by 60 to 107, so this window is flat red at least
    // five pixels from any edge and measures error away from edges.
    EXPECT_LT(maxDifference(page.copy(100, 65, 60, 30), back.copy(100, 65, 60, 30)), 12);
}

TEST(JpegCodec, LowerQualityGivesSmallerFiles) {
    const QImage page = samplePage(QSize(400, 300));
    EXPECT_LT(encodeJpeg(page, 50).size(), encodeJpeg(page, 100).size());
    // Any quality above 100 encodes exactly as 100 does, and a null image gives empty bytes.
    EXPECT_EQ(encodeJpeg(page, 150), encodeJpeg(page, 100)); // quality is clamped
    EXPECT_TRUE(encodeJpeg(QImage(), 80).isEmpty());
}

// source is the encoded size, atLeast the target with an empty size meaning none, and decoded the
// size expected back.
struct ScaleCase {
    QSize source;
    QSize atLeast;
    QSize decoded;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.source.width() << 'x' << c.source.height() << " at least " << c.atLeast.width()
        << 'x' << c.atLeast.height();
}

class JpegDctScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(JpegDctScaling, DecodesAtTheSmallestFactorNotBelowTheTarget) {
    const ScaleCase& c = GetParam();
    const QByteArray jpeg = encodeJpeg(samplePage(c.source), 80);
    EXPECT_EQ(decodeJpeg(jpeg, c.atLeast).size(), c.decoded);
}

// Worked case: 800x600 at 1/8 is 100x75, and a width of 101 rules that out, so 2/8 gives 200x150.
// The scan at 2/8 would be 620x877, below 633x896, so 3/8 gives 930x1316 with the half row rounded
// up.
INSTANTIATE_TEST_SUITE_P(
    Factors, JpegDctScaling,
    ::testing::Values(ScaleCase{{800, 600}, {}, {800, 600}},              // no target: full size
                      ScaleCase{{800, 600}, {100, 75}, {100, 75}},        // 1/8 exactly
                      ScaleCase{{800, 600}, {101, 75}, {200, 150}},       // 1/8 too narrow: 2/8
                      ScaleCase{{800, 600}, {100, 450}, {600, 450}},      // height decides: 6/8
                      ScaleCase{{800, 600}, {900, 700}, {800, 600}},      // never enlarged
                      ScaleCase{{2480, 3508}, {633, 896}, {930, 1316}}),
    [](const auto& p) {
        const ScaleCase& c = p.param;
        return testName(std::to_string(c.source.width()) + "x" + std::to_string(c.source.height()) +
                        " at least " + std::to_string(c.atLeast.width()) + "x" +
                        std::to_string(c.atLeast.height()));
    }); // a scan: 3/8

TEST(JpegCodec, GreyJpegsDecodeGreyAndEncodeInColour) {
    QImage grey(64, 48, QImage::Format_Grayscale8);
    grey.fill(128);
    // Qt writes the grey image with one component; decodeJpeg keeps it Grayscale8, and the
    // tolerance of 2 allows for rounding in the codec.
    const QImage decoded = decodeJpeg(qtJpeg(grey));
    ASSERT_EQ(decoded.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(decoded.pixel(10, 10)), 128, 2);
    // Chart pages are declared DeviceRGB, so even a grey page is written with three components.
    EXPECT_EQ(decodeJpeg(encodeJpeg(decoded, 80)).format(), QImage::Format_RGB32);
}

TEST(JpegCodec, CmykJpegsAreDecodedToRgb) {
    // A CMYK JPEG as some scanners and editors write it: plain cyan, with the inverted ink
    // values that Adobe applications store (0 is full ink).
    const int w = 32, h = 16;
    // Every byte starts at 255, meaning no ink in the inverted form; only the first channel of
    // each pixel, cyan, is set to 0, meaning full ink.
    std::vector<unsigned char> cmyk(w * h * 4, 255);
    for (int i = 0; i < w * h; ++i)
        cmyk[i * 4] = 0;
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 lets TurboJPEG take each row as w times four bytes; 4:4:4 sampling at quality 95
    // keeps the flat colour close.
    ASSERT_EQ(tjCompress2(tj, cmyk.data(), w, 0, h, TJPF_CMYK, &out, &size, TJSAMP_444, 95, 0), 0);
    const QByteArray jpeg(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    tjFree(out);
    tjDestroy(tj);
    const QImage image = decodeJpeg(jpeg);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(w, h));
    // Cyan has little red and much blue; reading the inverted ink as ordinary ink would give red
    // instead, so red below blue shows that the inversion is handled.
    EXPECT_LT(qRed(image.pixel(5, 5)), qBlue(image.pixel(5, 5)));
}

TEST(JpegCodec, RefusesWhatIsNotAJpeg) {
    const QByteArray jpeg = encodeJpeg(samplePage(QSize(200, 160)), 80);
    // An empty array, a PNG signature, a JPEG start marker followed by junk, and only the first
    // two bytes of a real JPEG.
    const QByteArray notJpeg[] = {QByteArray(), QByteArray("\x89PNG\r\n\x1a\n"),
                                  QByteArray("\xFF\xD8\xFF\xE0garbage garbage garbage"),
                                  jpeg.left(2)};
    for (const QByteArray& bytes : notJpeg) {
        EXPECT_FALSE(jpegSize(bytes).isValid());
        EXPECT_TRUE(decodeJpeg(bytes).isNull());
    }
    // A scan cut short in transfer still shows what arrived, as image viewers do.
    EXPECT_EQ(decodeJpeg(jpeg.left(jpeg.size() / 2)).size(), QSize(200, 160));
}

TEST(JpegCodec, TheGreyTopOfAJpegIsTheTopOfItsGreyPlane) {
    const QByteArray jpeg = encodeJpeg(samplePage(QSize(400, 560)), 75);
    // QSize() means full size; 100x140 is exactly 2/8 of 400x560, and a width of 201 rules out 4/8
    // (200), so 5/8 gives 250x350 and a top of 140 rows.
    for (const QSize atLeast : {QSize(), QSize(100, 140), QSize(201, 10)}) {
        const QImage whole = decodeJpegPlanes(jpeg, atLeast).y;
        const QImage top = decodeJpegGreyTop(jpeg, atLeast, 0.4);
        ASSERT_EQ(top.format(), QImage::Format_Grayscale8);
        // The top is the whole width and ceil(0.4 × height) rows, and must equal those rows of the
        // full grey plane bit for bit.
        ASSERT_EQ(top.size(), QSize(whole.width(), int(std::ceil(whole.height() * 0.4))))
            << atLeast.width();
        EXPECT_EQ(top, whole.copy(0, 0, top.width(), top.height())) << atLeast.width();
    }
    // Malformed or cut-off input gives a null image here too.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\xFF\xD8\xFF\xE0garbage garbage garbage"), jpeg.left(2)})
        EXPECT_TRUE(decodeJpegGreyTop(bytes, QSize(), 0.4).isNull());
}
