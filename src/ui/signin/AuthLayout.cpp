#include "ui/signin/AuthLayout.h"

#include <algorithm>

namespace velto::ui::signin {

AuthLayout AuthLayout::forSize(double width, double height) {
    AuthLayout l;
    l.wide = width >= wideFrom;
    l.padding = l.wide ? 24 : 16;
    l.spacing = l.wide ? 42 : 0;
    l.rowMaxWidth = l.wide ? 1090 : 500;
    l.cardWidth = std::max(0.0, std::min(l.wide ? 0.48 * width : width - 32, maxCardWidth));
    l.cardHeight = std::clamp(height - 2 * l.padding, 0.0, maxCardHeight);
    l.innerPadding = l.wide ? 28 : 24;
    l.showsArtwork = l.wide;
    return l;
}

void AuthLayoutModel::setAvailableWidth(double w) {
    if (w == width_) return;
    width_ = w;
    recompute();
}

void AuthLayoutModel::setAvailableHeight(double h) {
    if (h == height_) return;
    height_ = h;
    recompute();
}

void AuthLayoutModel::recompute() {
    const AuthLayout next = AuthLayout::forSize(width_, height_);
    if (next == layout_) return;
    layout_ = next;
    emit changed();
}

}  // namespace velto::ui::signin
