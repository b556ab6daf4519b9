/*
 * Tests the drawing of filled slips onto form images and the checks that come before it: refusal
 * of values their item formats reject, code page 932 coverage, one-line and multi-line fields, and
 * each item's font, style, colour, pitch and background. Each drawn box is compared pixel for
 * pixel with expectedText, the same text drawn alone in the item's slipFont at the top left of an
 * empty image. inkIn counts dark pixels to prove nothing is drawn outside the boxes. The fixture
 * gives every test a new template, empty field lines and the item formats. The last test checks
 * slipFont and slipFontPixelSize directly: substitute faces, the size that wins, and pitch.
 */
#include "slips/SlipDrawing.h"

#include "core/ItemFormat.h"
#include "slips/SlipFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Dark pixels (ink) inside a rectangle of the image.
int inkIn(const QImage& image, const QRect& rect) {
    int ink = 0;
    // The rectangle is clipped to the image, so boxes reaching past the edge count only their
    // visible part.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

QImage whiteForm(QSize size = QSize(600, 400)) {
    QImage form(size, QImage::Format_Grayscale8);
    form.fill(Qt::white);
    return form;
}

// The same text drawn alone in the item's font at the top left of an empty form: what the
// slip must show in the item's box.
QImage expectedText(const TSlipItem& item, const QString& text, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = slipFont(item);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The baseline is placed at the font's ascent so the text's top is at y 0, matching the item's
    // Left and Top in the slip.
    painter.drawText(QPoint(0, QFontMetrics(font, &image).ascent()), text);
    return image;
}

// Starts from the new template's first item so every unset key has its new-template value. The 24
// pt size gives 32 px.
TSlipItem oneLineItem(int left, int top, int format = 0) {
    TSlipItem item = newSlipTemplate().Items[0];
    item.Use = true;
    item.Left = left;
    item.Top = top;
    item.Format = format;
    item.Size = 24;
    return item;
}

class SlipDrawing : public ::testing::Test {
protected:
    TSlipTemplate slip = newSlipTemplate();
    TSlipFieldLines fields;
    TItemFormat formats;
};

TEST_F(SlipDrawing, OneLineValuesAreCheckedAndDrawnAsTheirFormatsSay) {
    // Items 1 and 2 take formats 13 and 14.
    slip.Items[0] = oneLineItem(100, 50, 13);
    slip.Items[1] = oneLineItem(100, 150, 14);
    fields[0] = QStringList{QStringLiteral("2")};
    fields[1] = QStringList{QStringLiteral("  0"), QStringLiteral("ignored")};
    // Refused items are given by their numbers from 1: item 1's "2" is refused and item 2's value
    // is accepted.
    EXPECT_EQ(refusedSlipItems(slip, fields, formats), QList<int>{1});
    fields[0] = QStringList{QStringLiteral("1")};
    EXPECT_EQ(refusedSlipItems(slip, fields, formats), QList<int>());
    // A one-line value is the first line with its leading spaces removed; the following lines are
    // ignored.
    EXPECT_EQ(oneLineValue(fields[1]), QStringLiteral("0"));

    // The grayscale form comes back as RGB32 so coloured text can be drawn on it.
    const QImage page = drawSlip(whiteForm(), slip, fields, formats);
    EXPECT_EQ(page.format(), QImage::Format_RGB32);
    const int px = slipFontPixelSize(slip.Items[0]);
    // 24 × 96 / 72 = 32.
    EXPECT_EQ(px, 32);
    // "家族" at 100, 50 and "男" at 100, 150, exactly as the font draws them; no ink elsewhere.
    const QRect family(100, 50, 2 * px + 4, px + 8);
    const QRect male(100, 150, px + 4, px + 8);
    EXPECT_EQ(page.copy(family),
              expectedText(slip.Items[0], QStringLiteral("家族"), family.size()));
    EXPECT_EQ(page.copy(male), expectedText(slip.Items[1], QStringLiteral("男"), male.size()));
    EXPECT_GT(inkIn(page, family), 50);
    EXPECT_EQ(inkIn(page, page.rect()), inkIn(page, family) + inkIn(page, male));
}

TEST_F(SlipDrawing, CharactersCodePage932CannotHoldAreFoundInFieldsInUse) {
    slip.Items[0] = oneLineItem(10, 10);
    slip.Items[1] = oneLineItem(10, 60);
    // 40 is above the one-line limit of 29, so every line of item 2 is checked, not only the
    // first.
    slip.Items[1].RanHeiht = 40;
    slip.Items[2] = oneLineItem(10, 110);
    fields[0] = QStringList{QStringLiteral("髙橋?")}; // all in code page 932, "?" included
    fields[1] = QStringList{QStringLiteral("a"), QStringLiteral("𠮷野😀𠮷")};
    fields[2] = QStringList{QStringLiteral("😀")};
    fields[3] = QStringList{QStringLiteral("𠮷")}; // item 4 is not in use
    const TUnusableCharacters unusable = unusableSlipCharacters(slip, fields);
    // Item 1's characters all map to code page 932, item 4 is out of use, and items 2 and 3 hold
    // unmappable ones.
    EXPECT_EQ(unusable.items, (QList<int>{2, 3}));
    // Each unmappable character is listed once, in the order it is first met: 𠮷 from item 2, then
    // 😀; item 3's 😀 adds nothing.
    EXPECT_EQ(unusable.characters, QStringLiteral("𠮷😀"));
}

TEST_F(SlipDrawing, MultiLineFieldsGoDownByTheLineHeightPlusThree) {
    TSlipItem item = oneLineItem(40, 30);
    // 60 makes the field multi-line, so every line is drawn, one under another.
    item.RanHeiht = 60;
    slip.Items[2] = item;
    fields[2] = QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    const QImage page = drawSlip(whiteForm(), slip, fields, formats);
    const QFontMetrics metrics(slipFont(item), &page);
    const int step = metrics.height() + 3;
    int total = 0;
    const char* lines[] = {"一", "二", "三"};
    for (int i = 0; i < 3; ++i) {
        // Line i starts at 30 + i × (height + 3). Each box is one step high.
        const QRect box(40, 30 + i * step, metrics.height() + 4, step);
        EXPECT_EQ(page.copy(box), expectedText(item, QString::fromUtf8(lines[i]), box.size()))
            << "line " << i;
        total += inkIn(page, box);
    }
    // All the ink lies in the three line boxes.
    EXPECT_EQ(inkIn(page, page.rect()), total);
}

TEST_F(SlipDrawing, EachItemHasExactlyItsOwnStyleAndColour) {
    TSlipItem bold = oneLineItem(20, 20);
    bold.Bold = true;
    slip.Items[0] = bold;
    slip.Items[1] = oneLineItem(20, 120);
    slip.Items[2] = oneLineItem(20, 220);
    slip.Items[2].Color = 255; // pure red
    for (int i = 0; i < 3; ++i)
        fields[size_t(i)] = QStringList{QStringLiteral("田中")};
    const QImage page = drawSlip(whiteForm(), slip, fields, formats);
    const QRect box(0, 0, 80, 45);
    // The plain item after the bold one prints in regular style.
    EXPECT_EQ(page.copy(box.translated(20, 120)),
              expectedText(slip.Items[1], QStringLiteral("田中"), box.size()));
    // The bold strokes leave more ink than the plain ones.
    EXPECT_GT(inkIn(page, box.translated(20, 20)), inkIn(page, box.translated(20, 120)));
    bool red = false;
    const QImage third = page.copy(box.translated(20, 220));
    for (int y = 0; y < third.height() && !red; ++y)
        for (int x = 0; x < third.width() && !red; ++x)
            red = third.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(SlipDrawing, OpaqueTextCoversTheFormBehindItWithWhite) {
    QImage form = whiteForm();
    {
        QPainter painter(&form);
        for (int y = 0; y < form.height(); y += 4)
            painter.fillRect(0, y, form.width(), 1, Qt::black); // ruled form
    }
    slip.Items[0] = oneLineItem(100, 100);
    // Item 1 is opaque. Item 2 keeps the new template's transparent background.
    slip.Items[0].Trans = false;
    slip.Items[1] = oneLineItem(100, 200);
    fields[0] = QStringList{QStringLiteral("ー")};
    fields[1] = QStringList{QStringLiteral("ー")};
    const QImage page = drawSlip(form, slip, fields, formats);
    const QFontMetrics metrics(slipFont(slip.Items[0]), &page);
    // The box is the glyph's advance wide and the font's line height tall, the area the opaque
    // background fills.
    const QRect covered(100, 100, metrics.horizontalAdvance(QStringLiteral("ー")),
                        metrics.height());
    // Behind the opaque text only the glyph is left of the rules; the transparent one keeps them.
    EXPECT_EQ(page.copy(covered),
              expectedText(slip.Items[0], QStringLiteral("ー"), covered.size()));
    // The same box below, over the transparent item, keeps the rules under its glyph and so holds
    // more ink.
    EXPECT_GT(inkIn(page, covered.translated(0, 100)), inkIn(page, covered));
    // Outside the box the rules are untouched.
    EXPECT_EQ(qGray(page.pixel(99, 100)), 0);
}

// A face that is not installed falls back by its pitch, so the pitch shows in the drawing.
TEST_F(SlipDrawing, APitchOutsideTheThreeKeepsThePitchOfTheItemBefore) {
    // Face "No Such Face" is not installed, so the fallback font is chosen by pitch, and a fixed
    // pitch gives visibly different glyph widths for "iiWW".
    TSlipItem fixed = oneLineItem(10, 10);
    fixed.Name = QStringLiteral("No Such Face");
    fixed.Pitch = 2;
    TSlipItem unknown = fixed;
    unknown.Top = 100;
    // 7 is not one of the three pitches, so the item keeps the pitch of the item drawn before it,
    // fixed.
    unknown.Pitch = 7;
    slip.Items[0] = fixed;
    slip.Items[1] = unknown;
    fields[0] = QStringList{QStringLiteral("iiWW")};
    fields[1] = QStringList{QStringLiteral("iiWW")};
    const QImage page = drawSlip(whiteForm(), slip, fields, formats);
    const QRect box(10, 100, 200, 45);
    TSlipItem asFixed = unknown;
    asFixed.Pitch = 2;
    TSlipItem asDefault = unknown;
    asDefault.Pitch = 0;
    EXPECT_EQ(page.copy(box), expectedText(asFixed, QStringLiteral("iiWW"), box.size()));
    EXPECT_NE(page.copy(box), expectedText(asDefault, QStringLiteral("iiWW"), box.size()))
        << "the fixed pitch must show in the drawing";
}

TEST(SlipFont, WindowsFacesPrintInTheirIpaSubstitutesAtTheSizeThatDecides) {
    const struct {
        const char* face;
        const char* family;
    } faces[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"},
                 {"ＭＳ ゴシック", "IPAGothic"},
                 {"ＭＳ 明朝", "IPAMincho"},
                 {"ＭＳ Ｐ明朝", "IPAPMincho"},
                 {"IPAGothic", "IPAGothic"}};
    for (const auto& f : faces) {
        SCOPED_TRACE(f.face);
        TSlipItem item;
        item.Name = QString::fromUtf8(f.face);
        // The installed font that is really used, not only the family asked for.
        EXPECT_EQ(QFontInfo(slipFont(item)).family(), QString::fromUtf8(f.family));
    }
    TSlipItem item;
    item.Height = -50;
    // A default item has Size 9, and 9 × 96 / 72 = 12 px; Size wins over the 50 of Height.
    EXPECT_EQ(slipFontPixelSize(item), 12); // Size 9 decides over Height
    item.Size = 0;
    // With Size 0 the pixel size comes from the magnitude of Height.
    EXPECT_EQ(slipFontPixelSize(item), 50);
    item.Size = 100000;
    // An absurd size is capped at MaxSlipFontPixels.
    EXPECT_EQ(slipFontPixelSize(item), MaxSlipFontPixels);
    item.Pitch = 2;
    EXPECT_TRUE(slipFont(item).fixedPitch());
    item.Pitch = 7; // another value keeps the pitch it had
    QFont fixed;
    fixed.setFixedPitch(true);
    // The second argument is the font to keep the pitch from.
    EXPECT_TRUE(slipFont(item, fixed).fixedPitch());
    item.Pitch = 1;
    EXPECT_FALSE(slipFont(item, fixed).fixedPitch());
}

} // namespace
