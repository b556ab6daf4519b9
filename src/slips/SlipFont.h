#pragma once
// The print font of a slip item, from the template's font keys.

#include "slips/SlipTemplate.h"

#include <QFont>
#include <QString>

// The installed family that stands in for a Windows face name: the IPA fonts share the
// metrics of the MS fonts the forms were laid out for. Other names stay as they are.
QString slipFontFamily(const QString& faceName);

// The character height in pixels at 96 pixels per inch: round(Size × 96 / 72). Size decides;
// Height counts only when Size gives no height. Kept between 1 and MaxSlipFontPixels, so a
// damaged template cannot ask for a font larger than any form.
int slipFontPixelSize(const TSlipItem& item);
inline constexpr int MaxSlipFontPixels = 4000;

// The Height the designer saves for a Size: -round(Size × 96 / 72), the character height
// in pixels, within the range of an int however large Size is.
int slipFontHeight(int size);

// The font of an item: face, pitch (0 default, 1 variable, 2 fixed; another value keeps the
// pitch of `base`), pixel size and exactly the styles the item names.
QFont slipFont(const TSlipItem& item, const QFont& base = QFont());
