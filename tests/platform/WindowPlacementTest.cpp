// Where a window opens on screens of several sizes: within the free area, frame included,
// never below the size its layout needs.

#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, FitsTheFreeAreaFrameIncluded) {
    const QSize preferred(1100, 780);
    const QSize minimum(900, 560);
    const QMargins frame(4, 32, 4, 4);
    const struct {
        QRect available;
        QRect expected; // the client area
    } cases[] = {
        // A 1366×768 laptop with a 40-pixel task bar below: cut to the free height.
        {{0, 0, 1366, 728}, {133, 32, 1100, 692}},
        // A second full-HD screen to the right: the preferred size, centred on it.
        {{1920, 0, 1920, 1080}, {2330, 164, 1100, 780}},
        // A panel on top of a 1366×768 screen.
        {{0, 27, 1366, 741}, {133, 59, 1100, 705}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available.y() * 10000 + c.available.height());
        const QRect placed = placeWithin(c.available, preferred, minimum, frame);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame)));
    }
    // A screen smaller than the layout needs: the needed size from the area's corner.
    EXPECT_EQ(placeWithin({0, 0, 800, 500}, preferred, minimum, frame), QRect(4, 32, 900, 560));
}

} // namespace
