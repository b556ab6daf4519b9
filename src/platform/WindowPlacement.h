#pragma once
// Where a window opens: within the free area of its screen (the screen less its panels and
// task bars), frame and title bar included, so that no part of it lies off the screen.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The client geometry of a window that would like `preferred` and needs at least `minimum`,
// framed by `frame`, on a screen whose free area is `available`: the preferred size cut to
// the area, never below the minimum, centred in the area and never above or left of it.
QRect placeWithin(const QRect& available, const QSize& preferred, const QSize& minimum,
                  const QMargins& frame);

// Places the top-level `window` on its screen by placeWithin, preferring its present size.
// Call it before the window is first shown, when the desktop has not framed it yet.
void placeOnItsScreen(QWidget& window);
