// The editor's draw-GUI event: the handles of the selected object, the side
// panel with its tabs, test button and the page of the active tab (or the
// room sizes before a level is open), and over all of it the custom-variant
// dialog.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/flow/flow.h"

namespace game {

namespace {

// Paints one frame of the editor's GUI back to front, so whatever is drawn later covers what came
// before. editor_draw_gui measures the GUI, derives the panel's left edge from menuWidth and
// passes both down to the helpers. Which page appears depends on variables of the running
// instance: tab and layer pick the page, blockType the category and inputLock the dialog. The
// helpers also share the draw state (colour, alpha, font, alignment), which persists between
// calls, so several of them rely on what their caller has set and the order of calls matters.
constexpr int kSilver = 0xC0C0C0;

// The final 0 turns the outline off, so the rectangle is filled. Passing the same y twice gives a
// thin horizontal rule, as PanelFrame and Dialog do.
void Rect(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    bi::draw_rectangle(x1, y1, x2, y2, 0);
}

// Testing and saving are offered: the level has its spawners (and goal in
// an adventure), nothing overlaps and the panels take input.
bool TestReady() {
    const Value mode = global[gameMode];
    // Mode 1 needs exactly four spawners, so three or five both fail; a mode other than 0 and 1 is
    // never ready.
    const bool level = (mode == 0 && bi::instance_number(obj::obj_spawn) > 0 && bi::instance_number(obj::obj_goal) > 0) ||
                       (mode == 1 && bi::instance_number(obj::obj_spawn) == 4);
    // The floor makes a fractional place below 1 count as not placeable. An open dialog holds
    // inputLock at 4 or 5, so the test button turns grey behind it.
    return level && bi::floor(self[place]) > 0 && self[inputLock] == 0;
}

// An element of a catalogue table when the indices lie inside it, else
// undefined.
Value TableCell(kit::OwnVar table, const Value& row, const Value& column) {
    const Value t = self[table];
    // The order of the tests matters: the array check guards the height, and the row check guards
    // the length of that row. The negated comparisons also reject NaN, for which every ordered
    // comparison is false.
    if (!truthy(bi::is_array(t)) || !(row >= 0) || !(row < bi::array_height_2d(t)) || !(column >= 0) ||
        !(column < bi::array_length_2d(t, row)))
        return Value();
    return t.at(row, column);
}

Value CategoryName(const Value& type) {
    const Value names = self[categoryNames];
    // Out of range gives text here, not undefined as in TableCell, because Dialog appends to the
    // result.
    if (!truthy(bi::is_array(names)) || !(type >= 0) || !(type < bi::array_length_1d(names))) return "";
    return names[type];
}

// w and h are the right and bottom edges, not a size. Alpha goes back to 1 because it would
// otherwise fade everything drawn afterwards; the colour stays at menuColor, so callers must set
// their own.
void PanelBackground(const Value& px, const Value& w, const Value& h) {
    bi::draw_set_colour(self[menuColor]);
    bi::draw_set_alpha(0.9);
    Rect(px, 0, w, h);
    bi::draw_set_alpha(1);
}

void ThreeButtons(const Value& px) {
    // The buttons land at y 23, 47 and 71; captions such as those in RoomSizes sit six pixels
    // lower, at 29, 53 and 77.
    for (int i = 0; i < 3; ++i) bi::draw_sprite(spr::spr_editorButtons1, 0, px + 10, 23 + 24 * i);
}

// The captions are centred only if the caller has already set halign to 1; font and colour come
// from the caller too.
void RoomSizes(const Value& px) {
    const Value cx = px + self[menuWidth] / 2;
    bi::draw_text(cx, 29, "SMALL (2048x2048)");
    bi::draw_text(cx, 53, "MEDIUM (4096x4096)");
    bi::draw_text(cx, 77, "LARGE (8192x8192)");
}

void GoBack(const Value& px, const Value& h) {
    // The caption's x is its left edge, so the centring left by the page before must be undone
    // first.
    bi::draw_set_halign(0);
    bi::draw_sprite(spr::spr_editorButtons1, 1, px, h - 11);
    bi::draw_text(px + 2, h - 9, "GO BACK");
}

void StartupPage(const Value& px, const Value& w, const Value& h) {
    PanelBackground(px, w, h);
    bi::draw_set_halign(1);
    bi::draw_set_valign(0);
    bi::draw_set_colour(kBlack);
    bi::draw_set_font(global[fnt_pixel5x7]);
    // Any other layer shows just the empty panel.
    if (self[layer] == 0) {
        ThreeButtons(px);
        RoomSizes(px);
    }
}

// Maps the selected object's box from room to GUI coordinates through view 0, then places the
// handles around it. For example, with a GUI 800 wide and a view 400 wide at x 100, sx is 2; an
// object at x 166 with offset 16 has its left edge at (166 - 16 - 100) * 2 = 100.
void Handles(const Value& w, const Value& h) {
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return;
    const kit::Ref c = of(cur);
    if (truthy(is_moving_object(c[object_index])) && truthy(c[active])) return;
    // While the left button is held after a click on the map, the handles stay hidden.
    if (truthy(bi::mouse_check_button(1)) && truthy(self[clickedMap])) return;
    const Value vw = global[view_wview][0], vh = global[view_hview][0];
    // A view without size maps nothing onto the GUI.
    if (!(vw > 0) || !(vh > 0)) return;
    const Value sx = w / vw, sy = h / vh;
    Value bw, bh, ox, oy;
    const Value mask = c[mask_index];
    // A mask_index of -1 means the sprite itself serves as the mask. sprite_width already includes
    // the instance's scale, while sprite_get_width returns the unscaled size of the asset, hence
    // the multiplication in the other branch.
    if (mask == -1) {
        bw = c[sprite_width];
        bh = c[sprite_height];
        ox = c[sprite_xoffset];
        oy = c[sprite_yoffset];
    } else {
        bw = bi::sprite_get_width(mask) * c[image_xscale];
        bh = bi::sprite_get_height(mask) * c[image_yscale];
        ox = bi::sprite_get_xoffset(mask);
        oy = bi::sprite_get_yoffset(mask);
    }
    const Value vx = global[view_xview][0], vy = global[view_yview][0];
    const Value left = (c[x] - ox - vx) * sx;
    const Value right = (c[x] - ox + bw - vx) * sx;
    const Value cx = (c[x] - ox + bw / 2 - vx) * sx;
    const Value top = (c[y] - oy - vy) * sy;
    const Value bottom = (c[y] - oy + bh - vy) * sy;
    const Value cy = (c[y] - oy + bh / 2 - vy) * sy;
    const Value type = self[currentType], part = self[currentPart];
    if (truthy(TableCell(rotatable, type, part))) {
        bi::draw_sprite(spr::spr_editorRotate0, 0, left - 16, top - 16);
        bi::draw_sprite(spr::spr_editorRotate0, 1, right + 8, top - 16);
    }
    const bool across = truthy(TableCell(xStretchable, type, part));
    const bool down = truthy(TableCell(yStretchable, type, part));
    auto sides = [&] {
        bi::draw_sprite(spr::spr_editorStretch0, 0, right, cy - 3);
        bi::draw_sprite(spr::spr_editorStretch0, 2, left - 8, cy - 3);
    };
    auto ends = [&] {
        bi::draw_sprite(spr::spr_editorStretch0, 1, cx - 3, top - 8);
        bi::draw_sprite(spr::spr_editorStretch0, 3, cx - 3, bottom);
    };
    // The stretch flags refer to the object's own axes. At 0 and 180 its x axis lies across the
    // screen; at any other angle it is taken as upright, so an object at 90 that stretches only in
    // x gets its handles at top and bottom.
    const Value angle = c[kit::var::angle];
    if (angle == 0 || angle == 180) {
        if (across) sides();
        if (down) ends();
    } else {
        if (across) ends();
        if (down) sides();
    }
}

void PanelFrame(const Value& px, const Value& w, const Value& h, bool ready) {
    PanelBackground(px, w, h);
    for (int i = 0; i < 4; ++i) {
        bi::draw_set_colour(self[tab] == i ? kSilver : kGrey);
        // Each tab is 36 wide in a step of 40: tab 1 spans px + 42 to px + 78, whose middle, px +
        // 60, is where its label is centred. A changed step must be carried over to the labels.
        Rect(px + 2 + 40 * i, 2, px + 38 + 40 * i, 12);
    }
    bi::draw_set_colour(kBlack);
    bi::draw_set_valign(0);
    bi::draw_set_halign(1);
    bi::draw_set_font(global[fnt_pixel3x8]);
    bi::draw_text(px + 20, 3, "OBJECTS");
    bi::draw_text(px + 60, 3, "MISC");
    bi::draw_text(px + 100, 3, "OPTIONS");
    bi::draw_text(px + 140, 3, "HELP");
    bi::draw_set_colour(kBlack);
    Rect(px, 12, w, 12);
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_halign(0);
    bi::draw_sprite(spr::spr_editorButtons1, ready ? 3 : 2, w - 63, h - 11);
    // This colour stays set on return and may be grey, so a page that needs another must choose it
    // before drawing.
    bi::draw_set_colour(ready ? kBlack : kGrey);
    bi::draw_text(w - 61, h - 9, "TEST LEVEL");
}

void CategoryPanels(const Value& type) {
    // A category without an options panel draws only its list, and an unknown number falls back to
    // the plain object list.
    switch (Whole(type).int32()) {
    case 0: case 6: case 8: case 9: case 12: case 13:
        object_list_draw();
        break;
    case 1: object_list_draw(); damaging_options_draw(); break;
    case 2: moving_list_draw(); moving_options_draw(); break;
    case 3: object_list_draw(); breakable_options_draw(); break;
    case 4: object_list_draw(); vanishing_options_draw(); break;
    case 5: object_list_draw(); door_options_draw(); break;
    case 7: object_list_draw(); conceal_options_draw(); break;
    case 10: object_list_draw(); spring_options_draw(); break;
    case 11: object_list_draw(); trigger_options_draw(); break;
    case 14: enemy_list_draw(); enemy_options_draw(); break;
    case 15: spawn_list_draw(); spawn_options_draw(); break;
    case 16: goal_list_draw(); break;
    case 17: object_list_draw(); decoration_options_draw(); break;
    default: object_list_draw(); break;
    }
}

// y is measured from the top of the GUI, not from the line before.
struct HelpLine {
    int y;
    const char* text;
};

// Lines of one sentence are 12 pixels apart and a new sentence starts 24 lower, so inserting a
// line means moving all that follow.
constexpr HelpLine kHelp[] = {
    {23, "Left click to place"},       {35, "objects."},
    {59, "Right click to delete"},     {71, "objects."},
    {95, "Middle click and drag to"},  {107, "move around the room."},
    {131, "Scroll to zoom."},          {155, "At least one player"},
    {167, "spawner, and one goal"},    {179, "must be present to test"},
    {191, "a level."},                 {215, "Press start to return"},
    {227, "to editor while testing"},  {239, "a level."},
};

// The file page's last two rows: saving follows the test-ready condition.
void FileRows(const Value& px, bool ready) {
    // Only the save row is greyed; black is restored before the next row, which stays available.
    // When ready, the caller must already have set black.
    if (!ready) bi::draw_set_colour(kGrey);
    bi::draw_text(px + self[menuWidth] / 2, 53, "SAVE LEVEL");
    bi::draw_set_colour(kBlack);
    bi::draw_text(px + self[menuWidth] / 2, 77, "RETURN TO MENU");
}

// Tabs 1 and 3 ignore the layer; a pair without a branch draws nothing inside the frame.
void Page(const Value& px, const Value& h) {
    const Value t = self[tab], l = self[layer];
    if (t == 0 && l == 0) {
        category_list_draw();
    } else if (t == 0 && l == 1) {
        bi::draw_set_colour(kWhite);
        bi::draw_set_halign(1);
        bi::draw_set_font(global[fnt_pixel5x7]);
        bi::draw_text(px + self[menuWidth] / 2, 23, CategoryName(Whole(self[blockType])));
        CategoryPanels(self[blockType]);
        // The category panels draw in between, so alignment, colour and font are set again for the
        // button.
        bi::draw_set_halign(0);
        bi::draw_set_colour(kBlack);
        bi::draw_set_font(global[fnt_pixel5x7]);
        GoBack(px, h);
    } else if (t == 1) {
        misc_draw();
    } else if (t == 2 && l == 0) {
        ThreeButtons(px);
        bi::draw_set_colour(kBlack);
        bi::draw_set_halign(1);
        bi::draw_set_font(global[fnt_pixel5x7]);
        bi::draw_text(px + self[menuWidth] / 2, 29, "START NEW LEVEL");
        FileRows(px, TestReady());
    } else if (t == 2 && l == 1) {
        ThreeButtons(px);
        bi::draw_set_colour(kBlack);
        bi::draw_set_halign(1);
        bi::draw_set_font(global[fnt_pixel5x7]);
        RoomSizes(px);
        GoBack(px, h);
    } else if (t == 3) {
        bi::draw_set_colour(kWhite);
        bi::draw_set_font(global[fnt_pixel5x7]);
        bi::draw_set_halign(0);
        for (const HelpLine& line : kHelp) bi::draw_text(px + 10, line.y, line.text);
    }
}

// The custom-variant dialog's frame, title, body and buttons.
void Dialog(const Value& gw, const Value& gh) {
    const Value lock = self[inputLock];
    // The dialog depends on inputLock alone: 4 is the object dialog and 5 the enemy dialog.
    if (lock != 4 && lock != 5) return;
    Value w = 300, h = 200;
    // On an 800x600 GUI the object dialog sits at 250, 200. The enemy dialog keeps margins of 50
    // and 25 instead, which makes it 700x550.
    Value x = gw / 2 - w / 2, y = gh / 2 - h / 2;
    if (lock == 5) {
        x = 50;
        y = 25;
        w = gw - x * 2;
        h = gh - y * 2;
    }
    bi::draw_set_colour(kBlack);
    bi::draw_set_alpha(0.7);
    // Darkens the whole GUI, panel included, before the frame goes on top.
    Rect(0, 0, gw, gh);
    bi::draw_set_colour(self[menuColor]);
    bi::draw_set_alpha(0.9);
    Rect(x, y, x + w, y + h);
    bi::draw_set_colour(kWhite);
    bi::draw_set_alpha(1);
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_halign(1);
    Value title;
    if (truthy(self[newCustom]))
        title = lock == 5 ? Value("New Custom Enemy")
                          : CategoryName(Whole(self[blockType])) + Value(": New Custom Object");
    else
        title = TableCell(customObjects, self[currentCustom], 3);
    if (!title.is_undefined()) bi::draw_text(x + w / 2, y + 10, title);
    Rect(x + 10, y + 22, x + w - 10, y + 22);
    if (lock == 5) {
        enemy_custom_draw(x, y, w, h);
    } else {
        // The body is chosen by the category's first object rather than its number, so reordering
        // categories does not break it. A category with another first object gets the frame and
        // buttons only.
        const Value first = TableCell(blockObjects, Whole(self[blockType]), 0);
        if (first == obj::obj_blockHit)
            damaging_custom_draw(x, y, w, h);
        else if (first == obj::obj_blockDestroy)
            breakable_custom_draw(x, y, w, h);
        else if (first == obj::obj_blockVanish)
            vanishing_custom_draw(x, y, w, h);
        else if (first == obj::obj_spring)
            spring_custom_draw(x, y, w, h);
    }
    bi::draw_set_colour(kBlack);
    bi::draw_set_halign(1);
    bi::draw_sprite(spr::spr_editorButtons1, 1, x + 1, y + h - 11);
    bi::draw_text(x + 22, y + h - 9, "CANCEL");
    bi::draw_sprite(spr::spr_editorButtons1, 1, x + w - 45, y + h - 11);
    bi::draw_text(x + w - 23, y + h - 9, "SAVE");
    bi::draw_set_alpha(1);
}

}  // namespace

void editor_draw_gui() {
    const Value w = bi::display_get_gui_width(), h = bi::display_get_gui_height();
    const Value px = w - self[menuWidth];
    if (truthy(global[inEditor])) {
        if (!truthy(self[editorReady])) {
            StartupPage(px, w, h);
        } else {
            // The handles come before the frame so that the panel covers those reaching under it.
            Handles(w, h);
            PanelFrame(px, w, h, TestReady());
            Page(px, h);
        }
    }
    // Outside the inEditor test and last, so an open dialog lies above everything else.
    Dialog(w, h);
}

}  // namespace game
