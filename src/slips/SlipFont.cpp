/*
 * Turns a template item's font keys into a QFont. The Windows face name is mapped to an installed
 * family, and the pitch sets or clears the fixed-pitch flag and style hint. The pixel size comes
 * from Size, else from Height, else 12. slipFontHeight is the opposite step, the negative pixel
 * height saved for a Size.
 */
#include "slips/SlipFont.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

QString slipFontFamily(const QString& faceName) {
    static const QHash<QString, QString> substitutes{
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho")},
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
    };
    return substitutes.value(faceName, faceName);
}

int slipFontPixelSize(const TSlipItem& item) {
    // Example: Size 9 gives 9 × 96 / 72 = 12 px. Size 0 with Height -16 gives 16 px, and both 0
    // give 12; a huge Size is cut to MaxSlipFontPixels.
    long long pixels = std::llround(double(item.Size) * 96.0 / 72.0);
    if (pixels <= 0)
        pixels = std::llabs(static_cast<long long>(item.Height));
    if (pixels <= 0)
        pixels = 12;
    return int(std::clamp<long long>(pixels, 1, MaxSlipFontPixels));
}

int slipFontHeight(int size) {
    // Size 9 gives -12, the default Height of an item; long long and the clamp keep a huge Size
    // from overflowing.
    const long long height = -std::llround(double(size) * 96.0 / 72.0);
    return int(std::clamp<long long>(height, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

QFont slipFont(const TSlipItem& item, const QFont& base) {
    QFont font(base);
    font.setFamilies({slipFontFamily(item.Name)});
    // Pitch 0 and 1 set the same flags; any other value leaves base's pitch and hint as they were.
    switch (item.Pitch) {
    case 0:
        font.setFixedPitch(false);
        font.setStyleHint(QFont::AnyStyle);
        break;
    case 1:
        // No hint: a fixed pitch's typewriter hint of the font before must not stay.
        font.setFixedPitch(false);
        font.setStyleHint(QFont::AnyStyle);
        break;
    case 2:
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
        break;
    default:
        break;
    }
    font.setPixelSize(slipFontPixelSize(item));
    font.setBold(item.Bold);
    font.setItalic(item.Italic);
    font.setUnderline(item.UnderLine);
    font.setStrikeOut(item.StrikeOut);
    return font;
}
