// The lighter second body colour of a custom enemy: each channel brightened,
// and what passes 255 handed on to the other channels by their weights.
#include "game/scripts/editor/editor_scripts.h"

namespace game {

namespace {

struct Channel {
    Value v;
    double weight;
};

Value Overflow(const Value& c) { return bi::max(0, c - 255); }
bool Overflows(const Value& c) { return truthy(Overflow(c)); }

// The rest of the excess e: the first channel that passes 255 is set to it
// and the other takes what the first cannot hold.
void Settle(Channel& p, Channel& q, const Value& e) {
    if (Overflows(p.v)) {
        p.v = 255;
        q.v = bi::min(255, bi::round(q.v + e / q.weight));
    } else if (Overflows(q.v)) {
        q.v = 255;
        p.v = bi::min(255, bi::round(p.v + e / p.weight));
    }
}

// Splits the excess e between p and q, half each, then settles what is left.
void Split(Channel& p, Channel& q, const Value& e) {
    p.v += (e / 2) / p.weight;
    q.v += (e / 2) / q.weight;
    const Value left = Overflow(p.v) * p.weight + Overflow(q.v) * q.weight;
    Settle(p, q, left);
}

}  // namespace

// (red, green, blue, amount): the brightened colour.
ZDL_SCRIPT(make_tint) {
    const Value amount = args[3];
    Channel red{0, 0.275}, green{0, 0.65}, blue{0, 0.075};
    Channel* all[] = {&red, &green, &blue};
    for (int i = 0; i < 3; ++i) {
        const Value c = args[i];
        all[i]->v = (c + amount) + (amount * (255 - c)) / 255;
    }
    const Value e = (Overflow(red.v) * red.weight + Overflow(green.v) * green.weight) + Overflow(blue.v) * blue.weight;
    if (Overflows(red.v)) {
        red.v = 255;
        if (Overflows(green.v)) {
            green.v = 255;
            blue.v = bi::min(255, bi::round(blue.v + e / blue.weight));
        } else if (Overflows(blue.v)) {
            green.v = bi::min(255, bi::round(green.v + e / green.weight));
            blue.v = 255;
        } else {
            Split(green, blue, e);
        }
    } else if (Overflows(green.v)) {
        green.v = 255;
        if (Overflows(blue.v)) {
            red.v = bi::min(255, bi::round(red.v + e / red.weight));
            blue.v = 255;
        } else {
            Split(red, blue, e);
        }
    } else if (Overflows(blue.v)) {
        blue.v = 255;
        Split(green, red, e);
    }
    return bi::make_colour_rgb(red.v, green.v, blue.v);
}

}  // namespace game
