// Every object that play can create has its events: the objects a level file
// can hold (every level object under obj_parentGame, the editor's catalogue
// among them), the camera and match controller the loader adds, and what
// those objects make at run time (boxes, effects, debris, tokens,
// projectiles, items, explosions). Each is checked against the events its
// object description gives it, in its own event table.
#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_table.h"

namespace test_level_events {

namespace {

// An event as GetEvent looks it up, by type and subtype. The name is used only in failure
// messages, so a wrong one would mislead a reader but not change a result.
struct Ev {
    int type, subtype;
    const char* name;
};

// The subtype depends on the type: for an alarm it is the alarm's number, for a step it separates
// the plain (0), begin (1) and end (2) forms. Two constants that shared a pair would test the same
// event twice under different names.
constexpr Ev Create{EV_CREATE, 0, "Create"};
constexpr Ev Destroy{EV_DESTROY, 0, "Destroy"};
constexpr Ev Alarm0{EV_ALARM, 0, "Alarm 0"};
constexpr Ev Alarm1{EV_ALARM, 1, "Alarm 1"};
constexpr Ev Step{EV_STEP, 0, "Step"};
constexpr Ev BeginStep{EV_STEP, 1, "Begin Step"};
constexpr Ev EndStep{EV_STEP, 2, "End Step"};
constexpr Ev AnimationEnd{EV_OTHER, 7, "Animation End"};
constexpr Ev User0{EV_OTHER, 10, "User 0"};
constexpr Ev User1{EV_OTHER, 11, "User 1"};
constexpr Ev Draw{EV_DRAW, 0, "Draw"};
constexpr Ev DrawGui{EV_DRAW, 64, "Draw GUI"};
constexpr Ev DrawBegin{EV_DRAW, 72, "Draw Begin"};
constexpr Ev DrawEnd{EV_DRAW, 73, "Draw End"};
constexpr Ev PreDraw{EV_DRAW, 76, "Pre-Draw"};
// A collision event has the index of the other object as its subtype, so this one is found only
// for objects that handle touching obj_hmnPlayer itself.
constexpr Ev TouchHuman{EV_COLLISION, obj::obj_hmnPlayer, "Collision with obj_hmnPlayer"};

// One row of a table: an object and the events it must have. The check goes one way, so an event
// the object has but the row omits is not reported. An empty list still requires that the object
// exists and is not excluded.
struct Expected {
    int object;
    std::vector<Ev> events;
};

using E = std::vector<Ev>;
// Lists shared by objects that need the same events. Each row copies its list, so a change here
// reaches every row that names it; an object that comes to differ needs a list of its own.
const E kSlope{EndStep, Draw};
const E kMovingKind{Create, BeginStep};
const E kPickup{Create, User0};
const E kField{Create, User0, Draw};
const E kBoost{Step};
const E kCollectable{Create, Destroy, Step, TouchHuman};
const E kGun{Create, EndStep, User0};
const E kEffect{Create, Alarm0, Draw};

// The level objects: everything a level file can hold.
const std::vector<Expected>& LevelObjects() {
    // Built on the first call, which comes from a running test, so the shared lists above are
    // already initialised when the rows copy them. Later calls return the same table, and the
    // pointers the tests take to it stay valid.
    static const std::vector<Expected> table = {
        {obj::obj_parentGame, {Create}},
        {obj::obj_parentTerrain, {}},
        {obj::oParSolid, {}},
        {obj::obj_block, {Draw}},
        {obj::obj_slope45, kSlope},
        {obj::obj_slope22L, kSlope},
        {obj::obj_slope22R, kSlope},
        {obj::obj_slopeConcaveL, kSlope},
        {obj::obj_slopeConcaveR, kSlope},
        {obj::obj_slopeConvexL, kSlope},
        {obj::obj_slopeConvexR, kSlope},
        {obj::obj_blockHit, {Create, Destroy, Draw}},
        {obj::obj_blockHitOmni, {Draw}},
        {obj::obj_spikes, {Create, Draw}},
        {obj::obj_movingPoint, {Create, Draw}},
        {obj::obj_movingBlock, {Create, BeginStep, Draw}},
        {obj::obj_movingHit, kMovingKind},
        {obj::obj_movingHitOmni, kMovingKind},
        {obj::obj_movingDestroy, kMovingKind},
        {obj::obj_movingVanish, kMovingKind},
        {obj::obj_movingPlatform, kMovingKind},
        {obj::obj_blockDestroy, {Create, Destroy, BeginStep, User0, User1, Draw}},
        {obj::obj_blockGlass, {Create, Draw}},
        {obj::obj_spring, {Create, BeginStep, Draw}},
        {obj::obj_pushBlock, {Create, BeginStep, Draw}},
        {obj::obj_ledgeL, {Create, EndStep, Draw}},
        {obj::obj_ledgeR, {Create, EndStep, Draw}},
        {obj::obj_blockHide, {Create, BeginStep, Draw}},
        {obj::obj_blockVanish, {Create, Alarm0, Alarm1, BeginStep, Draw}},
        {obj::obj_door, {Create, BeginStep, Draw}},
        {obj::obj_parentJumpThru, {Draw}},
        {obj::obj_platform, {EndStep}},
        {obj::obj_collisionBox, {Create, Draw}},
        {obj::obj_parentTrigger, {Create}},
        {obj::obj_triggerButton, {Create, BeginStep, User0, Draw}},
        {obj::obj_triggerZone, {BeginStep, Draw}},
        {obj::obj_triggerChain, {Create, User0, Draw}},
        {obj::obj_triggerHub, {Create, User0, Draw}},
        {obj::obj_decoration, {Create, Draw}},
        {obj::obj_decoConcrete, {Create}},
        {obj::obj_decoBrick, {Create}},
        {obj::obj_decoBrickL, {Create}},
        {obj::obj_decoBrickR, {Create}},
        {obj::obj_decoDoor, {Create}},
        {obj::obj_goal, {Create, User0, Draw}},
        {obj::obj_parentEntity, {Create}},
        {obj::obj_parentCharacter, {}},
        {obj::obj_parentPlayer, {Create, Destroy, BeginStep, Step, EndStep, AnimationEnd, Draw}},
        {obj::obj_hmnPlayer, {Create, Destroy, BeginStep, Step, User0, PreDraw, DrawGui}},
        {obj::obj_parentProjectile, {Create, Destroy, Alarm0, EndStep}},
        {obj::obj_proKiBlast, {Create, EndStep, Draw}},
        {obj::obj_proBullet0, {Create, EndStep}},
        {obj::obj_item, {Create, Destroy, Alarm0, BeginStep, EndStep, User0, Draw}},
        {obj::obj_itemShuriken, {Create, EndStep, User0}},
        {obj::obj_itemBall, {}},
        {obj::obj_itemHead, {Create, Destroy, BeginStep, Draw}},
        {obj::obj_itemSword, {Create}},
        {obj::obj_itemShield, {Create, Destroy}},
        {obj::obj_itemShotgun, kGun},
        {obj::obj_itemRifle, kGun},
        {obj::obj_itemPistol, kGun},
        {obj::obj_parentPowerup, {Create, Draw}},
        {obj::obj_parentPickup, {}},
        {obj::obj_ryusphere, kPickup},
        {obj::obj_ppUp0, kPickup},
        {obj::obj_ppUp1, kPickup},
        {obj::obj_hpUp0, kPickup},
        {obj::obj_hpUp1, kPickup},
        {obj::obj_energyField, kField},
        {obj::obj_healingField, kField},
        {obj::obj_collectable0, {Create, Step}},
        {obj::backup_of_collectable0, kCollectable},
        {obj::obj_collectable1, kCollectable},
        {obj::obj_collectable2, kCollectable},
        {obj::obj_target, {Create, Destroy, Step, User0}},
        {obj::obj_hpUp2, kBoost},
        {obj::obj_invincibility, kBoost},
        {obj::obj_spdBoost, kBoost},
        {obj::obj_dmgBoost, kBoost},
        {obj::obj_ppBoost, kBoost},
        {obj::obj_spawn, {Create, Draw}},
        {obj::obj_spawnItem, {Create, Alarm0, User0, Draw}},
        {obj::obj_cpuSpawn, {Create, Alarm0, BeginStep, Draw}},
    };
    return table;
}

// What loading adds and what the level objects make while a level is played.
const std::vector<Expected>& RunTimeObjects() {
    // These objects are checked in the same way as the level objects, but the completeness test
    // below does not look for them. A new run-time object must therefore be added by hand, because
    // no test notices its absence.
    static const std::vector<Expected> table = {
        {obj::obj_camera, {Create, Destroy, Step, DrawBegin, Draw, DrawEnd}},
        {obj::obj_game, {Create, Alarm1, Step, BeginStep, EndStep, Draw, DrawGui}},
        {obj::obj_parentBox, {Create, EndStep}},
        {obj::obj_hitBox, {Create, BeginStep, EndStep, User0, Draw}},
        {obj::obj_hitBoxProjectile, {BeginStep, Draw}},
        {obj::obj_hitBoxItem, {User0, Draw}},
        {obj::obj_hitBoxTerrain, {Create, BeginStep, EndStep, Draw}},
        {obj::obj_hurtBox, {Create, Step, Draw}},
        {obj::obj_hurtBoxTerrain, {Draw}},
        {obj::obj_shieldBox, {Create, BeginStep, Step, EndStep, Draw}},
        {obj::obj_fxHit, {Draw}},
        {obj::obj_fxHitMarker, {Draw}},
        {obj::obj_fxSprite, {Alarm0, Draw}},
        {obj::obj_fxDustImpact, {Create, Step}},
        {obj::obj_fxParticle, {Create, Step, EndStep, Draw}},
        {obj::obj_fxTrail, {Create, Step, Draw}},
        {obj::obj_fxKiBall, {Create, EndStep, Draw}},
        {obj::obj_explosionMed, kEffect},
        {obj::obj_rageHit, kEffect},
        {obj::obj_explosion, kEffect},
        {obj::obj_explosion1, kEffect},
        {obj::obj_phyParticleController, {Create, Alarm0, User0, Draw}},
        {obj::obj_guiCollect0, {Create, Step, Draw}},
    };
    return table;
}

// Later work: the enemies and the screens a played level leaves for.
const std::set<std::string>& Excluded() {
    // Kept by name, not by index, so a misspelt entry would still compile and exclude nothing.
    // EveryLevelObjectIsListed looks up each name to catch that. An object must leave this set
    // when it gets a row in a table, since the first test rejects an object that is in both.
    static const std::set<std::string> names = {
        "obj_cpuPlayer",  "obj_enePunch0",  "obj_enePunch1",     "obj_eneBag",    "obj_eneSword",
        "obj_eneShield",  "obj_eneShuriken", "obj_eneBallShoot0", "obj_enePistol", "obj_eneShotgun",
        "obj_eneRifle",   "obj_eneBoss0",   "obj_stageSelect",   "obj_menu",      "obj_editor",
        "obj_cartAssembler",
    };
    return names;
}

// The std::string form is what the lookup in Excluded and the failure messages use.
std::string Name(int object) { return ObjectMap_Name(object); }
bool IsExcluded(int object) { return Excluded().count(Name(object)) != 0; }

// A linear search through both tables. The loop runs over pointers because an initializer list
// cannot hold references, and copying the tables for each lookup would be wasteful.
bool Listed(int object) {
    for (const auto* table : {&LevelObjects(), &RunTimeObjects()})
        for (const Expected& e : *table)
            if (e.object == object) return true;
    return false;
}

// Both tests ask the object map and name lookup about objects, so the game has to be booted first.
class LevelEvents : public ::testing::Test {
protected:
    // A fatal assertion in SetUp makes the framework skip the test body, so after a failed boot
    // only the boot error is reported and not one failure for each object.
    void SetUp() override { ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure(); }
};

// Each listed object has, in its own table, every event of its description.
TEST_F(LevelEvents, EveryObjectPlayCreatesHasItsEvents) {
    for (const auto* table : {&LevelObjects(), &RunTimeObjects()}) {
        for (const Expected& e : *table) {
            // The lookup can give null for an index without an object. The assertion that follows
            // is fatal because the pointer is dereferenced for the events; the other expectations
            // let the loop go on and gather every missing event in one run.
            const CObjectZD* o = ObjectMap_Find(e.object);
            ASSERT_NE(o, nullptr) << e.object;
            // Keeps the tables and the exclusion set disjoint, so that an object is either checked
            // or put off, never both.
            EXPECT_FALSE(IsExcluded(e.object)) << Name(e.object);
            for (const Ev& ev : e.events)
                EXPECT_NE(o->GetEvent(ev.type, ev.subtype), nullptr) << Name(e.object) << " lacks its " << ev.name;
        }
    }
}

// The list is whole: every object a level file can name (each level object
// under the root, the catalogue's parts among them) is in it or excluded.
TEST_F(LevelEvents, EveryLevelObjectIsListed) {
    std::vector<int> levelObjects;
    // Walks the indices upward from 0 and stops at the first one without an object, so it relies
    // on the indices having no gaps. The root is named separately, which puts it in the list
    // whatever HasAncestor says of an object and itself.
    for (int i = 0; ObjectMap_Find(i) != nullptr; ++i)
        if (i == obj::obj_parentGame || ObjectMap_Find(i)->HasAncestor(obj::obj_parentGame)) levelObjects.push_back(i);
    // Adds the editor's catalogue, where a negative result marks a cell without an object. Objects
    // already found by the walk may be added again; that only repeats a check and does no harm.
    for (int c = 0; c < game::kCatalogueTypes; ++c)
        for (int p = 0; p < game::kCatalogueParts; ++p)
            if (const int o = game::catalogue_object(c, p); o >= 0) levelObjects.push_back(o);
    // Without a lower bound, a walk that ended early would leave little to check and the test
    // would pass. The size includes excluded objects and any repeats from the catalogue.
    ASSERT_GT(levelObjects.size(), 80u);
    for (int o : levelObjects) {
        if (IsExcluded(o)) continue;
        EXPECT_TRUE(Listed(o)) << Name(o) << " can be placed in a level but is not checked";
    }
    // A name that no longer matches an object would stay in the set unnoticed, so every entry has
    // to resolve to an index of 0 or more.
    for (const std::string& name : Excluded())
        EXPECT_GE(Object_FindByName(name.c_str()), 0) << name << " names no object";
    // Shows that the exclusion really takes effect: at least one collected object must match it.
    // If none did, the set would have lost its link to the level objects.
    EXPECT_GT(std::count_if(levelObjects.begin(), levelObjects.end(), IsExcluded), 0) << "the enemies are level objects";
}

}  // namespace

}  // namespace test_level_events
