// Which of the placed objects under the mouse a click means.
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/flow/flow.h"

namespace game {

namespace {

enum class Pick { FrontDecoration, Waypoint, MovingBlock, Decoration, Concealing, TriggerZone, Other };

Pick class_of(const Value& inst) {
    const Value o = of(inst)[object_index];
    const bool decoration = model::child_of(o, obj::obj_decoration);
    if (decoration && of(inst)[layer] == 2) return Pick::FrontDecoration;
    if (o == obj::obj_movingPoint) return Pick::Waypoint;
    if (truthy(is_moving_object(o))) return Pick::MovingBlock;
    if (decoration) return Pick::Decoration;
    if (o == obj::obj_blockHide) return Pick::Concealing;
    if (o == obj::obj_triggerZone) return Pick::TriggerZone;
    return Pick::Other;
}

// Whether an object of class `probe` found later displaces the candidate.
bool displaces(Pick probe, Pick candidate) {
    switch (probe) {
        case Pick::Waypoint: return true;
        case Pick::MovingBlock: return candidate != Pick::Waypoint;
        case Pick::Decoration:
            return candidate == Pick::Decoration || candidate == Pick::Concealing || candidate == Pick::TriggerZone;
        case Pick::Concealing: return candidate == Pick::Decoration || candidate == Pick::TriggerZone;
        case Pick::TriggerZone: return candidate == Pick::Decoration;
        default: return false;
    }
}

}  // namespace

// The placed object under the mouse that a click picks, or noone. Each
// instance found is deactivated so the next query finds the one beneath;
// every instance is active again afterwards. The answers those queries give
// are the instances under the mouse in list order, asked of the collision
// tree once (a visit changes nothing but the activation of the one visited).
ZDL_SCRIPT(get_click_priority) {
    const Value mx = self[mouse_x], my = self[mouse_y];
    kit::PositionOverlaps under(obj::obj_parentGame, mx, my);
    auto query = [&] { return under.next(); };
    Value probe = query();
    Value candidate = probe;
    Pick candidateClass = Pick::Other;
    if (model::exists(probe)) candidateClass = class_of(probe);
    while (model::exists(probe)) {
        const Pick probeClass = class_of(probe);
        if (probeClass == Pick::FrontDecoration) {
            candidate = probe;
            break;
        }
        if (displaces(probeClass, candidateClass)) {
            candidate = probe;
            candidateClass = probeClass;
        }
        bi::instance_deactivate_object(probe);
        probe = query();
    }
    bi::instance_activate_all();
    return candidate;
}

}  // namespace game
