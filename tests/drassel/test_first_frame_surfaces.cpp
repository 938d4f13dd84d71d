// Surfaces the game draws into in its very first frame: the carousel makes
// its box faces in the first step of the main menu, the frame in which the
// display settings read at start-up reset the device. Each face holds its
// picture, the same pixels the carousel draws when it makes the face again.
#include <string>
#include <vector>

#include "carousel_fixture.h"

namespace test_first_frame_surfaces {

namespace {

using namespace drassel::carousel;
using kit::Value;

// Every third pixel of a square surface, by the game's own read-back.
std::vector<double> Pixels(const Value& surface, int size) {
    std::vector<double> px;
    for (int y = 1; y < size; y += 3)
        for (int x = 1; x < size; x += 3) px.push_back(bi::surface_getpixel(surface, x, y).real());
    return px;
}

bool AnyDrawn(const std::vector<double>& px) {
    for (double p : px)
        if (p != 0) return true;
    return false;
}

struct Face {
    std::string what;
    std::vector<double> pixels;
};

// The carousel's surfaces: each listed box's face, the back of a box and the
// selection outline.
std::vector<Face> Faces() {
    std::vector<Face> out;
    drassel::InGame g(Carousel());
    const int n = static_cast<int>(Num(var::packageTotal));
    for (int r = 0; r < n; ++r) {
        const Value face = kit::self[var::pkg](r, 3);
        if (bi::surface_exists(face).real() > 0.5) out.push_back({"face of row " + std::to_string(r), Pixels(face, 84)});
    }
    out.push_back({"back", Pixels(kit::self[var::bcsurf], 84)});
    out.push_back({"outline", Pixels(kit::self[var::selSurf], 100)});
    return out;
}

}  // namespace

TEST(FirstFrameSurfaces, TheCarouselsFirstFacesHoldTheirPictures) {
    drassel::BootOptions o;
    o.shippedCarts = true;
    ASSERT_TRUE(drassel::Boot(o)) << drassel::BootFailure();
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    ASSERT_NE(Carousel(), nullptr);
    drassel::Frames(2);
    const std::vector<Face> first = Faces();
    ASSERT_GE(first.size(), 4u);  // at least two boxes, the back and the outline

    // Freed, the carousel makes and draws them again in its next step.
    {
        drassel::InGame g(Carousel());
        const int n = static_cast<int>(Num(var::packageTotal));
        for (int r = 0; r < n; ++r)
            if (bi::surface_exists(kit::self[var::pkg](r, 3)).real() > 0.5) bi::surface_free(kit::self[var::pkg](r, 3));
        bi::surface_free(kit::self[var::bcsurf]);
        bi::surface_free(kit::self[var::selSurf]);
    }
    drassel::Frames(2);
    const std::vector<Face> again = Faces();
    ASSERT_EQ(again.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k) {
        EXPECT_TRUE(AnyDrawn(again[k].pixels)) << again[k].what;
        EXPECT_TRUE(AnyDrawn(first[k].pixels)) << first[k].what << " was left empty";
        EXPECT_EQ(first[k].pixels, again[k].pixels) << first[k].what;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_first_frame_surfaces
