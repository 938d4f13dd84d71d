/*
 * Splits strings into lines, measures them, and draws them as textured glyph quads or as sprite
 * frames. Measuring, drawing and layout building go through Split, which picks the current font
 * and fills a list of zero-terminated 16-bit lines; the drawing calls then place each line by the
 * alignment and hand it to the font's line drawers. A TextLayout keeps the placed glyph runs,
 * culled to a clip area where the font allows it, so that they can be drawn repeatedly without
 * splitting. The current font, the alignment and the splitting font are shared globals.
 */
#include "runtime/graphics/text.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/pi.h"
#include "runtime/core/utf8.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/font_sprite.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"
#include "runtime/core/debug_markers.h"

// -1 stands for the default font, which GR_Text_Font supplies whenever this id does not exist.
int TextCurrentFont = -1;
// Horizontal: 0 starts at x, 1 is centred, 2 ends at x. Vertical: 0 starts at y, 1 is centred, 2
// ends at y.
int TextHAlign = 0;
int TextVAlign = 0;

namespace {

// The font whose widths decide the wrapping; null means the current font. It is borrowed, not
// owned, and Split sets it for the length of one split.
CFontZD* SplittingFont = nullptr;

// Replaces a negative wrap width and selects the path that breaks at line breaks alone, without
// measuring.
constexpr int kNoWrap = 10000000;
// Lines of a split whose room is kept for the next one.
constexpr size_t kKeptPieces = 4096;

bool IsBreak(uint16_t c) { return c == 13 || c == 10; }

// A line of a split: where it starts in the decoded text and how long it is.
struct Piece {
    // Counted in 16-bit units from the start of the decoded buffer.
    int start;
    // Leaves out the terminator, which is written or given room later.
    int length;
};

// Past a break at b: the break and its partner (LF after CR, CR after LF).
int AfterBreak(const uint16_t* buf, int b, int n) {
    // CR LF counts as one break, while LF LF is two and leaves an empty line between them: the
    // partner must be a different break character.
    int next = b + 1;
    if (next < n && IsBreak(buf[next]) && buf[next] != buf[b]) ++next;
    return next;
}

}  // namespace

// ---------------------------------------------------------------------------
// Line list

void TStringList::Clear() {
    // The list owns both the text buffer and the array of line starts.
    MEM_FREE(buffer_);
    MEM_FREE(starts_);
    buffer_ = nullptr;
    starts_ = nullptr;
    count_ = capacity_ = 0;
}

void TStringList::Reset(uint16_t* buffer) {
    // Takes ownership of the buffer. The old one is freed first, so the list's own buffer must
    // never be passed in.
    Clear();
    buffer_ = buffer;
}

void TStringList::Add(int start) {
    // Room doubles when full: 8, 16, 32 and so on. Starts are offsets into the buffer, so the list
    // holds no pointer per line.
    if (count_ == capacity_) {
        capacity_ = capacity_ == 0 ? 8 : capacity_ * 2;
        starts_ = static_cast<int*>(MEM_REALLOC(starts_, static_cast<uint32_t>(capacity_ * sizeof(int))));
    }
    starts_[count_++] = start;
}

// ---------------------------------------------------------------------------
// State

void GR_Text_SetFont(int font) {
    // An id that does not exist selects the default font, which is made ready here.
    if (Font_Exists(font)) {
        TextCurrentFont = font;
    } else {
        Font_CreateDefault();
        TextCurrentFont = -1;
    }
}

// Values other than 0, 1 and 2 fall back to 0.
void GR_Text_SetHAlign(int value) { TextHAlign = value >= 0 && value <= 2 ? value : 0; }
void GR_Text_SetVAlign(int value) { TextVAlign = value >= 0 && value <= 2 ? value : 0; }

CFontZD* GR_Text_Font() {
    // The id is checked on each call, because the font may have been deleted since it was
    // selected.
    if (Font_Exists(TextCurrentFont)) return Font_Get(TextCurrentFont);
    Font_CreateDefault();
    return Font_GetDefault();
}

void GR_Text_SetSplittingFont(CFontZD* font) { SplittingFont = font; }

// ---------------------------------------------------------------------------
// Splitting

void GR_Text_SplitLines(const char* text, int wrapWidth, TStringList* list) {
    // Emptied before the null test, so a null text gives an empty list and not the lines of the
    // previous split.
    list->Clear();
    if (text == nullptr) return;
    // Only a negative width means no wrapping; 0 is a real limit.
    const int W = wrapWidth < 0 ? kNoWrap : wrapWidth;
    CFontZD* font = SplittingFont != nullptr ? SplittingFont : GR_Text_Font();

    // Decode; the old layout reads "#" as a line break and "\#" as "#".
    const int chars = UTF8_Length(text);
    // One unit for each decoded character and one for the terminator. Decoding stores at most one
    // unit per character, so the buffer cannot overflow.
    auto* buf = static_cast<uint16_t*>(MEM_ALLOC(static_cast<uint32_t>((chars + 1) * sizeof(uint16_t))));
    int n = 0;
    const char* p = text;
    const bool hashBreaks = !ArchiveHasLayers;
    for (int i = 0; i < chars; ++i) {
        uint16_t c = static_cast<uint16_t>(UTF8_DecodeAndAdvance(&p));
        if (hashBreaks && c == '#') {
            // An escaped hash overwrites the backslash already stored, so "a\#b" becomes "a#b" in
            // three units, while "a#b" becomes a, CR, b.
            if (n > 0 && buf[n - 1] == '\\') buf[n - 1] = '#';
            else buf[n++] = 13;
            continue;
        }
        buf[n++] = c;
    }
    buf[n] = 0;

    if (W == kNoWrap) {
        list->Reset(buf);
        int s = 0;
        while (s < n) {
            int e = s;
            while (e < n && !IsBreak(buf[e])) ++e;
            // The next start is worked out before the terminator overwrites the break. AfterBreak
            // compares the break with its neighbour, and a zero there would make LF LF look like
            // one pair and lose the empty line.
            const int next = e < n ? AfterBreak(buf, e, n) : n;
            buf[e] = 0;
            // "a", CR, LF, "b" gives the starts 0 and 3. A break at the very end adds no empty
            // line after it, since the loop stops at n.
            list->Add(s);
            s = next;
        }
        return;
    }

    // The lines as pieces of the decoded text. A word wider than the line is
    // cut where the measuring stopped, and the next line starts there. The
    // room for them is kept from call to call (text is split on the main thread).
    static std::vector<Piece> pieces;
    pieces.clear();
    // Set once two pieces touch, with no character between them that could become a terminator.
    bool cut = false;
    int s = 0;
    while (s < n) {
        // Leading spaces are left out of the measured width but stay in the piece, which begins at
        // s.
        int start = s;
        while (start < n && buf[start] == ' ') ++start;
        int i = start;
        int64_t width = 0;
        // Stops at a break, at the end, or once the width reaches the limit. A break right after a
        // full line therefore ends that line and adds no empty one.
        while (i < n && !IsBreak(buf[i]) && width < W) {
            width += font != nullptr ? font->GetCharWidth(buf[i]) : 0;
            ++i;
        }
        // The last character went over the limit and is given back; one that fits exactly is kept.
        // With glyphs 8 wide and a limit of 20, three make 24, so two remain.
        if (width > W) --i;
        if (i < n && IsBreak(buf[i])) {
            // The piece may be empty, which is how blank lines survive wrapping.
            pieces.push_back({s, i - s});
            s = AfterBreak(buf, i, n);
            continue;
        }
        // Nothing was taken: only spaces were left, the limit is 0, or the first character alone
        // is too wide. The split ends here, since a cut at this place would not advance and the
        // loop would never finish.
        if (i == start) break;
        int e = i;
        // Stopped at a space or at the end, the line holds whole words. Otherwise the search goes
        // back to the last space inside it.
        if (i < n && buf[i] != ' ') {
            int k = i - 1;
            while (k >= start && buf[k] != ' ') --k;
            if (k < start) {
                // Spaces before a word wider than the line give no line of their own.
                if (start > s) {
                    s = start;
                    continue;
                }
                // No space to break at, so the word is cut. "abcdef" with glyphs 8 wide and a
                // limit of 20 gives "ab", "cd" and "ef", and s moves to the cut itself because no
                // character may be skipped.
                pieces.push_back({s, i - s});
                cut = true;
                s = i;
                continue;
            }
            // With a limit of 32 and glyphs 8 wide, "ab cd" stops before the d and goes back to
            // the space at 2, giving "ab" and then "cd".
            e = k;
        }
        int kept = e;
        while (kept > s && buf[kept - 1] == ' ') --kept;
        if (kept > s) pieces.push_back({s, kept - s});
        if (kept >= n) break;
        // Steps over the space at kept, which is the place the terminator takes when the lines are
        // ended in place. Further spaces are skipped at the start of the next round.
        s = kept + 1;
    }

    if (!cut) {
        // Every line ends before the next begins: they are ended in place.
        list->Reset(buf);
        for (const Piece& piece : pieces) {
            buf[piece.start + piece.length] = 0;
            list->Add(piece.start);
        }
    } else {
        // Cut pieces leave no room for terminators in the decoded text, so they are copied to a
        // new buffer with one extra unit for each line.
        size_t units = 0;
        for (const Piece& piece : pieces) units += static_cast<size_t>(piece.length) + 1;
        auto* out = static_cast<uint16_t*>(MEM_ALLOC(static_cast<uint32_t>(units * sizeof(uint16_t))));
        list->Reset(out);
        int at = 0;
        for (const Piece& piece : pieces) {
            std::memcpy(out + at, buf + piece.start, static_cast<size_t>(piece.length) * sizeof(uint16_t));
            list->Add(at);
            at += piece.length;
            out[at++] = 0;
        }
        // The list owns the copy here, so the decoded text has to be freed; in the other branch
        // the list took it over.
        MEM_FREE(buf);
    }
    // After an unusually long text the room is given back by swapping with an empty vector, as
    // clear would keep it.
    if (pieces.capacity() > kKeptPieces) std::vector<Piece>().swap(pieces);
}

// ---------------------------------------------------------------------------
// Measuring

namespace {

// Picks the font, makes it the splitting font and splits.
CFontZD* Split(const char* text, int wrapWidth, TStringList* list) {
    // The font is returned so that the caller measures and draws with the same one that decided
    // the wrapping.
    CFontZD* font = GR_Text_Font();
    SplittingFont = font;
    GR_Text_SplitLines(text, wrapWidth, list);
    // Cleared again so that a later direct split uses the font current at that time.
    SplittingFont = nullptr;
    return font;
}

}  // namespace

int GR_Text_Width(const char* text, int, int wrapWidth) {
    TStringList list;
    CFontZD* font = Split(text, wrapWidth, &list);
    // An empty list leaves the width at 0. The separation has no influence on the width, so its
    // parameter is unnamed.
    int widest = 0;
    for (int k = 0; k < list.Count(); ++k) {
        const int w = font->TextWidth(list.Line(k));
        if (w > widest) widest = w;
    }
    return widest;
}

int GR_Text_Height(const char* text, int separation, int wrapWidth) {
    TStringList list;
    CFontZD* font = Split(text, wrapWidth, &list);
    const int lines = list.Count();
    if (lines == 0) return 0;
    const int sep = separation < 0 ? font->TextHeight(nullptr) : separation;
    // The first line counts with its own height and each further line with the separation: three
    // lines, a first height of 16 and a separation of 20 give 56.
    return font->TextHeight(list.Line(0)) + (lines - 1) * sep;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

int HOffset(CFontZD* font, const uint16_t* line) {
    if (TextHAlign == 0) return 0;
    const int width = font->TextWidth(line);
    // Halved in whole pixels, so a width of 15 moves the line by -7 and keeps the text off half
    // pixels.
    if (TextHAlign == 1) return -(width / 2);
    if (TextHAlign == 2) return -width;
    return 0;
}

// Places each line and leaves the drawing to the callback, which gets the font, the line's
// position and its zero-terminated text.
template <typename DrawFn>
void DrawPlain(float x, float y, const char* text, int separation, int wrapWidth, DrawFn draw) {
    TStringList list;
    CFontZD* font = Split(text, wrapWidth, &list);
    const int sep = separation < 0 ? font->lineHeight : separation;
    const int lines = list.Count();
    // The block is moved up by half or all of its height. The half is an integer: three lines of
    // 15 make 45 and move it by 22.
    if (TextVAlign == 1) y -= static_cast<float>((lines * sep) / 2);
    else if (TextVAlign == 2) y -= static_cast<float>(lines * sep);
    for (int k = 0; k < lines; ++k) {
        const uint16_t* line = list.Line(k);
        // An empty line draws nothing but still takes its place, since positions come from k.
        if (line[0] == 0) continue;
        draw(font, x + static_cast<float>(HOffset(font, line)), y + static_cast<float>(k * sep), line);
    }
}

// Like DrawPlain, but lines advance along the turned downward direction, and alignment is applied
// along the turned axes.
template <typename DrawFn>
void DrawTurned(float x, float y, const char* text, int separation, int wrapWidth, float xscale, float yscale,
                float angle, DrawFn draw) {
    TStringList list;
    CFontZD* font = Split(text, wrapWidth, &list);
    const int sep = separation < 0 ? font->lineHeight : separation;
    const int lines = list.Count();
    const float a = angle * kPiF / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    // The step from one line to the next. At angle 0 it points straight down; at 90 degrees with a
    // separation of 20 and a scale of 1 it is 20 to the right and 0 down.
    const float stepX = s * yscale * static_cast<float>(sep);
    const float stepY = c * yscale * static_cast<float>(sep);
    if (TextVAlign == 1) {
        x -= static_cast<float>(lines) * stepX / 2.0f;
        y -= static_cast<float>(lines) * stepY / 2.0f;
    } else if (TextVAlign == 2) {
        x -= static_cast<float>(lines) * stepX;
        y -= static_cast<float>(lines) * stepY;
    }
    for (int k = 0; k < lines; ++k) {
        const uint16_t* line = list.Line(k);
        const float lx = x + static_cast<float>(k) * stepX;
        const float ly = y + static_cast<float>(k) * stepY;
        if (line[0] == 0) continue;
        const float width = static_cast<float>(font->TextWidth(line));
        float h = 0.0f;
        // The alignment offset is scaled with the text, then turned into x and y below; y is
        // subtracted because screen y grows downwards.
        if (TextHAlign == 1) h = -(width * xscale / 2.0f);
        else if (TextHAlign == 2) h = -(width * xscale);
        draw(font, lx + h * c, ly - h * s, line);
    }
}

}  // namespace

void GR_Text_Draw(float x, float y, const char* text, int separation, int wrapWidth) {
    DebugMarker_Begin(0xFFFF00, "Text");
    // Colour and alpha are read once, so the whole text uses the same values.
    const uint32_t colour = GR_Draw_GetColour();
    const float alpha = DrawState_Alpha();
    DrawPlain(x, y, text, separation, wrapWidth, [&](CFontZD* f, float lx, float ly, const uint16_t* line) {
        f->DrawLine(lx, ly, line, colour, alpha);
    });
    DebugMarker_End();
}

void GR_Text_DrawColour(float x, float y, const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha) {
    // The drawing colour and alpha are not used here. The four colours span each line separately,
    // so every line repeats the gradient.
    DrawPlain(x, y, text, separation, wrapWidth, [&](CFontZD* f, float lx, float ly, const uint16_t* line) {
        f->DrawLineColour(lx, ly, line, c1, c2, c3, c4, alpha);
    });
}

void GR_Text_DrawTransformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                             float yscale, float angle) {
    const uint32_t colour = GR_Draw_GetColour();
    const float alpha = DrawState_Alpha();
    DrawTurned(x, y, text, separation, wrapWidth, xscale, yscale, angle,
               [&](CFontZD* f, float lx, float ly, const uint16_t* line) {
                   f->DrawLineTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
               });
}

void GR_Text_DrawTransformedColour(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha) {
    DrawTurned(x, y, text, separation, wrapWidth, xscale, yscale, angle,
               [&](CFontZD* f, float lx, float ly, const uint16_t* line) {
                   f->DrawLineTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
               });
}

// ---------------------------------------------------------------------------
// Layouts

namespace {

// How far a glyph of the font can reach from the pen: left and right, above
// (negative) and below; false for a sprite font.
struct Reach {
    float left, right, up, down;
};

bool FontReach(const CFontZD* font, Reach* reach) {
    // The sprite drawing path uses a glyph's width field as the frame number, so these records
    // cannot tell how far the image reaches.
    if (font->sprite >= 0) return false;
    const float xs = font->xscale, ys = font->yscale;
    // Quads are drawn wider by pixelBias on each side; the extra pixel leaves room for rounding.
    const float margin = std::fabs(font->pixelBias) + 1.0f;
    Reach r{0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < font->glyphCount; ++i) {
        const GlyphRecord* g = font->glyphs[i];
        // Both edges go into the minimum and the maximum, so a negative scale, which swaps them,
        // still gives a valid reach.
        const float a = static_cast<float>(g->offset) * xs, b = static_cast<float>(g->offset + g->width) * xs;
        const float h = static_cast<float>(g->height) * ys;
        r.left = std::fmin(r.left, std::fmin(a, b));
        r.right = std::fmax(r.right, std::fmax(a, b));
        r.up = std::fmin(r.up, h);
        r.down = std::fmax(r.down, h);
    }
    *reach = {r.left - margin, r.right + margin, r.up - margin, r.down + margin};
    return true;
}

}  // namespace

void TextLayout::Clear() {
    font_ = nullptr;
    lines_ = 0;
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<Run>().swap(runs_);
    std::vector<uint16_t>().swap(chars_);
}

// Alignment, wrapping and font scale are fixed into the runs here, and later changes need a new
// build; colour and alpha are read at draw time instead.
void TextLayout::Build(float x, float y, const char* text, int separation, int wrapWidth, const TextClip& clip) {
    Clear();
    TStringList list;
    CFontZD* font = Split(text, wrapWidth, &list);
    // The pointer is kept for Draw, so the font must outlive the layout or the layout must be
    // cleared first.
    font_ = font;
    lines_ = list.Count();
    const int sep = separation < 0 ? font->lineHeight : separation;
    if (TextVAlign == 1) y -= static_cast<float>((lines_ * sep) / 2);
    else if (TextVAlign == 2) y -= static_cast<float>(lines_ * sep);
    Reach reach{};
    const bool culled = FontReach(font, &reach);
    const float xs = font->xscale;
    for (int k = 0; k < lines_; ++k) {
        const uint16_t* line = list.Line(k);
        if (line[0] == 0) continue;
        const float ly = y + static_cast<float>(k * sep);
        const float lx = x + static_cast<float>(HOffset(font, line));
        if (!culled) {
            // Without a known reach the whole line becomes one run. Its start is an index, because
            // chars_ may move in memory as it grows.
            runs_.push_back({lx, ly, chars_.size()});
            for (const uint16_t* c = line; *c != 0; ++c) chars_.push_back(*c);
            chars_.push_back(0);
            continue;
        }
        // A line whose reach lies wholly above or below the clip area is skipped before its glyphs
        // are looked up; merely touching the edge counts as outside.
        if (ly + reach.down <= clip.top || ly + reach.up >= clip.bottom) continue;
        // The glyphs that can show, in runs of neighbours; the pen moves as the line drawer moves it.
        float pen = lx;
        // True while a run is being collected. For four glyphs of which the middle two show, one
        // run starts at the second glyph's pen position and ends with a zero when the fourth is
        // hidden.
        bool open = false;
        for (const uint16_t* c = line; *c != 0; ++c) {
            const GlyphRecord* g = font->GetGlyph(*c);
            // The line drawers skip a missing glyph without moving the pen, so the same is done
            // here to keep the positions equal.
            if (g == nullptr) continue;
            const bool shows = pen + reach.right > clip.left && pen + reach.left < clip.right;
            if (shows && !open) runs_.push_back({pen, ly, chars_.size()});
            if (shows) chars_.push_back(*c);
            else if (open) chars_.push_back(0);
            open = shows;
            // Hidden glyphs advance the pen too, otherwise a later run would start too far left.
            pen += 1.0f * g->shift * xs;
        }
        // A run that reaches the end of the line still needs its terminator, since DrawLine reads
        // up to a zero.
        if (open) chars_.push_back(0);
    }
}

void TextLayout::Draw() const {
    // A cleared or fully culled layout draws nothing and opens no debug marker.
    if (font_ == nullptr || runs_.empty()) return;
    DebugMarker_Begin(0xFFFF00, "Text");
    const uint32_t colour = GR_Draw_GetColour();
    const float alpha = DrawState_Alpha();
    for (const Run& run : runs_) font_->DrawLine(run.x, run.y, chars_.data() + run.start, colour, alpha);
    DebugMarker_End();
}

void GR_ResetDrawState() {
    // Back to the default font, left and top alignment, and opaque black.
    TextCurrentFont = -1;
    TextHAlign = 0;
    TextVAlign = 0;
    DrawState.colour = 0xFF000000u;
    DrawState.alpha = 255;
}

void GR_Text_Shutdown() {
    // GR_Text_Font creates the default font again if text is used after this.
    Font_DeleteDefault();
    // The overlay image may have gone with the texture table already.
    if (StatsFontTexture != nullptr && !DeviceTexture_IsLive(StatsFontTexture)) StatsFontTexture = nullptr;
    GR_ResetDrawState();
}

// ---------------------------------------------------------------------------
// The font's line drawers

bool CFontZD::Source(DeviceTexture** device, float* tw, float* th, float* px, float* py) {
    // Finds the texture the glyphs are read from. A font on a texture page gets the page position
    // as offset, and one with its own texture gets 0, 0. On false the device and texel sizes are
    // not written.
    const TextureRecord* r = nullptr;
    *px = *py = 0.0f;
    if (pageEntry != nullptr) {
        r = GR_Texture_Get(pageEntry->texture);
        *px = pageEntry->x;
        *py = pageEntry->y;
    } else {
        r = GR_Texture_Get(texture);
    }
    if (r == nullptr || r->texture == nullptr) return false;
    *device = r->texture;
    *tw = r->texelWidth;
    *th = r->texelHeight;
    return true;
}

namespace {

// Corner numbers in the lowest bits of red and blue (device colour words).
void MarkCorners(uint32_t corners[4]) {
    if (!CornerIdEnabled) return;
    // Red bit and blue bit for top-left, top-right, bottom-right and bottom-left. For 0xFFFFFFFF
    // the first corner becomes 0xFFFEFFFE and the third 0xFFFFFFFE; the other bits stay as they
    // are.
    const uint32_t marks[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        corners[i] = (corners[i] & ~0x00010001u) | (marks[i][0] << 16) | marks[i][1];
}

// One glyph quad: corners top-left, top-right, bottom-right, bottom-left.
bool EmitQuad(DeviceTexture* device, const float xs[4], const float ys[4], float u0, float v0, float u1, float v1,
              const uint32_t colours[4]) {
    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(4, device, VERTEX_KIND_TEXTURED, 6));
    // No room in the batch: the line drawer stops at this glyph.
    if (v == nullptr) return false;
    const float z = DrawState.depth;
    const Vertex24 tl{xs[0], ys[0], z, colours[0], u0, v0};
    const Vertex24 tr{xs[1], ys[1], z, colours[1], u1, v0};
    const Vertex24 br{xs[2], ys[2], z, colours[2], u1, v1};
    const Vertex24 bl{xs[3], ys[3], z, colours[3], u0, v1};
    // Two triangles sharing the diagonal from top-left to bottom-right, hence six vertices for
    // four corners.
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
    return true;
}

}  // namespace

void CFontZD::DrawLine(float x, float y, const uint16_t* line, uint32_t colour, float alpha) {
    DrawLineTransformed(x, y, line, xscale, yscale, 0.0f, colour, alpha);
}

void CFontZD::DrawLineTransformed(float x, float y, const uint16_t* line, float xs, float ys, float angle,
                                  uint32_t colour, float alpha) {
    if (line == nullptr) return;
    // Angles under a thousandth of a degree count as straight and use exact values for sine and
    // cosine.
    const bool turned = std::fabs(angle) >= 0.001f;
    const float a = angle * kPiF / 180.0f;
    const float s = turned ? std::sin(a) : 0.0f;
    const float c = turned ? std::cos(a) : 1.0f;
    if (sprite >= 0) {
        if (!Sprite_Exists(sprite)) return;
        CSprite* spr = Sprite_Get(sprite);
        float penX = x, penY = y;
        for (const uint16_t* p = line; *p != 0; ++p) {
            GlyphRecord* g = GetGlyph(*p);
            if (g == nullptr) continue;
            // A space moves the pen but draws no frame.
            if (*p != ' ')
                CSprite_DrawExt(spr, g->width, penX + c * xs * g->offset, penY - s * xs * g->offset, xs, ys,
                                turned ? angle : 0.0f, colour, alpha);
            penX += c * g->shift * xs;
            penY -= s * g->shift * xs;
        }
        return;
    }
    DeviceTexture* device = nullptr;
    float tw, th, pageX, pageY;
    // Ends the line before any colour work when the font has no device texture.
    if (!Source(&device, &tw, &th, &pageX, &pageY)) return;
    uint32_t colours[4];
    colours[0] = colours[1] = colours[2] = colours[3] = Colour_ToARGBWithAlpha(colour, alpha);
    MarkCorners(colours);
    const float b = pixelBias;
    float penX = x, penY = y;
    for (const uint16_t* p = line; *p != 0; ++p) {
        GlyphRecord* g = GetGlyph(*p);
        if (g == nullptr) continue;
        if (g->x == GLYPH_NOT_CACHED && cache.face != nullptr) {
            // A glyph cache without a cell for it: the pen only advances.
            penX += c * g->shift * xs;
            penY -= s * g->shift * xs;
            continue;
        }
        // Asked again after the glyph lookup, so the quad uses the texture and page position the
        // font has at this moment.
        if (!Source(&device, &tw, &th, &pageX, &pageY)) return;
        const float w = g->width * xs, h = g->height * ys;
        float qx[4], qy[4];
        // Straight text needs no rotation terms; the quad is widened by the pixel bias on all four
        // sides.
        if (!turned) {
            const float gx = penX + g->offset * xs;
            qx[0] = qx[3] = gx - b;
            qx[1] = qx[2] = gx + w + b;
            qy[0] = qy[1] = penY - b;
            qy[2] = qy[3] = penY + h + b;
        } else {
            // The corners follow the turned width and height from the glyph's origin. At 90
            // degrees the top-right corner lies w above the top-left one. The bias is added along
            // the screen axes, not turned.
            const float ox = penX + c * xs * g->offset, oy = penY - s * xs * g->offset;
            qx[0] = ox - b;
            qy[0] = oy - b;
            qx[1] = ox + c * w - b;
            qy[1] = oy - s * w - b;
            qx[2] = ox + c * w + s * h + b;
            qy[2] = oy - s * w + c * h + b;
            qx[3] = ox + s * h + b;
            qy[3] = oy + c * h + b;
        }
        float u0, v0, u1, v1;
        if (pageEntry != nullptr) {
            // Glyph positions are relative to the font's place on the page, so the page position
            // is added. The area read is widened by the same bias as the quad.
            u0 = (pageX + g->x - b) * tw;
            u1 = (pageX + g->x + g->width + b) * tw;
            v0 = (pageY + g->y - b) * th;
            v1 = (pageY + g->y + g->height + b) * th;
        } else {
            u0 = g->x * tw;
            u1 = (g->x + g->width) * tw;
            v0 = g->y * th;
            v1 = (g->y + g->height) * th;
        }
        if (!EmitQuad(device, qx, qy, u0, v0, u1, v1, colours)) return;
        // The pen moves by the glyph's shift, not its width, and along the turned baseline.
        penX += c * g->shift * xs;
        penY -= s * g->shift * xs;
    }
}

void CFontZD::DrawLineColour(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha) {
    DrawGlyphsColour(x, y, line, xscale, yscale, 0.0f, c1, c2, c3, c4, alpha);
}

void CFontZD::DrawLineTransformedColour(float x, float y, const uint16_t* line, float xs, float ys, float angle,
                                        uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    DrawGlyphsColour(x, y, line, xs, ys, angle, c1, c2, c3, c4, alpha);
}

void CFontZD::DrawGlyphsColour(float x, float y, const uint16_t* line, float xs, float ys, float angle, uint32_t c1,
                               uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (line == nullptr) return;
    const float a = angle * kPiF / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    CSprite* spr = nullptr;
    if (sprite >= 0) {
        if (!Sprite_Exists(sprite)) return;
        spr = Sprite_Get(sprite);
    }
    // The full line width is the base of the gradient, so p below adds up shifts without the
    // scale.
    const float total = static_cast<float>(TextWidth(line));
    float p = 0.0f;
    float penX = x, penY = y;
    for (const uint16_t* ch = line; *ch != 0; ++ch) {
        GlyphRecord* g = GetGlyph(*ch);
        if (g == nullptr) continue;
        const float f0 = p / total, f1 = (p + g->shift) / total;
        // c1 to c2 runs along the top edge and c4 to c3 along the bottom one.
        const uint32_t tl = Colour_Merge(c1, c2, f0), tr = Colour_Merge(c1, c2, f1);
        const uint32_t br = Colour_Merge(c4, c3, f1), bl = Colour_Merge(c4, c3, f0);
        const float ox = penX + c * xs * g->offset, oy = penY - s * xs * g->offset;
        if (spr != nullptr) {
            if (*ch != ' ')
                CSprite_DrawGeneral(spr, g->width, 0.0f, 0.0f, static_cast<float>(CSprite_GetWidth(spr)),
                                    static_cast<float>(CSprite_GetHeight(spr)), ox, oy, xs, ys, angle, tl, tr, br, bl,
                                    alpha);
        } else if (g->x == GLYPH_NOT_CACHED && cache.face != nullptr) {
            // No cell for the glyph: nothing to draw.
        } else if (pageEntry != nullptr) {
            // The texture calls get the angle in radians, while the sprite call above gets it in
            // degrees.
            GR_TPE_DrawGeneral(pageEntry, g->x, g->y, g->width, g->height, ox, oy, xs, ys, a, tl, tr, br, bl, alpha);
        } else {
            GR_Texture_DrawGeneral(texture, g->x, g->y, g->width, g->height, ox, oy, xs, ys, a, tl, tr, br, bl, alpha);
        }
        // Also reached by glyphs that were not drawn, so spaces and uncached glyphs keep both the
        // gradient and the pen in step.
        p += g->shift;
        penX += c * g->shift * xs;
        penY -= s * g->shift * xs;
    }
}
