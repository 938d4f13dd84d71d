// Colour helpers and the terrain palette.
#include "game/scripts/utilities/utilities.h"

namespace game {

ZDL_SCRIPT(set_terrain_color) {
    // A surface can be lost while the game runs, so it is checked and remade before each repaint.
    if (!truthy(bi::surface_exists(global[terrainPal]))) global[terrainPal] = bi::surface_create(2, 2);
    bi::surface_set_target(global[terrainPal]);
    bi::draw_set_colour(bi::make_colour_rgb(60, 0, 150));
    bi::draw_point(0, 0);
    bi::draw_set_colour(bi::make_colour_rgb(20, 0, 48));
    bi::draw_point(0, 1);
    bi::draw_set_colour(global[terrainColor][0]);
    bi::draw_point(1, 0);
    bi::draw_set_colour(global[terrainColor][1]);
    bi::draw_point(1, 1);
    bi::surface_reset_target();
    return 0;
}

// Gives one colour channel from the low level p, the high level q and a hue in turns. The hue is
// wrapped only once, so it must lie between -1 and 2.
ZDL_SCRIPT(hue_to_rgb) {
    const Value p = args[0], q = args[1];
    Value h = args[2];
    if (h < 0) h = h + 1;
    if (h > 1) h = h - 1;
    if (h < 0.166666666666667) return p + ((q - p) * 6) * h;
    if (h < 0.5) return q;
    if (h < 0.666666666666667) return p + ((q - p) * (Value(0.666666666666667) - h)) * 6;
    return p;
}

// Goes through hue, saturation and lightness so that only lightness is raised. For (100, 50, 50)
// and amount 51, lightness goes from 75/255 to 126/255, q is 168/255 and p 84/255, giving (168,
// 84, 84).
ZDL_SCRIPT(increase_luminosity) {
    Value r = args[0] / 255, g = args[1] / 255, b = args[2] / 255;
    const Value amount = args[3];
    const Value hi = bi::max(r, g, b), lo = bi::min(r, g, b);
    Value l = (hi + lo) / 2;
    Value h = 0, s = 0;
    if (hi != lo) {
        const Value d = hi - lo;
        s = l > 0.5 ? d / (Value(2) - hi - lo) : d / (hi + lo);
        // The added 6 keeps the hue from going negative when blue exceeds green; the division by 6
        // below turns sixths into whole turns.
        if (r == hi)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (g == hi)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h = h / 6;
    }
    l = bi::min(l + amount / 255, 1);
    // Greys have no saturation, so all channels simply take the new lightness.
    if (s == 0) {
        r = g = b = l;
    } else {
        const Value q = l < 0.5 ? l * (s + 1) : (l + s) - (s * l);
        const Value p = l * 2 - q;
        r = hue_to_rgb(p, q, h + 0.333333333333333);
        g = hue_to_rgb(p, q, h);
        b = hue_to_rgb(p, q, h - 0.333333333333333);
    }
    return bi::make_colour_rgb(bi::round(r * 255), bi::round(g * 255), bi::round(b * 255));
}

}  // namespace game
