// The debris controller: the fragments of one broken block, kept as rows of
// `part` (x, y, horizontal and vertical speed, angle, frame, scale, alive)
// and moved, bounced and drawn by the controller itself.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Most rows one burst lays out.
constexpr double kMostFragments = 31999;

constexpr int kPosX = 0, kPosY = 1, kHSpeed = 2, kVSpeed = 3, kAngle = 4, kFrame = 5, kScale = 6, kAlive = 7;

bool CollidesAt(const Value& x, const Value& y, int object) {
    return bi::collision_point(x, y, object, false, false) != -4;
}

}  // namespace

Value debris_count(const Value& w, const Value& h) { return bi::round(w * h / 48); }

void debris_create() {
    self[particles] = 0;
    self[width] = 0;
    self[height] = 0;
    self[sprite] = spr::spr_partGlass;
    self[dir] = 0;
    self[spd] = kDebrisSpeed;
    self[alarm][0] = 900;
}

// Lays the fragments out on a grid of cells over the block, each at a random
// point of its own cell, with half to one and a half times the blow's speed.
void debris_burst() {
    self[vx] = bi::lengthdir_x(self[spd], self[dir]);
    self[vy] = bi::lengthdir_y(self[spd], self[dir]);
    self[particles] = bi::min(self[particles], kMostFragments);
    const Value w = self[width], h = self[height];
    // Nothing to lay out: no rows, and the first Draw ends the controller.
    if (!(self[particles] >= 1) || !(w > 0) || !(h > 0)) {
        self[particles] = 0;
        return;
    }
    const Value r = bi::sqrt(self[particles] / (w * h));
    const Value cx = r * w, cy = r * h;
    const Value nx = bi::max(bi::floor(cx), 1);
    // A thin strip gets more rows than asked; never more than the rows a
    // burst may hold.
    const Value ny = bi::min(bi::max(bi::floor(cy), 1), bi::max(bi::floor(kMostFragments / nx), 1));
    const Value s = Value(1) / r;
    const Value ex = (cx - nx) * s / nx, ey = (cy - ny) * s / ny;
    const Value cw = s + ex, ch = s + ey;
    for (Value i = 0; i < nx; i += 1) {
        for (Value j = 0; j < ny; j += 1) {
            const Value k = i * ny + j;
            self[part](k, kPosX) = self[x] + cw * i + bi::random(cw);
            self[part](k, kPosY) = self[y] + ch * j + bi::random(ch);
            self[part](k, kHSpeed) = bi::random_range(self[vx] * 0.5, self[vx] * 1.5);
            self[part](k, kVSpeed) = bi::random_range(self[vy] * 0.5, self[vy] * 1.5);
            self[part](k, kAngle) = bi::random(360);
            self[part](k, kFrame) = bi::irandom(7);
            self[part](k, kScale) = Value(0.1) + bi::random(0.6);
            self[part](k, kAlive) = 1;
        }
    }
    self[particles] = nx * ny;
}

// One step of every live fragment: drag, gravity toward 8 pixels per step,
// spin, bounces on floors and walls, drawing, and the end of the ones that
// settle or fall out of the room.
void debris_draw() {
    Value n = 0;
    const bool rubble = self[sprite] == spr::spr_partRubble;
    if (rubble) pal_swap_set(global[terrainPal], 1, true);
    const Value count = self[particles];
    for (Value i = 0; i < count; i += 1) {
        const auto p = [&](int c) { return self[part](i, c); };
        if (p(kAlive) == 0) continue;
        n += 1;
        p(kHSpeed) = bi::lerp(p(kHSpeed), 0, 0.02);
        p(kPosX) += p(kHSpeed);
        p(kVSpeed) = bi::lerp(p(kVSpeed), 8, 0.01);
        p(kPosY) += p(kVSpeed);
        p(kAngle) += bi::random(20);
        const Value px = p(kPosX), py = p(kPosY);
        if (CollidesAt(px, py + 1, obj::obj_parentJumpThru) || CollidesAt(px, py + 1, obj::obj_block)) {
            p(kVSpeed) *= bi::random(0.4) - 0.5;
            p(kPosY) -= 1;
            if (bi::abs(p(kVSpeed)) < 0.7) p(kAlive) = 0;
        } else if (CollidesAt(px - 1, py, obj::obj_block) || CollidesAt(px + 1, py, obj::obj_block)) {
            p(kHSpeed) *= bi::random(0.4) - 0.5;
            p(kPosX) += p(kHSpeed) * 2;
        }
        bi::draw_sprite_ext(self[sprite], p(kFrame), p(kPosX), p(kPosY), p(kScale), p(kScale), p(kAngle), 16777215, 1);
        if (p(kPosY) > self[room_height]) p(kAlive) = 0;
    }
    pal_swap_reset();
    if (n < 1) bi::instance_destroy();
}

}  // namespace game
