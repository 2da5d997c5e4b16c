#include "app/ScreenFit.h"

#include <algorithm>

QRect FitIntoScreen(const QRect &Client, const QMargins &Frame, const QRect &Available,
                    const QSize &Minimum) {
    const QRect room = Available.marginsRemoved(Frame);
    const QSize size = Client.size().boundedTo(room.size()).expandedTo(Minimum);
    // A window larger than the room keeps its top left corner, where its title bar is, in it.
    const int x = std::max(std::min(Client.x(), room.right() + 1 - size.width()), room.left());
    const int y = std::max(std::min(Client.y(), room.bottom() + 1 - size.height()), room.top());
    return {QPoint(x, y), size};
}
