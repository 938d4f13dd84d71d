// Teetering at an edge, hanging from a ledge and climbing up.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

ZDL_SCRIPT(scr_Drassel_Teeter) {
    self[cancel] = 1;
    self[noDI] = 0;
    self[vx] = 0;

    // Facing the drop, or with the back to it.
    const bool facingDrop = (on(onEdgeL) && self[facing] == Value(-1)) || (on(onEdgeR) && self[facing] == Value(1));
    if (Posture(facingDrop ? "_Teeter_" : "_BackTeeter_")) return 0;

    if (!set(onEdge)) {
        Goto(Idle);
        return 0;
    }

    // Stepping off the edge spot; walking toward the drop keeps teetering.
    if ((on(kLeftHold) && on(onEdgeR)) || (on(kRightHold) && on(onEdgeL)) ||
        ((on(kLeftHold) || on(kRightHold)) && !on(kWalkHold))) {
        if (set(kLeftHold))
            self[facing] = -1;
        else if (set(kRightHold))
            self[facing] = 1;
        const bool awayOnly = (on(kLeftHold) && on(onEdgeR) && !on(kRightHold)) ||
                              (on(kRightHold) && on(onEdgeL) && !on(kLeftHold));
        if (on(kWalkHold) && awayOnly && self[statePrev] != self[Teeter])
            self[state] = self[Walk];
        else
            self[state] = self[Dash];
        self[image_index] = 0;
        self[onEdge] = 0;
        bi::event_user(0);
        return 0;
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Ledge) {
    self[defending] = 1;
    self[cancel] = 1;
    self[image_speed] = 0.5;
    self[sprite] = "_Ledge_";

    // A ledge that is gone drops the fighter into the air.
    if (!truthy(bi::instance_exists(self[ledgeID]))) {
        self[ledgeID] = noone;
        Goto(Air);
        return 0;
    }

    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    self[jumpCount] = 0;
    self[disableLedgeGrab] = 30;
    self[ledgegrabbed] = 1;
    self[vy] = 0;
    self[vx] = 0;

    // Hang at the ledge point; room to climb when the mask fits above it.
    bool room = false;
    const Value ledge = self[ledgeID];
    const Value kind = of(ledge)[object_index].get();
    if (kind == Value(obj::obj_ledgeL)) {
        self[facing] = -1;
        self[y] = of(ledge)[y].get() + 2 * self[mh];
        self[x] = of(ledge)[x].get() + self[mw];
        room = !truthy(bi::place_meeting(self[x] - 1, self[y] - 2 * self[mh], obj::oParSolid));
    } else if (kind == Value(obj::obj_ledgeR)) {
        self[facing] = 1;
        self[y] = of(ledge)[y].get() + 2 * self[mh];
        self[x] = of(ledge)[x].get() - self[mw];
        room = !truthy(bi::place_meeting(self[x] + 1, self[y] - 2 * self[mh], obj::oParSolid));
    }

    if (self[kJumpPressBuffer] == Value(6)) {
        self[state] = self[Jump1];
        self[vy] = -self[jumpHeight];
        bi::event_user(0);
        return 0;
    }

    if (room && (on(kUpPressBuffer) || (self[facing] == Value(-1) && on(kLeftPressBuffer)) ||
                 (self[facing] == Value(1) && on(kRightPressBuffer)))) {
        Goto(Climb);
        return 0;
    }

    if (on(kDownHold) || (self[facing] == Value(-1) && on(kRightHold)) || (self[facing] == Value(1) && on(kLeftHold))) {
        Goto(Air);
        return 0;
    }

    // Another fighter took the ledge: a small pop away from it.
    if (of(ledge)[holderID].get() != self[id]) {
        self[ledgeID] = noone;
        self[state] = self[Stun];
        self[stunTimer] = 20;
        self[vx] = -self[facing];
        self[vy] = -3;
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Climb) {
    self[defending] = 1;
    self[cancel] = 0;
    self[noDI] = 1;
    self[image_speed] = 1;
    self[sprite] = "_Climb_";

    // A ledge that is gone leaves nothing to climb: the fighter drops.
    if (!truthy(bi::instance_exists(self[ledgeID]))) {
        self[ledgeID] = noone;
        Goto(Air);
        return 0;
    }

    if (self[y] > of(self[ledgeID])[y].get()) {
        self[vy] = -3;
        self[vx] = 1.05 * self[facing];
    } else {
        self[vy] = 0;
        self[vx] = 3 * self[facing];
    }
    self[jumpCount] = 0;
    scr_end_animation();
    return 0;
}

}  // namespace game
