// A tumbling fighter bouncing off terrain: flat surfaces reverse and halve
// the velocity across the contact, sloped ones reflect it.
#include "game/scripts/movers/movers.h"

namespace game {

namespace {

enum Surface { kFlat = 0, kSloped = 1, kNoChange = 2 };

// Halves the pair and reverses the component across the contact.
void bounce_flat(bool floorOrCeiling) {
    self[vx] *= 0.5;
    self[vy] *= 0.5;
    self[cx] *= 0.5;
    self[cy] *= 0.5;
    if (floorOrCeiling) {
        self[vy] = -self[vy];
        self[cy] = -self[cy];
    } else {
        self[vx] = -self[vx];
        self[cx] = -self[cx];
    }
}

// Reflects (a, b) across the line rising one for every two across.
void reflect(kit::OwnVar a, kit::OwnVar b) {
    const Value h = self[a], v = self[b];
    self[a] = (3 * h - 4 * v) / 5;
    self[b] = (-4 * h - 3 * v) / 5;
}

}  // namespace

// axis: true for a floor or ceiling, false for a wall; hitA, hitB: the
// caller's corner probes; obstacle: the instance or object probed.
ZDL_SCRIPT(player_bounce) {
    const bool floorOrCeiling = truthy(args[0]);
    const bool hitA = truthy(args[1]), hitB = truthy(args[2]);
    const Value obstacle = args[3];
    Surface kind = kFlat;
    if (hitA != hitB) {
        Value dx, dy;
        if (floorOrCeiling) {
            dx = Value(hitB ? 1 : 0) - Value(hitA ? 1 : 0);
            dy = bi::sign(self[vyNew]);
        } else {
            dx = bi::sign(self[vxNew]);
            dy = Value(hitB ? 1 : 0) - Value(hitA ? 1 : 0);
        }
        Value px = self[x] + self[mw] * dx;
        Value py = self[y] - self[mh] + self[mh] * dy;
        if (floorOrCeiling)
            py += dy;
        else
            px += dx;
        Value p = floorOrCeiling ? -1 : 0, q = floorOrCeiling ? 0 : -1;
        Value r = floorOrCeiling ? 1 : -1, s = floorOrCeiling ? -1 : 1;
        if (dx < 0) {
            p = -p;
            r = -r;
        }
        if (dy < 0) {
            q = -q;
            s = -s;
        }
        const bool p1 = truthy(bi::position_meeting(px + p, py + q, obstacle));
        const bool p2 = truthy(bi::position_meeting(px + r, py + s, obstacle));
        kind = p1 == p2 ? kSloped : p1 ? kFlat : kNoChange;
    }
    if (kind == kFlat) {
        bounce_flat(floorOrCeiling);
    } else if (kind == kSloped) {
        reflect(vx, vy);
        reflect(cx, cy);
        self[vx] *= 0.5;
        self[cx] *= 0.5;
        self[vy] *= 0.5;
        self[cy] *= 0.5;
        const Value moving = floorOrCeiling ? Value(self[vyNew]) : Value(self[vxNew]);
        if ((hitA && moving > 0) || (hitB && moving < 0)) {
            self[vx] = -self[vx];
            self[cx] = -self[cx];
        }
    }
    return 0;
}

}  // namespace game
