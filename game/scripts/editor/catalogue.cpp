// The editor's catalogue: 18 categories of up to 11 placeable parts, each
// with its name, object, icon and stretch and rotate flags.
#include "game/resources.h"
#include "game/scripts/editor/editor.h"

namespace game {

namespace {

// Holds the catalogue as two constant tables, one of categories and one of parts, tied together by
// the category number. initialize_editor copies both into the editor object's own tables, indexed
// by category and part. The catalogue_ functions answer from the constant tables directly, so they
// work before initialize_editor has run and do not see later changes to the editor's copies. A
// change to the catalogue therefore belongs in the constant tables, where both routes pick it up.
struct Category {
    const char* name;
    // Typed by hand and not counted from kParts: adding or removing a part row means changing this
    // number as well, because it is what initialize_editor stores in objectParts.
    int parts;
    // Reaches the editor by two routes, the customsAllowed table and catalogue_customs_allowed.
    bool customs;
};

// An entry's position is its category number, which the rows of kParts name in their first column.
// Inserting a category in the middle shifts the later ones, so their part rows must be renumbered
// with it.
constexpr Category kCategories[kCatalogueTypes] = {
    {"Regular Blocks", 8, false},   {"Damaging Blocks", 3, true},   {"Moving Blocks", 7, true},
    {"Breakable Blocks", 2, true},  {"Vanishing Blocks", 1, true},  {"Doors", 1, false},
    {"Platforms", 1, false},        {"Concealing Blocks", 1, false}, {"Ledges", 2, false},
    {"Pushable Blocks", 1, false},  {"Springs", 1, true},           {"Triggers", 4, false},
    {"Items", 4, false},            {"Powerups", 11, false},        {"Enemies", 5, true},
    {"Spawners", 3, false},         {"Goals", 1, false},            {"Decorations", 5, false},
};

// One placeable part. `category` and `part` together are its cell in the editor's tables, so no
// two rows may share a pair: the tables would keep the later row, while catalogue_object would
// return the earlier one.
struct Part {
    int category, part;
    const char* name;
    // `object` identifies the part and `sprite` does not: spr_blockHit is the icon of both "Single
    // Directional" and "Moving Damaging Single".
    int object, sprite;
    bool xStretch, yStretch, rotates;
};

// Part numbers run from 0 without gaps in each category, matching the counts in kCategories. They
// must also stay below kCatalogueParts, or initialize_editor would write outside the cells it has
// reset; the highest is 10, in "Powerups". Each object stands in one row only, which lets
// catalogue_cell give a single answer.
constexpr Part kParts[] = {
    {0, 0, "Block", obj::obj_block, spr::spr_block, true, true, true},
    {0, 1, "45 Slope", obj::obj_slope45, spr::spr_blockSlope45, false, false, true},
    {0, 2, "22.5 Slope L", obj::obj_slope22L, spr::spr_blockSlope22L, false, false, true},
    {0, 3, "22.5 Slope R", obj::obj_slope22R, spr::spr_blockSlope22R, false, false, true},
    {0, 4, "Concave Slope L", obj::obj_slopeConcaveL, spr::spr_blockSlopeConcaveL, false, false, true},
    {0, 5, "Concave Slope R", obj::obj_slopeConcaveR, spr::spr_blockSlopeConcaveR, false, false, true},
    {0, 6, "Convex Slope L", obj::obj_slopeConvexL, spr::spr_blockSlopeConvexL, false, false, true},
    {0, 7, "Convex Slope R", obj::obj_slopeConvexR, spr::spr_blockSlopeConvexR, false, false, true},
    {1, 0, "Single Directional", obj::obj_blockHit, spr::spr_blockHit, true, true, true},
    {1, 1, "Omni Directional", obj::obj_blockHitOmni, spr::spr_blockHitOmni, true, true, true},
    {1, 2, "Spikes", obj::obj_spikes, spr::spr_spikes, false, false, true},
    {2, 0, "Moving Point", obj::obj_movingPoint, spr::spr_movingPoint, false, false, false},
    {2, 1, "Moving Block", obj::obj_movingBlock, spr::spr_block, true, true, true},
    {2, 2, "Moving Damaging Single", obj::obj_movingHit, spr::spr_blockHit, true, true, true},
    {2, 3, "Moving Damaging Omni", obj::obj_movingHitOmni, spr::spr_blockHitOmni, true, true, true},
    {2, 4, "Moving Breakable", obj::obj_movingDestroy, spr::spr_blockDestroy, true, true, true},
    {2, 5, "Moving Vanishing", obj::obj_movingVanish, spr::spr_blockVanish, true, true, true},
    {2, 6, "Moving Platform", obj::obj_movingPlatform, spr::spr_platform, true, false, false},
    {3, 0, "Breakable Block", obj::obj_blockDestroy, spr::spr_blockDestroy, true, true, true},
    {3, 1, "Glass", obj::obj_blockGlass, spr::spr_editorGlass, true, true, true},
    {4, 0, "Vanishing Block", obj::obj_blockVanish, spr::spr_blockVanish, true, true, true},
    {5, 0, "Door", obj::obj_door, spr::spr_editorDoor, false, false, false},
    {6, 0, "Platform", obj::obj_platform, spr::spr_platform, true, false, false},
    {7, 0, "Concealing Block", obj::obj_blockHide, spr::spr_editorHide, true, true, true},
    {8, 0, "Ledge L", obj::obj_ledgeL, spr::spr_ledgeL, false, false, false},
    {8, 1, "Ledge R", obj::obj_ledgeR, spr::spr_editorLedgeR, false, false, false},
    {9, 0, "Push Block", obj::obj_pushBlock, spr::spr_editorPush0, false, false, false},
    {10, 0, "Spring", obj::obj_spring, spr::spr_spring, false, false, false},
    {11, 0, "Button Trigger", obj::obj_triggerButton, spr::spr_editorActivator0, false, false, false},
    {11, 1, "Zone Trigger", obj::obj_triggerZone, spr::spr_triggerZone, true, true, true},
    {11, 2, "Chain Trigger", obj::obj_triggerChain, spr::spr_triggerChain, false, false, false},
    {11, 3, "Hub Trigger", obj::obj_triggerHub, spr::spr_triggerHub, false, false, false},
    {12, 0, "Pistol", obj::obj_itemPistol, spr::spr_editorPistol, false, false, false},
    {12, 1, "Shuriken", obj::obj_itemShuriken, spr::spr_editorShuriken, false, false, false},
    {12, 2, "Ball", obj::obj_itemBall, spr::spr_editorBall, false, false, false},
    {12, 3, "Head", obj::obj_itemHead, spr::spr_editorHead, false, false, false},
    {13, 0, "HP +5", obj::obj_hpUp0, spr::spr_editorHp0, false, false, false},
    {13, 1, "HP +25", obj::obj_hpUp1, spr::spr_editorHp1, false, false, false},
    {13, 2, "HP +100", obj::obj_hpUp2, spr::spr_editorHp2, false, false, false},
    {13, 3, "Ryu Sphere", obj::obj_ppUp0, spr::spr_editorPp0, false, false, false},
    {13, 4, "Healing Field", obj::obj_healingField, spr::spr_editorHealingField, true, true, true},
    {13, 5, "Energy Field", obj::obj_energyField, spr::spr_editorEnergyField, true, true, true},
    {13, 6, "Invulnerability", obj::obj_invincibility, spr::spr_editorInvincibility, false, false, false},
    {13, 7, "Unlimited PP", obj::obj_ppBoost, spr::spr_editorHp0, false, false, false},
    {13, 8, "Turbo", obj::obj_spdBoost, spr::spr_editorTurbo, false, false, false},
    {13, 9, "Rage", obj::obj_dmgBoost, spr::spr_editorRage, false, false, false},
    {13, 10, "Target", obj::obj_target, spr::spr_editorTarget, false, false, false},
    {14, 0, "Punch Guy", obj::obj_enePunch0, spr::spr_editorEnemy, false, false, true},
    {14, 1, "Combo Guy", obj::obj_enePunch1, spr::spr_editorEnemy, false, false, true},
    {14, 2, "Ki Blast Guy", obj::obj_eneBallShoot0, spr::spr_editorEnemy, false, false, true},
    {14, 3, "Pistol Guy", obj::obj_enePistol, spr::spr_editorPistol, false, false, true},
    {14, 4, "Shuriken Guy", obj::obj_eneShuriken, spr::spr_editorShuriken, false, false, true},
    {15, 0, "Player Spawn", obj::obj_spawn, spr::spr_editorSpawner, false, false, false},
    {15, 1, "Enemy Spawn", obj::obj_cpuSpawn, spr::spr_editorEnemySpawner, false, false, false},
    {15, 2, "Item/Powerup Spawn", obj::obj_spawnItem, spr::spr_editorSpawner, false, false, false},
    {16, 0, "Goal", obj::obj_goal, spr::spr_editorGoal, false, false, false},
    {17, 0, "Concrete Wall", obj::obj_decoConcrete, spr::spr_decoConcrete, true, true, false},
    {17, 1, "Brick", obj::obj_decoBrick, spr::spr_decoBrick, true, true, false},
    {17, 2, "Brick L", obj::obj_decoBrickL, spr::spr_decoBrickL, false, true, false},
    {17, 3, "Brick R", obj::obj_decoBrickR, spr::spr_decoBrickR, false, true, false},
    {17, 4, "Back Door", obj::obj_decoDoor, spr::spr_editorDecoDoor, false, false, false},
};

}  // namespace

// Finds the cell of an object by walking the rows: obj_spring gives category 10, part 0, and true.
// For an object outside the catalogue it returns false and leaves both outputs untouched, so the
// caller must test the result before using them.
bool catalogue_cell(int object, int* category, int* part) {
    for (const Part& p : kParts) {
        if (p.object != object) continue;
        // Either pointer may be null when the caller needs only the other number, or only wants to
        // know whether the object is in the catalogue.
        if (category != nullptr) *category = p.category;
        if (part != nullptr) *part = p.part;
        return true;
    }
    return false;
}

// The reverse of catalogue_cell: (2, 6) gives obj_movingPlatform. Numbers out of range need no
// check, as they simply match no row.
int catalogue_object(int category, int part) {
    for (const Part& p : kParts)
        if (p.category == category && p.part == part) return p.object;
    // The same value initialize_editor leaves in the blockObjects cells that have no part, so both
    // sources mark an empty cell alike. (4, 1) ends here, since "Vanishing Blocks" has part 0
    // only.
    return -4;
}

bool catalogue_customs_allowed(int category) {
    // The range tests must come before the lookup, since && stops at the first false and so keeps
    // a negative or too large category from indexing the array.
    return category >= 0 && category < kCatalogueTypes && kCategories[category].customs;
}

// Run as obj_editor: writes the whole catalogue into its tables. Every cell
// is first reset, highest index first, so each table gets its full size at
// once and a second run gives the same tables.
ZDL_SCRIPT(initialize_editor) {
    // Both sizes are stored first because the reset loops below read them back.
    self[totalTypes] = kCatalogueTypes;
    self[totalParts] = kCatalogueParts;
    // The reset has to be finished before any filling starts, or it would wipe entries already
    // written. It also clears what an earlier run or an edit left in cells the constant tables do
    // not fill.
    for (Value i = self[totalTypes] - 1; i > -1; i -= 1) {
        self[categoryNames][i] = "";
        self[objectParts][i] = 0;
        self[customsAllowed][i] = 0;
        for (Value j = self[totalParts] - 1; j > -1; j -= 1) {
            self[blockSprites](i, j) = 0;
            // Tells an empty cell from a filled one; the sprite beside it is reset to 0, which is
            // an ordinary index and says nothing by itself.
            self[blockObjects](i, j) = -4;
            self[blockNames](i, j) = "";
            self[xStretchable](i, j) = 0;
            self[yStretchable](i, j) = 0;
            // Unlike the stretch flags, this one starts set, so the last loop only has to clear
            // it. Cells without a part keep 1.
            self[rotatable](i, j) = 1;
        }
    }
    for (int c = 0; c < kCatalogueTypes; ++c) self[categoryNames][c] = kCategories[c].name;
    for (int c = 0; c < kCatalogueTypes; ++c) {
        // Goes through all part rows for each category and takes those that name it, so the rows
        // of kParts need not be sorted.
        for (const Part& p : kParts)
            if (p.category == c) self[blockNames](c, p.part) = p.name;
        // For "Doors" this is 1, while the table row is still kCatalogueParts wide: its cells from
        // part 1 on keep the empty name and object -4.
        self[objectParts][c] = kCategories[c].parts;
        if (kCategories[c].customs) self[customsAllowed][c] = 1;
    }
    for (const Part& p : kParts) self[blockSprites](p.category, p.part) = p.sprite;
    for (const Part& p : kParts) self[blockObjects](p.category, p.part) = p.object;
    for (const Part& p : kParts) {
        // Only set flags are written, as the reset has already put 0 everywhere: "Platform" gets
        // xStretchable 1 and keeps yStretchable 0.
        if (p.xStretch) self[xStretchable](p.category, p.part) = 1;
        if (p.yStretch) self[yStretchable](p.category, p.part) = 1;
    }
    // Clears the flag for parts that must not turn: "Door" goes to 0, while "Spikes" keeps the 1
    // from the reset.
    for (const Part& p : kParts)
        if (!p.rotates) self[rotatable](p.category, p.part) = 0;
    return 0;
}

}  // namespace game
