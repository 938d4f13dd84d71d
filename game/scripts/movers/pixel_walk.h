// The pixel walk of the movers: the whole-pixel displacement of a step taken
// one pixel at a time along the line from start to end, both axes interleaved.
#pragma once

#include <cmath>

#include "game/kit/kit.h"

namespace game {

class PixelWalk {
public:
    // From the whole pixels of this step (vxNew, vyNew) and the start point.
    PixelWalk(double vxNew, double vyNew, double startX, double startY);
    // Advances the target one iteration; false when the walk is over.
    bool next();
    double targetX() const { return tx_; }
    double targetY() const { return ty_; }

private:
    long major_ = 0, minor_ = 0, error_ = 0, left_ = 0;
    bool horizontalMajor_ = true;
    int ux_ = 1, uy_ = 1;
    double tx_ = 0, ty_ = 0;
};

}  // namespace game
