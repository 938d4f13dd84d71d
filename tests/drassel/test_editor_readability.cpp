// The editor's button and row faces under the texts the panels draw on them:
// plain faces (the texts are the panels' own, not painted into the art) light
// enough for the black names and the grey of an unavailable button.
#include <cstdlib>

#include <gtest/gtest.h>

#include "editor_draw_fixture.h"

namespace test_editor_readability {

namespace {

using namespace editordraw;

double Luminance(int64_t c) { return 0.299 * Red(c) + 0.587 * Green(c) + 0.114 * Blue(c); }

class EditorFaces : public EditorDraw {};

TEST_F(EditorFaces, ButtonAndRowFacesArePlainAndCarryTheirTexts) {
    struct Case {
        int frame, x, y, w, h;  // the face's box on the 142 x 26 canvas
        int64_t text;           // the colour the panels draw on it
    };
    const int64_t grey = 0x808080;
    const Case cases[] = {
        {0, 0, 0, 140, 19, 0}, {1, 0, 0, 45, 11, 0},  {2, 0, 0, 63, 11, grey}, {3, 0, 0, 63, 11, 0},
        {4, 1, 1, 130, 24, 0}, {5, 0, 0, 132, 26, 0}, {6, 1, 1, 140, 24, 0},  {7, 0, 0, 142, 26, 0},
    };
    for (const Case& c : cases) {
        const Pixels p = DrawnAs(editor, 142, 26, [&] { bi::draw_sprite(spr::spr_editorButtons1, c.frame, 0, 0); });
        // Inside the one-pixel rim the face is a single colour.
        const int64_t face = p.at(c.x + 2, c.y + 2);
        EXPECT_EQ(p.CountColour(c.x + 1, c.y + 1, c.w - 2, c.h - 2, face), (c.w - 2) * (c.h - 2)) << "frame " << c.frame;
        EXPECT_GE(std::abs(Luminance(face) - Luminance(c.text)), 60) << "frame " << c.frame;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_editor_readability
