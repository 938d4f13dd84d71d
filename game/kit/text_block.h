// Text that a draw event shows on every frame but lays out only when it
// changes: drawn as draw_text_ext draws it, without the lines and glyphs that
// cannot show inside a rectangle of the room.
#pragma once

#include "game/kit/value.h"
#include "runtime/graphics/text.h"

namespace kit {

class TextBlock {
public:
    // draw_text_ext(x, y, text, separation, width) with the current font,
    // alignment, colour and alpha, leaving out what lies outside `clip`. The
    // text is laid out again when it is another value (a string made again is
    // another one) or the font, the alignment or any other argument changed.
    void draw(const Value& x, const Value& y, const Value& text, const Value& separation, const Value& width,
              const TextClip& clip);
    // Lets go of the text and its layout.
    void clear();

    // The layout last drawn, and how many times a text was laid out.
    const TextLayout& layout() const { return layout_; }
    int layouts() const { return layouts_; }

private:
    struct Key {
        CFontZD* font;
        int fontIndex, halign, valign;
        float x, y;
        int separation, width;
        TextClip clip;
    };
    static bool SameKey(const Key& a, const Key& b);

    bool built_ = false;
    int layouts_ = 0;
    Value text_;
    Key key_{};
    TextLayout layout_;
};

// Whether two values are the same one: numbers equal bit for bit, both
// undefined, or the same string (not an equal copy). Arrays and objects never
// are: their insides may have changed.
bool same_value(const Value& a, const Value& b);

}  // namespace kit
