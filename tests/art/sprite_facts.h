// Sprite facts the game relies on: index, name, frame size, origin, frame
// count and mask kind of every named sprite. Sizes, origins and counts come
// from the game's resource list; where it leaves one open (marked "chosen") the
// row holds our choice. Indices marked "fixed" are numbers the code uses; the
// others are our layout, which the object list refers to.
#pragma once

namespace arttest {

// Each value is one claim about the collision cells stored with a sprite, and the mask test in
// test_art.cpp switches on it to choose its checks. The claims range from none at all, through a
// whole or an empty frame, to a shape given by a formula. The claim stands apart from the rest of
// the row: size, origin and frame count are compared whatever the mask kind is. A new value needs
// its own case in that switch, which has no default and would otherwise check nothing for it.
enum class Mask {
    // The mask test leaves its switch at once for such a row, so neither the precise flag nor the
    // number of masks matters. The sprite is still looked up by name before the switch, so a row
    // whose sprite is absent fails even with this value. Moving a row from here to another kind
    // adds a demand on the archive, and the archive must meet it in the same change.
    Any,            // not stated: the frame's own pixels
    // The sprite must carry the precise flag and one mask for each frame: spr_collectable0 with 8
    // frames needs 8 masks, spr_ball with 1 frame needs 1. A single mask shared by several frames
    // does not satisfy this kind. The test compares the flag and the number of masks, not the
    // cells, so changing the frame count of a row also changes how many masks it demands.
    Precise,        // a per-pixel mask of the sprite's own picture
    // Every stored mask must have width times height solid cells, and at least one mask must
    // exist. For sDrassel_Mask_ that is 14 * 26 = 364 cells, for sDrassel_MaskCrouch_ 14 * 16 =
    // 224. Because the expected count comes from the row's own width and height, resizing such a
    // sprite moves the expectation along with it. The precise flag is not looked at for this kind.
    Full,           // every cell of the frame
    // No stored mask may contain a solid cell. A sprite without any stored mask passes as well,
    // since there is then nothing to count, which is the opposite of Full, where a missing mask
    // fails. Only spr_blank uses this value, so drawing something solid into that mask breaks its
    // row even if the picture stays the same.
    Empty,          // no cell: never collides
    // The general mask test treats this kind like Precise and asks for the flag and one mask per
    // frame. The cells themselves are compared in two further tests, which find the sprites by
    // names built from spr_maskSlope or spr_blockSlope, not through this value. Each of the seven
    // shapes has one block sprite and four mask sprites, one per quarter turn, which gives 7 + 28
    // = 35 rows. Renaming one of them therefore breaks the lookup as well as its row.
    Slope,          // the exact slope shape (checked cell by cell)
    // The limit is 7.5 squared, and the centre is cell 7 of a frame 16 wide, so the disc covers
    // columns 0 to 14 and leaves column 15 and row 15 empty. Column 0 gives 49, which leaves 7.25
    // for the row part, so rows 5 to 9 are solid there. Column 15 gives 64 and is already over the
    // limit. Exactly one mask is expected, with the precise flag set.
    HitDisc,        // (c - 7)^2 + (r - 7)^2 <= 56.25
    // The same rule as HitDisc at twice the frame size: the limit is 15.5 squared around cell 15
    // of a frame 32 wide. Column 30 gives 225 and leaves 15.25, so rows 12 to 18 are solid there,
    // while column 31 gives 256 and stays empty. The disc is thus one cell off the middle of the
    // frame's far edges, and centring it on 16 would shift every edge cell.
    ShieldDisc,     // (c - 15)^2 + (r - 15)^2 <= 240.25
    // The sprite has 13 frames but must store exactly one mask, unlike Precise, where the number
    // of masks follows the number of frames. The test rebuilds the disc around cell 64 with a
    // squared limit of 4025 and then counts the cells as a second check. Column 1 gives 63
    // squared, 3969, and is partly solid; column 0 gives 4096 and is empty. Changing the limit
    // means changing the count with it.
    ExplosionDisc,  // one mask for all frames: 12,645 cells of a disc 128 across
    // Used by spr_door alone, a frame 32 wide and 48 high. The stored bounding box must be left
    // 14, right 16, top 0 and bottom 47, all inclusive, with box mode 2. In each stored mask the 3
    // * 48 = 144 cells of the bar must be solid; cells outside the bar are not compared. These
    // numbers are written into the test and not taken from the row, so resizing the door means
    // editing both places.
    DoorBar,        // columns 14-16 over the full height
};

// One expected sprite. The struct is a plain aggregate and the rows below fill it by position, so
// the order of the fields is part of the table's format. Six of the eight fields are ints, and
// swapping two of them, such as width and height, would still compile and give every row a wrong
// meaning. A new field belongs at the end, where the existing rows would leave it
// value-initialised instead of shifting their other values.
struct SpriteFact {
    // Zero-based slot in the archive's sprite list. The tests use this number directly as a
    // subscript, after checking that it is below the list's size, and then expect the name found
    // there to match the row. Moving a sprite in the archive without changing this number
    // therefore fails, even if the sprite itself is unchanged. Two rows must not share an index,
    // since one slot can hold only one name.
    int index;
    // The exact, case-sensitive name, including the trailing underscore many rows have. It is also
    // a search key, so it must be unique. Its beginning has an effect too: a name that starts with
    // s but not with spr_, in a row 128 wide, makes the colour test check all frames of that
    // sprite. The pointer refers to a string literal, so it stays valid for the whole program.
    const char* name;
    // Width and height are the full frame before empty margins are trimmed, and are compared with
    // both the sprite record and every frame's page entry. The origin counts from the top left
    // corner and may equal the size, one step past the last cell: 7, 26 in a frame 14 by 26 is the
    // middle of the bottom edge, and spr_ledgeR has x origin 16 in a frame 16 wide. The frame
    // count must equal the number of page entries, so 0 would mean a sprite without pictures.
    int width, height, xOrigin, yOrigin, frames;
    // Selects the checks made on the stored masks. Several kinds have their dimensions fixed in
    // the tests, so this field cannot be chosen freely: the disc kinds fit only frames of 16, 32
    // and 128 cells square, and DoorBar assumes rows 32 cells wide.
    Mask mask;
};

// Rows stand in ascending index order. Up to 314 a row's position equals its index, but after that
// the indices jump, first to 322 and finally to 521, so look rows up by the index field and never
// by position. Slots in the gaps must still be filled in the archive, by sprites whose names begin
// with spr_filler_; a new row for such a slot replaces its filler. The highest index also sets the
// least number of sprites, 522. Being inline, the table can be included from several source files
// without duplicate definitions.
inline constexpr SpriteFact kSpriteFacts[] = {
    {0, "sDrassel_AirIdle_", 128, 128, 64, 80, 1, Mask::Any},
    {1, "sDrassel_BackAirAttack_", 128, 128, 64, 80, 18, Mask::Any},
    {2, "sDrassel_BackAirDefend_", 128, 128, 64, 80, 9, Mask::Any},
    {3, "sTie_Idle_", 128, 128, 64, 80, 6, Mask::Any},  // fixed, open values chosen
    {4, "sDrassel_BackDefend_", 128, 128, 64, 80, 12, Mask::Any},
    {5, "sDrassel_BackJump1_", 128, 128, 64, 80, 11, Mask::Any},
    {6, "sDrassel_Mask_", 14, 26, 7, 26, 1, Mask::Full},  // fixed
    {7, "sDrassel_HurtboxIdle_", 14, 26, 7, 26, 1, Mask::Full},  // fixed; origin on the feet, like the mask
    {8, "sDrassel_BackJump2_", 128, 128, 64, 80, 16, Mask::Any},
    {9, "sDrassel_MaskCrouch_", 14, 16, 7, 16, 1, Mask::Full},  // fixed
    {10, "sDrassel_BackTeeter_", 128, 128, 64, 80, 4, Mask::Any},
    {11, "sDrassel_BackThrow_", 128, 128, 64, 80, 22, Mask::Any},
    {12, "sDrassel_BackWall_", 128, 128, 64, 80, 11, Mask::Any},
    {13, "sDrassel_Brake_", 128, 128, 64, 80, 15, Mask::Any},
    {14, "sDrassel_Climb_", 128, 128, 64, 80, 16, Mask::Any},
    {15, "sDrassel_Crouch0_", 128, 128, 64, 80, 5, Mask::Any},
    {16, "sDrassel_Crouch1_", 128, 128, 64, 80, 1, Mask::Any},
    {17, "sDrassel_Crouch2_", 128, 128, 64, 80, 4, Mask::Any},
    {18, "sDrassel_Dash_", 128, 128, 64, 80, 9, Mask::Any},
    {19, "sDrassel_Dazed_", 128, 128, 64, 80, 14, Mask::Any},
    {20, "sDrassel_Death_Decapitate_", 128, 128, 64, 80, 60, Mask::Any},
    {21, "sDrassel_Death_Explode_Head_", 128, 128, 64, 80, 61, Mask::Any},
    {22, "sDrassel_Death_Explode_Torso_", 128, 128, 64, 80, 33, Mask::Any},
    {23, "sDrassel_Death_Split_Head_", 128, 128, 64, 80, 42, Mask::Any},
    {24, "sDrassel_Disabled_", 128, 128, 64, 80, 4, Mask::Any},
    {25, "sDrassel_DownAirAttack_", 128, 128, 64, 80, 25, Mask::Any},
    {26, "sDrassel_DownAirDefend_", 128, 128, 64, 80, 9, Mask::Any},
    {27, "sDrassel_DownAirSpecial_", 128, 128, 64, 80, 51, Mask::Any},
    {28, "sDrassel_DownAttackCrit_", 128, 128, 64, 80, 45, Mask::Any},
    {29, "sDrassel_DownAttack_", 128, 128, 64, 80, 17, Mask::Any},
    {30, "sDrassel_DownDefend_", 128, 128, 64, 80, 20, Mask::Any},
    {31, "sDrassel_DownSpecial_", 128, 128, 64, 80, 37, Mask::Any},
    {32, "sDrassel_DownThrow_", 128, 128, 64, 80, 22, Mask::Any},
    {33, "sDrassel_DropItem_", 128, 128, 64, 80, 9, Mask::Any},
    {34, "sDrassel_Floored_", 128, 128, 64, 80, 34, Mask::Any},
    {35, "sDrassel_FrontAirAttack_", 128, 128, 64, 80, 36, Mask::Any},
    {36, "sDrassel_FrontAirDefend_", 128, 128, 64, 80, 9, Mask::Any},
    {37, "sDrassel_FrontDefend_", 128, 128, 64, 80, 12, Mask::Any},
    {38, "sDrassel_FrontThrow_", 128, 128, 64, 80, 22, Mask::Any},
    {39, "sDrassel_FrontWall_", 128, 128, 64, 80, 11, Mask::Any},
    {40, "sDrassel_Grab_", 128, 128, 64, 80, 21, Mask::Any},
    {41, "sDrassel_Held_", 128, 128, 64, 80, 1, Mask::Any},
    {42, "sDrassel_Hold_", 128, 128, 64, 80, 12, Mask::Any},
    {43, "sDrassel_HurtboxCrouch_", 14, 16, 7, 16, 1, Mask::Full},  // chosen: on the feet
    {44, "sDrassel_Idle_", 128, 128, 64, 80, 6, Mask::Any},
    {45, "sDrassel_Jump1_", 128, 128, 64, 80, 12, Mask::Any},
    {46, "sDrassel_Jump2_", 128, 128, 64, 80, 16, Mask::Any},
    {47, "sDrassel_KO_", 128, 128, 64, 80, 60, Mask::Any},
    {48, "sDrassel_Land_", 128, 128, 64, 80, 7, Mask::Any},
    {49, "sDrassel_Launch_", 128, 128, 64, 80, 16, Mask::Any},
    {50, "sDrassel_Ledge_", 128, 128, 64, 80, 3, Mask::Any},
    {51, "sDrassel_LookUp_", 128, 128, 64, 80, 1, Mask::Any},
    {52, "sDrassel_NeutralAirAttack_", 128, 128, 64, 80, 57, Mask::Any},
    {53, "sDrassel_NeutralAirDefend_", 128, 128, 64, 80, 4, Mask::Any},
    {54, "sDrassel_NeutralAttack_", 128, 128, 64, 80, 90, Mask::Any},
    {55, "sDrassel_NeutralDefend_", 128, 128, 64, 80, 4, Mask::Any},
    {56, "sDrassel_NeutralSpecial_", 128, 128, 64, 80, 27, Mask::Any},
    {57, "sDrassel_Pivot_", 128, 128, 64, 80, 18, Mask::Any},
    {58, "sDrassel_Push0_", 128, 128, 64, 80, 12, Mask::Any},  // chosen
    {59, "sDrassel_RunAttack_", 128, 128, 64, 80, 21, Mask::Any},
    {60, "sDrassel_Run_", 128, 128, 64, 80, 18, Mask::Any},
    {61, "sDrassel_ShortHop_", 128, 128, 64, 80, 8, Mask::Any},
    {62, "sDrassel_SideAttackCrit_", 128, 128, 64, 80, 71, Mask::Any},
    {63, "sDrassel_SideAttack_", 128, 128, 64, 80, 17, Mask::Any},
    {64, "sDrassel_SideSpecial_", 128, 128, 64, 80, 63, Mask::Any},
    {65, "sDrassel_Spawn_", 128, 128, 64, 80, 86, Mask::Any},
    {66, "sDrassel_Stun_", 128, 128, 64, 80, 30, Mask::Any},
    {67, "sDrassel_Teeter_", 128, 128, 64, 80, 4, Mask::Any},
    {68, "sDrassel_Tumble_", 128, 128, 64, 80, 32, Mask::Any},
    {69, "sDrassel_UpAirAttack_", 128, 128, 64, 80, 18, Mask::Any},
    {70, "sDrassel_UpAirDefend_", 128, 128, 64, 80, 9, Mask::Any},
    {71, "sDrassel_UpAirSpecial_", 128, 128, 64, 80, 15, Mask::Any},
    {72, "sDrassel_UpAttackCrit_", 128, 128, 64, 80, 54, Mask::Any},
    {73, "sDrassel_UpAttack_", 128, 128, 64, 80, 18, Mask::Any},
    {74, "sDrassel_UpThrow_", 128, 128, 64, 80, 22, Mask::Any},
    {75, "sDrassel_Walk_", 128, 128, 64, 80, 18, Mask::Any},
    {76, "sDrassel_WallJump_", 128, 128, 64, 80, 24, Mask::Any},
    {77, "sPistol_DownSpecial_", 128, 128, 64, 80, 12, Mask::Any},
    {78, "sPistol_NeutralSpecial_", 128, 128, 64, 80, 12, Mask::Any},
    {79, "sPistol_SideSpecial_", 128, 128, 64, 80, 72, Mask::Any},
    {80, "sPistol_UpSpecial_", 128, 128, 64, 80, 12, Mask::Any},
    {81, "sRifle_FrontAirAttack_", 128, 128, 64, 80, 60, Mask::Any},
    {82, "sRifle_NeutralAttack_", 128, 128, 64, 80, 36, Mask::Any},
    {83, "sRifle_SideAirAttack_", 128, 128, 64, 80, 36, Mask::Any},
    {84, "sRifle_SideAttackCrit_", 128, 128, 64, 80, 60, Mask::Any},
    {85, "sRifle_SideAttack_", 128, 128, 64, 80, 73, Mask::Any},
    {86, "sShotgun_NeutralSpecial_", 128, 128, 64, 80, 61, Mask::Any},
    {87, "sShotgun_SideAttackCrit_", 128, 128, 64, 80, 61, Mask::Any},
    {88, "sSwitch_HurtboxCrouch_", 18, 14, 9, 14, 1, Mask::Full},  // chosen: on the feet
    {89, "sSwitch_HurtboxIdle_", 18, 18, 9, 18, 1, Mask::Full},  // chosen: on the feet
    {90, "sSwitch_Triggered_", 128, 128, 64, 80, 2, Mask::Any},  // chosen
    {91, "sSword_Run_", 128, 128, 64, 80, 18, Mask::Any},  // chosen
    {92, "sSword_SideAttackCrit_", 128, 128, 64, 80, 57, Mask::Any},
    {93, "sSword_UpSpecial_", 128, 128, 64, 80, 39, Mask::Any},
    {94, "sZode_FrontAirAttack_", 128, 128, 64, 80, 60, Mask::Any},
    {95, "sZode_NeutralSpecial_", 128, 128, 64, 80, 36, Mask::Any},
    {96, "sZode_SideAirSpecial_", 128, 128, 64, 80, 36, Mask::Any},
    {97, "sZode_SideAttackCrit_", 128, 128, 64, 80, 61, Mask::Any},
    {98, "sZode_SideSpecial_", 128, 128, 64, 80, 73, Mask::Any},
    {99, "pal_Drassel", 10, 3, 0, 0, 1, Mask::Any},
    {100, "pal_Switch", 5, 9, 0, 0, 1, Mask::Any},
    {101, "pal_terrain", 10, 16, 0, 0, 1, Mask::Any},
    {102, "pal_Zode", 5, 30, 0, 0, 1, Mask::Any},
    {103, "pal_Zode0", 5, 30, 0, 0, 1, Mask::Any},
    {104, "pal_Zode1", 5, 30, 0, 0, 1, Mask::Any},
    {105, "sBgGrass1", 4, 12, 2, 12, 1, Mask::Any},  // chosen
    {106, "sBgGrass2", 4, 17, 2, 17, 1, Mask::Any},  // chosen
    {107, "sFgGrass1", 3, 8, 1, 8, 1, Mask::Any},  // chosen
    {108, "sFgGrass2", 2, 4, 1, 4, 1, Mask::Any},  // chosen
    {109, "sParticleBgGrass", 4, 4, 2, 4, 1, Mask::Any},  // chosen
    {110, "sParticleFgGrass", 3, 3, 1, 1, 1, Mask::Any},  // chosen
    {111, "spr_ball", 16, 16, 8, 8, 1, Mask::Precise},
    {112, "spr_beginMatch", 640, 47, 0, 0, 1, Mask::Any},
    {113, "spr_bgClouds", 1024, 512, 0, 0, 1, Mask::Any},
    {114, "spr_bgGas", 1024, 512, 0, 512, 1, Mask::Any},
    {115, "spr_bgGrid", 32, 32, 0, 0, 1, Mask::Any},
    {116, "spr_bgSpace", 1024, 512, 0, 0, 1, Mask::Any},
    {117, "spr_blank", 32, 32, 0, 0, 1, Mask::Empty},
    {118, "spr_block", 16, 16, 0, 0, 1, Mask::Any},
    {119, "spr_blockDestroy", 16, 16, 0, 0, 1, Mask::Any},  // chosen
    {120, "spr_blockHide", 16, 16, 0, 0, 1, Mask::Any},  // chosen
    {121, "spr_blockHit", 16, 16, 0, 0, 1, Mask::Any},
    {122, "spr_blockHitOmni", 16, 16, 0, 0, 1, Mask::Any},
    {123, "spr_blockSlope22L", 16, 16, 0, 0, 1, Mask::Slope},
    {124, "spr_blockSlope22R", 16, 16, 0, 0, 1, Mask::Slope},
    {125, "spr_blockSlope45", 16, 16, 0, 0, 1, Mask::Slope},
    {126, "spr_blockSlopeConcaveL", 16, 16, 0, 0, 1, Mask::Slope},
    {127, "spr_blockSlopeConcaveR", 16, 16, 0, 0, 1, Mask::Slope},
    {128, "spr_blockSlopeConvexL", 16, 16, 0, 0, 1, Mask::Slope},
    {129, "spr_blockSlopeConvexR", 16, 16, 0, 0, 1, Mask::Slope},
    {130, "spr_blockVanish", 16, 16, 0, 0, 1, Mask::Any},  // chosen
    {131, "spr_bloodParticle", 6, 6, 3, 3, 2, Mask::Any},
    {132, "spr_buttons", 19, 20, 0, 0, 16, Mask::Any},
    {133, "spr_cartNew", 48, 48, 0, 0, 1, Mask::Any},
    {134, "sZode_Mask_", 20, 32, 10, 32, 1, Mask::Full},  // fixed, open values chosen
    {135, "spr_cartridge", 84, 84, 0, 0, 7, Mask::Any},
    {136, "spr_collectable0", 16, 16, 8, 8, 8, Mask::Precise},  // chosen
    {137, "spr_collectable1", 16, 16, 8, 8, 8, Mask::Precise},  // chosen
    {138, "spr_collectable2", 32, 32, 16, 16, 8, Mask::Precise},  // chosen
    {139, "spr_decoBrick", 16, 16, 0, 0, 1, Mask::Any},
    {140, "spr_decoBrickL", 16, 16, 0, 0, 1, Mask::Any},
    {141, "spr_decoBrickR", 16, 16, 0, 0, 1, Mask::Any},
    {142, "spr_decoConcrete", 16, 16, 0, 0, 1, Mask::Any},
    {143, "spr_decoDoor", 32, 36, 0, 0, 1, Mask::Any},
    {144, "spr_door", 32, 48, 0, 0, 3, Mask::DoorBar},
    {145, "spr_doorBoth", 32, 48, 0, 0, 1, Mask::Any},
    {146, "spr_dust2", 32, 32, 16, 20, 8, Mask::Any},  // chosen
    {147, "spr_editorActivator0", 16, 16, 0, 0, 1, Mask::Any},
    {148, "spr_editorBall", 16, 16, 0, 0, 1, Mask::Any},
    {149, "spr_editorButtons0", 7, 7, 0, 0, 4, Mask::Any},
    {150, "spr_editorButtons1", 142, 26, 0, 0, 8, Mask::Any},
    {151, "spr_editorCategories", 16, 16, 0, 0, 18, Mask::Any},
    {152, "spr_editorCustomEnemy", 64, 64, 0, 0, 1, Mask::Any},  // chosen
    {153, "spr_editorDecoDoor", 16, 16, 0, 0, 1, Mask::Any},
    {154, "spr_editorDoor", 16, 16, 0, 0, 1, Mask::Any},
    {155, "spr_editorEnemy", 16, 16, 0, 0, 1, Mask::Any},
    {156, "spr_editorEnemySpawner", 16, 16, 0, 0, 1, Mask::Any},
    {157, "spr_editorEnergyField", 16, 16, 0, 0, 1, Mask::Any},
    {158, "spr_editorGlass", 16, 16, 0, 0, 1, Mask::Any},
    {159, "spr_editorGoal", 16, 16, 0, 0, 1, Mask::Any},
    {160, "spr_editorHead", 16, 16, 0, 0, 1, Mask::Any},
    {161, "spr_editorHealingField", 16, 16, 0, 0, 1, Mask::Any},
    {162, "spr_editorHide", 16, 16, 0, 0, 1, Mask::Any},
    {163, "spr_editorHp0", 16, 16, 0, 0, 1, Mask::Any},
    {164, "spr_editorHp1", 16, 16, 0, 0, 1, Mask::Any},
    {165, "spr_editorHp2", 16, 16, 0, 0, 1, Mask::Any},
    {166, "spr_editorInvincibility", 16, 16, 0, 0, 1, Mask::Any},
    {167, "spr_editorLedgeR", 16, 16, 0, 0, 1, Mask::Any},
    {168, "spr_editorPistol", 16, 16, 0, 0, 1, Mask::Any},
    {169, "spr_editorPlus", 16, 16, 0, 0, 1, Mask::Any},
    {170, "spr_editorPp0", 16, 16, 0, 0, 1, Mask::Any},
    {171, "spr_editorPush0", 16, 16, 0, 0, 1, Mask::Any},
    {172, "spr_editorRage", 16, 16, 0, 0, 1, Mask::Any},
    {173, "spr_editorRandom", 16, 16, 0, 0, 1, Mask::Any},  // chosen
    {174, "spr_editorRotate0", 8, 8, 0, 0, 2, Mask::Any},
    {175, "spr_editorShuriken", 16, 16, 0, 0, 1, Mask::Any},
    {176, "spr_editorSpawner", 16, 16, 0, 0, 1, Mask::Any},
    {177, "spr_editorStretch0", 7, 7, 0, 0, 4, Mask::Any},
    {178, "spr_editorTarget", 16, 16, 0, 0, 1, Mask::Any},
    {179, "spr_editorTurbo", 16, 16, 0, 0, 1, Mask::Any},
    {180, "spr_energyField", 1, 1, 0, 0, 1, Mask::Precise},
    {181, "spr_explosion", 128, 128, 64, 64, 13, Mask::ExplosionDisc},
    {182, "spr_fnt_3x8", 3, 8, 0, 0, 93, Mask::Any},
    {183, "spr_fnt_5x7", 5, 7, 0, 0, 94, Mask::Any},
    {184, "spr_fnt_bigpixel", 48, 40, 0, 0, 42, Mask::Any},
    {185, "spr_fnt_clock", 24, 43, 0, 0, 12, Mask::Any},
    {186, "spr_fnt_micro", 8, 8, 0, 0, 102, Mask::Any},
    {187, "spr_fnt_tiny", 11, 15, 0, 0, 102, Mask::Any},
    {188, "spr_fxAirJump", 64, 32, 32, 16, 6, Mask::Any},  // chosen
    {189, "sSwitch_Mask_", 18, 18, 9, 18, 1, Mask::Full},  // fixed, open values chosen
    {190, "spr_fxCharge", 64, 64, 32, 32, 8, Mask::Any},  // chosen
    {191, "spr_fxDustDash", 128, 128, 64, 80, 10, Mask::Any},
    {192, "spr_fxDustImpact", 128, 128, 128, 64, 2, Mask::Any},
    {193, "spr_fxEssence", 32, 32, 16, 16, 8, Mask::Any},  // chosen
    {194, "spr_fxGrab", 32, 32, 16, 16, 6, Mask::Any},  // chosen
    {195, "spr_fxHeal0", 16, 16, 8, 8, 4, Mask::Any},  // chosen
    {196, "spr_fxHit", 257, 257, 128, 128, 28, Mask::Any},
    {197, "spr_fxHitShockwave0", 33, 33, 16, 16, 18, Mask::Any},
    {198, "spr_fxHitShockwave1", 128, 128, 64, 64, 6, Mask::Any},
    {199, "spr_fxInvuln0", 16, 16, 8, 8, 6, Mask::Any},  // chosen
    {200, "spr_fxKiBlast", 64, 64, 32, 32, 6, Mask::Any},  // chosen
    {201, "spr_fxLensFlare", 640, 360, 320, 180, 1, Mask::Any},
    {202, "spr_fxMuzzleFlash0", 32, 16, 0, 8, 3, Mask::Any},  // chosen
    {203, "spr_fxPpMax0", 16, 16, 8, 8, 12, Mask::Any},  // chosen
    {204, "spr_fxPpMax1", 16, 16, 8, 8, 6, Mask::Any},  // chosen
    {205, "spr_fxRage", 16, 16, 8, 8, 6, Mask::Any},  // chosen
    {206, "spr_game", 16, 16, 0, 0, 1, Mask::Any},  // chosen
    {207, "spr_glassBlock", 1, 1, 0, 0, 1, Mask::Any},
    {208, "spr_goal", 64, 64, 32, 32, 4, Mask::Any},
    {209, "spr_grid0", 32, 32, 0, 0, 1, Mask::Any},
    {210, "spr_guiDebug", 200, 360, 0, 0, 1, Mask::Any},
    {211, "spr_guiMenu0", 200, 360, 0, 0, 1, Mask::Any},
    {212, "spr_healingField", 1, 1, 0, 0, 1, Mask::Precise},
    {213, "spr_hpUp1", 16, 16, 8, 8, 4, Mask::Precise},
    {214, "spr_hpUp10", 16, 16, 8, 8, 3, Mask::Precise},
    {215, "spr_hpUp25", 29, 29, 14, 14, 2, Mask::Precise},
    {216, "spr_hurtBox", 16, 16, 8, 8, 1, Mask::Full},
    {217, "spr_infobar", 420, 21, 0, 1, 1, Mask::Any},
    {218, "spr_inputX", 32, 32, 16, 16, 2, Mask::Any},  // chosen
    {219, "spr_invincibility", 29, 29, 14, 14, 2, Mask::Precise},
    {220, "spr_itemHead", 16, 16, 8, 8, 1, Mask::Precise},
    {221, "spr_itemPistol", 16, 16, 8, 8, 1, Mask::Precise},
    {222, "spr_itemRifle", 32, 32, 16, 16, 1, Mask::Precise},  // chosen
    {223, "spr_itemShield", 32, 32, 16, 16, 1, Mask::Precise},  // chosen
    {224, "spr_itemShotgun", 32, 32, 16, 16, 1, Mask::Precise},  // chosen
    {225, "spr_itemSword", 32, 32, 16, 16, 1, Mask::Precise},  // chosen
    {226, "spr_kiBall", 128, 128, 64, 64, 12, Mask::Any},
    {227, "spr_launchAngle", 32, 32, 16, 16, 3, Mask::Any},
    {228, "spr_ledgeL", 16, 16, 0, 0, 1, Mask::Precise},
    {229, "spr_ledgeLe", 16, 32, 0, 0, 1, Mask::Any},
    {230, "spr_ledgeLv", 16, 16, 0, 0, 1, Mask::Any},
    {231, "spr_ledgeR", 16, 16, 16, 0, 1, Mask::Precise},
    {232, "spr_ledgeRe", 16, 32, 16, 0, 1, Mask::Any},
    {233, "spr_ledgeRv", 16, 16, 16, 0, 1, Mask::Any},
    {234, "spr_loadingBar", 540, 50, 0, 0, 1, Mask::Any},
    {235, "spr_maskLedgeL", 16, 32, 0, 0, 1, Mask::Precise},
    {236, "spr_maskLedgeR", 16, 32, 16, 0, 1, Mask::Precise},
    {237, "spr_maskSlope22L0", 16, 16, 0, 0, 1, Mask::Slope},
    {238, "spr_maskSlope22L1", 16, 16, 0, 0, 1, Mask::Slope},
    {239, "spr_maskSlope22L2", 16, 16, 0, 0, 1, Mask::Slope},
    {240, "spr_maskSlope22L3", 16, 16, 0, 0, 1, Mask::Slope},
    {241, "spr_maskSlope22R0", 16, 16, 0, 0, 1, Mask::Slope},
    {242, "spr_maskSlope22R1", 16, 16, 0, 0, 1, Mask::Slope},
    {243, "spr_maskSlope22R2", 16, 16, 0, 0, 1, Mask::Slope},
    {244, "spr_maskSlope22R3", 16, 16, 0, 0, 1, Mask::Slope},
    {245, "spr_maskSlope450", 16, 16, 0, 0, 1, Mask::Slope},
    {246, "spr_maskSlope451", 16, 16, 0, 0, 1, Mask::Slope},
    {247, "spr_maskSlope452", 16, 16, 0, 0, 1, Mask::Slope},
    {248, "spr_maskSlope453", 16, 16, 0, 0, 1, Mask::Slope},
    {249, "spr_maskSlopeConcaveL0", 16, 16, 0, 0, 1, Mask::Slope},
    {250, "spr_maskSlopeConcaveL1", 16, 16, 0, 0, 1, Mask::Slope},
    {251, "spr_maskSlopeConcaveL2", 16, 16, 0, 0, 1, Mask::Slope},
    {252, "spr_maskSlopeConcaveL3", 16, 16, 0, 0, 1, Mask::Slope},
    {253, "spr_maskSlopeConcaveR0", 16, 16, 0, 0, 1, Mask::Slope},
    {254, "spr_maskSlopeConcaveR1", 16, 16, 0, 0, 1, Mask::Slope},
    {255, "spr_maskSlopeConcaveR2", 16, 16, 0, 0, 1, Mask::Slope},
    {256, "spr_maskSlopeConcaveR3", 16, 16, 0, 0, 1, Mask::Slope},
    {257, "spr_maskSlopeConvexL0", 16, 16, 0, 0, 1, Mask::Slope},
    {258, "spr_maskSlopeConvexL1", 16, 16, 0, 0, 1, Mask::Slope},
    {259, "spr_maskSlopeConvexL2", 16, 16, 0, 0, 1, Mask::Slope},
    {260, "spr_maskSlopeConvexL3", 16, 16, 0, 0, 1, Mask::Slope},
    {261, "spr_maskSlopeConvexR0", 16, 16, 0, 0, 1, Mask::Slope},
    {262, "spr_maskSlopeConvexR1", 16, 16, 0, 0, 1, Mask::Slope},
    {263, "spr_maskSlopeConvexR2", 16, 16, 0, 0, 1, Mask::Slope},
    {264, "spr_maskSlopeConvexR3", 16, 16, 0, 0, 1, Mask::Slope},
    {265, "spr_mCursor", 15, 21, 0, 0, 1, Mask::Any},
    {266, "spr_mountains0", 640, 360, 0, 0, 1, Mask::Any},
    {267, "spr_mountains1", 640, 360, 0, 0, 1, Mask::Any},
    {268, "spr_mountains2", 640, 360, 0, 0, 1, Mask::Any},
    {269, "spr_movingPoint", 16, 16, 0, 0, 2, Mask::Any},  // chosen
    {270, "spr_outline", 100, 100, 0, 0, 2, Mask::Any},
    {271, "spr_partGlass", 8, 8, 4, 4, 7, Mask::Any},
    {272, "spr_partRubble", 8, 8, 4, 4, 7, Mask::Any},
    {273, "spr_pCursor", 15, 21, 0, 0, 4, Mask::Any},
    {274, "spr_pixel", 1, 1, 0, 0, 1, Mask::Precise},
    {275, "spr_platform", 16, 16, 0, 0, 1, Mask::Any},
    {276, "spr_platform1", 1, 4, 0, 0, 1, Mask::Any},
    {277, "spr_playerBar", 640, 47, 0, 0, 1, Mask::Any},
    {278, "spr_ppBoost", 32, 32, 16, 16, 4, Mask::Precise},  // chosen
    {279, "spr_ppUp0", 64, 64, 32, 32, 11, Mask::Any},
    {280, "spr_proBullet0", 26, 5, 16, 2, 3, Mask::Precise},
    {281, "spr_proKiBlast", 128, 128, 96, 63, 12, Mask::Precise},
    {282, "spr_pushBlock", 32, 32, 0, 0, 1, Mask::Any},
    {283, "spr_rage", 32, 32, 16, 16, 26, Mask::Precise},
    {284, "spr_rageHit", 128, 128, 32, 32, 9, Mask::Precise},
    {285, "spr_ryusphere", 64, 64, 32, 32, 8, Mask::Precise},  // chosen
    {286, "spr_shield", 32, 32, 16, 16, 11, Mask::Any},
    {287, "spr_shieldBox", 32, 32, 16, 16, 1, Mask::ShieldDisc},
    {288, "spr_shieldHit", 33, 33, 16, 16, 18, Mask::Any},
    {289, "spr_shuriken", 16, 16, 8, 8, 1, Mask::Precise},
    {290, "spr_spawn", 32, 32, 16, 32, 2, Mask::Precise},
    {291, "spr_spawnGlow", 32, 32, 16, 32, 4, Mask::Any},  // chosen
    {292, "spr_spawnGlowEnemy", 32, 32, 16, 32, 4, Mask::Any},  // chosen
    {293, "spr_spikes", 16, 16, 0, 0, 1, Mask::Any},  // chosen
    {294, "spr_spring", 16, 16, 0, 0, 1, Mask::Any},
    {295, "spr_spring2", 16, 20, 0, 4, 1, Mask::Any},
    {296, "spr_stageCursor", 32, 32, 0, 0, 1, Mask::Any},
    {297, "spr_stagePreviews", 100, 60, 0, 0, 10, Mask::Any},
    {298, "spr_stageReady", 159, 36, 79, 18, 5, Mask::Any},
    {299, "spr_stageTest", 64, 32, 0, 0, 1, Mask::Any},
    {300, "spr_target0", 15, 15, 7, 7, 1, Mask::Precise},
    {301, "spr_thumbup", 16, 20, 8, 10, 1, Mask::Any},
    {302, "spr_title", 400, 120, 0, 0, 1, Mask::Any},
    {303, "spr_title0", 640, 360, 0, 0, 1, Mask::Any},
    {304, "spr_top10", 48, 48, 0, 0, 10, Mask::Any},
    {305, "spr_transition1", 20, 20, 0, 0, 11, Mask::Any},
    {306, "spr_triggerButton", 10, 24, 0, 0, 2, Mask::Any},
    {307, "spr_triggerChain", 16, 16, 0, 0, 1, Mask::Any},
    {308, "spr_triggerHub", 16, 16, 0, 0, 1, Mask::Any},
    {309, "spr_triggerZone", 16, 16, 0, 0, 1, Mask::Any},
    {310, "spr_turbo", 32, 32, 16, 16, 4, Mask::Precise},
    {311, "spr_UIstamina", 310, 81, 310, 0, 1, Mask::Any},
    {312, "spr_UIsumo", 310, 81, 0, 0, 1, Mask::Any},
    {313, "spr_visionCone", 256, 64, 128, 32, 1, Mask::Any},
    {314, "spr_voklogo", 150, 40, 75, 20, 2, Mask::Any},
    {322, "spr_playerGUI", 200, 64, 10, 16, 19, Mask::Any},  // fixed
    {323, "pal_playerGUI", 5, 9, 0, 0, 1, Mask::Any},  // fixed
    {332, "spr_hitBox", 16, 16, 8, 8, 1, Mask::HitDisc},  // fixed
    {356, "spr_hitmarkerHit", 33, 33, 16, 16, 12, Mask::Any},  // fixed
    {357, "spr_fxFastFall", 33, 33, 16, 16, 11, Mask::Any},  // fixed
    {360, "spr_tech", 31, 31, 15, 15, 18, Mask::Any},  // fixed, open values chosen
    {369, "spr_aiWarning", 16, 16, 8, 16, 4, Mask::Any},  // fixed, open values chosen
    {370, "spr_aiSurprised", 16, 16, 8, 16, 4, Mask::Any},  // fixed, open values chosen
    {444, "spr_playerMask", 8, 22, 4, 22, 1, Mask::Full},  // fixed, open values chosen
    {514, "spr_cartridgeAdd", 64, 64, 0, 0, 1, Mask::Any},  // fixed
    {521, "spr_cartDefault", 64, 64, 0, 0, 1, Mask::Any},  // fixed
};

}  // namespace arttest
