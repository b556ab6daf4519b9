#include "platform/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// What a desktop's decoration takes around a window: the title bar and a thin border. Until
// the window is mapped the desktop has not said how much it really takes.
constexpr QMargins typicalFrame(4, 32, 4, 4);

} // namespace

QRect placeWithin(const QRect& available, const QSize& preferred, const QSize& minimum,
                  const QMargins& frame) {
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    const QSize size(std::max(std::min(preferred.width(), roomWidth), minimum.width()),
                     std::max(std::min(preferred.height(), roomHeight), minimum.height()));
    const int left = available.left() + std::max(0, (roomWidth - size.width()) / 2);
    const int top = available.top() + std::max(0, (roomHeight - size.height()) / 2);
    return QRect(QPoint(left + frame.left(), top + frame.top()), size);
}

void placeOnItsScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    QMargins frame;
    if (const QWindow* handle = window.windowHandle())
        frame = handle->frameMargins();
    if (frame.isNull())
        frame = typicalFrame;
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    window.setGeometry(placeWithin(screen->availableGeometry(), window.size(), minimum, frame));
}
