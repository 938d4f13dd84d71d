// Test double of the editor's property defaults (`default_stats`) until the
// level model lands: the defaults of the level objects these tests create.
// Remove this file when the real script is in the game (the link then fails
// on the second definition).
#include "game/resources.h"
#include "game/scripts/flow/pending.h"

namespace game {

kit::Value default_stats_call(const kit::Args& args) {
    const int kind = args[0].int32();
    const int property = args[1].int32();
    struct Row {
        int kind;
        std::initializer_list<double> values;
    };
    const Row rows[] = {
        {obj::obj_blockHit, {10, 5, 15, 1, 1}},      {obj::obj_movingHit, {10, 5, 15, 1, 1}},
        {obj::obj_blockHitOmni, {10, 5, 15, 1, 1}},  {obj::obj_movingHitOmni, {10, 5, 15, 1, 1}},
        {obj::obj_spikes, {15, 5, 25, 1, 1}},        {obj::obj_blockDestroy, {0, 10}},
        {obj::obj_movingDestroy, {0, 10}},           {obj::obj_blockGlass, {1, 1}},
        {obj::obj_spring, {7}},                      {obj::obj_blockVanish, {0, 10, 60, 0, 180}},
        {obj::obj_movingVanish, {0, 10, 60, 0, 180}}, {obj::obj_decoConcrete, {0}},
        {obj::obj_decoBrick, {1}},                   {obj::obj_decoBrickL, {1}},
        {obj::obj_decoBrickR, {1}},                  {obj::obj_decoDoor, {1}},
    };
    for (const Row& r : rows) {
        if (r.kind != kind) continue;
        if (property == 99) return static_cast<double>(r.values.size());
        if (property >= 0 && property < static_cast<int>(r.values.size())) return r.values.begin()[property];
    }
    return 0.0;
}

}  // namespace game
