// The road a person takes after the first start, with the cartridges that
// ship with the game: from the main menu through the carousel into the
// shipped adventure's first level, and into a two-player battle on a shipped
// stage. DRASSEL_UPDATE_SCREENSHOTS=1 keeps a 640 x 360 picture of each under
// docs/screenshots.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "cart_flows.h"
#include "keyboard_players.h"
#include "runtime/core/random.h"

namespace test_cart_flows_shipped {

namespace {

using namespace drassel::flows;
using drassel::access::Get;
using kit::Value;

bool Idle(CInstance* f) { return f != nullptr && Get(f, var::state) == Get(f, var::Idle); }

int Standing() {
    drassel::InGame g(drassel::FindInstance(obj::obj_setup));
    int n = 0;
    for (CInstance* f : kit::with(obj::obj_hmnPlayer)) n += Idle(f) ? 1 : 0;
    return n;
}

drassel::BootOptions Shipped() {
    drassel::BootOptions o;
    o.shippedCarts = true;
    o.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
    return o;
}

// The frame as the window shows it, 640 x 360, kept for the README when asked.
void Picture(const std::string& name) {
    int w = 0, h = 0;
    drassel::WindowSize(&w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    const drassel::Frame frame = drassel::ReadFrame();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 360);
    // Not one colour: the play room was drawn.
    bool varied = false;
    for (size_t i = 4; i < frame.rgba.size() && !varied; i += 4)
        varied = std::equal(frame.rgba.begin(), frame.rgba.begin() + 3, frame.rgba.begin() + i) == false;
    EXPECT_TRUE(varied) << name;
    const char* update = std::getenv("DRASSEL_UPDATE_SCREENSHOTS");
    if (update != nullptr && std::string(update) == "1") {
        EXPECT_TRUE(drassel::WritePng(frame, std::string(DRASSEL_TEST_DIR) + "/../../docs/screenshots/" + name));
    }
}

}  // namespace

TEST(CartFlowsShipped, TheShippedAdventureIsEnteredFromTheMainMenu) {
    ASSERT_TRUE(drassel::Boot(Shipped())) << drassel::BootFailure();
    FlowRun run;
    ASSERT_TRUE(StartFromCarousel(run, cartcontent::kAdventureID)) << run.faults;
    ASSERT_TRUE(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_advMenu; }));
    run.Step(40);
    run.Tap(Press::Accept);  // START GAME
    ASSERT_TRUE(run.Until(60, [] {
        CInstance* list = drassel::FindInstance(obj::obj_menu);
        return drassel::access::Num(list, var::currentMenu) == 1 && drassel::access::Num(list, var::menuPos1) == 0;
    }));
    run.Step(10);
    ASSERT_EQ(drassel::access::Num(drassel::FindInstance(obj::obj_menu), var::menuOption), 5);
    run.Tap(Press::Accept);  // LEVEL 1
    ASSERT_TRUE(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    Random_SetSeed(20261214);
    ASSERT_TRUE(run.Until(600, [] { return Standing() == 1; }));
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_setup));
        EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(),
                  std::string("carts/") + cartcontent::kAdventureID + "/levels\\Level0.dlv");
    }
    // A few steps to the right, towards the first enemy.
    run.Hold({drassel::kKeyboardPlayer0.right}, 90);
    // The frames that end the flow are drawn with pixels: the last one is looked at.
    drassel::DrawPixels();
    run.Step(20);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_enePunch0), 1);
    Picture("adventure.png");
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartFlowsShipped, TwoPlayersFightOnAShippedStage) {
    ASSERT_TRUE(drassel::Boot(Shipped())) << drassel::BootFailure();
    FlowRun run;
    ASSERT_TRUE(StartFromCarousel(run, cartcontent::kBattleID)) << run.faults;
    ASSERT_TRUE(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_stageSelectTest; }));
    run.Step(2);
    CInstance* screen = drassel::FindInstance(obj::obj_lpgeStageSelect);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(drassel::access::Num(screen, var::stageCount), cartcontent::kBattleStages);
    const auto& p0 = drassel::kKeyboardPlayer0;
    const auto& p1 = drassel::kKeyboardPlayer1;
    run.TapKey(p0.attack);
    run.TapKey(p1.attack);
    // Stage 1 straight above player 0's pointer, then the begin bar.
    run.Hold({p0.up}, 40);
    run.TapKey(p0.accept);
    EXPECT_EQ(drassel::access::Num(screen, var::stageSelected), 0);
    run.Hold({p0.down}, 45);
    run.TapKey(p0.accept);
    ASSERT_TRUE(run.Until(10, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    Random_SetSeed(20261214);
    ASSERT_TRUE(run.Until(300, [] { return Standing() == 2; }));
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_setup));
        EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(),
                  std::string("carts/") + cartcontent::kBattleID + "/levels\\Level0.dlv");
    }
    // The two close in and trade blows.
    run.Hold({p0.right, p1.left}, 25);
    run.TapKey(p0.attack);
    run.TapKey(p1.attack);
    drassel::DrawPixels();  // the last frame is looked at
    run.Step(6);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 2);
    Picture("battle.png");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_cart_flows_shipped
