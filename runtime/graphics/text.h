// Text layout and drawing: the current font and alignment, splitting UTF-8
// text into lines (explicit breaks and word wrapping), measuring, and drawing
// line by line through the font's line drawers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CFontZD;

// The lines of one split: zero-terminated UTF-16 pieces of one buffer the list owns.
class TStringList {
public:
    TStringList() = default;
    ~TStringList() { Clear(); }
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    void Clear();
    int Count() const { return count_; }
    const uint16_t* Line(int i) const { return buffer_ + starts_[i]; }

    // Used by the splitter.
    void Reset(uint16_t* buffer);
    void Add(int start);
    uint16_t* Buffer() const { return buffer_; }

private:
    uint16_t* buffer_ = nullptr;
    int* starts_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

// Text state.
extern int TextCurrentFont;   // -1: none (the built-in font is used)
extern int TextHAlign;        // 0 left, 1 centre, 2 right
extern int TextVAlign;        // 0 top, 1 middle, 2 bottom

void GR_Text_SetFont(int font);
void GR_Text_SetHAlign(int value);
void GR_Text_SetVAlign(int value);
// The font text is drawn in: the current font, else the built-in one.
CFontZD* GR_Text_Font();

// Splits with the splitting font (GR_Text_Font unless set); a negative width does not wrap.
void GR_Text_SplitLines(const char* text, int wrapWidth, TStringList* list);
void GR_Text_SetSplittingFont(CFontZD* font);

int GR_Text_Width(const char* text, int separation, int wrapWidth);
int GR_Text_Height(const char* text, int separation, int wrapWidth);
void GR_Text_Draw(float x, float y, const char* text, int separation, int wrapWidth);
void GR_Text_DrawColour(float x, float y, const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha);
// angle in degrees.
void GR_Text_DrawTransformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                             float yscale, float angle);
void GR_Text_DrawTransformedColour(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha);

// A rectangle in room coordinates: left and top inside, right and bottom past the edge.
struct TextClip {
    float left, top, right, bottom;
};

// A text split and placed once and drawn again on later frames. Only the lines
// and glyphs that can show inside the clip rectangle are kept; what is drawn
// there is what GR_Text_Draw draws.
class TextLayout {
public:
    // Splits and places the text as GR_Text_Draw would now: the current font
    // and alignments. Sprite fonts keep every line (their frames may reach anywhere).
    void Build(float x, float y, const char* text, int separation, int wrapWidth, const TextClip& clip);
    // Draws what was kept in the draw colour and alpha, with the font it was built with.
    void Draw() const;
    void Clear();

    CFontZD* Font() const { return font_; }
    // Lines of the split, and the runs of glyphs kept for drawing.
    int Lines() const { return lines_; }
    int Runs() const { return static_cast<int>(runs_.size()); }
    const uint16_t* RunText(int i) const { return chars_.data() + runs_[static_cast<std::size_t>(i)].start; }

private:
    struct Run {
        float x, y;
        std::size_t start;
    };
    CFontZD* font_ = nullptr;
    int lines_ = 0;
    std::vector<Run> runs_;
    std::vector<uint16_t> chars_;
};

// Game end: no font, alignments 0, draw colour opaque black, alpha 255.
void GR_ResetDrawState();
// Shutdown: the built-in font deleted, then as GR_ResetDrawState.
void GR_Text_Shutdown();
