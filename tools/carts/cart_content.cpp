#include "tools/carts/cart_content.h"

#include <map>
#include <vector>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/camera/camera.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/instance/instance.h"
#include "runtime/render/device.h"
#include "runtime/core/run_globals.h"
#include "runtime/data/png_writer.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"
#include "tools/art/catalog.h"

namespace cartcontent {

template <class F>
void LevelBuilder::OnEditor(F&& body) {
    for ([[maybe_unused]] CInstance* e : kit::with(editor_)) body();
}

void LevelBuilder::Start() {
    OnEditor([] {
        kit::self[kit::var::borderSize] = 96;
        game::new_level();
        game::initialize_editor();
    });
}

LevelBuilder::LevelBuilder(const kit::Value& editor) : editor_(editor), own_(false) { Start(); }

LevelBuilder::LevelBuilder(double width, double height)
    : editor_(bi::instance_create(0, 0, obj::obj_editor)), own_(true) {
    Start();
    Size(width, height);
}

LevelBuilder::~LevelBuilder() {
    if (!own_) return;
    OnEditor([] { game::new_level(); });
    bi::instance_destroy(editor_);
}

void LevelBuilder::Size(double width, double height) {
    OnEditor([&] {
        kit::self[kit::var::mapWidth] = width;
        kit::self[kit::var::mapHeight] = height;
    });
}

kit::Value LevelBuilder::Place(int object, double x, double y, double w, double h) {
    namespace var = kit::var;
    const kit::Value i = bi::instance_create(x, y, object);
    kit::of(i)[var::editorID] = ids_[object]++;
    if (w > 0) kit::of(i)[var::image_xscale] = w;
    if (h > 0) kit::of(i)[var::image_yscale] = h;
    return i;
}

kit::Value LevelBuilder::Mover(int object, double num, double x, double y, double w, double h,
                               const std::vector<std::pair<double, double>>& points) {
    namespace var = kit::var;
    const kit::Value m = Place(object, x, y, w, h);
    kit::of(m)[var::num] = num;
    kit::of(m)[var::movement] = 1;
    kit::of(editor_)[var::movingPoints](num, 0) = m;
    kit::of(editor_)[var::movingPoints](num, 1) = static_cast<double>(points.size());
    for (size_t p = 0; p < points.size(); ++p) {
        const kit::Value w0 = Place(obj::obj_movingPoint, points[p].first, points[p].second);
        kit::of(w0)[var::num] = num;
        kit::of(w0)[var::pos] = static_cast<double>(p);
        kit::of(editor_)[var::movingPoints](num, 2 + p) = w0;
    }
    return m;
}

void LevelBuilder::Row(const kit::Value& trigger, kit::OwnVar list, const kit::Value& target, double kind,
                       bool cause) {
    const kit::Value row = bi::array_height_2d(kit::of(trigger)[list]);
    kit::of(trigger)[list](row, 0) = target;
    kit::of(trigger)[list](row, 1) = kind;
    if (cause) kit::of(trigger)[list](row, 2) = 0;
}

void LevelBuilder::Picture(const std::string& path) {
    // As the editor draws it inside its step.
    OnEditor([&] {
        GR_D3D_StartFrame();
        kit::global[kit::var::inEditor] = 1;
        game::set_terrain_color();
        game::save_battle_screenshot(path);
        kit::global[kit::var::inEditor] = 0;
        GR_D3D_EndFrame(false);
    });
}

bool LevelBuilder::Save(const std::string& path) {
    kit::Value written;
    OnEditor([&] { written = game::save_level(path); });
    bi::instance_destroy(obj::obj_parentGame);
    ids_.clear();
    return written == kit::Value(path);
}

namespace {

using kit::Value;
namespace var = kit::var;

// Trigger action numbers.
constexpr double kUnlock = 1;
constexpr double kVanish = 0;
constexpr double kReport = 0;
// A moving block's action that sends it to its second waypoint.
constexpr double kToSecondPoint = 4;

CInstance* Setup() {
    if (CurrentRoom == nullptr) return nullptr;
    for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next)
        if (i->object_index == obj::obj_setup && !i->marked) return i;
    return nullptr;
}

// Game code run from here: the setup object as self.
struct InGame {
    explicit InGame(CInstance* setup) : enter(setup, nullptr), frame("cart_content") {}
    kit::Enter enter;
    kit::Frame frame;
};

// A moving part's route: from where it stands to one more point.
std::vector<std::pair<double, double>> Route(double x, double y, double toX, double toY) {
    return {{x, y}, {toX, toY}};
}

// A trigger chain fired when `cause` reports cause 0.
Value Chain(LevelBuilder& l, const Value& cause, double x, double y) {
    const Value c = l.Place(obj::obj_triggerChain, x, y);
    kit::of(c)[var::causeObject] = cause;
    kit::of(c)[var::causeType] = 0;
    return c;
}

// An enemy of its kind's default stats, facing left.
Value Enemy(LevelBuilder& l, int kind, double x, double floor) {
    const Value e = l.Place(kind, x, floor);
    kit::of(e)[var::custom] = -1;
    kit::of(e)[var::facing] = -1;
    return e;
}

// ---- adventure levels ----

// One adventure level: walls at both ends of a floor, the spawn point at the
// left and the goal at the right. On the way: enemies, raised steps to jump
// onto, a trigger zone whose chain unlocks a door and fires a second chain,
// which clears the last barrier before the goal (a vanishing wall, or a gate
// that rises).
struct Adventure {
    std::vector<std::pair<int, double>> enemies;  // kind, x
    std::vector<std::pair<double, double>> steps;  // x, width (24 pixels high)
    double zoneX, doorX, barrierX;
    bool gate;
    int pickUp;  // an object lying at the start, or -1
};

constexpr double kAdvWidth = 1152, kAdvHeight = 480, kWall = 32, kStep = 24;

const Adventure kAdventures[kAdventureLevels] = {
    {{{obj::obj_enePunch0, 560}}, {}, 280, 680, 820, false, obj::obj_hpUp0},
    {{{obj::obj_eneBag, 360}, {obj::obj_enePunch1, 900}}, {{440, 160}}, 520, 720, 800, true, -1},
    {{{obj::obj_eneSword, 420}, {obj::obj_enePunch0, 880}}, {{300, 64}, {600, 96}}, 500, 740, 820, false,
     obj::obj_hpUp1},
};

bool WriteAdventureLevel(const Adventure& a, const std::string& path) {
    constexpr double floor = kAdventureFloor;
    LevelBuilder l(kAdvWidth, kAdvHeight);
    l.Place(obj::obj_block, 0, floor, kAdvWidth, kAdvHeight - floor);
    l.Place(obj::obj_block, 0, 0, kWall, floor);
    l.Place(obj::obj_block, kAdvWidth - kWall, 0, kWall, floor);
    const Value spawn = l.Place(obj::obj_spawn, kAdventureSpawnX, floor);
    kit::of(spawn)[var::spawn] = 0;
    if (a.pickUp >= 0) l.Place(a.pickUp, kAdventureSpawnX + 80, floor - 8);
    for (const auto& [x, w] : a.steps) l.Place(obj::obj_block, x, floor - kStep, w, kStep);
    for (const auto& [kind, x] : a.enemies) Enemy(l, kind, x, floor);

    // The goal chain: zone -> first chain (unlocks the door) -> second chain
    // (clears the barrier).
    const Value zone = l.Place(obj::obj_triggerZone, a.zoneX, floor - 96, 32, 96);
    kit::of(zone)[var::justOnce] = 1;
    const Value door = l.Place(obj::obj_door, a.doorX, floor - 48);
    kit::of(door)[var::unlocked] = 0;
    const Value barrier =
        a.gate ? l.Mover(obj::obj_movingBlock, 0, a.barrierX, floor - 64, 16, 64,
                         Route(a.barrierX, floor - 64, a.barrierX, floor - 144))
               : l.Place(obj::obj_blockVanish, a.barrierX, floor - 64, 16, 64);
    const Value first = Chain(l, zone, a.zoneX, 160);
    const Value second = Chain(l, first, a.zoneX + 48, 160);
    LevelBuilder::Row(zone, var::triggeredObjects, first, kReport);
    LevelBuilder::Row(first, var::triggeredObjects, door, kUnlock);
    LevelBuilder::Row(first, var::triggeredObjects, second, kReport);
    LevelBuilder::Row(second, var::triggeredObjects, barrier, a.gate ? kToSecondPoint : kVanish);
    l.Place(obj::obj_goal, kAdventureGoalX, floor - 32);
    return l.Save(path);
}

// ---- battle stages ----

constexpr double kArenaWidth = 640, kArenaHeight = 360;

// A ground block with a ledge to grab at each top corner.
void Ground(LevelBuilder& l, double left, double right, double top, double bottom) {
    l.Place(obj::obj_block, left, top, right - left, bottom - top);
    l.Place(obj::obj_ledgeR, left, top);
    l.Place(obj::obj_ledgeL, right, top);
}

// An open arena: ground that ends well inside the room on both sides, open
// sky above, platforms over the gaps, the four fighters' spawn points on the
// ground; a fighter knocked past the edges or the top is out.
bool WriteBattleStage(int layout, const std::string& path, const std::string& picture) {
    constexpr double floor = kBattleFloor;
    LevelBuilder l(kArenaWidth, kArenaHeight);
    switch (layout) {
        case 0:  // one wide ground, two side platforms out over the gaps and a high one
            Ground(l, kBattleGroundLeft, kBattleGroundRight, floor, floor + 40);
            l.Place(obj::obj_platform, 48, 216, 112, 1);
            l.Place(obj::obj_platform, 480, 216, 112, 1);
            l.Place(obj::obj_platform, 264, 160, 112, 1);
            l.Place(obj::obj_itemShuriken, 320, 148);
            break;
        case 1: {  // a hill in the middle, a spring near each edge, a platform across
            Ground(l, kBattleGroundLeft, kBattleGroundRight, floor, floor + 56);
            const Value up = l.Place(obj::obj_slope45, 288, floor - 16);
            kit::of(up)[var::angle] = 90;
            l.Place(obj::obj_block, 304, floor - 16, 32, 16);
            l.Place(obj::obj_slope45, 336, floor - 16);
            l.Place(obj::obj_spring, 104, floor - 16);
            l.Place(obj::obj_spring, 520, floor - 16);
            l.Place(obj::obj_platform, 240, 192, 160, 1);
            l.Place(obj::obj_hpUp0, 320, 184);
            break;
        }
        default: {  // two islands and a platform moving back and forth over the pit
            constexpr double pit = 48;
            Ground(l, kBattleGroundLeft, 320 - pit / 2, floor, floor + 48);
            Ground(l, 320 + pit / 2, kBattleGroundRight, floor, floor + 48);
            l.Place(obj::obj_platform, 40, 208, 96, 1);
            l.Place(obj::obj_platform, 504, 208, 96, 1);
            const Value mover = l.Mover(obj::obj_movingPlatform, 0, 176, 176, 64, 1, Route(176, 176, 400, 176));
            kit::of(mover)[var::movement] = 0;
            kit::of(mover)[var::spd] = 1;
            kit::of(mover)[var::mode] = 0;
            kit::of(mover)[var::invert] = 0;
            kit::of(mover)[var::startingPoint] = 0;
            l.Place(obj::obj_itemPistol, 200, floor - 8);
            break;
        }
    }
    for (int s = 0; s < 4; ++s) {
        const Value point = l.Place(obj::obj_spawn, kBattleSpawnX[s], floor);
        kit::of(point)[var::spawn] = s;
    }
    l.Picture(picture);
    return l.Save(path);
}

// ---- the cartridge ----

// The cartridge's picture as the art library draws it, written into the save
// area and loaded as a sprite; -1 when there is no such drawing.
Value CartPicture(const std::string& name) {
    const art::Art* a = art::FindArt(name);
    if (a == nullptr) return -1;
    const archive::Image image = art::DrawStrip(*a, 1);
    const std::string file = "Temp/" + name + ".png";
    if (!write_png_file(file.c_str(), image.rgba.data(), static_cast<int>(image.width),
                        static_cast<int>(image.height)))
        return -1;
    return bi::sprite_add(file, 1, false, false, 0, 0);
}

}  // namespace

bool SaveCart(const Cart& c, std::string* why) {
    bi::instance_create(0, 0, obj::obj_cartAssembler);
    CInstance* a = nullptr;
    for (CInstance* i : kit::with(obj::obj_cartAssembler)) a = i;
    if (a == nullptr) return *why = "no cartridge assembler", false;
    const Value picture = CartPicture(c.picture);
    if (picture < Value(0)) return *why = "no picture " + c.picture, false;
    {
        kit::Inst s(a);
        s[var::saved] = 0;
        s[var::cartID] = c.id;
        s[var::cartName] = c.name;
        s[var::cartDesc] = c.desc;
        s[var::workshopID] = "";
        s[var::cartVersion] = 1;
        s[var::cartType] = c.type;
        s[var::playerCount] = c.players;
        s[var::levelCount] = c.levelCount;
        s[var::cartSpr] = picture;
        for (int i = 0; i < 10; ++i) {
            s[var::levels][i] = i < c.filled ? Value("Temp/Level" + std::to_string(i) + ".dlv") : Value("");
            s[var::levelChanged][i] = i < c.filled ? 1 : 0;
        }
    }
    game::save_cart();
    bi::instance_destroy(a->id);
    bi::sprite_delete(picture);
    kit::global[var::cartEdit] = 0;
    const std::string folder = "carts/" + c.id + "/";
    // save_cart signs with the player's name; a shipped cartridge with ours.
    game::safe_ini_open(folder + "cart.de", game::CartKey());
    game::safe_ini_write_string("header", "author", c.author);
    if (!game::safe_ini_close_written()) return *why = "the author was not written into " + folder, false;
    for (const char* file : {"cart.de", "cart.png"})
        if (!truthy(bi::file_exists(folder + file))) return *why = "save_cart wrote no " + folder + file, false;
    for (int i = 0; i < c.filled; ++i) {
        const std::string level = folder + "levels/Level" + std::to_string(i) + ".dlv";
        if (!truthy(bi::file_exists(level))) return *why = "save_cart copied no " + level, false;
        const std::string stage = folder + "images/stage" + std::to_string(i) + ".png";
        if (c.type == 1 && !truthy(bi::file_exists(stage))) return *why = "save_cart copied no " + stage, false;
    }
    return true;
}

namespace {

std::string Temp(int slot, const char* extension) { return "Temp/Level" + std::to_string(slot) + extension; }

}  // namespace

bool WriteAdventure(const std::string& id, const std::string& name, int levels, std::string* why) {
    CInstance* setup = Setup();
    if (setup == nullptr) return *why = "the game has no obj_setup", false;
    if (levels < 1 || levels > 6) return *why = "an adventure cartridge holds 1 to 6 levels", false;
    InGame g(setup);
    bi::directory_create("Temp");
    for (int i = 0; i < levels; ++i)
        if (!WriteAdventureLevel(kAdventures[i % kAdventureLevels], Temp(i, ".dlv")))
            return *why = "save_level did not write " + Temp(i, ".dlv"), false;
    return SaveCart({id, name, "Walk right to the goal: the zone's chain opens the way.", kShippedAuthor,
                     "cart_DrasselAdventure", 0, 1, 6, levels},
                    why);
}

bool WriteBattle(const std::string& id, const std::string& name, int stages, std::string* why) {
    CInstance* setup = Setup();
    if (setup == nullptr) return *why = "the game has no obj_setup", false;
    if (stages < 1 || stages > 10) return *why = "a battle cartridge holds 1 to 10 stages", false;
    InGame g(setup);
    bi::directory_create("Temp");
    for (int i = 0; i < stages; ++i) {
        if (!WriteBattleStage(i % kBattleStages, Temp(i, ".dlv"), Temp(i, ".png")))
            return *why = "save_level did not write " + Temp(i, ".dlv"), false;
        if (!truthy(bi::file_exists(Temp(i, ".png")))) return *why = "no stage picture " + Temp(i, ".png"), false;
    }
    return SaveCart({id, name, "Open arenas for four fighters: knock them off the edge.", kShippedAuthor,
                     "cart_DrasselArenas", 1, 4, 10, stages},
                    why);
}

bool WriteShipped(std::string* why) {
    return WriteAdventure(kAdventureID, "Drassel Adventure", kAdventureLevels, why) &&
           WriteBattle(kBattleID, "Drassel Arenas", kBattleStages, why);
}

}  // namespace cartcontent
