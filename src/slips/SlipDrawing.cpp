/*
 * Draws a slip's entries onto its form image and checks those entries before drawing. oneLineValue
 * turns a field's lines into the single value a one-line item uses. refusedSlipItems tests those
 * values against each item's format, and unusableSlipCharacters tests every field of the items in
 * use against code page 932. drawSlip then paints every item in use in ascending order, passing
 * one QFont from each item to the next through slipFont.
 */
#include "slips/SlipDrawing.h"

#include "core/Cp932.h"
#include "core/ItemFormat.h"
#include "slips/SlipFont.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// One text at (x, y), the top left of its first character cell.
void drawText(QPainter& painter, const QFontMetrics& metrics, int x, int y, const QString& text,
              bool transparent) {
    // An opaque text first gets a white box as wide as its advance and as high as the font.
    if (!transparent)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
    // QPainter places text by its baseline, so the ascent is added to the cell's top.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

} // namespace

QString oneLineValue(const QStringList& lines) {
    if (lines.isEmpty())
        return {};
    const QString& first = lines.first();
    qsizetype start = 0;
    // Only leading half-width spaces are skipped: "  ab" gives "ab". Full-width and trailing
    // spaces stay, and lines after the first are ignored.
    while (start < first.size() && first.at(start) == QLatin1Char(' '))
        ++start;
    return cutTextToBytes(first.mid(start), 255);
}

QList<int> refusedSlipItems(const TSlipTemplate& slip, const TSlipFieldLines& fields,
                            const TItemFormat& formats) {
    QList<int> refused;
    for (int n = 1; n <= SlipItemCount; ++n) {
        const TSlipItem& item = slip.Items[size_t(n - 1)];
        if (!item.Use || item.multiLine())
            continue;
        const QString value = oneLineValue(fields[size_t(n - 1)]);
        QString drawn;
        // The formatted text is thrown away here; only acceptance counts. An empty value is never
        // refused.
        if (!value.isEmpty() && !formats.FormatText(value, item.Format, drawn))
            refused << n;
    }
    return refused;
}

TUnusableCharacters unusableSlipCharacters(const TSlipTemplate& slip,
                                           const TSlipFieldLines& fields) {
    TUnusableCharacters unusable;
    for (int n = 1; n <= SlipItemCount; ++n) {
        if (!slip.Items[size_t(n - 1)].Use)
            continue;
        bool found = false;
        for (const QString& line : fields[size_t(n - 1)]) {
            // Most lines convert whole; only a line that gained a "?" is taken apart.
            if (toCp932(line).count('?') == line.count(QLatin1Char('?')))
                continue;
            // The line is split into code points, so a surrogate pair is tested as one character.
            // A real "?" in the text is never counted.
            for (const uint unit : line.toUcs4()) {
                const char32_t c = unit;
                const QString character = QString::fromUcs4(&c, 1);
                if (c != U'?' && toCp932(character) == "?") {
                    found = true;
                    if (!unusable.characters.contains(character))
                        unusable.characters += character;
                }
            }
        }
        if (found)
            unusable.items << n;
    }
    return unusable;
}

QImage drawSlip(QImage form, const TSlipTemplate& slip, const TSlipFieldLines& fields,
                const TItemFormat& formats) {
    // Moving the form in lets the conversion reuse its buffer when it is already RGB32 and not
    // shared.
    QImage page = std::move(form).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The drawing font goes from item to item: each item in use sets it, and a Pitch other
    // than 0, 1 or 2 keeps the pitch the item before left.
    QFont font;
    for (int n = 1; n <= SlipItemCount; ++n) {
        const TSlipItem& item = slip.Items[size_t(n - 1)];
        const QStringList& lines = fields[size_t(n - 1)];
        if (!item.Use)
            continue;
        font = slipFont(item, font);
        // The font is updated even for an empty field, so an empty item still passes its pitch on.
        if (lines.isEmpty())
            continue;
        // The metrics are taken on the page, so they match the resolution the text is drawn at.
        const QFontMetrics metrics(font, &page);
        painter.setFont(font);
        painter.setPen(slipColor(item.Color));
        if (item.multiLine()) {
            int y = item.Top;
            for (const QString& line : lines) {
                drawText(painter, metrics, item.Left, y, line, item.Trans);
                // For example, with a font 16 high, the lines start at Top, Top + 19 and Top + 38.
                y += metrics.height() + 3;
            }
            continue;
        }
        const QString value = oneLineValue(lines);
        QString drawn;
        // A value its format refuses is left out without any notice.
        if (!value.isEmpty() && formats.FormatText(value, item.Format, drawn))
            drawText(painter, metrics, item.Left, item.Top, drawn, item.Trans);
    }
    painter.end();
    return page;
}
