// prepare_level: turns a loaded or placed level into a playable one.
#include "game/resources.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"

namespace game {

namespace {

// Whether `box` names a live instance held by the running instance: the
// block was prepared already.
bool holds_box(const Value& box) {
    // The order of the tests matters: the holder is read only once the value is known to be a
    // number naming a live instance. The holder test rejects an id that names another block's box.
    return box.is_number() && truthy(bi::instance_exists(box)) && of(box)[holder] == self[id];
}

// The damaging block's terrain hit box, and its solid part given up one
// pixel on each damaging side, so the box is met before the solid.
void prepare_damaging_block() {
    // Makes a second call harmless. Without it each call would add a box and shrink the solid part
    // by another pixel.
    if (holds_box(self[hitBox])) return;
    // A block that is not solid gets the blank mask and so stops colliding itself; its damage
    // comes from the box.
    if (!truthy(self[isSolid])) self[mask_index] = spr::spr_blank;
    const Value box = bi::instance_create(self[x], self[y], obj::obj_hitBoxTerrain);
    self[hitBox] = box;
    // With no box the block keeps its full size, since the shrinking below only makes sense with a
    // box to cover the strip given up.
    if (box == kit::noone) return;
    const kit::Ref b = of(box);
    b[holder] = self[id];
    b[active] = 1;
    b[damage] = self[damage];
    b[stunPower] = self[stunPower];
    b[launchPower] = self[launchPower];
    b[launchPowerBase] = self[launchPowerBase];
    b[launchAngle] = self[angle];
    // Copied before the block is shrunk, so the box keeps the full original size. Moving this
    // below the angle cases would make the box as small as the solid.
    b[image_xscale] = self[image_xscale];
    b[image_yscale] = self[image_yscale];
    const Value o = self[object_index];
    if (o == obj::obj_blockHit || o == obj::obj_movingHit || o == obj::obj_spikes) {
        const Value a = self[angle];
        if (a == 0) {
            // Facing right: with a scale of 16 the solid becomes 15 while the box stays 16, so the
            // box sticks out one pixel on the right. The left edge does not move, hence offset 0.
            self[image_xscale] -= 1;
            b[xpos] = 0;
            b[ypos] = 0;
        } else if (a == 90) {
            self[image_yscale] -= 1;
            // Facing up: the solid loses a pixel of height and moves down by one, so its bottom
            // edge stays put. The offset of -1 takes back that move for the box. Angle 180 does
            // the same along x.
            self[y] += 1;
            b[xpos] = 0;
            b[ypos] = -1;
        } else if (a == 180) {
            self[image_xscale] -= 1;
            self[x] += 1;
            b[xpos] = -1;
            b[ypos] = 0;
        } else if (a == 270) {
            // Facing down: the bottom edge moves up by itself when the height shrinks, so neither
            // a move nor an offset is needed.
            self[image_yscale] -= 1;
            b[xpos] = 0;
            b[ypos] = 0;
        }
    } else if (o == obj::obj_blockHitOmni || o == obj::obj_movingHitOmni) {
        b[omniLaunch] = 1;
        // Damages on all four sides: two pixels less in size and a move of one leave a one-pixel
        // margin all round. A 16 by 16 block at (100, 100) becomes 14 by 14 at (101, 101), with
        // the box offset back to (100, 100).
        self[image_xscale] -= 2;
        self[image_yscale] -= 2;
        self[x] += 1;
        self[y] += 1;
        b[xpos] = -1;
        b[ypos] = -1;
    }
}

}  // namespace

ZDL_SCRIPT(prepare_level) {
    // The loop also reaches child objects, which is why the helper tells them apart by
    // object_index.
    for (CInstance* i : with(obj::obj_blockHit)) {
        (void)i;
        prepare_damaging_block();
    }
    for (CInstance* i : with(obj::obj_blockDestroy)) {
        (void)i;
        // Skipping the whole body also keeps the hp of a block that was prepared before.
        if (holds_box(self[hurtBox])) continue;
        bi::event_user(0);
        // Must come before hp is filled from hpMax, so that such a block starts with 1 hp.
        if (truthy(self[breakOnImpact])) self[hpMax] = 1;
        self[hp] = self[hpMax];
    }
    for (CInstance* i : with(obj::obj_blockHide)) {
        (void)i;
        if (truthy(self[reveal])) self[image_alpha] = 0;
    }
    for (CInstance* i : with(obj::obj_blockVanish)) {
        (void)i;
        // A block that starts vanished gets no collision mask and has its alarm 0 set to the
        // respawn delay.
        if (truthy(self[vanished])) {
            self[alarm][0] = self[respawn];
            self[mask_index] = spr::spr_blank;
        }
    }
    for (CInstance* i : with(obj::obj_spawn)) {
        (void)i;
        if (truthy(self[invisible])) self[visible] = 0;
    }
    for (CInstance* i : with(obj::obj_cpuSpawn)) {
        (void)i;
        self[alarm][0] = self[spnSpeed];
    }
    for (CInstance* i : with(obj::obj_spawnItem)) {
        (void)i;
        // The two flags are independent: an item may spawn now and also start its timer, while
        // justOnce leaves the timer unset.
        if (truthy(self[initialSpawn])) bi::event_user(0);
        if (!truthy(self[justOnce])) self[alarm][0] = self[spawnDelay];
    }

    // Two containers: layers 0 and 1 go into the first, layer 2 into the second.
    // Without both, the decorations stay as they were placed.
    const Value back = bi::instance_create(0, 0, obj::obj_decoration);
    const Value front = bi::instance_create(0, 0, obj::obj_decoration);
    const bool folded = back != kit::noone && front != kit::noone;
    if (folded) {
        of(back)[layer] = 0;
        of(front)[layer] = 2;
    }
    Value container = -4;
    for (CInstance* i : with(obj::obj_decoration)) {
        (void)i;
        if (!folded) break;
        // The containers are obj_decoration themselves and so turn up in this loop; they must not
        // be folded into themselves and destroyed.
        if (self[object_index] == obj::obj_decoration) continue;
        const Value l = self[layer];
        if (l == 0 || l == 1)
            container = back;
        else if (l == 2)
            container = front;
        else
            continue;  // no such layer: left out rather than put where the last one went
        // The row count is taken before the first write, because that write adds the row. With
        // three rows present n is 3, and all six columns go into row 3.
        const Value n = bi::array_height_2d(of(container)[decorations]);
        of(container)[decorations](n, 0) = self[x];
        of(container)[decorations](n, 1) = self[y];
        of(container)[decorations](n, 2) = self[image_xscale];
        of(container)[decorations](n, 3) = self[image_yscale];
        of(container)[decorations](n, 4) = self[layer];
        of(container)[decorations](n, 5) = self[sprite];
        // Last, since the values above are read from this instance.
        bi::instance_destroy();
    }

    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        set_depth(0);
    }
    for (CInstance* i : with(obj::obj_parentTerrain)) {
        (void)i;
        self[visible] = 0;
    }
    for (CInstance* i : with(obj::obj_ledgeL)) {
        (void)i;
        self[visible] = 0;
    }
    for (CInstance* i : with(obj::obj_ledgeR)) {
        (void)i;
        self[visible] = 0;
    }
    reset_view_size();
    return 0;
}

}  // namespace game
