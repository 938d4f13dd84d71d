// The moving-block options panel: the selected block's carried-kind rows,
// movement rows and waypoint counter, or, with no block shown, a grey
// preview of the entry chosen in the moving list.
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// The block shown for the selected object: the block itself, or the one
// owning the selected waypoint; -4 when the panel cannot show one.
Value ShownBlock() {
    // With clickedObjects set the panel previews the list entry, even while a level object is
    // still selected.
    if (truthy(self[clickedObjects])) return -4;
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return -4;
    const Value o = of(cur)[object_index];
    if (!truthy(is_moving_object(o)) && o != obj::obj_movingPoint) return -4;
    // A damaged level can leave a stale row number: show no block then.
    const Value n = of(cur)[num];
    // The order of the tests matters: n must be a number before it is compared, and a row of the
    // table before its length is read. Two cells are required because SelectedBlock reads the
    // waypoint count from cell 1 as well as the block from cell 0.
    if (!n.is_number() || n < 0 || n >= bi::array_height_2d(self[movingPoints]) ||
        bi::array_length_2d(self[movingPoints], n) < 2)
        return -4;
    const Value B = self[movingPoints](n, 0);
    if (!truthy(bi::instance_exists(B))) return -4;
    return B;
}

// The selected block's own values.
void SelectedBlock(const Value& xx, const Value& B) {
    const Value cur = self[current];
    const bool waypoint = of(cur)[object_index].get() == obj::obj_movingPoint;
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_colour(16777215);
    bi::draw_set_halign(1);
    Value H;
    if (waypoint) {
        H = Value("Moving Point ") + bi::string(of(cur)[pos] + 1);
    } else {
        const Value n = get_object_info(cur, 0) + 1;
        const Value row = variant_row_of(of(B)[object_index], of(B)[custom]);
        // The variant's name sits in cell 3, so a row of three cells or fewer falls back to the
        // part's name, as does a block that is no variant (custom of -1).
        if (of(B)[custom] != -1 && row != -1 && bi::array_length_2d(self[customObjects], row) > 3)
            H = string_limit(Value("Moving ") + self[customObjects](row, 3), 110) + " " + bi::string(n);
        else
            H = string_limit(self[blockNames](self[currentType], self[currentPart]), 110) + " " + bi::string(n);
    }
    bi::draw_text(xx + self[menuWidth] / 2, bi::display_get_gui_height() - 186, H);

    const Value kind = of(B)[object_index];
    // R is the first row below the carried kind's own; it has to agree with CarriedRows in the
    // step script, which places the click areas by the same 4, 2, 5 or 0.
    int R = 0;
    if (kind == obj::obj_movingHit || kind == obj::obj_movingHitOmni) {
        object_stats_draw(0, "DAMAGE:", 0, of(B)[damage].get());
        object_stats_draw(1, "LAUNCH BASE:", 0, of(B)[launchPowerBase].get());
        object_stats_draw(2, "LAUNCH GROWTH:", 0, of(B)[launchPower].get());
        object_stats_draw(3, "STUN:", 0, of(B)[stunPower].get());
        R = 4;
    } else if (kind == obj::obj_movingDestroy) {
        object_stats_draw(0, "BREAK ON IMPACT:", 0, YesNo(truthy(of(B)[breakOnImpact])));
        object_stats_draw(1, "HP:", 0, of(B)[hp].get());
        R = 2;
    } else if (kind == obj::obj_movingVanish) {
        object_stats_draw(0, "START APPEARED:", 0, YesNo(!truthy(of(B)[vanished])));
        object_stats_draw(1, "DISAPPEAR ON TOUCH:", 0, YesNo(truthy(of(B)[touch])));
        // A hidden time row keeps its place: R is 5 whatever is drawn, so the movement rows do not
        // shift when touch or justOnce changes.
        if (truthy(of(B)[touch])) object_stats_draw(2, "DISAPPEAR TIME:", 1, of(B)[time].get());
        object_stats_draw(3, "REAPPEAR:", 0, YesNo(!truthy(of(B)[justOnce])));
        if (!truthy(of(B)[justOnce])) object_stats_draw(4, "DISAPPEAR TIME:", 1, of(B)[respawn].get());
        R = 5;
    }

    const Value mode_ = of(B)[mode];
    // movement is stored the other way round: a set flag shows NO.
    object_stats_draw(R, "MOVE AT START:", 2, YesNo(!truthy(of(B)[movement])));
    // 0.1 and the category's max_value are the limits the step script tests before it changes the
    // speed.
    object_stats_draw(R + 1, "SPEED:", 3, of(B)[spd].get(), 0.1, max_value(self[blockType], 1));
    object_stats_draw(R + 2, "MODE:", 2, mode_ == 2 ? "REPEAT" : mode_ == 1 ? "BOUNCE" : "LOOP");
    // BOUNCE (1) has no INVERT row, and the step script ignores presses there in that mode; START
    // POINT stays at R + 4.
    if (mode_ != 1) object_stats_draw(R + 3, "INVERT:", 2, YesNo(truthy(of(B)[invert])));
    object_stats_draw(R + 4, "START POINT:", 2, of(B)[startingPoint] + 1);
    object_stats_draw(R + 5, "SHOW MOVEMENT:", 2, YesNo(truthy(of(B)[active])));

    const Value y = RowY(R + 6);
    // A block and its waypoints share one num, so either selection reaches the same row.
    const Value count = self[movingPoints](of(cur)[num], 1);
    bi::draw_set_halign(0);
    bi::draw_text(xx + 10, y, "WAYPOINTS:");
    // Grey mirrors the step script's refusal: removal needs a selected waypoint and more than two
    // in the route.
    const bool minusGrey = count <= 2 || !waypoint;
    bi::draw_sprite_ext(spr::spr_editorButtons0, 0, xx + 95, y, 1, 1, 0, minusGrey ? 8421504 : 16777215, 1);
    bi::draw_set_halign(1);
    // pos counts from 0: the waypoint with pos 2 in a route of 5 reads 3/5, while a selected block
    // reads 5/5.
    const Value counter = waypoint ? bi::string(of(cur)[pos] + 1) + "/" + bi::string(count)
                                   : bi::string(count) + "/" + bi::string(count);
    bi::draw_text(xx + 122, y, counter);
    const bool plusWhite = count < max_value(self[blockType], 0);
    bi::draw_sprite_ext(spr::spr_editorButtons0, 1, xx + 143, y, 1, 1, 0, plusWhite ? 16777215 : 8421504, 1);
}

// The carried-kind rows of a preview; values[p] is property p.
int PreviewKindRows(const Value& kind, const std::vector<Value>& values) {
    auto at = [&](size_t p) { return p < values.size() ? values[p] : Value(0); };
    if (kind == obj::obj_blockHit) {
        object_stats_draw(0, "DAMAGE:", 0, at(0));
        object_stats_draw(1, "LAUNCH BASE:", 0, at(1));
        object_stats_draw(2, "LAUNCH GROWTH:", 0, at(2));
        object_stats_draw(3, "STUN:", 0, at(3));
        return 4;
    }
    if (kind == obj::obj_blockDestroy) {
        const bool breaks = truthy(at(0));
        object_stats_draw(0, "BREAK ON IMPACT:", 0, YesNo(breaks));
        if (!breaks) object_stats_draw(1, "HP:", 0, at(1));
        return 2;
    }
    if (kind == obj::obj_blockVanish) {
        const bool touches = truthy(at(1)), once = truthy(at(3));
        object_stats_draw(0, "START APPEARED:", 0, YesNo(!truthy(at(0))));
        object_stats_draw(1, "DISAPPEAR ON TOUCH:", 0, YesNo(touches));
        if (touches) object_stats_draw(2, "DISAPPEAR TIME:", 1, at(2));
        object_stats_draw(3, "REAPPEAR:", 0, YesNo(!once));
        if (!once) object_stats_draw(4, "DISAPPEAR TIME:", 1, at(4));
        return 5;
    }
    return 0;
}

// The entry chosen in the moving list, in grey.
void ChosenEntry() {
    bi::draw_set_colour(8421504);
    // P is the number of plain parts in the category: a blockPart below it names a part, and one
    // from P on counts through the custom variants.
    const Value P = self[objectParts][self[blockType]];
    Value M;
    int R = 0;
    if (self[blockPart] < P) {
        const Value O = self[blockObjects](self[blockType], self[blockPart]);
        M = O;
        std::vector<Value> values;
        // Five covers the longest kind, the vanishing block, which reads properties 0 to 4.
        for (int p = 0; p < 5; ++p) values.push_back(default_stats(O, p));
        // The moving objects are mapped to the block kinds PreviewKindRows tests for; -4 matches
        // none and gives no rows.
        Value family = -4;
        if (O == obj::obj_movingHit || O == obj::obj_movingHitOmni)
            family = obj::obj_blockHit;
        else if (O == obj::obj_movingDestroy)
            family = obj::obj_blockDestroy;
        else if (O == obj::obj_movingVanish)
            family = obj::obj_blockVanish;
        R = PreviewKindRows(family, values);
    } else {
        // Variants take their movement defaults from part 1 of the category, whatever their kind.
        M = self[blockObjects](self[blockType], 1);
        const MovingVariantGroups g = moving_variant_groups();
        const int Nd = static_cast<int>(g.damaging.size());
        const int Nb = static_cast<int>(g.breakable.size());
        const int Nv = static_cast<int>(g.vanishing.size());
        // k runs through the three groups laid end to end. With Nd = 2, Nb = 1 and Nv = 3, k = 2
        // is breakable[0] and k = 4 is vanishing[1].
        const int k = (self[blockPart] - P).int32();
        int c = -1;
        Value family = -4;
        if (Nd > 0 && self[blockPart] < P + Nd) {
            if (k >= 0) c = g.damaging[k];
            family = obj::obj_blockHit;
        } else if (Nb > 0 && self[blockPart] < P + Nd + Nb) {
            c = g.breakable[k - Nd];
            family = obj::obj_blockDestroy;
        } else if (Nv > 0 && k - Nd - Nb < Nv) {
            // An entry past the last variant shows no kind rows.
            c = g.vanishing[k - Nd - Nb];
            family = obj::obj_blockVanish;
        }
        if (c >= 0) {
            std::vector<Value> values;
            const int width = bi::array_length_2d(self[customObjects], c).int32();
            // Properties start at cell 4 of a variant's row, so property 2 is cell 6; cells past
            // the end of a short row count as 0.
            for (int p = 0; p < 5; ++p) values.push_back(4 + p < width ? self[customObjects](c, 4 + p) : Value(0));
            R = PreviewKindRows(family, values);
        }
    }
    // Negative property numbers address the movement defaults: -1 the start flag, -2 speed, -3
    // mode, -4 invert.
    const Value m = default_stats(M, -3);
    object_stats_draw(R, "MOVE AT START:", 0, YesNo(!truthy(default_stats(M, -1))));
    object_stats_draw(R + 1, "SPEED:", 0, default_stats(M, -2));
    const bool bounce = m == 1;
    object_stats_draw(R + 2, "MODE:", 0, m == 0 ? "LOOP" : bounce ? "BOUNCE" : "REPEAT");
    if (!bounce) object_stats_draw(R + 3, "INVERT:", 0, YesNo(truthy(default_stats(M, -4))));
    object_stats_draw(R + 4, "START POINT:", 0, 1);
}

}  // namespace

ZDL_SCRIPT(moving_options_draw) {
    const Value xx = bi::display_get_gui_width() - self[menuWidth];
    const Value B = ShownBlock();
    if (B != -4)
        SelectedBlock(xx, B);
    else
        ChosenEntry();
    // The prompt depends on blockPart alone, so it appears under either view; the step script's
    // ">" button on the waypoint row sets blockPart to 0 to begin placing.
    if (self[blockPart] == 0) {
        bi::draw_set_halign(1);
        bi::draw_set_colour(255);
        bi::draw_text(xx + self[menuWidth] / 2, bi::display_get_gui_height() - 28, "PLACE WAYPOINT");
    }
    return 0;
}

}  // namespace game
