// The spawner options panel: its drawing (a selected spawner's rows, the
// grey defaults of the chosen part, or the custom-variant buttons) and its
// input (switches, number buttons, sliders and the two choosers).
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_input.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// Rows are 12 apart, counted down from 169 above the bottom edge, so row 10 lies 49 above it.
// Clicks are tested against these heights, so the rows object_stats_draw paints have to fall on
// them too.
Value Row(int r) { return bi::display_get_gui_height() - 169 + 12 * r; }

// Switches a flag between 1 and 0; a switch always acts.
bool Flip(const kit::VarRef& flag) {
    // Any truthy value becomes 0, not only 1. The true returned is passed on by Toggle, which
    // marks the level unsaved.
    flag = truthy(flag.get()) ? 0 : 1;
    return true;
}

// Custom enemies among the custom variants (rows whose category is 14).
Value CustomEnemies() {
    const Value table = self[customObjects].get();
    Value n = 0;
    for (Value r = 0; r < panel::Rows(table); r += 1)
        if (panel::GuardedCell(table, r, 0, Value()) == kCategoryEnemies) n += 1;
    return n;
}

// The enemy a spawner spawns: a built-in kind, else the k-th custom enemy;
// "" when the number names neither.
Value EnemyName(const Value& type) {
    if (!type.is_number()) return "";
    // Numbers below this count index the built-in names directly. With 5 built-in kinds, type 7
    // gives k = 2, the third custom enemy in table order, so the meaning of a stored number
    // depends on the order of the enemy rows.
    const Value builtIn = self[objectParts][kCategoryEnemies];
    if (type < builtIn) return panel::GuardedCell(self[blockNames].get(), kCategoryEnemies, type, "");
    const Value table = self[customObjects].get();
    Value k = type - builtIn;
    for (Value r = 0; r < panel::Rows(table); r += 1) {
        if (panel::GuardedCell(table, r, 0, Value()) != kCategoryEnemies) continue;
        // k goes down only at enemy rows, so variants of other categories in between take no
        // number.
        if (k == 0) return panel::GuardedCell(table, r, 3, "");
        k -= 1;
    }
    return "";
}

Value ItemName(const Value& item) {
    if (item == 1) return "RANDOM";
    if (item == 2) return "RANDOM ITEM";
    if (item == 3) return "RANDOM POWERUP";
    // Above the three random choices the items start at 4, which is cell 0 of their names.
    if (item > 3) return panel::GuardedCell(self[blockNames].get(), kCategoryItems, item - 4, "");
    // Zero and the negative numbers are powerups, counted away from zero: 0 reads cell 6 and -1
    // reads cell 7.
    return panel::GuardedCell(self[blockNames].get(), kCategoryPowerups, 6 - item, "");
}

Value Arrow(int frame, const Value& x, const Value& y, bool usable) {
    return bi::draw_sprite_ext(spr::spr_editorButtons0, frame, x, y, 1, 1, 0, usable ? kWhite : kGrey, 1);
}

// Draws the heading and then the rows of the spawner's kind. The row numbers are a contract with
// Toggle and Number, which recognise a click by them; moving a row here means moving it there.
void DrawSelected(const Value& cur, const Value& panelX, const Value& bt) {
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_colour(kWhite);
    bi::draw_set_halign(fa_center);
    Value name = panel::GuardedCell(self[blockNames].get(), self[currentType], self[currentPart], "");
    if (of(cur)[custom].get() != -1) {
        // A variant number that names no row keeps the part's own name.
        const Value row = get_custom_index(self[currentType], self[currentPart], of(cur)[custom].get());
        name = panel::GuardedCell(self[customObjects].get(), row, 3, name);
    }
    // The name is shortened before the number is joined on, so a long name can't push the number
    // out. Registered numbers start at 0 and are shown from 1.
    const Value header = string_limit(name, 110) + " " + bi::string(get_object_info(cur, 0) + 1);
    bi::draw_text(panelX + self[menuWidth] / 2, bi::display_get_gui_height() - 186, header);

    auto s = of(cur);
    const Value kind = s[object_index].get();
    if (kind == obj::obj_spawn) {
        const Value spawn0 = s[spawn].get();
        bi::draw_set_halign(fa_left);
        bi::draw_text(panelX + 10, Row(0), "SPAWN PLAYER:");
        Arrow(0, panelX + 95, Row(0), !(spawn0 <= 0));
        bi::draw_set_halign(fa_center);
        bi::draw_text(panelX + 122, Row(0), bi::string(spawn0 + 1));
        // The same limits as in Toggle, so a grey arrow is one that does nothing. With three spawn
        // points the highest number is 2, and the arrow is grey for the one shown as player 3.
        Arrow(1, panelX + 143, Row(0),
              spawn0 < max_value(bt, 0) && spawn0 < bi::instance_number(obj::obj_spawn) - 1);
        object_stats_draw(1, "VISIBLE:", 2, truthy(s[invisible]) ? "NO" : "YES");
    } else if (kind == obj::obj_cpuSpawn) {
        const Value enemy = string_limit(bi::string_upper(EnemyName(s[spawnType])), self[menuWidth] - 44);
        object_stats_draw(0, "WAIT TO SPAWN:", 2, truthy(s[spawning]) ? "NO" : "YES");
        // A slider is painted one row under its label, so the bars of rows 1, 3 and 5 are clicked
        // as rows 2, 4 and 6 in Number.
        object_stats_draw(1, "SPAWN TOTAL:", 5, s[tSpnMax], 1, max_value(bt, 4));
        // No more can be active than are spawned in total: with a total of 3 and a cap of 5 the
        // bar ends at 3.
        object_stats_draw(3, "MAX ACTIVE:", 5, s[aSpnMax], 1, bi::min(s[tSpnMax], max_value(bt, 5)));
        object_stats_draw(5, "SPAWN DELAY:", 4, s[spnSpeed], 60, max_value(bt, 6));
        object_stats_draw(7, "SPAWN FACING:", 2, s[facing].get() == 1 ? "RIGHT" : "LEFT");
        // The chooser's two buttons lie on row 9, under the label.
        object_stats_draw(8, "SPAWN:", 6, enemy);
        object_stats_draw(10, "VISIBLE:", 2, truthy(s[invisible]) ? "NO" : "YES");
    } else {
        // SelectedSpawner admits three kinds only, so what is left here is obj_spawnItem.
        const Value itemText = bi::string_upper(ItemName(s[item]));
        object_stats_draw(0, "START SPAWNED:", 2, truthy(s[initialSpawn]) ? "YES" : "NO");
        object_stats_draw(1, "SPAWN TIMER:", 2, truthy(s[justOnce]) ? "OFF" : "ON");
        // Without a timer these two rows stay blank; the rows below keep their places, because the
        // click code uses fixed row numbers.
        if (!truthy(s[justOnce])) object_stats_draw(2, "SPAWN TIME:", 4, s[spawnDelay], 300, max_value(bt, 1));
        object_stats_draw(4, "SPAWN:", 6, itemText);
        object_stats_draw(6, "VISIBLE:", 2, truthy(s[invisible]) ? "NO" : "YES");
    }
}

// Uses presentation 0 throughout, which has no buttons and leaves the draw colour alone, so the
// grey set here holds for each row. A kind that is no spawner draws no rows.
void DrawDefaults(const Value& kind) {
    bi::draw_set_colour(kGrey);
    if (kind == obj::obj_spawn) {
        // The number the next spawn point would show: with two placed, create_editor_object gives
        // the new one spawn 2, displayed as 3.
        object_stats_draw(0, "SPAWN PLAYER:", 0, bi::string(bi::instance_number(obj::obj_spawn) + 1));
        object_stats_draw(1, "VISIBLE:", 0, "YES");
    } else if (kind == obj::obj_cpuSpawn) {
        const int k = obj::obj_cpuSpawn;
        object_stats_draw(0, "WAIT TO SPAWN:", 0, truthy(default_stats(k, 0)) ? "NO" : "YES");
        object_stats_draw(1, "SPAWN TOTAL:", 0, default_stats(k, 1));
        object_stats_draw(3, "MAX ACTIVE:", 0, default_stats(k, 2));
        object_stats_draw(5, "SPAWN DELAY:", 0, string_minutes(default_stats(k, 3)));
        object_stats_draw(7, "SPAWN FACING:", 0, "RIGHT");
        object_stats_draw(8, "SPAWN:", 0, "");
        object_stats_draw(10, "VISIBLE:", 0, "YES");
    } else if (kind == obj::obj_spawnItem) {
        const int k = obj::obj_spawnItem;
        object_stats_draw(0, "START SPAWNED:", 0, truthy(default_stats(k, 1)) ? "YES" : "NO");
        object_stats_draw(1, "SPAWN TIMER:", 0, truthy(default_stats(k, 2)) ? "OFF" : "ON");
        if (!truthy(default_stats(k, 2))) object_stats_draw(2, "SPAWN TIME:", 0, string_minutes(default_stats(k, 3)));
        object_stats_draw(4, "SPAWN:", 0, "RANDOM");
        object_stats_draw(6, "VISIBLE:", 0, "YES");
    }
}

bool IsSpawner(const Value& kind) {
    return kind == obj::obj_spawn || kind == obj::obj_cpuSpawn || kind == obj::obj_spawnItem;
}

// The selected spawner, or noone when the panel takes no input.
Value SelectedSpawner() {
    // While clickedObjects is set the panel acts as if nothing were selected: clicks are ignored,
    // and the drawing falls back to the defaults or the variant buttons.
    if (truthy(self[clickedObjects])) return -4;
    const Value cur = self[current];
    // Existence is tested first, so object_index is read only from a live instance.
    if (!truthy(bi::instance_exists(cur)) || !IsSpawner(of(cur)[object_index].get())) return -4;
    return cur;
}

// Players trade numbers: every spawn point holding `from` takes `to`, and
// every one holding `to` takes `from`.
void SwapPlayers(const Value& from, const Value& to) {
    // Inside the loop self is the spawn point being visited. Each is tested once, and the else
    // keeps one that has just changed from being changed back. Swapping 2 and 1 turns the numbers
    // 0, 1, 2 into 0, 2, 1, so no number is lost or doubled.
    for (CInstance* i : with(obj::obj_spawn)) {
        (void)i;
        if (self[spawn].get() == to)
            self[spawn] = from;
        else if (self[spawn].get() == from)
            self[spawn] = to;
    }
}

// The left or right arrow of row i; false when the row has no action.
bool Toggle(const Value& cur, int i, bool left) {
    // For the switches both arrows do the same; left matters only for the player number. False
    // means nothing changed, and the caller then leaves levelSaved alone.
    auto s = of(cur);
    const Value kind = s[object_index].get();
    const Value bt = self[blockType];
    if (kind == obj::obj_spawn) {
        if (i == 0) {
            const Value p = s[spawn].get();
            if (left) {
                if (!(p > 0)) return false;
                SwapPlayers(p, p - 1);
            } else {
                if (!(p < max_value(bt, 0) && p < bi::instance_number(obj::obj_spawn) - 1)) return false;
                SwapPlayers(p, p + 1);
            }
            return true;
        }
        if (i == 1) return Flip(s[invisible]);
        return false;
    }
    if (kind == obj::obj_cpuSpawn) {
        if (i == 0) return Flip(s[spawning]);
        if (i == 7) {
            // Facing is a sign, 1 for right, so multiplying by -1 turns it around; this relies on
            // it not being 0.
            s[facing] = s[facing] * -1;
            return true;
        }
        if (i == 10) return Flip(s[invisible]);
        return false;
    }
    if (i == 0) return Flip(s[initialSpawn]);
    if (i == 1) return Flip(s[justOnce]);
    if (i == 6) return Flip(s[invisible]);
    return false;
}

// Slider values from the fraction f of the bar.
void SetTotal(const Value& cur, const Value& f) {
    auto s = of(cur);
    // Maps 0 to 1 and a full bar to the maximum. With a maximum of 9, a quarter of the bar gives
    // round(2) + 1 = 3.
    s[tSpnMax] = bi::round(f * (max_value(self[blockType], 4) - 1)) + 1;
    // Lowering the total takes the active count down with it: from a total of 8 with 5 active, a
    // total of 3 leaves 3 active.
    s[aSpnMax] = bi::min(s[tSpnMax], s[aSpnMax]);
}
void SetActive(const Value& cur, const Value& f) {
    auto s = of(cur);
    // When the smaller limit is 1 the factor is 0, so each point of the bar gives 1.
    s[aSpnMax] = bi::round(f * (bi::min(s[tSpnMax], max_value(self[blockType], 5)) - 1)) + 1;
}
void SetDelay(const Value& cur, const Value& f) {
    // Rounds to steps of 60 above the minimum of 60. With a maximum of 600 and f = 0.4, 216 / 60 =
    // 3.6 rounds to 4, which gives 300.
    of(cur)[spnSpeed] = bi::round(f * (max_value(self[blockType], 6) - 60) / 60) * 60 + 60;
}
void SetItemDelay(const Value& cur, const Value& f) {
    // The same mapping in steps of 300 from a minimum of 300: with a maximum of 3000, f = 0.4
    // gives 1500.
    of(cur)[spawnDelay] = bi::round(f * (max_value(self[blockType], 1) - 300) / 300) * 300 + 300;
}

// Which button of a number row: 0 minus, 1 plus, 2 the bar.
bool Number(const Value& cur, int i, int button, const Value& f) {
    // Here i is the row the buttons are on, one below the label. A button at its limit returns
    // false and changes nothing; a press on a bar counts as a change even if the value comes out
    // the same.
    auto s = of(cur);
    const Value kind = s[object_index].get();
    const Value bt = self[blockType];
    if (kind == obj::obj_cpuSpawn) {
        if (i == 2) {
            if (button == 0) {
                if (!(s[tSpnMax] > 1)) return false;
                s[tSpnMax] = s[tSpnMax] - 1;
                s[aSpnMax] = bi::min(s[tSpnMax], s[aSpnMax]);
            } else if (button == 1) {
                if (!(s[tSpnMax] < max_value(bt, 4))) return false;
                // Raising the total can't leave the active count above it, so no second adjustment
                // is needed as there is for minus.
                s[tSpnMax] = s[tSpnMax] + 1;
            } else {
                // Remembers which bar was pressed, so that spawn_options_step can keep following
                // the mouse while the button is held. The numbers set in this method must match
                // the ones tested there.
                self[clickedSlider] = 1;
                SetTotal(cur, f);
            }
            return true;
        }
        if (i == 4) {
            if (button == 0) {
                if (!(s[aSpnMax] > 1)) return false;
                s[aSpnMax] = s[aSpnMax] - 1;
            } else if (button == 1) {
                if (!(s[aSpnMax] < bi::min(s[tSpnMax], max_value(bt, 5)))) return false;
                s[aSpnMax] = s[aSpnMax] + 1;
            } else {
                self[clickedSlider] = 2;
                SetActive(cur, f);
            }
            return true;
        }
        if (i == 6) {
            if (button == 0) {
                if (!(s[spnSpeed] > 60)) return false;
                s[spnSpeed] = s[spnSpeed] - 60;
            } else if (button == 1) {
                if (!(s[spnSpeed] < max_value(bt, 6))) return false;
                s[spnSpeed] = s[spnSpeed] + 60;
            } else {
                self[clickedSlider] = 3;
                SetDelay(cur, f);
            }
            return true;
        }
        // A chooser has no bar, so a press between its two buttons falls through to false.
        if (i == 9 && button != 2) {
            // A kind number that a damaged level left past the list comes
            // back into it.
            const Value last = self[objectParts][kCategoryEnemies] + CustomEnemies() - 1;
            // Kinds run from 0 through the built-in ones and on into the custom ones: 5 built-in
            // and 2 custom enemies make the last number 6.
            const Value v = button == 0 ? dec(s[spawnType], 1, last, 0) : inc(s[spawnType], 1, last, 0);
            s[spawnType] = panel::Within(v, 0, last);
            return true;
        }
        return false;
    }
    if (kind == obj::obj_spawnItem) {
        if (i == 3) {
            if (button == 0) {
                if (!(s[spawnDelay] > 300)) return false;
                s[spawnDelay] = s[spawnDelay] - 300;
            } else if (button == 1) {
                if (!(s[spawnDelay] < max_value(bt, 1))) return false;
                s[spawnDelay] = s[spawnDelay] + 300;
            } else {
                self[clickedSlider] = 1;
                SetItemDelay(cur, f);
            }
            return true;
        }
        if (i == 5 && button != 2) {
            // Valid numbers run from -M to N + 4: powerups from 0 down, the random choices 1 to 3,
            // and items from 4 up.
            const Value N = max_value(bt, 2), M = max_value(bt, 3);
            const Value v = s[item].get();
            Value next;
            if (button == 1) {
                // Plus climbs from 1 through the items, then jumps to 0 and goes down through the
                // powerups, which is why numbers below 1 are decreased here.
                if (v == N + 4)
                    next = 0;
                else if (v >= 1)
                    next = v + 1;
                else
                    next = dec(v, 1, 1, -M);
            } else {
                // Minus walks the same ring backwards. With N = 3 and M = 2 it goes 1, -2, -1, 0,
                // 7, 6 and on down to 1 again.
                if (v == 1)
                    next = -M;
                else if (v == 0)
                    next = N + 4;
                else if (v >= 1)
                    next = v - 1;
                else
                    next = v + 1;
            }
            s[item] = panel::Within(next, -M, N + 4);
            return true;
        }
    }
    // Reached by a spawn point, which has no number rows, and by rows that hold no number for the
    // other two kinds.
    return false;
}

}  // namespace

ZDL_SCRIPT(spawn_options_draw) {
    const Value panelX = bi::display_get_gui_width() - self[menuWidth];
    const Value cur = SelectedSpawner();
    if (cur != -4) {
        DrawSelected(cur, panelX, self[blockType]);
        return 0;
    }
    if (self[blockPart] < self[objectParts][self[blockType]]) {
        // The default -4 matches no spawner kind, so a cell that can't be read draws no rows.
        DrawDefaults(panel::GuardedCell(self[blockObjects].get(), self[blockType], self[blockPart], -4));
        return 0;
    }
    draw_custom_buttons();
    bi::draw_set_colour(kGrey);
    return 0;
}

// (mode): 0 the press, 1 the button held.
ZDL_SCRIPT(spawn_options_step) {
    const Value mode = args[0];
    const Value cur = SelectedSpawner();
    if (cur == -4) return 0;
    const Value x0 = bi::display_get_gui_width() - self[menuWidth];
    // The panel is laid out in GUI coordinates, so the mouse is read in them too and not as a room
    // position.
    const Value mx = bi::device_mouse_x_to_gui(0);
    const Value kind = of(cur)[object_index].get();
    if (mode == 0) {
        // The break leaves only this loop, so the same press still goes on to the number rows
        // below. That matters because the left arrow's span lies inside a slider bar and the right
        // column is common to both. Toggle and Number act on different rows for each kind, so one
        // press can't do both.
        for (int i = 0; i <= 10; ++i) {
            const bool left = in_gui(x0 + 95, Row(i), x0 + 102, Row(i) + 7);
            if (!left && !in_gui(x0 + 143, Row(i), x0 + 150, Row(i) + 7)) continue;
            if (Toggle(cur, i, left)) self[levelSaved] = 0;
            break;
        }
        for (int i = 2; i <= 9; ++i) {
            int button = -1;
            if (in_gui(x0 + 10, Row(i), x0 + 17, Row(i) + 7))
                button = 0;
            else if (in_gui(x0 + 143, Row(i), x0 + 150, Row(i) + 7))
                button = 1;
            else if (in_gui(x0 + 22, Row(i), x0 + 138, Row(i) + 7))
                button = 2;
            if (button < 0) continue;
            // The bar is 116 wide from x0 + 22, so a press 80 from the panel's edge gives 58 / 116
            // = 0.5. The fraction means something only for button 2.
            if (Number(cur, i, button, (mx - (x0 + 22)) / 116)) self[levelSaved] = 0;
            return 0;
        }
        return 0;
    }
    if (mode == 1) {
        // The mouse may leave the bar during a drag, so the offset is held to its ends; a press
        // needs no such limit, as it was found inside the bar.
        const Value g = bi::clamp(mx - (x0 + 22), 0, 116) / 116;
        const Value slider = self[clickedSlider];
        // Slider 1 is the total for one kind and the spawn time for the other, so the kind is
        // tested as well. levelSaved needs no change here, since the press that began the drag
        // cleared it.
        if (kind == obj::obj_cpuSpawn) {
            if (slider == 1) SetTotal(cur, g);
            else if (slider == 2) SetActive(cur, g);
            else if (slider == 3) SetDelay(cur, g);
        } else if (kind == obj::obj_spawnItem && slider == 1) {
            SetItemDelay(cur, g);
        }
    }
    return 0;
}

}  // namespace game
