// The fighter's state numbers: one variable per state, set once at creation.
#include "game/scripts/fighter/fighter.h"

namespace game {

// Run this before any code that compares states, since they all read these variables. The numbers
// must stay distinct: the state machine runs the first case equal to the current state, so a
// shared number would hide the later case.
ZDL_SCRIPT(scr_player_states) {
    // Being 0, this state must be tested by comparison, not by truth.
    self[Spawn] = 0;
    self[KO] = 999;
    self[Dead] = 9999;

    self[Idle] = 210;
    self[Crouch] = 211;
    self[Walk] = 212;
    self[Dash] = 213;
    self[Run] = 214;
    self[Brake] = 215;
    self[Pivot] = 216;

    self[Jump0] = 220;
    self[Jump1] = 221;
    self[Jump2] = 222;
    self[Air] = 223;
    self[Land] = 224;
    self[Ledge] = 225;
    self[Climb] = 226;
    self[Wall] = 227;
    self[WallJump] = 228;
    self[Teeter] = 229;

    self[Defend] = 230;
    self[Roll] = 231;
    self[Slide] = 232;
    self[SpotDodge] = 233;

    self[Stun] = 340;
    self[Launch] = 341;
    self[Tumble] = 342;
    self[Floored] = 343;
    self[Dazed] = 344;
    self[Disabled] = 345;
    self[Held] = 346;
    // Numbered beside the damage states, but the state machine does not count it as one: only
    // Launch, Stun and Tumble skip the ground and air motion values.
    self[Push] = 350;

    self[NeutralAttack] = 101;
    self[UpAttack] = 102;
    self[SideAttack] = 103;
    self[DownAttack] = 104;
    self[UpAttackCrit] = 105;
    self[SideAttackCrit] = 106;
    self[DownAttackCrit] = 107;
    self[RunAttack] = 108;
    self[NeutralAirAttack] = 109;
    self[UpAirAttack] = 110;
    self[FrontAirAttack] = 111;
    self[BackAirAttack] = 112;
    self[DownAirAttack] = 113;
    self[WallAttack] = 114;

    // The fraction is part of the number: cutting 121.1 down to 121 would turn NeutralSpecial into
    // NeutralSpecialBegin. In each special family only the .1 value has a case in the state
    // machine; the others end in its fallback to Idle.
    self[NeutralSpecialBegin] = 121.0;
    self[NeutralSpecial] = 121.1;
    self[NeutralSpecialEnd] = 121.2;
    self[NeutralAirSpecialBegin] = 121.3;
    self[NeutralAirSpecial] = 121.4;
    self[NeutralAirSpecialEnd] = 121.5;

    self[SideSpecialBegin] = 122.0;
    self[SideSpecial] = 122.1;
    self[SideSpecialEnd] = 122.2;
    self[SideAirSpecialBegin] = 122.3;
    self[SideAirSpecial] = 122.4;
    self[SideAirSpecialEnd] = 122.5;

    self[UpSpecialBegin] = 124.0;
    self[UpSpecial] = 124.1;
    self[UpSpecialEnd] = 124.2;
    self[UpAirSpecialBegin] = 124.3;
    self[UpAirSpecial] = 124.4;
    self[UpAirSpecialEnd] = 124.5;

    self[DownSpecialBegin] = 126.0;
    self[DownSpecial] = 126.1;
    self[DownSpecialEnd] = 126.2;
    self[DownAirSpecialBegin] = 126.3;
    self[DownAirSpecial] = 126.4;
    self[DownAirSpecialEnd] = 126.5;

    self[RunSpecialBegin] = 128.0;
    // Held for one run at most: the state machine swaps 128.1 for SideSpecial, 122.1, and restarts
    // the animation.
    self[RunSpecial] = 128.1;
    self[RunSpecialEnd] = 128.2;

    self[Grab] = 131;
    self[Hold] = 132;
    self[UpThrow] = 133;
    self[FrontThrow] = 134;
    self[BackThrow] = 135;
    self[DownThrow] = 136;

    self[UseItem] = 151;
    self[ThrowItem] = 152;

    self[NeutralRifle] = 141;
    self[SideRifle] = 142;
    self[Shotgun] = 143;

    // Has to follow the numbers, as it reads Idle. Both variables start at 210, so no state change
    // is seen until something else writes the state.
    self[state] = self[Idle];
    self[statePrev] = self[state];
    return 0;
}

}  // namespace game
