// obj_controlButton: the clickable widget of the control setup screen. It
// shades itself under the mouse, runs its action on a release over it, and
// every button goes once the screen is closed.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/controls/controls.h"

namespace game {

// Placeholders until the creator sets its own: each MakeButton call in the setup screen passes a
// position, size, caption and id.
ZDL_EVENT(obj_controlButton, Create, 0) {
    self[width] = 100;
    self[height] = 50;
    self[mouseover] = 0;
    self[click] = 0;
    self[execute] = 0;
    self[text] = "No Text Found";
    self[buttonID] = -1;
}

ZDL_EVENT(obj_controlButton, Step, 0) {
    self[mouseover] = 0;
    // Strict comparisons leave the border out: at x 100 and width 150, mouse_x counts from 101 to
    // 249.
    const bool inside = self[mouse_x] > self[x] && self[mouse_x] < self[x] + self[width] && self[mouse_y] > self[y] &&
                        self[mouse_y] < self[y] + self[height];
    if (inside) {
        // While mouselock is set, only ids 2 and 28 still react. The rest keep the 0 set above, so
        // they can neither highlight nor run.
        if (ctl::ReadOf(obj::obj_controlSetup, mouselock) == Value(0)) self[mouseover] = 1;
        else if (self[buttonID] == Value(2) || self[buttonID] == Value(28)) self[mouseover] = 1;
    }
    // click follows the held button and only feeds the shading in Draw. execute is true just in
    // the step of the release, so an action runs once per click.
    self[click] = self[mouseover] == Value(1) && truthy(bi::mouse_check_button(mb_left)) ? 1 : 0;
    self[execute] = self[mouseover] == Value(1) && truthy(bi::mouse_check_button_released(mb_left)) ? 1 : 0;
    if (self[execute] == Value(1)) cs_button_execute();
    // Tested after the action, so an action that closes the screen also clears its buttons in this
    // step.
    if (!truthy(ctl::ReadOf(obj::obj_controlSetup, showControlSetup)))
        for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton)) bi::instance_destroy();
}

ZDL_EVENT(obj_controlButton, Draw, 0) {
    // click implies mouseover, so it has to be tested first.
    if (self[click] == Value(1)) self[color] = kGrey;
    else if (self[mouseover] == Value(1)) self[color] = kDkGrey;
    else self[color] = kBlack;
    bi::draw_set_valign(fa_middle);
    bi::draw_set_halign(fa_center);
    cs_button_draw();
    bi::draw_set_colour(bi::floor(self[color]));
    bi::draw_rectangle(self[x], self[y], self[x] + self[width], self[y] + self[height], false);
    bi::draw_set_colour(kDkGrey);
    bi::draw_rectangle(self[x], self[y], self[x] + self[width], self[y] + self[height], true);
    bi::draw_set_font(fnt::fnt_cs);
    bi::draw_set_colour(kWhite);
    bi::draw_text(self[x] + self[width] / 2, self[y] + self[height] / 2, self[text]);
}

}  // namespace game
