// Facts of the game's data archive that code and data rely on, written down
// once from the game's description of its resources: the check of the built
// archive compares against these, never against the manifests in content/.
#pragma once

#include <cstdint>

namespace gamedata {

// Every object type, indices 0 to 148 without gaps. Sprite and mask are names
// (nullptr: none); the record's depth, visible and persistent flags.
struct ObjectFact {
    // Subscript into the list that the archive reader returns for objects, so it has to stay below
    // that list's size. The test compares the two sizes first, then reads objects[index] for each
    // row. Rows stand in index order with no number left out: obj_movingPlatform is the row at
    // position 17 and is checked against slot 17.
    int index;
    // Compared exactly, upper and lower case included. The same names come back as the expected
    // parents of other rows, so a renamed object needs its new name in each row that has it as
    // parent too.
    const char* name;
    // The archive stores a parent as an object index, and the test turns that index back into a
    // name before comparing. For obj_slope45 the record has to hold 0, because slot 0 is
    // obj_block. nullptr asks for a negative index. A parent may stand later in the table than its
    // child: obj_block at 0 has oParSolid at 47.
    const char* parent;
    // Given by name because the sprite's index is not one of the facts: the record's index is
    // looked up in the SPRT names, so sprites may change places as long as the lookup still ends
    // at this name. nullptr asks for a negative index, not for an empty sprite slot, which would
    // read as a different text.
    const char* sprite;
    // Resolved through the SPRT names like the sprite. Three rows set it: obj_ledgeL, obj_ledgeR
    // and obj_hmnPlayer. In the other rows nullptr is a check too, since the record must then hold
    // a negative mask index; a mask that merely repeats the object's own sprite would fail.
    const char* mask;
    // Compared exactly with the record's signed 32-bit value. The rows run from -1000000000 for
    // obj_menuPopup to 9999999 for obj_camera, which fits an int. A child's depth is written out
    // even where its parent has the same one, because the test reads each record alone and follows
    // no parent.
    int depth;
    // False for the box objects 105 to 112 and for obj_controlSetup and obj_modMenuSection, true
    // elsewhere. obj_collisionBox at 113 ends the run of boxes but is visible, and its parent is
    // obj_block, not obj_parentBox.
    bool visible;
    // True for four rows: obj_setup, obj_debug, obj_controlSetup and obj_transition. The record's
    // solid flag has no column here because the test expects it to be false for all objects; a
    // solid object would need a new field and a changed check.
    bool persistent;
};

// The length comes from the rows and is also the number of object slots the archive must have, so
// a new object needs a row here. Putting one in the middle moves all later indices. The parent
// names must lead to an end: obj_movingHitOmni goes through obj_blockHitOmni, obj_blockHit,
// obj_block, oParSolid and obj_parentTerrain to obj_parentGame, which has no parent.
inline constexpr ObjectFact kObjects[] = {
    {0, "obj_block", "oParSolid", "spr_pixel", nullptr, -100, true, false},
    {1, "obj_slope45", "obj_block", "spr_blockSlope45", nullptr, 0, true, false},
    {2, "obj_slope22L", "obj_block", "spr_blockSlope22L", nullptr, 0, true, false},
    {3, "obj_slope22R", "obj_block", "spr_blockSlope22R", nullptr, 0, true, false},
    {4, "obj_slopeConcaveL", "obj_block", "spr_blockSlopeConcaveL", nullptr, 0, true, false},
    {5, "obj_slopeConcaveR", "obj_block", "spr_blockSlopeConcaveR", nullptr, 0, true, false},
    {6, "obj_slopeConvexL", "obj_block", "spr_blockSlopeConvexL", nullptr, 0, true, false},
    {7, "obj_slopeConvexR", "obj_block", "spr_blockSlopeConvexR", nullptr, 0, true, false},
    {8, "obj_blockHit", "obj_block", "spr_pixel", nullptr, 0, true, false},
    {9, "obj_blockHitOmni", "obj_blockHit", "spr_pixel", nullptr, 0, true, false},
    {10, "obj_spikes", "obj_blockHit", "spr_pixel", nullptr, 0, true, false},
    {11, "obj_movingPoint", "obj_parentGame", "spr_movingPoint", nullptr, -100, true, false},
    {12, "obj_movingBlock", "obj_block", "spr_pixel", nullptr, 0, true, false},
    {13, "obj_movingHit", "obj_blockHit", "spr_pixel", nullptr, 0, true, false},
    {14, "obj_movingHitOmni", "obj_blockHitOmni", "spr_pixel", nullptr, -500, true, false},
    {15, "obj_movingDestroy", "obj_blockDestroy", "spr_pixel", nullptr, -100, true, false},
    {16, "obj_movingVanish", "obj_blockVanish", "spr_pixel", nullptr, 0, true, false},
    {17, "obj_movingPlatform", "obj_platform", "spr_platform1", nullptr, 6, true, false},
    {18, "obj_blockDestroy", "obj_block", "spr_pixel", nullptr, -100, true, false},
    {19, "obj_blockGlass", "obj_blockDestroy", "spr_glassBlock", nullptr, -100, true, false},
    {20, "obj_spring", "obj_block", "spr_spring", nullptr, 10, true, false},
    {21, "obj_pushBlock", "oParSolid", "spr_pushBlock", nullptr, -50, true, false},
    {22, "obj_ledgeL", "obj_parentGame", "spr_ledgeLv", "spr_ledgeL", -550, true, false},
    {23, "obj_ledgeR", "obj_parentGame", "spr_ledgeRv", "spr_ledgeR", -550, true, false},
    {24, "obj_blockHide", "obj_parentGame", "spr_pixel", nullptr, -400, true, false},
    {25, "obj_blockVanish", "obj_block", "spr_pixel", nullptr, 0, true, false},
    {26, "obj_door", "obj_block", "spr_door", nullptr, -99999500, true, false},
    {27, "obj_parentJumpThru", "obj_parentTerrain", nullptr, nullptr, 0, true, false},
    {28, "obj_platform", "obj_parentJumpThru", "spr_platform1", nullptr, 6, true, false},
    {29, "obj_parentTrigger", "obj_parentGame", nullptr, nullptr, 0, true, false},
    {30, "obj_triggerButton", "obj_parentTrigger", "spr_triggerButton", nullptr, 0, true, false},
    {31, "obj_triggerWeight", nullptr, nullptr, nullptr, 0, true, false},
    {32, "obj_triggerZone", "obj_parentTrigger", "spr_pixel", nullptr, 0, true, false},
    {33, "obj_triggerChain", "obj_parentTrigger", "spr_triggerChain", nullptr, 0, true, false},
    {34, "obj_triggerHub", "obj_parentTrigger", "spr_triggerHub", nullptr, 0, true, false},
    {35, "obj_decoration", "obj_parentGame", nullptr, nullptr, 0, true, false},
    {36, "obj_decoConcrete", "obj_decoration", "spr_pixel", nullptr, 0, true, false},
    {37, "obj_decoBrick", "obj_decoration", "spr_pixel", nullptr, 0, true, false},
    {38, "obj_decoBrickL", "obj_decoration", "spr_pixel", nullptr, 0, true, false},
    {39, "obj_decoBrickR", "obj_decoration", "spr_pixel", nullptr, 0, true, false},
    {40, "obj_decoDoor", "obj_decoration", "spr_pixel", nullptr, 0, true, false},
    {41, "obj_noGround", nullptr, nullptr, nullptr, 0, true, false},
    {42, "obj_hint", nullptr, "spr_inputX", nullptr, -9999999, true, false},
    {43, "obj_goal", "obj_parentGame", "spr_goal", nullptr, 1, true, false},
    {44, "obj_parentGame", nullptr, nullptr, nullptr, 0, true, false},
    {45, "obj_parentEntity", "obj_parentGame", nullptr, nullptr, 0, true, false},
    {46, "obj_parentTerrain", "obj_parentGame", nullptr, nullptr, 0, true, false},
    {47, "oParSolid", "obj_parentTerrain", nullptr, nullptr, 0, true, false},
    {48, "obj_visionCone", nullptr, "spr_visionCone", nullptr, -999999999, true, false},
    {49, "obj_parentCharacter", "obj_parentEntity", nullptr, nullptr, 0, true, false},
    {50, "obj_parentPlayer", "obj_parentCharacter", nullptr, nullptr, 0, true, false},
    {51, "obj_hmnPlayer", "obj_parentPlayer", "sTie_Idle_", "spr_playerMask", 0, true, false},
    {52, "obj_cpuPlayer", "obj_parentPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {53, "obj_enePunch0", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {54, "obj_enePunch1", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {55, "obj_eneBag", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {56, "obj_eneSword", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {57, "obj_eneShield", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {58, "obj_eneShuriken", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {59, "obj_eneBallShoot0", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {60, "obj_enePistol", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {61, "obj_eneShotgun", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {62, "obj_eneRifle", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {63, "obj_eneBoss0", "obj_cpuPlayer", "sDrassel_Mask_", nullptr, 0, true, false},
    {64, "obj_parentProjectile", "obj_parentEntity", nullptr, nullptr, -10, true, false},
    {65, "obj_proKiBlast", "obj_parentProjectile", "spr_proKiBlast", nullptr, -10, true, false},
    {66, "obj_proBullet0", "obj_parentProjectile", "spr_proBullet0", nullptr, -10, true, false},
    {67, "obj_item", "obj_parentEntity", nullptr, nullptr, 0, true, false},
    {68, "obj_itemShuriken", "obj_item", "spr_shuriken", nullptr, -10, true, false},
    {69, "obj_itemBall", "obj_item", "spr_ball", nullptr, 0, true, false},
    {70, "obj_itemHead", "obj_item", "spr_itemHead", nullptr, 0, true, false},
    {71, "obj_itemSword", "obj_item", "spr_itemSword", nullptr, 0, true, false},
    {72, "obj_itemShield", "obj_item", "spr_itemShield", nullptr, 0, true, false},
    {73, "obj_itemShotgun", "obj_item", "spr_itemShotgun", nullptr, 0, true, false},
    {74, "obj_itemRifle", "obj_item", "spr_itemRifle", nullptr, 0, true, false},
    {75, "obj_itemPistol", "obj_item", "spr_itemPistol", nullptr, 0, true, false},
    {76, "oParGrass", nullptr, nullptr, nullptr, -1, true, false},
    {77, "oFGGrass1", "oParGrass", "sFgGrass1", nullptr, -1, true, false},
    {78, "oFGGrass2", "oParGrass", "sFgGrass2", nullptr, -1, true, false},
    {79, "oBGGrass1", "oParGrass", "sBgGrass1", nullptr, 3, true, false},
    {80, "oBGGrass2", "oParGrass", "sBgGrass2", nullptr, 3, true, false},
    {81, "oParticleFgGrass", nullptr, "sParticleFgGrass", nullptr, -2, true, false},
    {82, "oParticleBgGrass", nullptr, "sParticleBgGrass", nullptr, -2, true, false},
    {83, "obj_parentPowerup", "obj_parentGame", "spr_game", nullptr, 0, true, false},
    {84, "obj_parentPickup", "obj_parentPowerup", "spr_game", nullptr, 0, true, false},
    {85, "obj_ryusphere", "obj_parentPickup", "spr_ryusphere", nullptr, 1, true, false},
    {86, "obj_ppUp0", "obj_parentPickup", "spr_ryusphere", nullptr, 1, true, false},
    {87, "obj_ppUp1", "obj_parentPickup", "spr_ryusphere", nullptr, 1, true, false},
    {88, "obj_energyField", "obj_parentPickup", "spr_energyField", nullptr, 1, true, false},
    {89, "obj_healingField", "obj_parentPickup", "spr_healingField", nullptr, 1, true, false},
    {90, "obj_collectable0", "obj_parentPickup", "spr_collectable1", nullptr, 1, true, false},
    {91, "backup_of_collectable0", "obj_parentPickup", "spr_collectable0", nullptr, 1, true, false},
    {92, "obj_collectable1", "obj_parentPickup", "spr_collectable2", nullptr, 1, true, false},
    {93, "obj_collectable2", "obj_parentPickup", "spr_collectable2", nullptr, 1, true, false},
    {94, "obj_target", "obj_parentPowerup", "spr_target0", nullptr, 1, true, false},
    {95, "obj_hpUp0", "obj_parentPickup", "spr_hpUp1", nullptr, 0, true, false},
    {96, "obj_hpUp1", "obj_parentPickup", "spr_hpUp10", nullptr, 0, true, false},
    {97, "obj_hpUp2", "obj_target", "spr_hpUp25", nullptr, 0, true, false},
    {98, "obj_invincibility", "obj_target", "spr_invincibility", nullptr, 0, true, false},
    {99, "obj_spdBoost", "obj_target", "spr_turbo", nullptr, 0, true, false},
    {100, "obj_dmgBoost", "obj_target", "spr_rage", nullptr, 0, true, false},
    {101, "obj_ppBoost", "obj_target", "spr_ppBoost", nullptr, 0, true, false},
    {102, "obj_spawn", "obj_parentGame", "spr_spawn", nullptr, -200, true, false},
    {103, "obj_spawnItem", "obj_parentGame", "spr_spawn", nullptr, -200, true, false},
    {104, "obj_cpuSpawn", "obj_parentGame", "spr_spawn", nullptr, -999999, true, false},
    {105, "obj_parentBox", nullptr, "spr_hitBox", nullptr, -10, false, false},
    {106, "obj_hitBox", "obj_parentBox", "spr_hitBox", nullptr, -9050, false, false},
    {107, "obj_hitBoxProjectile", "obj_hitBox", "spr_hitBox", nullptr, -9050, false, false},
    {108, "obj_hitBoxItem", "obj_hitBox", "spr_hitBox", nullptr, -9050, false, false},
    {109, "obj_hitBoxTerrain", "obj_hitBox", "spr_pixel", nullptr, -9050, false, false},
    {110, "obj_hurtBox", "obj_parentBox", "spr_hurtBox", nullptr, -50, false, false},
    {111, "obj_hurtBoxTerrain", "obj_hurtBox", "spr_pixel", nullptr, -50, false, false},
    {112, "obj_shieldBox", "obj_parentBox", "spr_shieldBox", nullptr, -100, false, false},
    {113, "obj_collisionBox", "obj_block", "spr_block", nullptr, -999050, true, false},
    {114, "obj_guiCollect0", nullptr, "spr_fxEssence", nullptr, -9999999, true, false},
    {115, "obj_explosion", "obj_parentEffect", "spr_explosion", nullptr, -20, true, false},
    {116, "obj_explosion1", "obj_parentEffect", "spr_explosion", nullptr, -20, true, false},
    {117, "obj_explosionMed", "obj_parentEffect", "spr_explosion", nullptr, -10, true, false},
    {118, "obj_rageHit", "obj_parentEffect", "spr_rageHit", nullptr, -10, true, false},
    {119, "obj_phyParticleController", "obj_parentEffect", nullptr, nullptr, -20, true, false},
    {120, "obj_popup", nullptr, nullptr, nullptr, -100000, true, false},
    {121, "obj_menuPopup", nullptr, nullptr, nullptr, -1000000000, true, false},
    {122, "obj_parentEffect", nullptr, nullptr, nullptr, 0, true, false},
    {123, "obj_fxHit", "obj_parentEffect", "spr_fxHit", nullptr, -20, true, false},
    {124, "obj_fxHitMarker", "obj_parentEffect", "spr_hitmarkerHit", nullptr, -20, true, false},
    {125, "obj_fxSprite", "obj_parentEffect", "spr_fxFastFall", nullptr, -20, true, false},
    {126, "obj_fxDustDash", "obj_parentEffect", "spr_fxDustDash", nullptr, -20, true, false},
    {127, "obj_fxDustImpact", "obj_parentEffect", "spr_fxDustImpact", nullptr, -20, true, false},
    {128, "obj_fxParticle", "obj_parentEffect", "spr_bloodParticle", nullptr, -20, true, false},
    {129, "obj_fxTrail", "obj_parentEffect", "spr_bloodParticle", nullptr, -20, true, false},
    {130, "obj_fxKiBall", "obj_parentEffect", "spr_kiBall", nullptr, -20, true, false},
    {131, "obj_setup", nullptr, nullptr, nullptr, 0, true, true},
    {132, "obj_game", nullptr, nullptr, nullptr, -20, true, false},
    {133, "obj_camera", nullptr, nullptr, nullptr, 9999999, true, false},
    {134, "obj_debug", nullptr, nullptr, nullptr, -10000, true, true},
    {135, "obj_editor", nullptr, nullptr, nullptr, 0, true, false},
    {136, "obj_controlButton", nullptr, nullptr, nullptr, -120, true, false},
    {137, "obj_controlSetup", nullptr, nullptr, nullptr, -100, false, true},
    {138, "obj_cartMenu", nullptr, nullptr, nullptr, 0, true, false},
    {139, "obj_mainmenu", nullptr, nullptr, nullptr, 0, true, false},
    {140, "obj_menu", nullptr, "spr_game", nullptr, 0, true, false},
    {141, "obj_loading", nullptr, nullptr, nullptr, 0, true, false},
    {142, "obj_infobar", nullptr, nullptr, nullptr, 0, true, false},
    {143, "obj_modMenuSection", nullptr, nullptr, nullptr, 0, false, false},
    {144, "obj_stageSelect", nullptr, nullptr, nullptr, 0, true, false},
    {145, "obj_lpgeStageSelect", nullptr, nullptr, nullptr, 0, true, false},
    {146, "obj_cartAssembler", nullptr, nullptr, nullptr, 0, true, false},
    {147, "obj_textField", nullptr, nullptr, nullptr, -100, true, false},
    {148, "obj_transition", nullptr, nullptr, nullptr, -10000000, true, true},
};

// Every sound slot: index, name, audio group. "fixed": the number is stored in
// data or compared by code; the others are our placement of named sounds (and
// the plainly named fillers of the gaps).
struct SoundFact {
    // Subscript into the archive's sound list, from 0 to 56. It is not the place of the sound's
    // audio data: that is the record's own dataIndex, which is counted separately in each audio
    // group.
    int index;
    // The beginning of the name also chooses what the test expects. "msc_" asks for kind 102, the
    // exact name snd_dodge for kind 100 and a file of its own, and the rest for kind 101. A name
    // starting with "snd_filler" must hold pure silence and has its volume left unchecked.
    // Renaming a sound can therefore change its checks.
    const char* name;
    // Position in the archive's list of audio groups: 0 is audiogroup_default, 1 audiogroup_music,
    // 2 audiogroup_menu. Group 0 has its data in the archive itself, group 1 in audiogroup1.dat.
    // No row uses 2, and msc_menu0 is in group 0 although it is music, so the group cannot be told
    // from the name.
    int group;
    // Does not loosen the check: a row with false is still compared at its index. The test reads
    // the flag for one rule, that a filler may not be fixed. For a maintainer it tells which
    // sounds could change places with a change to this table, and which could not.
    bool fixed;
};

// Has 57 rows, and the archive must have as many slots. The three fillers at 53 to 55 keep the
// numbering unbroken up to snd_wavy, whose number 56 is fixed; dropping one of them would move
// snd_wavy down to 55. A filler may be replaced by a real sound if the row takes its name and
// group.
inline constexpr SoundFact kSounds[] = {
    {0, "snd_click", 0, true},
    {1, "msc_ambient0", 1, false},
    {2, "snd_tech", 0, true},
    {3, "snd_thruster0", 0, true},
    {4, "msc_ambient1", 1, false},
    {5, "snd_dodge", 0, true},
    {6, "msc_menu0", 0, false},
    {7, "snd_slide", 0, true},
    {8, "msc_track0", 1, false},
    {9, "snd_back", 0, false},
    {10, "snd_brake", 0, false},
    {11, "snd_buttonPress", 0, false},
    {12, "snd_energyCharge", 0, true},
    {13, "snd_clink0", 0, false},
    {14, "snd_collect0", 0, false},
    {15, "snd_critCharge", 0, false},
    {16, "snd_aiWarning", 0, true},
    {17, "snd_dash", 0, false},
    {18, "snd_explosion", 0, false},
    {19, "snd_whoosh0", 0, true},
    {20, "snd_whoosh1", 0, true},
    {21, "snd_teleport0", 0, true},
    {22, "snd_glassShatter0", 0, false},
    {23, "snd_glassShatter1", 0, false},
    {24, "snd_gunshot1", 0, true},
    {25, "snd_glassShatter2", 0, false},
    {26, "snd_gong", 0, false},
    {27, "snd_strongPunch0", 0, true},
    {28, "snd_defaultWeakHit", 0, true},
    {29, "snd_gore0", 0, false},
    {30, "snd_gunshot0", 0, false},
    {31, "snd_gunshot2", 0, false},
    {32, "snd_heal0", 0, false},
    {33, "snd_slashHit0", 0, true},
    {34, "snd_hit", 0, false},
    {35, "snd_hitmarkerHit0", 0, true},
    {36, "snd_homerun0", 0, false},
    {37, "snd_jump0", 0, false},
    {38, "snd_KiShieldHit0", 0, false},
    {39, "snd_laser0", 0, false},
    {40, "snd_perfectShield", 0, false},
    {41, "snd_playerSpawn", 0, false},
    {42, "snd_punchHit1", 0, false},
    {43, "snd_rockSmash0", 0, false},
    {44, "snd_jump2", 0, true},
    {45, "snd_wallJump", 0, true},
    {46, "snd_shaker", 0, false},
    {47, "snd_wallThud", 0, true},
    {48, "snd_shieldOn", 0, false},
    {49, "snd_shift", 0, false},
    {50, "snd_shotgunBlast0", 0, false},
    {51, "snd_step", 0, false},
    {52, "snd_sweep", 0, false},
    {53, "snd_filler53", 0, false},
    {54, "snd_filler54", 0, false},
    {55, "snd_filler55", 0, false},
    {56, "snd_wavy", 0, true},
};

// The eleven archive fonts; size 0 and bold -1: left open.
struct FontFact {
    // Subscript into the archive's font list, checked against the list's size before use. The
    // fillers at 1, 3, 5 and 7 hold the fonts after them at their numbers.
    int index;
    // Compared exactly with the record's name, not with its faceName, which the test does not look
    // at.
    const char* name;
    // 0 works as a marker and not as a size: the comparison is then skipped. Two rows set a real
    // value, 40 for fnt_large0 and 11 for fnt_cs.
    int size;
    // An int and not a bool because it has three states: -1 skips the check, 0 demands a font that
    // is not bold, 1 demands a bold one. fnt_large0 with 0 is thus checked, while fnt_small0 with
    // -1 may be either.
    int bold;
};

// Size and weight are the only open columns. Index, name, the character range 32 to 127 and the
// glyph count are checked for the fillers as well, so a filler has to be a complete font record.
inline constexpr FontFact kFonts[] = {
    {0, "fnt_pixel1", 0, -1},  {1, "fnt_filler1", 0, -1},   {2, "fnt_small0", 0, -1},
    {3, "fnt_filler3", 0, -1}, {4, "fnt_large0", 40, 0},    {5, "fnt_filler5", 0, -1},
    {6, "fnt_pixel0", 0, -1},  {7, "fnt_filler7", 0, -1},   {8, "fnt_cs", 11, 1},
    {9, "fnt_menuLarge", 0, -1}, {10, "fnt_menuSmall", 0, -1},
};

// The six shaders (all type 1); the uniforms each fragment stage must declare.
struct ShaderFact {
    // Subscript into the archive's shader list, whose size must equal the number of rows.
    int index;
    // Compared exactly with the record's name. The fillers go through the same checks as the two
    // named shaders, so they too need all four GLSL texts and the three attributes.
    const char* name;
    // Holds at most four names; a fifth initialiser would not compile. Places left out become
    // nullptr, so {} gives four of them, and the test skips each one. A name is looked for as
    // plain text in both fragment sources, the GLSL ES one and the GLSL 1.20 one, so a uniform
    // added to one of them has to be in the other as well.
    const char* uniforms[4];
};

// shd_pal_swapper uses all four uniform places and shd_cutoff one. To let a shader need more than
// four, enlarge the array in ShaderFact; the test loops over whatever length it has.
inline constexpr ShaderFact kShaders[] = {
    {0, "shd_pal_swapper", {"texel_size", "palette_UVs", "palette_index", "palette_texture"}},
    {1, "shd_cutoff", {"_cutoff", nullptr, nullptr, nullptr}},
    {2, "shd_filler2", {}},
    {3, "shd_filler3", {}},
    {4, "shd_filler4", {}},
    {5, "shd_filler5", {}},
};

// An instance placed in a room template.
struct PlacedFact {
    // An object name, compared after the record's object index has been turned into a name.
    // nullptr marks an unused place in a room's list, and the test passes over it.
    const char* object;
    // The exact position in the room. It cannot show whether a place is used, because 0, 0 is a
    // real position, as for obj_mainmenu; only the object name tells.
    int x, y;
};

// The ten rooms in room order. colour -1: left open. view: view 0's
// (xview, yview, wview, hview, xport, yport, wport, hport), all 0 when views are off.
struct RoomFact {
    // Subscript into the room list. The archive's separate room order must also read 0 to 9, so a
    // room's index and its place in that order are the same number.
    int index;
    // Also decides about creation code: the test expects it for the names rm_intro and rm_blank
    // and for no other room. Renaming one of these two means changing that condition in the test
    // as well.
    const char* name;
    // All three are compared exactly. Speed is 60 except for rm_goto_menu with 30. The room need
    // not have the size of its view: rm_mainMenu is 840 wide while its view 0 takes in 640.
    int width, height, speed;
    // Wider than the archive's unsigned 32-bit colour so that -1 stays apart from all values a
    // colour can have; in 32 bits it would be the same as 4294967295. The test casts back to 32
    // bits only after it has seen that the value is not negative.
    int64_t colour;
    // Compared with the lowest bit of the room's flags. It also controls whether the view numbers
    // below are looked at: with false, the test leaves view 0 alone, though views 1 to 7 must be
    // invisible either way.
    bool viewsEnabled;
    // The order matters, since the test sets the eight numbers against the record one by one. In
    // rm_intro a 320 by 180 part of the room goes to a port of 640 by 360, twice its size. The
    // view's borders, speeds and followed object are not among the facts.
    int view[8];
    // With a name, slot 0 must be visible, not foreground, tiled in both directions and show this
    // background. With nullptr, all eight slots must be invisible. Slots 1 to 7 are not checked in
    // a room that has a background.
    const char* background;  // slot 0's background, nullptr for none
    // Listed in the order of the archive's instance records, which are matched one after the
    // other, so swapping two entries fails the test. The number of used entries must equal the
    // number of records. Three is the most a room can have here; a fourth needs a longer array.
    PlacedFact instances[3];
};

// Row order is room order. The test names room 7 by its number when it checks the drift of the
// rm_cartAssembler backdrop, and room 0 for the first instance record, so moving these rows means
// changing those lines too. rm_blank has an empty instance list, which demands a room without
// instances.
inline constexpr RoomFact kRooms[] = {
    {0, "rm_intro", 1280, 720, 60, 0, true, {0, 0, 320, 180, 0, 0, 640, 360}, nullptr, {{"obj_setup", 16, 16}}},
    {1, "rm_mainMenu", 840, 360, 60, 4194432, true, {0, 0, 640, 360, 0, 0, 1280, 720}, nullptr,
     {{"obj_mainmenu", 0, 0}, {"obj_cartMenu", 32, 0}, {"obj_infobar", 64, 0}}},
    {2, "rm_cartMenu", 640, 360, 60, 200, false, {}, nullptr, {{"obj_menu", 0, 0}}},
    {3, "rm_stageSelectTest", 640, 360, 60, -1, false, {}, "bg_ssPreview", {{"obj_lpgeStageSelect", 0, 0}}},
    {4, "rm_goto_menu", 1024, 768, 30, 12632256, false, {}, nullptr, {{"obj_game", 32, 32}}},
    {5, "rm_editor", 704, 448, 60, -1, true, {0, 0, 1280, 720, 0, 0, 1280, 720}, nullptr,
     {{"obj_editor", 0, 0}, {"obj_cartAssembler", 32, 0}}},
    {6, "rm_loading", 640, 360, 60, 0, false, {}, nullptr, {{"obj_loading", 0, 0}}},
    {7, "rm_cartAssembler", 640, 360, 60, -1, false, {}, "bg_background", {{"obj_cartAssembler", 0, 0}}},
    {8, "rm_blank", 2000, 2000, 60, 12632256, true, {0, 0, 640, 360, 0, 0, 640, 360}, nullptr, {}},
    {9, "rm_advMenu", 640, 360, 60, 12632256, false, {}, nullptr, {{"obj_menu", 0, 0}}},
};

// Names the game looks up at run time and must not find, of any resource kind.
inline constexpr const char* kMustNotExist[] = {
    "spr_punchHit", "sSword_Dash_", "sZode_WallJump_", "sRifle_NeutralAirAttack_",
    "sSword_Mask_", "sPistol_Mask_", "sRifle_Mask_", "sShotgun_Mask_", "sShield_Mask_", "sThrow_Mask_", "sBag_Mask_",
    "sBoss_Mask_", "sTie_Mask_", "sSword_HurtboxIdle_", "sSword_HurtboxCrouch_", "sBag_HurtboxIdle_",
    "sBag_HurtboxCrouch_", "sThrow_HurtboxIdle_", "sThrow_HurtboxCrouch_",
    "scr_Zode_initiate_attacks", "scr_Shotgun_initiate_attacks", "scr_Shield_initiate_attacks",
    "scr_Sword_initiate_defense", "scr_Zode_initiate_defense", "scr_Rifle_SideSpecial",
    "scr_Drassel_Throw", "scr_Drassel_Sword", "scr_Drassel_Rifle", "scr_Drassel_Shield", "scr_Drassel_Pistol",
    "scr_Rifle_stats", "scr_Shotgun_stats", "scr_Throw_stats", "scr_Bag_stats",
    "scr_Sword_Shotgun", "scr_Rifle_NeutralRifle", "scr_Pistol_SideRifle",
};

}  // namespace gamedata
