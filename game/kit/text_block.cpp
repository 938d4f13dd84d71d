/*
 * Keeps one laid-out text between draws. draw() gathers everything the layout depends on into a
 * key, rebuilds the layout only when the key or the text value differs from the stored ones, and
 * then draws it; clear() drops all of that but leaves the layout count running.
 */
#include "game/kit/text_block.h"

#include <cstring>
#include <string>

#include "runtime/core/argget.h"

namespace kit {

namespace {

// The text of any value, as the text built-ins show it.
std::string ShownText(const Value& v) {
    TextBuffer tb;
    TextBuffer_Init(&tb, 1024);
    RValue_ToText(&tb, v.ptr());
    // Copied out with its length before the buffer that owns the characters is freed.
    std::string text(TextBuffer_Text(&tb), TextBuffer_Length(&tb));
    TextBuffer_Free(&tb);
    return text;
}

}  // namespace

bool same_value(const Value& a, const Value& b) {
    const RValue& x = a.raw();
    const RValue& y = b.raw();
    if (x.Kind() != y.Kind()) return false;
    switch (x.Kind()) {
        case KIND_STRING: return x.str == y.str;
        case KIND_NUMBER:
        case KIND_INT32:
        case KIND_INT64:
        // Comparing bits lets a NaN match itself, while 0.0 and -0.0 count as different.
        case KIND_BOOL: return std::memcmp(&x.v64, &y.v64, sizeof x.v64) == 0;
        case KIND_UNDEFINED: return true;
        default: return false;  // an array or object may have changed inside
    }
}

bool TextBlock::SameKey(const Key& a, const Key& b) {
    return a.font == b.font && a.fontIndex == b.fontIndex && a.halign == b.halign && a.valign == b.valign &&
           a.x == b.x && a.y == b.y && a.separation == b.separation && a.width == b.width &&
           a.clip.left == b.clip.left && a.clip.top == b.clip.top && a.clip.right == b.clip.right &&
           a.clip.bottom == b.clip.bottom;
}

void TextBlock::draw(const Value& x, const Value& y, const Value& text, const Value& separation, const Value& width,
                     const TextClip& clip) {
    const Key key{GR_Text_Font(),        TextCurrentFont,       TextHAlign, TextVAlign,
                  TKGetFloat(x.ptr(), 0), TKGetFloat(y.ptr(), 0), TKGetInt32(separation.ptr(), 0),
                  TKGetInt32(width.ptr(), 0), clip};
    // built_ is needed because an undefined text would otherwise match the empty text_ before
    // anything was laid out.
    if (!built_ || !same_value(text, text_) || !SameKey(key, key_)) {
        layout_.Build(key.x, key.y, ShownText(text).c_str(), key.separation, key.width, clip);
        text_ = text;
        key_ = key;
        built_ = true;
        ++layouts_;
    }
    layout_.Draw();
}

void TextBlock::clear() {
    built_ = false;
    text_ = Value();
    key_ = Key{};
    layout_.Clear();
}

}  // namespace kit
