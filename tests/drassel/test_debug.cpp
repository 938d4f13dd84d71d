// The debug object's keys and overlay on the test stage (two human fighters;
// its room comes first in the room order) and in the game's own menus.
#include <algorithm>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "fighter_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/debug/debug.h"
#include "instance_access.h"

namespace test_debug {

namespace {

using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

// The test stage's room: the stage archive's first.
constexpr int kStageRoom = 10;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_debug") {}
    kit::Enter enter;
    kit::Frame frame;
};

CInstance* SetupInst() { return drassel::FindInstance(obj::obj_setup); }
CInstance* Debug() { return drassel::FindInstance(obj::obj_debug); }

Value Global(kit::OwnVar v) {
    InGame g(SetupInst());
    return kit::global[v].get();
}
double RoomSpeed() {
    InGame g(SetupInst());
    return kit::global[var::room_speed].get().real();
}
void SetGlobal(kit::OwnVar v, const Value& value) {
    InGame g(SetupInst());
    kit::global[v] = value;
}

void BootStage() {
    ASSERT_TRUE(drassel::Boot({.saveFiles = {{"controls.ini", stage::Controls()}}, .archive = drassel::StageArchive()}))
        << drassel::BootFailure();
    ASSERT_EQ(drassel::RoomIndex(), kStageRoom);
    ASSERT_NE(Debug(), nullptr);
}

void GoTo(int room) {
    {
        InGame g(SetupInst());
        bi::room_goto(room);
    }
    ASSERT_TRUE(drassel::FramesUntil(5, [&] { return drassel::RoomIndex() == room; }));
}

// Keys down together for one frame, then up for one.
void Press(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode k : keys) drassel::KeyDown(k);
    drassel::Frames(1);
    for (SDL_Scancode k : keys) drassel::KeyUp(k);
    drassel::Frames(1);
}

std::string Overlay() {
    InGame g(Debug());
    return game::dbg::overlay_text().text();
}

std::vector<CInstance*> Humans() {
    std::vector<CInstance*> out;
    InGame g(SetupInst());
    for (CInstance* i : kit::with(obj::obj_hmnPlayer)) out.push_back(i);
    return out;
}

// Red + green + blue of a pixel near the right edge, halfway down, where
// the stage shows only its backdrop.
// The median brightness of the 16 x 16 pixels around a point near the right
// edge, half-way down: the overlay's text over the panel is sparse there, so
// the median is the panel's (or, without it, the room's).
int Brightness() {
    const drassel::Frame f = drassel::ReadFrame();
    const int cx = f.width - f.width / 40, cy = f.height / 2;
    std::vector<int> seen;
    for (int y = cy - 8; y < cy + 8; ++y)
        for (int x = cx - 8; x < cx + 8; ++x) {
            const size_t at = (static_cast<size_t>(y) * f.width + x) * 4;
            seen.push_back(f.rgba[at] + f.rgba[at + 1] + f.rgba[at + 2]);
        }
    std::nth_element(seen.begin(), seen.begin() + seen.size() / 2, seen.end());
    return seen[seen.size() / 2];
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Ctrl with an arrow walks the room order but never before the first room
// nor past the last.
TEST(DebugKeys, RoomWalkStopsAtBothEndsOfTheRoomOrder) {
    BootStage();
    drassel::KeyDown(SDL_SCANCODE_LCTRL);
    Press({SDL_SCANCODE_LEFT});
    drassel::KeyUp(SDL_SCANCODE_LCTRL);
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), kStageRoom) << "the first room";
    GoTo(rm::rm_mainMenu);
    drassel::KeyDown(SDL_SCANCODE_LCTRL);
    Press({SDL_SCANCODE_RIGHT});
    drassel::KeyUp(SDL_SCANCODE_LCTRL);
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_cartMenu);
    GoTo(rm::rm_advMenu);
    drassel::KeyDown(SDL_SCANCODE_LCTRL);
    Press({SDL_SCANCODE_RIGHT});
    drassel::KeyUp(SDL_SCANCODE_LCTRL);
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_advMenu) << "the last room";
    Press({SDL_SCANCODE_RIGHT});
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_advMenu) << "an arrow alone does nothing";
    EXPECT_EQ(drassel::LastError(), "");
}

// F1 first: F3 acts in the step F1 switched debug on, not in the one it
// switched it off; F3 walks the death rule 0, 1, 2, 0.
TEST(DebugKeys, F1TogglesTheOverlayAndF3StepsTheDeathRuleOnlyWhileOn) {
    BootStage();
    drassel::DrawPixels();  // the overlay is looked for on the frame
    SetGlobal(var::debug, 0);
    SetGlobal(var::deathMode, 0);
    Press({SDL_SCANCODE_F3});
    EXPECT_EQ(Global(var::deathMode).real(), 0) << "debug off";
    EXPECT_EQ(Num(Debug(), var::visible), 0);
    const int plain = Brightness();
    ASSERT_GT(plain, 30);
    Press({SDL_SCANCODE_F1, SDL_SCANCODE_F3});
    EXPECT_EQ(Global(var::debug).real(), 1);
    EXPECT_EQ(Num(Debug(), var::visible), 1);
    EXPECT_EQ(Global(var::deathMode).real(), 1);
    EXPECT_LT(Brightness(), plain / 3) << "the dark panel on the right";
    const double walk[] = {2, 0, 1};
    for (double mode : walk) {
        Press({SDL_SCANCODE_F3});
        EXPECT_EQ(Global(var::deathMode).real(), mode);
    }
    Press({SDL_SCANCODE_F1, SDL_SCANCODE_F3});
    EXPECT_EQ(Global(var::debug).real(), 0);
    EXPECT_EQ(Num(Debug(), var::visible), 0);
    EXPECT_EQ(Global(var::deathMode).real(), 1);
    EXPECT_EQ(Brightness(), plain);
}

TEST(DebugKeys, F4StepsTheFightersTypeF5TheSpeedAndTabRestarts) {
    BootStage();
    Press({SDL_SCANCODE_F1});
    ASSERT_EQ(Global(var::debug).real(), 1);
    const struct {
        const char* before;
        const char* after;
    } types[] = {{"Drassel", "Sword"}, {"Sword", "Gun"}, {"Gun", "Psi"}, {"Psi", "Zode"},
                 {"Zode", "Nul"},      {"Nul", "Drassel"}, {"Pistol", "Drassel"}, {"drassel", "Drassel"}};
    for (const auto& t : types) {
        for (CInstance* h : Humans()) Set(h, var::character, t.before);
        Press({SDL_SCANCODE_F4});
        for (CInstance* h : Humans()) EXPECT_EQ(Text(h, var::character), t.after) << t.before;
    }
    for (CInstance* h : Humans()) Set(h, var::character, "Drassel");

    const double speeds[] = {1, 15, 30, 60};
    for (double s : speeds) {
        Press({SDL_SCANCODE_F5});
        EXPECT_EQ(RoomSpeed(), s);
    }
    {
        InGame g(SetupInst());
        kit::global[var::room_speed] = 45;
    }
    Press({SDL_SCANCODE_F5});
    EXPECT_EQ(RoomSpeed(), 45) << "other speeds stay";

    for (CInstance* h : Humans()) Set(h, var::stock, 1);
    Press({SDL_SCANCODE_TAB});
    ASSERT_EQ(drassel::RoomIndex(), kStageRoom);
    ASSERT_EQ(Humans().size(), 2u);
    for (CInstance* h : Humans()) EXPECT_EQ(Num(h, var::stock), 3) << "the room started again";
    EXPECT_EQ(RoomSpeed(), 60);
    EXPECT_EQ(drassel::LastError(), "");
}

// The overlay: the header, the described fighter (F2 walks through the
// human fighters), its nearest item and the nearest computer fighter; what
// is gone has no lines.
TEST(DebugOverlay, DescribesTheChosenFighterAndSkipsWhatIsGone) {
    BootStage();
    Press({SDL_SCANCODE_F1});
    Set(Debug(), var::target, 0);
    std::string text = Overlay();
    EXPECT_EQ(text.rfind("Debug Mode#fps  (", 0), 0u) << text;
    EXPECT_TRUE(Has(text, "#Paused : 0#Room : rm_testStage#Player Count : 2##--- Player 1 ---#Character: "))
        << text;
    EXPECT_TRUE(Has(text, "#Team: 0#Stock: 3#X: ")) << text;
    EXPECT_TRUE(Has(text, "#kUp: ")) << text;
    EXPECT_FALSE(Has(text, "Nearest Item"));
    EXPECT_FALSE(Has(text, "CPU Player"));

    // F2 runs through players 0 and 1 while the overlay shows.
    const double targets[] = {1, 0, 1};
    for (double t : targets) {
        Press({SDL_SCANCODE_F2});
        EXPECT_EQ(Num(Debug(), var::target), t);
    }
    EXPECT_TRUE(Has(Overlay(), "##--- Player 2 ---")) << Overlay();
    Set(Debug(), var::target, 5);
    text = Overlay();
    EXPECT_FALSE(Has(text, "--- Player")) << "no human fighter is player 5";
    Set(Debug(), var::target, 0);

    CInstance* f = Humans()[0];
    CInstance* item = drassel::FindInstance(obj::obj_itemBall);
    if (item == nullptr) {
        InGame g(SetupInst());
        item = Of(bi::instance_create(Num(f, var::x), Num(f, var::y), obj::obj_itemBall));
    }
    ASSERT_NE(item, nullptr);
    Set(item, var::holder, -4);
    Set(item, var::thrower, -4);
    text = Overlay();
    EXPECT_TRUE(Has(text, "#--- Nearest Item (obj_itemBall) ---//")) << text;
    EXPECT_FALSE(Has(text, "#Item Holder: "));
    EXPECT_FALSE(Has(text, "#Item Thrower: "));
    Set(item, var::holder, Get(item, var::id));
    Set(item, var::thrower, Get(f, var::id));
    text = Overlay();
    EXPECT_TRUE(Has(text, "#Item Holder: obj_itemBall#Item Thrower: obj_hmnPlayer")) << text;

    CInstance* cpu = nullptr;
    {
        InGame g(SetupInst());
        cpu = Of(bi::instance_create(200, 100, obj::obj_cpuPlayer));
    }
    Set(cpu, var::player, 2);
    Set(cpu, var::attacker, -4);
    Set(cpu, var::aiState, 4);
    Set(cpu, var::attackStyle, 2);
    text = Overlay();
    EXPECT_TRUE(Has(text, "##--- CPU Player 3 ---#Stock: ")) << text;
    EXPECT_TRUE(Has(text, "#aiState: 4#state: ")) << text;
    EXPECT_TRUE(Has(text, "#attackStyle: 2#target: ")) << text;
    EXPECT_FALSE(Has(text, "#attacker: "));
    Set(cpu, var::attacker, Get(f, var::id));
    EXPECT_TRUE(Has(Overlay(), "#attacker: obj_hmnPlayer##--- CPU Player ")) << Overlay();
    EXPECT_EQ(drassel::LastError(), "");
}

// A menu room shows the header alone; a computer fighter without a human one
// to measure from has no block.
TEST(DebugOverlay, MenuRoomShowsTheHeaderAlone) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    GoTo(rm::rm_advMenu);
    std::string text = Overlay();
    const std::string tail = "#Room : rm_advMenu#Player Count : 0";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    {
        InGame g(SetupInst());
        bi::instance_create(200, 100, obj::obj_cpuPlayer);
    }
    text = Overlay();
    EXPECT_FALSE(Has(text, "CPU Player")) << text;
    EXPECT_TRUE(Has(text, "#Player Count : 1")) << text;
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_debug
