// A match between computer fighters of two teams on the test stage, with no
// human: they find each other, fight until one team is out, and the same run
// twice ends in the same state.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "test_cpu_stage.h"

namespace cpu {
namespace test_cpu_match {
namespace {

class CpuMatch : public CpuStage {
public:
    void TestBody() override {}
    // Four fighters, two a team facing each other; steps until a team is
    // out. The final state goes to `out`; false when no team went out.
    bool Fight(std::string* out, int* frames) {
        Start();
        if (HasFatalFailure()) return false;
        struct Place {
            double x;
            int team;
            int facing;
        };
        const Place places[] = {{150, 1, 1}, {210, 1, 1}, {430, 2, -1}, {490, 2, -1}};
        // Fighters are followed by id: one knocked out for good leaves the room.
        std::vector<int> fighters;
        for (const Place& p : places) {
            CInstance* f = Make(obj::obj_cpuPlayer, p.x, 300);
            Set(f, var::team, p.team);
            Set(f, var::facing, p.facing);
            fighters.push_back(f->id);
        }
        auto standing = [&](int team) {
            int n = 0;
            for (int id : fighters) {
                CInstance* f = Instance_Find(id);
                if (f != nullptr && !f->marked && Num(f, var::team) == team && Num(f, var::state) != Num(f, var::KO) &&
                    Num(f, var::hp) > 0)
                    ++n;
            }
            return n;
        };
        // Sounds play out in real time and the shield's slide sound is only
        // started again once it has ended; stopping it after each frame keeps
        // the run independent of the machine's speed.
        int n = 0;
        for (; n < 8000 && standing(1) > 0 && standing(2) > 0 && drassel::Running(); ++n) {
            drassel::Frames(1);
            InGame g(anchor_);
            bi::audio_stop_sound(snd::snd_slide);
        }
        *frames = n;
        std::ostringstream s;
        for (int id : fighters) {
            CInstance* f = Instance_Find(id);
            if (f == nullptr || f->marked) {
                s << "gone\n";
                continue;
            }
            char line[200];
            std::snprintf(line, sizeof line, "team %g x %.4f y %.4f hp %g state %g dmg %.4f\n",
                          Num(f, var::team), Num(f, var::x), Num(f, var::y), Num(f, var::hp), Num(f, var::state),
                          Num(f, var::dmg));
            s << line;
        }
        s << "frames " << n << "\n";
        *out = s.str();
        return drassel::Running() && drassel::LastError().empty() && (standing(1) == 0) != (standing(2) == 0);
    }
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CpuMatchRun, TwoTeamsFightUntilOneIsOutAndTheSameRunEndsTheSame) {
    const std::string folder = ::testing::TempDir();
    auto run = [&](const std::string& file) {
        return drassel::RunInChild([&] {
            CpuMatch m;
            std::string state;
            int frames = 0;
            const bool decided = m.Fight(&state, &frames);
            std::ofstream(folder + file) << state;
            return decided ? 0 : 5;
        });
    };
    EXPECT_EQ(run("cpu_match_1.txt"), 0) << Slurp(folder + "cpu_match_1.txt");
    EXPECT_EQ(run("cpu_match_2.txt"), 0) << Slurp(folder + "cpu_match_2.txt");
    const std::string first = Slurp(folder + "cpu_match_1.txt");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, Slurp(folder + "cpu_match_2.txt"));
    std::printf("%s", first.c_str());
}

}  // namespace
}  // namespace test_cpu_match
}  // namespace cpu
