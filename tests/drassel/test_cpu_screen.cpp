// What a player sees of computer fighters: two opponents that have just seen
// each other, each with its surprise mark and its overhead health bar still
// filling (lime up to the shown hit points, white for the rest), one of them
// hurt (red for what is left, white for what was just lost), compared with a
// checked-in image.
#include "test_cpu_stage.h"

namespace cpu {
namespace test_cpu_screen {
namespace {

// A channel may differ by 8 (blending of the scaled sprites) on at most
// 0.2% of the pixels.
constexpr int kChannelTolerance = 8;
constexpr double kDifferingShare = 0.002;

class CpuScreen : public CpuStage {
protected:
    void SetUp() override {
        Start();
        drassel::DrawPixels();  // the marks and bars are compared by their pixels
    }
};

TEST_F(CpuScreen, OpponentsWithTheirSurpriseMarksAndOverheadBars) {
    CInstance* left = Make(obj::obj_cpuPlayer, 220, 304);
    CInstance* right = Make(obj::obj_cpuPlayer, 420, 304);
    Set(left, var::facing, 1);
    Set(right, var::facing, -1);
    Set(right, var::team, 1);
    drassel::Frames(4);
    ASSERT_EQ(Num(left, var::target), Id(right));
    ASSERT_EQ(Num(right, var::target), Id(left));
    // The right one is hit: 20 hit points left under a bar showing 25.
    Set(right, var::dmg, 5);
    Set(right, var::hpBar, 25);
    Set(right, var::hpPrev, 25);
    Set(right, var::hpRechargeTimer, 10);
    drassel::Frames(1);
    EXPECT_EQ(Num(left, var::hpBar), 15);
    EXPECT_EQ(Num(right, var::hpBar), 25);
    const drassel::Frame frame = drassel::ReadFrame();
    drassel::WritePng(frame, ::testing::TempDir() + "cpu_fighters.png");
    EXPECT_TRUE(drassel::MatchesExpected(frame, "cpu_fighters.png", kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace
}  // namespace test_cpu_screen
}  // namespace cpu
