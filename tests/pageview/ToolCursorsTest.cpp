// The drawing tools' cursors come from the page view library's own resource: each tool shows
// its own picture, never the cross that stands in when the resource is missing.

#include "pageview/ToolCursors.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

QImage argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(ToolCursors, EachToolShowsItsOwnPictureFromTheLibrarysResource) {
    RegisterToolCursors();
    const int numbers[] = {crPen, crEraser, crLine, crCircle, crRect, crSpoit, crTitle};
    QList<QImage> seen;
    for (const int number : numbers) {
        const QString name = toolCursorName(number);
        SCOPED_TRACE(name.toStdString());
        const QCursor cursor = toolCursor(number);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
        const QImage source(QStringLiteral(TOVANE_CURSOR_DIR "/") + name + QStringLiteral(".xpm"));
        ASSERT_FALSE(source.isNull());
        EXPECT_EQ(argb(cursor.pixmap().toImage()), argb(source));
        EXPECT_FALSE(seen.contains(argb(cursor.pixmap().toImage())));
        seen << argb(cursor.pixmap().toImage());
    }
    EXPECT_EQ(toolCursor(crEraser).hotSpot(), QPoint(5, 5));
}
