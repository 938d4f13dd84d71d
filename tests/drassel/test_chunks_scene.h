// A cleared test stage to build a level in: the stage's own objects gone,
// instances made as the level loader and level preparation make them.
#pragma once

#include <string>
#include <vector>

#include "tests/drassel/drassel_fixture.h"
#include "tests/drassel/instance_access.h"
#include "game/resources.h"
#include "game/scripts/level/level.h"
#include "runtime/core/functions.h"

namespace scene {

using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("chunk_scene") {}
    kit::Enter enter;
    kit::Frame frame;
};

// A decoration row: x, y, width, height, layer, sprite.
struct Deco {
    double x, y, w, h;
    int layer;
    int sprite;
};

// The test stage's boot options, to add to.
inline drassel::BootOptions StageOptions() {
    drassel::BootOptions options;
    options.archive = drassel::StageArchive();
    return options;
}

class Scene : public ::testing::Test {
protected:
    void Start(const drassel::BootOptions& options = StageOptions()) {
        ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
        anchor = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(anchor, nullptr);
        {
            InGame g(anchor);
            for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentGame)) bi::instance_destroy();
        }
        drassel::Frames(1);
    }
    void SetUp() override { Start(); }

    CInstance* Make(double x, double y, int object) {
        InGame g(anchor);
        return drassel::access::Of(bi::instance_create(x, y, object));
    }
    // A block of w x h pixels, as placed.
    CInstance* Block(double x, double y, double w, double h, int object = obj::obj_block) {
        CInstance* b = Make(x, y, object);
        drassel::access::Set(b, var::image_xscale, w);
        drassel::access::Set(b, var::image_yscale, h);
        return b;
    }
    // A decoration container of one layer holding the rows.
    CInstance* Container(int layer, const std::vector<Deco>& rows) {
        CInstance* c = Make(0, 0, obj::obj_decoration);
        InGame g(c);
        kit::self[var::layer] = layer;
        kit::self[var::decorations] = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Deco& d = rows[i];
            const double row[6] = {d.x, d.y, d.w, d.h, double(d.layer), double(d.sprite)};
            for (int col = 0; col < 6; ++col) kit::self[var::decorations](static_cast<int>(i), col) = row[col];
        }
        return c;
    }
    // What level preparation does to the pieces the camera draws itself.
    void Prepare() {
        InGame g(anchor);
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentGame)) game::set_depth(0);
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentTerrain)) kit::self[var::visible] = 0;
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_ledgeL)) kit::self[var::visible] = 0;
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_ledgeR)) kit::self[var::visible] = 0;
    }
    void Destroy(CInstance* i) {
        InGame g(i);
        bi::instance_destroy();
    }

    // Element (row, column) of one of the camera's grids.
    static double Cell(CInstance* camera, kit::OwnVar grid, int row, int column) {
        return kit::Inst(camera)[grid](row, column).get().real();
    }
    static int Rows(CInstance* camera, kit::OwnVar grid) {
        InGame g(camera);
        return bi::array_height_2d(kit::self[grid]).int32();
    }
    static bool SurfaceExists(double s) {
        InGame g(drassel::FindInstance(obj::obj_setup));
        return truthy(bi::surface_exists(s));
    }
    // The pixel of a surface as 0xAABBGGRR (alpha in the top byte).
    static uint32_t Pixel(double surface, int x, int y) {
        int index = -1;
        if (!Function_Find("surface_getpixel_ext", &index)) return 0;
        Value s = surface, px = x, py = y;
        RValue* argv[] = {s.ptr(), px.ptr(), py.ptr()};
        RValue result;
        RValue_SetUndefined(&result);
        CInstance* self = drassel::FindInstance(obj::obj_setup);
        CallBuiltinByIndex(self, self, &result, 3, index, argv);
        return static_cast<uint32_t>(static_cast<int64_t>(Value::Adopt(&result).real()));
    }

    CInstance* anchor = nullptr;
};

}  // namespace scene
