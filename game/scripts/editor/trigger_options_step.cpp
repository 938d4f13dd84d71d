// The trigger panel's input half: the scrolling list of cause rows and
// triggered rows, their delete boxes and event or action arrows, the ADD
// rows that start picking an object in the level, and CANCEL.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_input.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Turns a press, a held button, a wheel step or CANCEL into a change to the current trigger or its
// panel. A press rebuilds the layout that trigger_options_draw uses and offers itself to the
// visible rows until one claims it. Deleting a link between two triggers also clears the other
// trigger's record of it. An ADD press changes no link: it sets inputLock and dims the objects
// that cannot be picked, and CANCEL undoes both. The two scripts share scrollPos2, which runs from
// 0 to 100.
constexpr double kListH = 131;
// Opacity of objects that cannot be picked; CANCEL sets it back to 1.
constexpr double kDimmed = 0.4;

// Matches the exact object and not its descendants, unlike IsTrigger, which accepts whatever
// descends from obj_parentTrigger.
bool IsA(const Value& inst, int object) { return of(inst)[object_index].get() == Value(object); }

bool IsTrigger(const Value& inst) {
    return truthy(bi::object_is_ancestor(of(inst)[object_index].get(), obj::obj_parentTrigger));
}

// Waypoint count of a moving block; 0 when its row is missing.
Value BlockWaypointCount(const Value& block) {
    return panel::GuardedCell(self[movingPoints].get(), of(block)[num].get(), 1);
}

// Removes the first row of inst's triggeredObjects that names `target`.
void UnlinkTriggered(const Value& inst, const Value& target) {
    const Value list = of(inst)[triggeredObjects].get();
    for (Value j = 0; j < panel::Rows(list); j += 1) {
        if (panel::GuardedCell(list, j, 0, Value()) == target) {
            // Deleting shifts the later rows while the loop still holds the list read before, so
            // the method returns at once.
            of(inst)[triggeredObjects] = delete_from_array(list, j, -1);
            return;
        }
    }
}

// Removes the first row of inst's causeObjects that names `target`.
void UnlinkCause(const Value& inst, const Value& target) {
    // The counterpart of UnlinkTriggered for a hub, whose causes are kept as rows; a chain has a
    // single causeObject field instead.
    const Value list = of(inst)[causeObjects].get();
    for (Value k = 0; k < panel::Rows(list); k += 1) {
        if (panel::GuardedCell(list, k, 0, Value()) == target) {
            of(inst)[causeObjects] = delete_from_array(list, k, -1);
            return;
        }
    }
}

// The new event or action of an arrow press: the previous or next value in
// 0..largest, wrapping; a stale value outside that range lands inside it.
Value Stepped(const Value& v, bool left, const Value& largest) {
    const Value stepped = left ? dec(v, 1, largest, 0) : inc(v, 1, largest, 0);
    // The clamp matters when a block has lost waypoints since the number was set, which leaves the
    // old number above largest.
    return panel::Within(stepped, 0, largest);
}

// Dims an instance that cannot be picked, and the waypoints of a moving one.
void Dim(const Value& inst) {
    of(inst)[image_alpha] = kDimmed;
    if (!truthy(is_moving_object(of(inst)[object_index].get()))) return;
    const Value table = self[movingPoints].get();
    const Value n = of(inst)[num].get();
    const Value count = panel::GuardedCell(table, n, 1);
    // Column 1 holds the count and the waypoint instances start at column 2, so a count of 3 reads
    // columns 2, 3 and 4.
    for (Value m = 2; m <= count + 1; m += 1) {
        const Value point = panel::GuardedCell(table, n, m, kNoone);
        if (truthy(bi::instance_exists(point))) of(point)[image_alpha] = kDimmed;
    }
}

// The level objects a selection mode looks at: every obj_parentGame
// instance but `current` and the waypoints, in instance order.
std::vector<Value> Candidates(const Value& cur) {
    // The instances are gathered before any work is done on them because self is the visited
    // instance inside the with loop. Dim reads movingPoints from self and so has to run after the
    // loop, when self is the editor again.
    std::vector<Value> out;
    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        // Waypoints are left out here because Dim handles them together with the block they belong
        // to.
        if (self[id].get() == cur || self[object_index].get() == Value(obj::obj_movingPoint)) continue;
        out.push_back(self[id].get());
    }
    return out;
}

// Cause selection mode: dims what cannot become a cause of `cur`.
void StartCauseSelection(const Value& cur, const Value& causeCount) {
    // The draw script shows the cause prompt for this value and stops drawing the list.
    self[inputLock] = 3;
    const bool hub = IsA(cur, obj::obj_triggerHub), chain = IsA(cur, obj::obj_triggerChain);
    for (const Value& inst : Candidates(cur)) {
        if (!truthy(bi::instance_exists(inst))) continue;
        if (!truthy(is_triggerable_object(of(inst)[object_index].get(), 1))) {
            of(inst)[image_alpha] = kDimmed;
            continue;
        }
        bool eligible = true;
        // An object already listed as a cause is refused, so a hub cannot hold the same cause
        // twice.
        if (hub) {
            const Value causes = of(cur)[causeObjects].get();
            for (Value k = 0; k < causeCount; k += 1)
                if (panel::GuardedCell(causes, k, 0, Value()) == inst) {
                    eligible = false;
                    break;
                }
        } else if (chain && of(cur)[causeObject].get() == inst) {
            eligible = false;
        }
        // A trigger chosen as a cause needs a free row in its own triggeredObjects. With a limit
        // of 4 and 4 rows in use it is dimmed.
        if (eligible && IsTrigger(inst) &&
            panel::Rows(of(inst)[triggeredObjects].get()) >= max_value(get_object_info(inst, 1), 0))
            eligible = false;
        if (!eligible) Dim(inst);
    }
}

// Triggerable selection mode: dims what `cur` cannot act on.
void StartTriggerSelection(const Value& cur, const Value& triggeredCount) {
    // The draw script shows the triggerable prompt for this value.
    self[inputLock] = 2;
    for (const Value& inst : Candidates(cur)) {
        if (!truthy(bi::instance_exists(inst))) continue;
        if (!truthy(is_triggerable_object(of(inst)[object_index].get(), 0))) {
            of(inst)[image_alpha] = kDimmed;
            continue;
        }
        bool eligible = true;
        const Value listed = of(cur)[triggeredObjects].get();
        // Objects already in the list are refused, which keeps its instances distinct;
        // UnlinkTriggered relies on that when it stops at the first match.
        for (Value k = 0; k < triggeredCount; k += 1)
            if (panel::GuardedCell(listed, k, 0, Value()) == inst) {
                eligible = false;
                break;
            }
        // A chain has room for one cause, so one that already has a cause cannot be linked again.
        if (eligible && IsA(inst, obj::obj_triggerChain) && of(inst)[causeObject].get() != Value(kNoone))
            eligible = false;
        // A hub takes several causes and is refused once its rows reach its own limit.
        if (eligible && IsA(inst, obj::obj_triggerHub) &&
            bi::array_height_2d(of(inst)[causeObjects].get()) >= max_value(get_object_info(inst, 1), 0))
            eligible = false;
        if (!eligible) Dim(inst);
    }
}

// A press on cause row i (its delete box or an arrow); false when none of
// the row's boxes holds the mouse.
bool CauseRow(const Value& cur, const Value& i, const Value& panelX, const Value& rowTop) {
    const bool hub = IsA(cur, obj::obj_triggerHub);
    // A chain has one cause, so i matters for a hub alone.
    const Value c = hub ? panel::GuardedCell(of(cur)[causeObjects].get(), i, 0, kNoone) : of(cur)[causeObject].get();
    if (in_gui(panelX + 133, rowTop, panelX + 140, rowTop + 7)) {
        // If the cause is itself a trigger, it lists cur among its triggered objects. That row has
        // to go too, or the cause would keep a link this panel no longer shows.
        if (truthy(bi::instance_exists(c)) && IsTrigger(c)) UnlinkTriggered(c, cur);
        if (hub)
            of(cur)[causeObjects] = delete_from_array(of(cur)[causeObjects].get(), i, -1);
        else
            of(cur)[causeObject] = kNoone;
        return true;
    }
    const bool left = in_gui(panelX + 20, rowTop + 12, panelX + 27, rowTop + 19);
    // False lets the caller try its next row. True from here on means the press is used up, even
    // where nothing changes.
    if (!left && !in_gui(panelX + 123, rowTop + 12, panelX + 130, rowTop + 19)) return false;
    if (!truthy(bi::instance_exists(c))) return true;
    const Value v = hub ? panel::GuardedCell(of(cur)[causeObjects].get(), i, 1) : of(cur)[causeType].get();
    Value largest;
    if (truthy(is_moving_object(of(c)[object_index].get()))) {
        // Event numbers run from 0 to n - 1. A block with 3 waypoints steps through 0 to 2; the
        // two kinds below have one event more and reach 3.
        Value n = BlockWaypointCount(c);
        if (IsA(c, obj::obj_movingDestroy) || IsA(c, obj::obj_movingVanish)) n += 1;
        largest = n - 1;
    } else if (IsA(c, obj::obj_cpuSpawn)) {
        largest = 1;
    } else {
        // Other objects have no event to step through, so the press ends here without a change.
        return true;
    }
    const Value next = Stepped(v, left, largest);
    if (hub)
        of(cur)[causeObjects](i, 1) = next;
    else
        of(cur)[causeType] = next;
    return true;
}

// A press on triggered row j; false when none of its boxes holds the mouse.
bool TriggeredRow(const Value& cur, const Value& j, const Value& panelX, const Value& rowTop) {
    const Value o = panel::GuardedCell(of(cur)[triggeredObjects].get(), j, 0, kNoone);
    if (in_gui(panelX + 133, rowTop, panelX + 140, rowTop + 7)) {
        if (truthy(bi::instance_exists(o))) {
            if (IsA(o, obj::obj_triggerChain)) {
                // The chain is cleared only if this trigger is its cause; a link to another
                // trigger stays.
                if (of(o)[causeObject].get() == cur) {
                    of(o)[causeObject] = kNoone;
                    of(o)[causeType] = 0;
                }
            } else if (IsA(o, obj::obj_triggerHub)) {
                // A hub keeps its other causes and loses just the row for cur.
                UnlinkCause(o, cur);
            }
        }
        // Comes last and applies whatever the instance is, so a row whose instance is gone can
        // still be removed.
        of(cur)[triggeredObjects] = delete_from_array(of(cur)[triggeredObjects].get(), j, -1);
        return true;
    }
    const bool left = in_gui(panelX + 20, rowTop + 12, panelX + 27, rowTop + 19);
    if (!left && !in_gui(panelX + 123, rowTop + 12, panelX + 130, rowTop + 19)) return false;
    if (!truthy(bi::instance_exists(o))) return true;
    Value largest;
    // Tested before the general moving case because its range is wider: with 3 waypoints it
    // reaches 7, while other moving blocks reach 5.
    if (IsA(o, obj::obj_movingVanish))
        largest = 4 + BlockWaypointCount(o);
    else if (truthy(is_moving_object(of(o)[object_index].get())))
        largest = 2 + BlockWaypointCount(o);
    else if (IsA(o, obj::obj_door) || IsA(o, obj::obj_blockHide) || IsA(o, obj::obj_blockVanish))
        largest = 1;
    else
        return true;
    // Changes column 1, the action, and leaves the instance in column 0 alone.
    of(cur)[triggeredObjects](j, 1) = Stepped(panel::GuardedCell(of(cur)[triggeredObjects].get(), j, 1), left, largest);
    return true;
}

}  // namespace

// (event): 0 press, 1 held, 2 wheel up, 3 wheel down, 4 and 5 CANCEL of the
// two selection modes.
ZDL_SCRIPT(trigger_options_step) {
    const Value event = args[0];
    // CANCEL must end a selection mode even while the object list has the
    // focus, or the editor would stay locked.
    const bool cancel = event == 4 || event == 5;
    if (!cancel && truthy(self[clickedObjects])) return 0;
    const Value cur = self[current];
    // Must precede IsTrigger, which reads object_index from the instance.
    if (!truthy(bi::instance_exists(cur))) return 0;
    if (!IsTrigger(cur)) return 0;

    const Value panelX = bi::display_get_gui_width() - self[menuWidth];
    const Value listTop = bi::display_get_gui_height() - 169;
    const Value listH = kListH;
    const Value listW = self[menuWidth] - 30;
    const Value my = bi::device_mouse_y_to_gui(0);

    if (event == 0) {
        const Value limit = max_value(self[blockType], 0);
        const Value triggeredCount = panel::Rows(of(cur)[triggeredObjects].get());
        // Has to equal the height the draw script computes; otherwise the scroll offsets differ
        // and presses land on the wrong row.
        const Value triggeredHeight = 24 * triggeredCount - 5 + (triggeredCount < limit ? 12 : 0);
        const Value scrollFrac = panel::Within(self[scrollPos2].get() / 100, 0, 1);
        Value causeHeight = 0;
        Value causeCount = 0;
        bool causeAdd = false;
        const bool hub = IsA(cur, obj::obj_triggerHub), chain = IsA(cur, obj::obj_triggerChain);
        if (chain) {
            // A chain whose cause is gone counts as having none, so the ADD row takes the place of
            // the cause row.
            causeCount = truthy(bi::instance_exists(of(cur)[causeObject].get())) ? 1 : 0;
            causeAdd = causeCount == 0;
        } else if (hub) {
            causeCount = panel::Rows(of(cur)[causeObjects].get());
            causeAdd = causeCount < limit;
        }
        // Matches triggeredTop in the draw script. A hub with one cause and room for more gives 24
        // + 23 + 12 = 59.
        if (hub || chain) causeHeight = 24 * causeCount + 23 + (causeAdd ? 12 : 0);
        // With causeHeight 59 and a full list of three rows (67) the content is 59 + 18 + 67 =
        // 144, so the offset reaches 13 at the bottom.
        const Value scrollOffset = bi::round(bi::max(causeHeight + 18 + triggeredHeight - listH, 0) * scrollFrac);

        // Limits row presses to the visible list, so the hidden part of a half-scrolled row cannot
        // be hit.
        if (in_gui(panelX + 10, listTop, panelX + 10 + listW, listTop + listH)) {
            if (hub || chain) {
                for (Value i = 0; i < causeCount; i += 1) {
                    if (!(18 + 24 * i - scrollOffset < listH && 18 + 24 * (i + 1) - scrollOffset >= 0)) continue;
                    // Leaving at once matters after a delete: causeCount, the heights and the
                    // offset still describe the list before it.
                    if (CauseRow(cur, i, panelX, listTop + 18 + 24 * i - scrollOffset)) return 0;
                }
                const Value addTop = listTop + 18 + 24 * causeCount - scrollOffset;
                if (causeAdd && in_gui(panelX + 133, addTop, panelX + 140, addTop + 7)) {
                    StartCauseSelection(cur, causeCount);
                    return 0;
                }
            }
            for (Value j = 0; j < triggeredCount; j += 1) {
                const Value top = causeHeight + 18 + 24 * j - scrollOffset;
                if (!(top < listH && top + 24 > 0)) continue;
                if (TriggeredRow(cur, j, panelX, listTop + top)) return 0;
            }
            // The ADD row follows the last triggered row, and its button shares the column of the
            // delete boxes.
            const Value addTop = listTop + causeHeight + 18 + 24 * triggeredCount - scrollOffset;
            if (triggeredCount < limit && in_gui(panelX + 133, addTop, panelX + 140, addTop + 7))
                StartTriggerSelection(cur, triggeredCount);
            return 0;
        }
        if (in_gui(bi::display_get_gui_width() - 10, listTop, bi::display_get_gui_width(), listTop + listH)) {
            // Marks a drag begun on the bar, which the held event then continues.
            self[clickedScroll2] = 1;
            // Subtracting 7.5, half the thumb's height, centres the thumb on the mouse. A press
            // 65.5 below listTop gives 58 / 116 = 0.5, so 50.
            self[scrollPos2] = bi::min(bi::max(my - listTop - 7.5, 0) / (listH - 15), 1) * 100;
        }
        return 0;
    }
    if (event == 1) {
        // The mouse position is not tested against the bar, so a drag goes on when the pointer
        // leaves it; the result stays within 0 to 100.
        if (truthy(self[clickedScroll2]))
            self[scrollPos2] = bi::min(bi::max(my - listTop - 7.5, 0) / (listH - 15), 1) * 100;
        return 0;
    }
    if (event == 2 || event == 3) {
        // Tests the height alone, so the wheel also scrolls with the pointer left of the panel.
        if (my >= listTop) {
            if (event == 2)
                self[scrollPos2] = bi::max(0, self[scrollPos2] - self[scrollAmount]);
            else
                self[scrollPos2] = bi::min(100, self[scrollPos2] + self[scrollAmount]);
            // Set after use: this step moves by the amount found, and 10 is stored for the next.
            self[scrollAmount] = 10;
        }
        return 0;
    }
    if (cancel && in_gui(panelX + 10, listTop, panelX + 150, listTop + 19)) {
        // Set before the loop, where self is still the editor; inside it self is the visited
        // instance.
        self[inputLock] = 0;
        for (CInstance* i : with(obj::obj_parentGame)) {
            (void)i;
            // Resets whatever alpha the instance had, so no list of the dimmed objects has to be
            // kept.
            self[image_alpha] = 1;
        }
    }
    return 0;
}

}  // namespace game
