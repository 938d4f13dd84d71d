// Custom variants made, edited and played in the level editor with the mouse
// alone: a damaging block variant and a custom enemy (new body colour, team
// and move set) made in their dialogs and placed with a spawner of that
// enemy; the enemy reopened with EDIT, CANCEL leaving it as it was, SAVE
// carrying its new speed into the placed enemy and the spawner; the level
// saved, test-played (the block hurts by its damage, the enemies wear their
// colours and speed) and loaded back with the same variants. Recorded and
// played back: both runs note the same milestones and write the same level.
#include <SDL2/SDL.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "child_flow.h"
#include "editor_vflow_fixture.h"

namespace test_editor_variant_flows {

namespace {

using namespace drassel::vflow;
namespace access = drassel::access;
using drassel::InSetup;
using drassel::InstanceCount;
using drassel::KeyDown;
using drassel::KeyUp;
using drassel::MouseMove;
using drassel::access::Num;

constexpr int kBlocks = 0, kDamaging = 1, kEnemies = 14, kSpawners = 15, kGoals = 16;
constexpr int kEnemyParts = 5;

std::string Digest(const std::string& text) { return std::to_string(std::hash<std::string>{}(text)); }

struct Made {
    int blockRow = -1, enemyRow = -1;
    double damage = 0;
    double body[3] = {0, 0, 0};
    double team = 0, neutral = 0, speed = 0;
    double block = -4, enemy = -4, spawner = -4;
    double colours[15] = {};  // the five palette colours, columns 32 to 46
};

// "Create New Object" of the open part list, pressed.
void CreateNew(FlowRun& run, int category, int rows) {
    ClickCategory(run, category, false);
    ClickListRowOf(run, rows, rows + 1);
}

bool MakeBlockVariant(FlowRun& run, Made& m) {
    CreateNew(run, kDamaging, 3);
    if (!run.Check(Ed(var::inputLock) == 4 && Ed(var::newCustom) == 1, "Create New Object opened no block dialog"))
        return false;
    m.blockRow = static_cast<int>(Ed(var::currentCustom));
    const double damage = CellNum(m.blockRow, 4);
    const BlockDialog d = BlockDialog::Now();
    d.Inc(run, 0);  // TYPE: Omni Directional
    for (int i = 0; i < 3; ++i) d.SliderInc(run, 2);  // DAMAGE + 3
    d.SliderAt(run, 4, 0);  // LAUNCH BASE 0
    d.SliderAt(run, 6, 0);  // LAUNCH GROWTH 0
    d.Inc(run, 10);         // SOLID: NO
    run.Check(CellNum(m.blockRow, 1) == 1 && CellNum(m.blockRow, 4) == damage + 3 && CellNum(m.blockRow, 5) == 0 &&
                  CellNum(m.blockRow, 6) == 0 && CellNum(m.blockRow, 8) == 0,
              "the block dialog's rows did not take the presses: " + CustomRows()[m.blockRow]);
    m.damage = CellNum(m.blockRow, 4);
    d.Save(run);
    return run.Check(Ed(var::inputLock) == 0 && Ed(var::blockPart) == 3 &&
                         Cell(m.blockRow, 3) == Value("Custom Omni Directional 1"),
                     "SAVE did not keep the block variant: " + CustomRows()[m.blockRow]);
}

bool MakeEnemy(FlowRun& run, Made& m) {
    CreateNew(run, kEnemies, kEnemyParts);
    if (!run.Check(Ed(var::inputLock) == 5 && Ed(var::newCustom) == 1, "Create New Object opened no enemy dialog"))
        return false;
    m.enemyRow = static_cast<int>(Ed(var::currentCustom));
    const int r = m.enemyRow;
    const std::vector<std::string> before = CustomRows();
    const double body[3] = {CellNum(r, 32), CellNum(r, 33), CellNum(r, 34)};
    const EnemyDialog d = EnemyDialog::Now();
    d.Tab(run, 0);  // VISUAL: the body colour
    d.SliderAt(run, 1, 0, 0.8);
    d.SliderAt(run, 1, 1, 0.1);
    d.SliderAt(run, 1, 2, 0.5);
    d.Tab(run, 4);  // OTHER: the team
    const double team = CellNum(r, 86);
    d.Plus(run, 0, 2);
    d.Tab(run, 3);  // ACTIONS: the neutral attack switched
    const double neutral = CellNum(r, 57);
    d.Plus(run, 0, 0);
    for (int c = 0; c < 3; ++c) m.body[c] = CellNum(r, 32 + c);
    m.team = CellNum(r, 86);
    m.neutral = CellNum(r, 57);
    run.Check(Ed(var::customTab) == 3 && (m.body[0] != body[0] || m.body[1] != body[1]) && m.team != team && m.neutral != neutral &&
                  CustomRows()[r] != before[r],
              "the enemy dialog's tabs did not take the presses: " + CustomRows()[r]);
    run.Check(m.body[0] > 150 && m.body[1] < 60 && m.body[0] != m.body[2],
              "the body colour is not the one pressed: " + CustomRows()[r]);
    m.speed = CellNum(r, 4);
    d.Save(run);
    return run.Check(Ed(var::inputLock) == 0 && Ed(var::blockPart) == kEnemyParts,
                     "SAVE did not keep the enemy: " + CustomRows()[r]);
}

// Spawner panel row 9: the enemy chooser's right arrow.
void NextSpawnEnemy(FlowRun& run) { ClickGui(run, PanelX() + 146, GuiSize().h - 169 + 12 * 9 + 3); }

bool Build(FlowRun& run, Made& m) {
    if (!ChoosePart(run, kBlocks, 0)) return false;
    const double floor = PlaceAt(run, 24, 184);
    StretchRight(run, floor, 304);
    const Box f = BoxOf(floor);
    const double wall = PlaceAt(run, 24, f.top - 8);
    StretchUp(run, wall, f.top - 100);
    if (!ChoosePart(run, kSpawners, 0)) return false;
    PlaceAt(run, 72, f.top - 24);
    if (!ChoosePart(run, kGoals, 0)) return false;
    PlaceAt(run, 232, f.top - 40);

    if (!MakeBlockVariant(run, m)) return false;
    m.block = PlaceAt(run, 136, f.top - 8);
    run.Check(Num(access::Of(m.block), var::damage) == m.damage, "the placed block has not the variant's damage");
    if (!MakeEnemy(run, m)) return false;
    m.enemy = PlaceAt(run, 280, f.top - 40);
    {
        InSetup g;
        CInstance* e = access::Of(m.enemy);
        run.Check(e != nullptr && kit::Inst(e)[var::playerColors](0, 0).get() == Value(m.body[0]) &&
                      kit::Inst(e)[var::playerColors](0, 1).get() == Value(m.body[1]),
                  "the placed enemy has not its body colour");
    }
    if (!ChoosePart(run, kSpawners, 1)) return false;
    m.spawner = PlaceAt(run, 264, 40);
    for (int i = 0; i < kEnemyParts; ++i) NextSpawnEnemy(run);
    return run.Check(Num(access::Of(m.spawner), var::spawnType) == kEnemyParts,
                     "the spawner's chooser is not on the custom enemy: " +
                         std::to_string(Num(access::Of(m.spawner), var::spawnType)));
}

// EDIT of the custom enemy: a changed speed cancelled, then saved.
bool EditEnemy(FlowRun& run, Made& m) {
    const int r = m.enemyRow;
    const std::vector<std::string> before = CustomRows();
    const double placed = Num(access::Of(m.enemy), var::vxMax);
    ClickCategory(run, kEnemies, false);
    ClickListRowOf(run, kEnemyParts, kEnemyParts + 2);
    if (!run.Check(Ed(var::blockPart) == kEnemyParts, "the custom enemy's row was not chosen")) return false;
    ClickEdit(run);
    if (!run.Check(Ed(var::inputLock) == 5 && Ed(var::newCustom) == 0, "EDIT opened no enemy dialog")) return false;
    const EnemyDialog d = EnemyDialog::Now();
    d.Tab(run, 1);  // MOVEMENT
    d.SliderAt(run, 0, 0, 0.3);
    run.Check(CellNum(r, 4) != m.speed, "the walk speed slider did not move");
    d.Cancel(run);
    run.Check(Ed(var::inputLock) == 0 && CustomRows() == before && Num(access::Of(m.enemy), var::vxMax) == placed,
              "CANCEL changed the enemy:\n" + Joined(CustomRows()) + "---\n" + Joined(before));
    run.Mark("cancelled");

    ClickEdit(run);
    if (!run.Check(Ed(var::inputLock) == 5, "EDIT did not reopen the enemy")) return false;
    d.Tab(run, 1);
    d.SliderAt(run, 0, 0, 0.3);
    const double old = m.speed;
    m.speed = CellNum(r, 4);
    d.Save(run);
    if (!run.Check(Ed(var::inputLock) == 0 && m.speed != old && CustomRows().size() == before.size(),
                   "SAVE of an edited enemy kept no new speed, or added or lost rows"))
        return false;
    for (int c = 0; c < 15; ++c) m.colours[c] = CellNum(r, 32 + c);
    InSetup g;
    CInstance* e = access::Of(m.enemy);
    CInstance* s = access::Of(m.spawner);
    return run.Check(e != nullptr && s != nullptr && Num(e, var::vxMax) == m.speed && Num(e, var::vxMax) != placed &&
                         kit::Inst(s)[var::spawnStats][4].get() == Value(m.speed) &&
                         kit::Inst(s)[var::spawnStats][32].get() == Value(m.body[0]),
                     "the placed enemy and the spawner did not follow the edit: enemy " +
                         std::to_string(Num(e, var::vxMax)) + " speed " + std::to_string(m.speed));
}

// TEST LEVEL with the right key held: the block hurts by its damage, the
// enemies play with their variant; back to editing once the goal is met.
bool TestPlay(FlowRun& run, const Made& m) {
    const Gui gui = GuiSize();
    const Box block = BoxOf(m.block);  // the editor's block, gone in play
    ClickGui(run, gui.w - 30, gui.h - 5);
    if (!run.Check(GlobalNum(var::inEditor) == 0 && InstanceCount(obj::obj_game) == 1, "no test play")) return false;
    run.Mark("test play");
    MouseMove(1, 1);
    // The fighter comes in invulnerable: it starts walking once it can be hurt.
    run.Check(run.Until(400,
                        [] {
                            InSetup g;
                            CInstance* h = drassel::FindInstance(obj::obj_hmnPlayer);
                            if (h == nullptr) return false;
                            CInstance* box = access::Of(access::Num(h, var::hurtBox));
                            return box != nullptr && access::Num(box, var::invulnTimer) <= 0;
                        }),
              "the fighter never became vulnerable");
    KeyDown(SDL_SCANCODE_D);
    double lastDmg = -1, blockHurt = 0;
    bool enemiesChecked = false;
    int spawned = 0;  // enemies beside the placed one
    std::string enemyFault;
    const bool back = run.Until(900, [&] {
        if (GlobalNum(var::inEditor) == 1) return true;
        InSetup g;
        for (CInstance* h : kit::with(obj::obj_hmnPlayer)) {
            const double dmg = access::Num(h, var::dmg);
            const double hx = access::Num(h, var::x);
            // The first hurt taken at the block is the block's.
            if (lastDmg >= 0 && dmg > lastDmg && blockHurt == 0 && hx > block.left - 24 && hx < block.right + 24)
                blockHurt = dmg - lastDmg;
            lastDmg = dmg;
        }
        int enemies = 0;
        for (CInstance* e : kit::with(obj::obj_cpuPlayer)) {
            kit::Inst i(e);
            spawned = std::max(spawned, ++enemies - 1);
            enemiesChecked = true;
            for (int c = 0; c < 15; ++c)
                if (i[var::playerColors](c / 3, c % 3).get() != Value(m.colours[c])) enemyFault = "an enemy's colours";
            if (i[var::playerColors](0, 0).get() != Value(m.body[0])) enemyFault = "an enemy's body colour";
            if (access::Num(e, var::vxMax) != m.speed) enemyFault = "an enemy's walk speed";
            if (access::Num(e, var::uNeutralAttack) != m.neutral) enemyFault = "an enemy's neutral attack";
            if (access::Num(e, var::team) != m.team) enemyFault = "an enemy's team " + std::to_string(access::Num(e, var::team));
        }
        return false;
    });
    KeyUp(SDL_SCANCODE_D);
    run.Check(blockHurt == m.damage, "the custom block did not hurt by its damage: " + std::to_string(blockHurt));
    run.Check(enemiesChecked && enemyFault.empty(), "the enemies do not play their variant: " + enemyFault);
    run.Check(spawned >= 1, "the spawner sent no enemy");
    if (!run.Check(back, "the test play never came back to the editor")) return false;
    run.Step(2);
    run.Mark("back to editing");
    return true;
}

void VariantFlow(FlowRun& run) {
    if (!ToTheAssembler(run)) return;
    if (!run.Check(ClickAssembler(run, "Adventure"), "no Adventure button")) return;
    if (!run.Check(ClickSlot(run, 0), "no first level slot")) return;
    ClickGui(run, PanelX() + 20, 30);  // SMALL
    if (!run.Check(Ed(var::editorReady) == 1, "SMALL was not chosen")) return;
    run.Mark("editor");
    Made m;
    if (!Build(run, m)) return;
    run.Mark("built");
    if (!EditEnemy(run, m)) return;
    run.Mark("edited");

    ClickTab(run, 2);
    ClickGui(run, PanelX() + 20, 55);  // SAVE LEVEL
    ClickTab(run, 0);
    const std::string saved = DecodedLevel("Temp\\Level0.dlv");
    const std::string records = CustomRecords(saved);
    const std::string rows = Joined(CustomRows());
    run.Check(std::count(records.begin(), records.end(), '\n') == 2, "the saved level's custom records:\n" + records + "---\n" + saved.substr(0, 900));
    run.Mark("saved level " + Digest(saved));

    if (!TestPlay(run, m)) return;
    // Back from the test play the editor holds the level read from the file.
    run.Check(Joined(CustomRows()) == rows, "the level read back holds other variants:\n" + Joined(CustomRows()) +
                                                "---\n" + rows);

    // RETURN TO MENU, and the slot opened again: the editor emptied for a
    // new level and the saved file loaded into it.
    ClickTab(run, 2);
    ClickGui(run, PanelX() + 20, 80);  // RETURN TO MENU
    if (!run.Check(GlobalNum(var::inEditor) == 0, "RETURN TO MENU did not leave the editor")) return;
    run.Step(2);
    if (!run.Check(ClickSlot(run, 0) && Ed(var::editorReady) == 1, "the slot did not reopen the level")) return;
    run.Mark("reopened");
    run.Check(Joined(CustomRows()) == rows, "the reopened level holds other variants:\n" + Joined(CustomRows()) +
                                               "---\n" + rows);
    // The file's records, past their row numbers, are the editor's rows past
    // their categories.
    std::vector<std::string> fromFile, fromEditor;
    {
        std::istringstream in(records);
        for (std::string line; std::getline(in, line);) {
            const std::string value = line.substr(line.find('=') + 1);
            fromFile.push_back(value.substr(value.find(',') + 1));
        }
        for (const std::string& row : CustomRows()) fromEditor.push_back(row.substr(row.find(',') + 1));
    }
    run.Check(Joined(fromFile) == Joined(fromEditor), "the file's records are not the loaded variants:\n" +
                                                          Joined(fromFile) + "---\n" + Joined(fromEditor));
    InSetup g;
    CInstance* s = drassel::FindInstance(obj::obj_cpuSpawn);
    CInstance* e = drassel::FindInstance(obj::obj_enePunch0);
    CInstance* b = drassel::FindInstance(obj::obj_blockHitOmni);
    run.Check(s != nullptr && access::Num(s, var::spawnType) == kEnemyParts &&
                  kit::Inst(s)[var::spawnStats][4].get() == Value(m.speed),
              "the spawner read back is not set to the custom enemy");
    run.Check(e != nullptr && access::Num(e, var::vxMax) == m.speed &&
                  kit::Inst(e)[var::playerColors](0, 0).get() == Value(m.body[0]),
              "the enemy read back has not its variant's stats");
    run.Check(b != nullptr && access::Num(b, var::damage) == m.damage && access::Num(b, var::isSolid) == 0,
              "the block read back has not its variant's values");
}

}  // namespace

TEST(EditorVariantFlows, CustomBlockAndEnemyAreMadeEditedPlayedAndReadBackTheSameWayTwice) {
    drassel::child::RecordedAndPlayedBack<FlowRun>("editor_variants", drassel::child::StageControlsBoot(), [](FlowRun& run) {
        VariantFlow(run);
        run.Check(drassel::LastError() == "", "an error was reported: " + drassel::LastError());
    });
}

}  // namespace test_editor_variant_flows
