/*
 * Steps a target point pixel by pixel along a line: the constructor fixes the longer axis and the
 * step count, and next() moves that axis each time.
 */
#include "game/scripts/movers/pixel_walk.h"

namespace game {

PixelWalk::PixelWalk(double vxNew, double vyNew, double startX, double startY) : tx_(startX), ty_(startY) {
    const double a = std::fabs(vxNew), b = std::fabs(vyNew);
    ux_ = vxNew >= 0 ? 1 : -1;
    uy_ = vyNew >= 0 ? 1 : -1;
    horizontalMajor_ = a >= b;
    // Counts are whole numbers held as reals; a count below 1 walks nothing.
    major_ = static_cast<long>(horizontalMajor_ ? a : b);
    minor_ = static_cast<long>(horizontalMajor_ ? b : a);
    error_ = major_ / 2;
    left_ = major_;
}

bool PixelWalk::next() {
    if (left_ <= 0) return false;
    --left_;
    error_ += minor_;
    // For vxNew 3, vyNew 1 the error runs 1, 2, 0, 1, so y moves on the second step.
    if (error_ >= major_) {
        error_ -= major_;
        if (horizontalMajor_)
            ty_ += uy_;
        else
            tx_ += ux_;
    }
    if (horizontalMajor_)
        tx_ += ux_;
    else
        ty_ += uy_;
    return true;
}

}  // namespace game
