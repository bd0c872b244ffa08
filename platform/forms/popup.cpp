// Popup menus at a screen point with alignment flags and a rectangle to keep clear of.

#include "platform/forms/popup.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QSize>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/harness.h"
#include "platform/forms/internal.h"

namespace platform {

namespace detail {
// Works out where a popup menu goes from an anchor, alignment flags and a rectangle to keep clear
// of, then shows it through RunPopup. PlacePopup works only on rectangles whose right and bottom
// edges are exclusive, so it needs no display. PopupMenuAt fills the harness's popup record. It
// also hands RunPopup a callback that calls PlacePopup with the menu's size hint and the primary
// screen's geometry, using a fixed rectangle when there is no screen. The conversion left + width
// gives that geometry the same exclusive edges.
void RunPopup(Menu& menu, const Harness::PopupRecord* where, const std::function<QPoint(QSize)>& place);
}  // namespace detail

using detail::RT;

namespace {

// The edges are exclusive, so rectangles that only touch do not overlap.
bool Overlaps(const Region::Rect& a, const Region::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Region::Rect& r, const Region::Rect& screen) {
    return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}

Region::Rect At(int x, int y, int w, int h) { return Region::Rect{x, y, x + w, y + h}; }

}  // namespace

Region::Rect PlacePopup(Region::Point anchor, int flags, std::optional<Region::Rect> exclude, int width,
                        int height, Region::Rect screen) {
    // Negative sizes count as zero.
    const int w = std::max(width, 0), h = std::max(height, 0);
    const bool right = flags & kPopupRightAlign;
    int x = right ? anchor.x - w : anchor.x;
    int y = anchor.y;
    // The other side of the anchor where the menu does not fit.
    if (y + h > screen.bottom && anchor.y - h >= screen.top) y = anchor.y - h;
    if (!right && x + w > screen.right && anchor.x - w >= screen.left) x = anchor.x - w;
    if (right && x < screen.left && anchor.x + w <= screen.right) x = anchor.x;
    // The candidate sides are below, then above, with kPopupVertical; otherwise right, then left.
    if (exclude && Overlaps(At(x, y, w, h), *exclude)) {
        const Region::Rect& e = *exclude;
        std::vector<Region::Rect> sides;
        if (flags & kPopupVertical)
            sides = {At(x, e.bottom, w, h), At(x, e.top - h, w, h)};
        else
            sides = {At(e.right, y, w, h), At(e.left - w, y, w, h)};
        for (const Region::Rect& r : sides) {
            if (Inside(r, screen)) {
                x = r.left, y = r.top;
                break;
            }
        }
    }
    // When the menu is wider or taller than the screen, max wins and pins it to the left or top
    // edge.
    x = std::max(screen.left, std::min(x, screen.right - w));
    y = std::max(screen.top, std::min(y, screen.bottom - h));
    return At(x, y, w, h);
}

void PopupMenuAt(Form& owner, Menu& menu, Region::Point anchor, int flags, std::optional<Region::Rect> exclude) {
    Harness::PopupRecord where;
    where.owner = owner.Caption();
    where.anchor = anchor;
    where.flags = flags;
    where.exclude = exclude;
    detail::RunPopup(menu, &where, [&](QSize size) {
        const QScreen* screen = qGuiApp->primaryScreen();
        const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        const Region::Rect place = PlacePopup(anchor, flags, exclude, size.width(), size.height(),
                                              Region::Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        return QPoint(place.left, place.top);
    });
}

}  // namespace platform
