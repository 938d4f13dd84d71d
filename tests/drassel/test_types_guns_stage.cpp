// A stage fighter picks up a rifle, a shotgun and a pistol in turn and uses
// each on the other fighter, driven by keys; and a picture of side fire.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/drassel/fighter_stage.h"

#include "instance_access.h"

namespace test_types_guns_stage {

namespace {

using namespace stage;
using namespace drassel::access;

CInstance* MakeItem(int object, double x, double y) {
    kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
    kit::Frame frame("test_types_guns_stage");
    return Of(bi::instance_create(x, y, object));
}

void Destroy(CInstance* i) {
    kit::Enter enter(i, i);
    kit::Frame frame("test_types_guns_stage");
    bi::instance_destroy();
}

// What a run saw, written line by line.
struct Watch {
    Fighter a, b;
    std::ostringstream out;
    std::set<double> bullets;
    int hits = 0;
    double lastState = -1, lastDmg = 0;
    std::string lastType;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            drassel::Frames(1);
            {
                kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
                for (CInstance* p : kit::with(obj::obj_proBullet0)) bullets.insert(Id(p));
            }
            const double s = a.get(var::state).real();
            if (s != lastState) out << "state " << s << "\n";
            lastState = s;
            const std::string type = a.get(var::character).text();
            if (type != lastType) out << "type " << type << "\n";
            lastType = type;
            const double d = b.get(var::dmg).real();
            if (d > lastDmg) ++hits;
            lastDmg = d;
        }
    }
    void Key(SDL_Scancode k, int frames) {
        drassel::KeyDown(k);
        Frames(frames);
        drassel::KeyUp(k);
    }
    void Until(int limit, kit::OwnVar s) {
        for (int i = 0; i < limit && !a.in(s); ++i) Frames(1);
    }
    // A phase's sums: bullets made, hits, the damage so far, ammunition left.
    void Phase(const char* name, CInstance* item) {
        out << "phase " << name << " bullets " << bullets.size() << " hits " << hits << " dmg " << b.get(var::dmg).real()
            << " ammo " << (item ? Num(item, var::ammo) : -1) << "\n";
        bullets.clear();
        hits = 0;
    }
    void Place() {
        Set(a.inst, var::x, 300);
        Set(a.inst, var::facing, 1);
        Set(b.inst, var::x, 360);
        Set(b.inst, var::dmg, 0);
        Set(b.inst, var::facing, -1);
        Set(b.inst, var::team, 1);  // bullets spare the thrower's team
        Set(a.inst, var::pp, 100);
        lastDmg = 0;
        Frames(30);
    }
    CInstance* PickUp(int object) {
        CInstance* item = MakeItem(object, a.x() + 12, a.y() - 16);
        Frames(20);
        Key(SDL_SCANCODE_SEMICOLON, 1);
        for (int i = 0; i < 40 && a.get(var::carrying) != Value(Id(item)); ++i) Frames(1);
        Until(60, var::Idle);
        return item;
    }
};

// The whole flow; the text of what it saw.
std::string Flow(Fighter a, Fighter b) {
    Watch w;
    w.a = a;
    w.b = b;
    kit::global[var::unlockSpecials] = 1;
    w.Frames(200);

    // Rifle: held neutral fire, then the neutral special; thrown away.
    w.Place();
    CInstance* rifle = w.PickUp(obj::obj_itemRifle);
    w.Phase("pickup-rifle", rifle);
    w.Key(SDL_SCANCODE_J, 40);
    w.Until(60, var::Idle);
    w.Frames(20);
    w.Phase("rifle-attack", rifle);
    w.Place();
    w.Key(SDL_SCANCODE_K, 30);
    w.Until(60, var::Idle);
    w.Frames(20);
    w.Phase("rifle-special", rifle);
    w.Key(SDL_SCANCODE_SEMICOLON, 1);
    w.Frames(40);
    w.Phase("rifle-thrown", rifle);

    // Shotgun: the charged blast, then the neutral special; broken.
    w.Place();
    CInstance* shotgun = w.PickUp(obj::obj_itemShotgun);
    Set(w.b.inst, var::x, 340);
    w.Frames(1);
    w.Key(SDL_SCANCODE_J, 35);
    w.Until(90, var::Idle);
    w.Frames(20);
    w.Phase("shotgun-attack", shotgun);
    w.Place();
    w.Key(SDL_SCANCODE_K, 2);
    w.Until(90, var::Idle);
    w.Frames(20);
    w.Phase("shotgun-special", shotgun);
    Destroy(shotgun);
    w.Frames(5);
    w.Phase("shotgun-broken", nullptr);

    // Pistol: three presses of the neutral special; thrown away.
    w.Place();
    CInstance* pistol = w.PickUp(obj::obj_itemPistol);
    for (int i = 0; i < 3; ++i) w.Key(SDL_SCANCODE_K, 6);
    w.Until(60, var::Idle);
    w.Frames(20);
    w.Phase("pistol-special", pistol);
    w.Key(SDL_SCANCODE_SEMICOLON, 1);
    w.Frames(40);
    w.Phase("pistol-thrown", pistol);
    w.out << "error " << drassel::LastError() << "\n";
    return w.out.str();
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fighters of a booted stage once both stand.
bool Fighters(Fighter& a, Fighter& b) {
    if (!drassel::Boot({.saveFiles = {{"controls.ini", Controls()}}, .archive = drassel::StageArchive()}))
        return false;
    {
        kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
        for (CInstance* i : kit::with(obj::obj_hmnPlayer)) (Fighter{i}.get(var::player) == 0 ? a : b) = Fighter{i};
    }
    return a.inst && b.inst && drassel::FramesUntil(240, [&] { return a.in(var::Idle) && b.in(var::Idle); });
}

TEST(TypesGunsStage, OneFighterUsesEachGunOnTheOtherTheSameWayTwice) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("drassel_guns_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : {"first.txt", "second.txt"}) {
        const int rc = drassel::RunInChild([&] {
            Fighter a, b;
            if (!Fighters(a, b)) return 3;
            std::ofstream(folder + "/" + name) << Flow(a, b);
            return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
        });
        ASSERT_EQ(rc, 0) << name;
    }
    const std::string first = Read(folder + "/first.txt");
    EXPECT_EQ(Read(folder + "/second.txt"), first);
    // The types in turn, each returned to the basic type by a throw or the
    // item's end.
    std::string types;
    for (size_t at = first.find("type "); at != std::string::npos; at = first.find("type ", at + 1))
        types += first.substr(at + 5, first.find('\n', at) - at - 5) + " ";
    EXPECT_EQ(types, "Drassel Rifle Drassel Shotgun Drassel Pistol Drassel ");
    // Bullets, hits, damage and the ammunition left, phase by phase: the
    // rifle spends one a bullet; the charged blast (released in the charge,
    // critCharge 7) costs four shells and deals 37; the special's four
    // pellets cost none; two pistol presses land on firing frames.
    auto phase = [&](const std::string& name) {
        const size_t at = first.find("phase " + name + " ");
        return at == std::string::npos ? std::string() : first.substr(at, first.find('\n', at) - at);
    };
    auto field = [](const std::string& line, const std::string& key) {
        const size_t at = line.find(" " + key + " ");
        return at == std::string::npos ? -999.0 : std::stod(line.substr(at + key.size() + 2));
    };
    struct Row {
        const char* name;
        double bullets, ammo;
    };
    for (const Row& r : {Row{"rifle-attack", 7, 23}, Row{"rifle-special", 5, 18}, Row{"shotgun-attack", 0, 8},
                         Row{"shotgun-special", 4, 8}, Row{"pistol-special", 2, 28}, Row{"pistol-thrown", 0, 28}}) {
        const std::string line = phase(r.name);
        EXPECT_EQ(field(line, "bullets"), r.bullets) << line;
        EXPECT_EQ(field(line, "ammo"), r.ammo) << line;
    }
    // The standing fighter's body (its hurt box stands on its feet, 26 high)
    // is where the rifle's bullets fly.
    EXPECT_GE(field(phase("rifle-attack"), "hits"), 1) << phase("rifle-attack");
    EXPECT_EQ(field(phase("shotgun-attack"), "hits"), 1);
    EXPECT_EQ(field(phase("shotgun-attack"), "dmg"), 37);
    for (const char* line : {"state 101\n", "state 121.1\n", "state 106\n", "state 152\n", "error \n"})
        EXPECT_NE(first.find(line), std::string::npos) << line << first;
    std::filesystem::remove_all(folder);
}

// A rifle fighter in side fire with its bullets in flight.
TEST(TypesGunsStagePicture, RifleSideFire) {
    drassel::DrawPixels();  // compared by its pixels
    Fighter a, b;
    ASSERT_TRUE(Fighters(a, b)) << drassel::BootFailure();
    Watch w;
    w.a = a;
    w.b = b;
    w.Frames(200);
    w.Place();
    Set(b.inst, var::x, 560);
    CInstance* rifle = w.PickUp(obj::obj_itemRifle);
    ASSERT_EQ(a.get(var::character).text(), "Rifle");
    drassel::KeyDown(SDL_SCANCODE_D);
    w.Frames(10);
    w.Key(SDL_SCANCODE_J, 14);
    drassel::KeyUp(SDL_SCANCODE_D);
    drassel::Frames(1);
    ASSERT_TRUE(a.in(var::SideAttack)) << a.trace();
    EXPECT_GE(drassel::InstanceCount(obj::obj_proBullet0), 2);
    EXPECT_LT(Num(rifle, var::ammo), 30);
    // Exact pixels but for a few: the fighter's pose and bullets are drawn
    // from fixed art at fixed places.
    EXPECT_TRUE(drassel::MatchesExpected(drassel::ReadFrame(), "rifle_side_fire.png", 8, 0.002));
}

}  // namespace

}  // namespace test_types_guns_stage
