// The melee and special types on the test stage with the game's own frames:
// button mode turning every fighter into a Switch fighter, a Zode air burst
// that lasts until it lands, screens of a Sword lunge and a Zode air burst,
// and a recorded fight in which player 1 takes up a sword, then a shield, then
// becomes a Zode fighter through the debug keys, against player 2.
#include "tests/drassel/fighter_stage.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/resources.h"

namespace test_types_melee_stage {

namespace {

using namespace stage;
using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_types_melee_stage") {}
    kit::Enter enter;
    kit::Frame frame;
};

CInstance* Host() { return drassel::FindInstance(obj::obj_setup); }

CInstance* ById(const Value& id) {
    kit::Enter enter(Host(), nullptr);
    for (CInstance* i : kit::with(id)) return i;
    return nullptr;
}

Value Make(double x, double y, int object) {
    InGame g(Host());
    return bi::instance_create(x, y, object);
}

void SetGlobal(kit::OwnVar v, const Value& value) {
    InGame g(Host());
    kit::global[v] = value;
}

void Put(const Fighter& f, kit::OwnVar v, const Value& value) { kit::Inst{f.inst}[v] = value; }
void Put(const Fighter& f, kit::BuiltinVar v, const Value& value) { kit::Inst{f.inst}[v] = value; }
std::string Type(const Fighter& f) { return f.get(var::character).text(); }
double Num(const Fighter& f, kit::OwnVar v) { return f.get(v).real(); }
double Num(const Fighter& f, kit::BuiltinVar v) { return f.get(v).real(); }

int Count(int object) { return drassel::InstanceCount(object); }

// Both fighters past the invulnerability they appear with.
bool Hittable(const Fighter& a, const Fighter& b) {
    auto active = [](const Fighter& f) {
        CInstance* hurt = ById(f.get(var::hurtBox));
        return hurt != nullptr && kit::Inst{hurt}[var::active].get() == Value(1);
    };
    return active(a) && active(b);
}

class MeleeStage : public FighterStage {};

// Button mode: after the match controller's step every fighter is a Switch
// fighter with its stats, whatever type it had; one that runs does so at
// the Switch top speed.
TEST_F(MeleeStage, ButtonModeMakesEveryFighterASwitchFighter) {
    Make(0, 0, obj::obj_game);
    Put(a, var::character, "Sword");
    Put(b, var::character, "Zode");
    drassel::Frames(1);
    EXPECT_EQ(Type(a), "Sword") << "the type word stays until button mode";
    SetGlobal(var::buttonMode, 1);
    drassel::Frames(1);
    for (const Fighter* f : {&a, &b}) {
        EXPECT_EQ(Type(*f), "Switch");
        EXPECT_EQ(Num(*f, var::vxMaxRun), 4.25);
        EXPECT_EQ(Num(*f, var::jumpHeight), 6);
    }
    // Dash into a run: the run is at 4.25 from its first step.
    drassel::KeyDown(SDL_SCANCODE_D);
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Run); })) << a.trace();
    EXPECT_EQ(Num(a, var::vx), 4.25) << a.trace();
    drassel::Frames(10);
    EXPECT_TRUE(a.in(var::Run)) << a.trace();
    EXPECT_EQ(Num(a, var::vx), 4.25);
    drassel::KeyUp(SDL_SCANCODE_D);
    // Defend stands a Switch fighter up at once.
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Idle); })) << a.trace();
    drassel::KeyDown(SDL_SCANCODE_L);
    for (int i = 0; i < 20; ++i) {
        drassel::Frames(1);
        EXPECT_FALSE(a.in(var::Defend)) << a.trace();
    }
    drassel::KeyUp(SDL_SCANCODE_L);
    EXPECT_EQ(Type(a), "Switch");
    EXPECT_EQ(drassel::LastError(), "");
}

// The Zode air burst has no end of its own: the fighter stays in it while
// airborne, braked, firing, falling, and leaves it when it lands.
TEST_F(MeleeStage, ZodeAirBurstLastsUntilItLands) {
    Put(a, var::character, "Zode");
    Put(a, var::y, 120);
    Put(a, var::vy, 0);
    Put(a, var::onGround, 0);
    Put(a, var::state, a.get(var::FrontAirAttack));
    Put(a, var::image_index, 0);
    Put(a, var::image_speed, 1);
    int airborne = 0, fired = 0;
    double lowest = 120;
    while (a.in(var::FrontAirAttack) && airborne < 600) {
        const int before = Count(obj::obj_proKiBlast);
        drassel::Frames(1);
        fired += Count(obj::obj_proKiBlast) > before ? 1 : 0;
        ++airborne;
        if (a.in(var::FrontAirAttack)) {
            EXPECT_FALSE(truthy(a.get(var::onGround))) << a.trace();
            lowest = std::max(lowest, a.y());
        }
    }
    EXPECT_GT(airborne, 60) << "more than one pass of the animation";
    EXPECT_GE(fired, 3);
    EXPECT_TRUE(StandsOnTerrain(a)) << a.trace();
    EXPECT_FALSE(a.in(var::FrontAirAttack)) << a.trace();
    EXPECT_EQ(drassel::LastError(), "");
}

// A charged blast of each band, fired by the fighter standing on the floor,
// flies clear of the floor it is fired over: ten steps after the shot it is
// still there and has gone at least 50 pixels. The other fighter waits out
// of its range.
TEST_F(MeleeStage, AKiBlastOfEveryBandFiredStandingFlies) {
    Put(b, var::x, 600);
    drassel::Frames(1);
    struct Band {
        double specialCharge, frameGroup;
    };
    for (const Band& band : {Band{0, 0}, Band{40, 3}, Band{70, 6}, Band{100, 9}}) {
        SCOPED_TRACE(band.specialCharge);
        ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Idle) && Count(obj::obj_proKiBlast) == 0; }))
            << a.trace();
        Put(a, var::x, 200);
        Put(a, var::facing, 1);
        Put(a, var::specialCharge, band.specialCharge);
        Put(a, var::state, a.get(var::NeutralSpecial));
        Put(a, var::image_index, 12);
        ASSERT_TRUE(drassel::FramesUntil(30, [] { return Count(obj::obj_proKiBlast) == 1; })) << a.trace();
        ASSERT_TRUE(StandsOnTerrain(a)) << a.trace();
        CInstance* blast = drassel::FindInstance(obj::obj_proKiBlast);
        const double fired = kit::Inst{blast}[var::x].get().real();
        EXPECT_EQ(std::floor(kit::Inst{blast}[var::image_index].get().real() / 3) * 3, band.frameGroup);
        drassel::Frames(10);
        ASSERT_EQ(Count(obj::obj_proKiBlast), 1) << "gone within ten steps";
        EXPECT_GE(kit::Inst{blast}[var::x].get().real() - fired, 50);
        InGame g(blast);
        bi::instance_destroy();
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// ---- screens ----

// A Sword fighter in the middle of its lunge, and a Zode fighter firing its
// air burst over the floor. Each image is compared with the checked-in one:
// a pixel differs when a channel is off by more than 8; at most 0.5% may
// differ (the shots' flicker and the effects' random sizes come from the
// fixed seed, so the images only drift with the drawing itself).
TEST_F(MeleeStage, ScreenOfASwordLunge) {
    drassel::DrawPixels();  // the frame is read
    Put(a, var::x, 300);
    Put(a, var::character, "Sword");
    Put(a, var::state, a.get(var::SideAttackCrit));
    Put(a, var::image_index, 0);
    Put(a, var::image_speed, 1);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return Num(a, var::image_index) >= 27; })) << a.trace();
    ASSERT_TRUE(a.in(var::SideAttackCrit));
    EXPECT_EQ(Num(a, var::sprite_index), spr::sSword_SideAttackCrit_);
    EXPECT_TRUE(drassel::MatchesExpected(drassel::ReadFrame(), "sword_lunge.png", 8, 0.005));
}

TEST_F(MeleeStage, ScreenOfAZodeAirBurst) {
    drassel::DrawPixels();  // the frame is read
    Put(a, var::x, 250);
    Put(a, var::y, 200);
    Put(a, var::vy, 0);
    Put(a, var::character, "Zode");
    Put(a, var::onGround, 0);
    Put(a, var::state, a.get(var::FrontAirAttack));
    Put(a, var::image_index, 0);
    Put(a, var::image_speed, 1);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return Num(a, var::image_index) >= 29; })) << a.trace();
    ASSERT_TRUE(a.in(var::FrontAirAttack));
    EXPECT_EQ(Num(a, var::sprite_index), spr::sZode_FrontAirAttack_);
    EXPECT_EQ(Count(obj::obj_proKiBlast), 3);
    EXPECT_TRUE(drassel::MatchesExpected(drassel::ReadFrame(), "zode_air_burst.png", 8, 0.005));
}

}  // namespace

// ---- a recorded fight ----

namespace fight {

// The fixture's own writes (items and the match controller made, energy
// given, the shield broken) happen at frames the live run notes down and the
// played-back run repeats; the keys come from the recording.
void Perform(const std::string& what, const Fighter& a) {
    if (what == "game") {
        Make(0, 0, obj::obj_game);
    } else if (what == "energy") {
        Put(a, var::pp, 100);
    } else if (what == "sword" || what == "shield") {
        Make(a.x() + 12 * Num(a, var::facing), a.y() - 16, what == "sword" ? obj::obj_itemSword : obj::obj_itemShield);
    } else if (what == "break") {
        CInstance* item = ById(a.get(var::carrying));
        if (item != nullptr) {
            InGame g(item);
            bi::instance_destroy();
        }
    }
}

class Run {
public:
    Run(bool live, const std::string& folder) : live_(live), folder_(folder) {
        kit::Enter enter(Host(), nullptr);
        for (CInstance* i : kit::with(obj::obj_hmnPlayer)) (Fighter{i}.get(var::player) == 0 ? a : b) = Fighter{i};
        trace_.open(folder + (live ? "/live.txt" : "/played.txt"));
        if (live) {
            acts_.open(folder + "/acts.txt");
            results_.open(folder + "/results.txt");
        } else {
            std::ifstream in(folder + "/acts.txt");
            int frame;
            std::string what;
            while (in >> frame >> what) schedule_[frame].push_back(what);
        }
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (!live_)
                for (const std::string& what : schedule_[frame_]) Perform(what, a);
            drassel::Frames(1);
            ++frame_;
            trace_ << frame_ << " " << Line(a) << " | " << Line(b) << "\n";
        }
    }
    template <class F>
    bool Until(int limit, F&& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void Act(const std::string& what) {
        Perform(what, a);
        acts_ << frame_ << " " << what << "\n";
    }
    void Note(const std::string& key, const std::string& value) { results_ << key << " " << value << "\n"; }
    void Note(const std::string& key, double value) { Note(key, std::to_string(value)); }
    void Tap(SDL_Scancode key) {
        drassel::KeyDown(key);
        Step();
        drassel::KeyUp(key);
        Step();
    }
    // Walks up to the other fighter, to within reach, facing it.
    void Near(double reach) {
        const double dx = b.x() - a.x();
        const SDL_Scancode toward = dx > 0 ? SDL_SCANCODE_D : SDL_SCANCODE_A;
        drassel::KeyDown(SDL_SCANCODE_LSHIFT);
        drassel::KeyDown(toward);
        Step(2);
        Until(400, [&] { return std::fabs(b.x() - a.x()) <= reach; });
        drassel::KeyUp(toward);
        drassel::KeyUp(SDL_SCANCODE_LSHIFT);
        Until(60, [&] { return a.in(var::Idle); });
    }
    bool BothStand() {
        return Until(900, [&] { return a.in(var::Idle) && b.in(var::Idle) && truthy(b.get(var::onGround)); });
    }
    // Enters the state within 20 frames and notes it; notes the damage of
    // the first hit the other fighter takes before the state ends.
    // The other fighter's damage before a move's keys go down.
    void Mark() { mark_ = Num(b, var::dmg); }
    void FirstHit(const std::string& key, kit::OwnVar s, int limit) {
        double before = mark_, first = 0;
        auto watch = [&] {
            const double now = Num(b, var::dmg);
            if (first == 0 && now > before + 0.5) first = now - before;
            before = now;
        };
        for (int i = 0; i < 20 && !a.in(s); ++i) {
            Step();
            watch();
        }
        Note(key + "_state", a.in(s) ? "yes" : "no");
        for (int i = 0; i < limit && a.in(s); ++i) {
            Step();
            watch();
        }
        Note(key + "_damage", first);
    }

    Fighter a, b;

private:
    static std::string Line(const Fighter& f) {
        std::ostringstream s;
        s << f.x() << " " << f.y() << " " << Num(f, var::state) << " " << Type(f) << " " << Num(f, var::dmg);
        return s.str();
    }
    bool live_;
    std::string folder_;
    int frame_ = 0;
    double mark_ = 0;
    std::ofstream trace_, acts_, results_;
    std::map<int, std::vector<std::string>> schedule_;
};

// Player 1's fight: a sword (its charged lunge, its dash slash and its rising
// slash), thrown away; a shield (its defence, a jump out of it, a jab), broken;
// then Zode through the debug keys (its close blast and its air burst).
void Fight(Run& r) {
    Fighter& a = r.a;
    Fighter& b = r.b;
    r.Until(400, [&] { return a.in(var::Idle) && b.in(var::Idle) && Hittable(a, b); });
    r.Act("game");
    r.Step(2);

    // The sword.
    r.Act("sword");
    r.Step(30);
    r.Tap(SDL_SCANCODE_SEMICOLON);
    r.Until(120, [&] { return Type(a) == "Sword" && a.in(var::Idle); });
    r.Note("sword_taken", Type(a));
    r.Near(36);
    r.Mark();
    r.Tap(SDL_SCANCODE_H);
    r.FirstHit("sword_crit", var::SideAttackCrit, 120);
    r.BothStand();
    r.Act("energy");
    r.Near(56);
    r.Mark();
    drassel::KeyDown(b.x() > a.x() ? SDL_SCANCODE_D : SDL_SCANCODE_A);
    r.Tap(SDL_SCANCODE_K);
    drassel::KeyUp(SDL_SCANCODE_D);
    drassel::KeyUp(SDL_SCANCODE_A);
    r.FirstHit("sword_special", var::SideSpecial, 120);
    r.BothStand();
    r.Act("energy");
    r.Near(20);
    r.Mark();
    drassel::KeyDown(SDL_SCANCODE_W);
    r.Tap(SDL_SCANCODE_K);
    drassel::KeyUp(SDL_SCANCODE_W);
    r.FirstHit("sword_up", var::UpSpecial, 120);
    r.Until(300, [&] { return a.in(var::Idle); });
    r.Tap(SDL_SCANCODE_SEMICOLON);
    r.Until(120, [&] { return Type(a) != "Sword" && a.in(var::Idle); });
    r.Note("sword_thrown", Type(a));
    r.Note("sword_items", Count(obj::obj_itemSword));

    // The shield.
    r.BothStand();
    r.Act("shield");
    r.Step(30);
    r.Tap(SDL_SCANCODE_SEMICOLON);
    r.Until(120, [&] { return Type(a) == "Shield" && a.in(var::Idle); });
    r.Note("shield_taken", Type(a));
    drassel::KeyDown(SDL_SCANCODE_L);
    r.Until(20, [&] { return a.in(var::Defend); });
    r.Note("shield_defend", a.in(var::Defend) ? "yes" : "no");
    bool raised = false;
    for (int i = 0; i < 4; ++i) {
        CInstance* box = ById(a.get(var::shieldBox));
        raised = raised || (box != nullptr && truthy(kit::Inst{box}[var::active].get()));
        r.Step();
    }
    r.Note("shield_box_raised", raised ? "yes" : "no");
    r.Until(20, [&] { return a.in(var::Defend); });
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    r.Until(10, [&] { return !a.in(var::Defend); });
    r.Note("shield_jump", a.in(var::Jump0) ? "Jump0" : std::to_string(Num(a, var::state)));
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    drassel::KeyUp(SDL_SCANCODE_L);
    r.BothStand();
    r.Near(14);
    r.Mark();
    r.Tap(SDL_SCANCODE_J);
    r.FirstHit("shield_jab", var::NeutralAttack, 120);
    r.BothStand();
    r.Act("break");
    r.Step();
    r.Note("shield_broken", Type(a));

    // Zode, by the debug keys.
    r.Tap(SDL_SCANCODE_F1);
    for (int i = 0; i < 4; ++i) r.Tap(SDL_SCANCODE_F4);
    r.Tap(SDL_SCANCODE_F1);
    r.Note("zode_type", Type(a));
    r.BothStand();
    r.Near(40);
    r.Mark();
    r.Tap(SDL_SCANCODE_H);
    r.FirstHit("zode_crit", var::SideAttackCrit, 120);
    r.BothStand();
    r.Near(120);
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    r.Step(8);
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    drassel::KeyDown(b.x() > a.x() ? SDL_SCANCODE_D : SDL_SCANCODE_A);
    r.Tap(SDL_SCANCODE_J);
    drassel::KeyUp(SDL_SCANCODE_D);
    drassel::KeyUp(SDL_SCANCODE_A);
    r.Until(10, [&] { return a.in(var::FrontAirAttack); });
    r.Note("zode_air", a.in(var::FrontAirAttack) ? "yes" : "no");
    int fired = 0, airborne = 0;
    while (a.in(var::FrontAirAttack) && airborne < 600) {
        const int before = Count(obj::obj_proKiBlast);
        r.Step();
        fired += Count(obj::obj_proKiBlast) > before ? 1 : 0;
        if (a.in(var::FrontAirAttack) && truthy(a.get(var::onGround))) r.Note("zode_air_on_ground", "yes");
        ++airborne;
    }
    r.Note("zode_air_blasts", fired);
    r.Note("zode_air_landed", truthy(a.get(var::onGround)) ? "yes" : "no");
    r.Step(60);
    r.Note("error", drassel::LastError().empty() ? "none" : drassel::LastError());
}

}  // namespace fight

TEST(MeleeStageRecorded, ASwordShieldAndZodeFightPlaysBackTheSame) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("drassel_melee_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string recording = folder + "/fight.rec";
    const int recorded = drassel::RunInChild([&] {
        if (!drassel::Boot({.arguments = {"-record", recording}, .saveFiles = {{"controls.ini", Controls()}},
                            .archive = drassel::StageArchive()}))
            return drassel::child_exit::kBootFailed;
        fight::Run r(true, folder);
        fight::Fight(r);
        return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
    });
    ASSERT_EQ(recorded, 0);
    const int played = drassel::RunInChild([&] {
        if (!drassel::Boot({.arguments = {"-playback", recording}, .saveFiles = {{"controls.ini", Controls()}},
                            .archive = drassel::StageArchive()}))
            return drassel::child_exit::kBootFailed;
        fight::Run r(false, folder);
        std::ifstream live(folder + "/live.txt");
        const long frames = std::count(std::istreambuf_iterator<char>(live), {}, '\n');
        r.Step(static_cast<int>(frames));
        return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
    });
    ASSERT_EQ(played, 0);
    auto read = [&](const char* name) {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::map<std::string, std::string> notes;
    {
        std::istringstream in(read("results.txt"));
        std::string key, value;
        while (in >> key >> value) notes[key] = value;
    }
    // Player 1's types and moves.
    const std::pair<const char*, const char*> expected[] = {
        {"sword_taken", "Sword"},     {"sword_crit_state", "yes"}, {"sword_special_state", "yes"},
        {"sword_up_state", "yes"},    {"sword_thrown", "Drassel"}, {"sword_items", "1.000000"},
        {"shield_taken", "Shield"},
        {"shield_defend", "yes"},     {"shield_box_raised", "no"}, {"shield_jump", "Jump0"},
        {"shield_jab_state", "yes"},  {"shield_broken", "Drassel"}, {"zode_type", "Zode"},
        {"zode_crit_state", "yes"},   {"zode_air", "yes"},         {"zode_air_landed", "yes"},
        {"error", "none"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(notes[key], value) << key;
    // The first hit of each move on player 2, whose damage wears off by 0.01
    // a step once it has some (so a hit seen a few steps late reads a little
    // less).
    const std::pair<const char*, double> hits[] = {
        {"sword_crit_damage", 31},     // the crit key alone: released at frame 6, level 1
        {"sword_special_damage", 21},  // special tapped: released at frame 6, charge 1
        {"sword_up_damage", 1},        // the first of the rising hits
        {"shield_jab_damage", 2},      // the basic jab
        {"zode_crit_damage", 26},      // released at frame 30: level 6
        {"zode_air_blasts", 3},        // energy blasts fired, not damage
    };
    for (const auto& [key, value] : hits) {
        const double noted = notes.count(key) != 0 ? std::stod(notes[key]) : -1;
        EXPECT_NEAR(noted, value, 0.05) << key;
    }
    EXPECT_EQ(notes.count("zode_air_on_ground"), 0u) << "the air burst ended on landing";
    EXPECT_EQ(read("played.txt"), read("live.txt")) << "the played-back fight differs";
    if (HasFailure()) std::printf("%s", read("results.txt").c_str());
    std::filesystem::remove_all(folder);
}

}  // namespace test_types_melee_stage
