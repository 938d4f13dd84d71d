// Explosion puff clouds, the knock-out blast and the one-shot blasts.
#include <vector>

#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/items/items.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game::items {

namespace {
constexpr int kPuffs = 15;
constexpr int kLastPuffFrame = 12;
}  // namespace

void puff_cloud_create() {
    for (int i = 0; i < kPuffs; ++i) {
        self[e](i, 0) = bi::irandom_range(-20, 20);
        self[e](i, 1) = bi::irandom_range(-20, 20);
        // Frames advanced per draw. At 0.4 a puff reaches frame 12 after about 30 draws, at 0.15
        // after about 80, both well inside the 240 steps set below.
        self[e](i, 2) = bi::choose(0.4, 0.35, 0.3, 0.25, 0.2, 0.15);
        self[e](i, 3) = 0;
        self[e](i, 4) = bi::random(360);
    }
    self[alarm][0] = 240;
    scr_sound_random(snd::snd_explosion);
}

void puff_cloud_draw() {
    for (int i = 0; i < kPuffs; ++i) {
        // The stored frame keeps growing past the last one; only the drawn value is capped and
        // floored, so 1.05 shows frame 1.
        const Value frame = bi::floor(bi::min(self[e](i, 3).get(), kLastPuffFrame));
        bi::draw_sprite_ext(spr::spr_explosion, frame, self[x] + self[e](i, 0), self[y] + self[e](i, 1), 1, 1,
                            self[e](i, 4).get(), kWhite, 1);
        self[e](i, 3) += self[e](i, 2).get();
    }
}

void knock_out_blast() {
    combat::each_overlap(obj::obj_parentPlayer, [](const Value& found) {
        self[target] = found;
        auto t = of(found);
        t[state] = t[KO].get();
        scr_sound_random(snd::snd_punchHit1);
        // The effects' height: the explosion's own, held between the target's
        // head and its feet.
        const Value head = t[y] - 2 * t[mh];
        // With y growing downward the head is the smaller bound. For feet at 200 and `mh` of 30
        // the range is 140 to 200, so an explosion at 100 gives 140.
        Value h = self[y];
        if (h < head)
            h = head;
        else if (h > t[y])
            h = t[y];
        // irandom includes its upper bound, so this gives 15 to 30 particles.
        const Value n = bi::irandom(15) + 15;
        for (Value i = 0; i < n; i += 1) {
            const Value xs = bi::random_range(0.2, 1);
            const Value ys = bi::random_range(0.2, 1);
            const Value last = bi::irandom(20) + 10;
            const Value hs = bi::random_range(-4, 11);
            const Value vs = bi::random_range(-4, 11);
            effect_create(t[x].get(), h, spr::spr_bloodParticle, xs, ys, 1, last, 1, hs, vs);
        }
        scr_fxHit(t[x].get(), h, 1, 1, 0, bi::asset_get_index("spr_punchHit"));
        // Runs with the fighter as self, after its state has been set above.
        for ([[maybe_unused]] CInstance* f : with(found)) bi::event_user(0);
        // Added once per fighter caught, so three of them add 30.
        global[screenShake] += 10;
    });
}

void one_shot_create(const Value& sound) {
    self[image_speed] = 1;
    scr_sound_random(sound);
    self[alarm][0] = 240;
}

void one_shot_draw() {
    bi::draw_self();
    // Tested after drawing, so the last frame is still shown once. With 8 images the instance goes
    // when the index reaches 7.
    if (self[image_index] >= self[image_number] - 1) bi::instance_destroy();
}

}  // namespace game::items
