// The 'Action' built-ins: relative values, the move and question actions,
// lives and health events, the action particle slots and the registration.
#include <cmath>
#include <string>
#include <vector>

#include "builtin_call.h"
#include "instance/collision_world.h"
#include "instance/instance_world.h"
#include "runtime/core/random.h"
#include "runtime/core/rvalue.h"
#include "runtime/instance/event.h"
#include "runtime/io/io_state.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"
#include "runtime/run/function_action.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace test_function_action {

using namespace instworld;
using builtincall::Arg;
using builtincall::ArgCount;
using builtincall::Call;
using builtincall::Number;

namespace {

// The event type under which the tests file the lives event, number 6, and the health event,
// number 9.
constexpr int kOther = 7;

// The family registered over an empty table, with the globals it touches at
// their start values.
void RegisterActions() {
    // Emptied first so that registering again does not pile up entries. The check of
    // FunctionTableCount depends on it.
    Function_Free();
    Function_Action_Init();
    ActionRelativeFlag = false;
    Score = 0;
    Lives = -1;
    Health = 100.0;
}

// The function table and the relative flag are global, so a flag left on would turn the next
// test's absolute values into additions.
void ResetActions() {
    Function_Free();
    ActionRelativeFlag = false;
}

class ActionBuiltins : public InstanceTest {
protected:
    void SetUp() override {
        RegisterActions();
        world.AddObject(0, "obj");
        // The relative tests count on this start position: moving by 10 and 0 from it gives 15 and
        // 7.
        self = world.Make(0, 5.0f, 7.0f);
    }
    void TearDown() override { ResetActions(); }
    // Calls the named built-in with the instance as both self and other and returns its result as
    // a number.
    double Act(const char* name, const std::vector<Arg>& args = {}) { return Number(name, self, self, args); }
    CInstance* self = nullptr;
};

TEST_F(ActionBuiltins, RegistersEveryActionWithItsArgumentCount) {
    const struct {
        const char* name;
        int count;
    } rows[] = {
        {"action_move", 2},          {"action_set_motion", 2},        {"action_move_contact", 3},
        {"action_path", 4},          {"action_potential_step", 4},    {"action_create_object_random", 6},
        {"action_sprite_colour", 2}, {"action_timeline_set", 4},      {"action_replace_sprite", 3},
        {"action_if", 1},            {"action_execute_script", 6},    {"action_inherited", 0},
        {"action_highscore_show", 11}, {"action_draw_health", 6},     {"action_set_caption", 6},
        {"action_parttype_secondary", 5}, {"action_partemit_create", 6}, {"action_effect", 6},
        {"action_draw_text_transformed", 6}, {"action_fullscreen", 1}, {"action_highscore", -1},
    };
    for (const auto& row : rows) EXPECT_EQ(ArgCount(row.name), row.count) << row.name;
    // Counts the whole table, which holds just this family because RegisterActions empties it.
    // Adding or removing an action means changing this number.
    EXPECT_EQ(FunctionTableCount, 136);
}

TEST_F(ActionBuiltins, InitialisesTheParticleSlotsToZero) {
    // Spoils the system and one slot of each table, including the last emitter slot, so that the
    // values below must come from the new registration.
    ActionParticleSystem = 4;
    ActionParticleTypes[3] = -1;
    ActionParticleEmitters[15] = 9;
    RegisterActions();
    // The system becomes -1, meaning none, but the slots become 0, which is a usable index. What
    // follows from that is tested in BeforeTheSystemIsCreatedTheSlotsAddressTypeAndEmitterZero.
    EXPECT_EQ(ActionParticleSystem, -1);
    for (int k = 0; k < ACTION_PARTICLE_SLOTS; ++k) {
        EXPECT_EQ(ActionParticleTypes[k], 0);
        EXPECT_EQ(ActionParticleEmitters[k], 0);
    }
}

TEST_F(ActionBuiltins, MoveChoosesOneOfTheMarkedDirections) {
    // The nine characters are laid out like the digits of a numeric keypad, 1 to 9 from left to
    // right. A mark in the eighth place is key 8, up, or 90 degrees; the first is key 1, or 225.
    // The middle one stops the instance, with direction and speed both 0.
    const struct {
        const char* directions;
        float direction;
        float speed;
    } rows[] = {
        {"000000010", 90.0f, 4.0f},  {"100000000", 225.0f, 4.0f}, {"000001000", 0.0f, 4.0f},
        {"000000001", 45.0f, 4.0f},  {"000010000", 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        // Reset for each row to values that no row expects, so a call that did nothing would be
        // noticed.
        self->SetDirection(33.0f);
        self->SetSpeed(1.0f);
        Act("action_move", {std::string(row.directions), 4.0});
        EXPECT_FLOAT_EQ(self->direction, row.direction) << row.directions;
        EXPECT_FLOAT_EQ(self->speed, row.speed) << row.directions;
    }
}

TEST_F(ActionBuiltins, MoveWithoutAMarkChangesNothingAndAWrongLengthIsReported) {
    self->SetDirection(33.0f);
    self->SetSpeed(1.0f);
    // Nine characters with no mark are valid input and raise no error. The four-character string
    // after it is reported, and the speed stays as it was.
    Act("action_move", {std::string("000000000"), 4.0});
    EXPECT_FLOAT_EQ(self->direction, 33.0f);
    EXPECT_FLOAT_EQ(self->speed, 1.0f);
    EXPECT_EQ(world.LastError(), "");
    Act("action_move", {std::string("0101"), 4.0});
    EXPECT_NE(world.LastError().find("Wrong argument to action_move()."), std::string::npos);
    EXPECT_FLOAT_EQ(self->speed, 1.0f);
}

TEST_F(ActionBuiltins, MoveDrawsOnlyMarkedPositions) {
    // A fixed seed makes the counts below the same on each run.
    Random_SetSeed(12345);
    int left = 0, right = 0;
    for (int k = 0; k < 200; ++k) {
        // Marks the fourth and sixth places, left and right, so any direction other than 180 or 0
        // means an unmarked place was picked.
        Act("action_move", {std::string("000101000"), 2.0});
        ASSERT_TRUE(self->direction == 180.0f || self->direction == 0.0f) << self->direction;
        (self->direction == 180.0f ? left : right)++;
    }
    // About 100 of the 200 draws are expected on each side. Asking for more than 50 shows that
    // both marks are used without testing the exact spread.
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
}

TEST_F(ActionBuiltins, RelativeFlagAddsToTheCurrentValues) {
    // From the start at 5, 7 the relative move by 10, 0 ends at 15, 7. The two speeds add up to 2
    // + 3 = 5.
    Act("action_set_relative", {1.0});
    Act("action_move_to", {10.0, 0.0});
    EXPECT_FLOAT_EQ(self->x, 15.0f);
    EXPECT_FLOAT_EQ(self->y, 7.0f);
    Act("action_set_hspeed", {2.0});
    Act("action_set_hspeed", {3.0});
    EXPECT_FLOAT_EQ(self->hspeed, 5.0f);
    // With the flag off, the same arguments are the position itself, so y becomes 0 rather than
    // staying at 7.
    Act("action_set_relative", {0.0});
    Act("action_move_to", {10.0, 0.0});
    EXPECT_FLOAT_EQ(self->x, 10.0f);
    EXPECT_FLOAT_EQ(self->y, 0.0f);
}

TEST_F(ActionBuiltins, EachEventStartsWithTheRelativeFlagOff) {
    // This event turns the flag on and never turns it off, leaving the dispatcher to undo it.
    world.AddEvent(0, 3, 0, "relative", [](CInstance* s, CInstance*) {
        Number("action_set_relative", s, s, {1.0});
        Number("action_move_to", s, s, {10.0, 0.0});
    });
    world.AddEvent(0, 3, 1, "absolute", [](CInstance* s, CInstance*) { Number("action_move_to", s, s, {10.0, 0.0}); });
    PerformEvent_Instance(self, self, 3, 0);
    EXPECT_FLOAT_EQ(self->x, 15.0f);
    EXPECT_FALSE(ActionRelativeFlag);
    PerformEvent_Instance(self, self, 3, 1);
    // Had the flag leaked out of the first event, this move would have ended at 15 + 10 = 25.
    EXPECT_FLOAT_EQ(self->x, 10.0f);
    EXPECT_FLOAT_EQ(self->y, 0.0f);
}

TEST_F(ActionBuiltins, AlarmsAddOnlyToARunningAlarm) {
    // A stopped alarm at -1 is set to 5, not to -1 + 5 = 4, and an alarm at 3 goes to 8. Without
    // the flag the old value does not matter.
    const struct {
        bool relative;
        int before;
        int steps;
        int after;
    } rows[] = {{true, -1, 5, 5}, {true, 3, 5, 8}, {true, 0, 5, 5}, {false, 3, 5, 5}};
    for (const auto& row : rows) {
        self->SetAlarm(0, row.before);
        ActionRelativeFlag = row.relative;
        Act("action_set_alarm", {static_cast<double>(row.steps), 0.0});
        EXPECT_EQ(self->GetAlarm(0), row.after) << row.before << " " << row.relative;
    }
    // The last row left alarm 0 at 5. With the flag on, a call that wrongly reached it would give
    // 10, so the final check would show it.
    ActionRelativeFlag = true;
    Act("action_set_alarm", {5.0, 12.0});  // outside 0-11: ignored
    Act("action_set_alarm", {5.0, -1.0});
    EXPECT_EQ(self->GetAlarm(0), 5);
}

TEST_F(ActionBuiltins, DiceWithOneSideOrLessAlwaysAnswersYes) {
    Random_SetSeed(7);
    for (int k = 0; k < 50; ++k) {
        // One side or none must answer yes each time, so a count of 0 neither fails nor divides by
        // zero.
        EXPECT_EQ(Act("action_if_dice", {1.0}), 1.0);
        EXPECT_EQ(Act("action_if_dice", {0.0}), 1.0);
    }
    int yes = 0;
    for (int k = 0; k < 2000; ++k) yes += static_cast<int>(Act("action_if_dice", {2.0}));
    // Two sides mean a yes in about half of the 2000 rolls. The margin of 150 around 1000 is wide
    // enough for chance but not for a wrong probability.
    EXPECT_GT(yes, 850);
    EXPECT_LT(yes, 1150);
}

TEST_F(ActionBuiltins, LivesRunTheNoMoreLivesEventOnceOnTheWayDown) {
    // Both events are registered, so running the health event by mistake would show up in the
    // labels.
    world.AddEvent(0, kOther, 6, "no lives");
    world.AddEvent(0, kOther, 9, "no health");
    Lives = 3;
    // Going from 3 to 0 runs the event. Setting 0 again is no drop from above zero, so it runs
    // nothing.
    Act("action_set_life", {0.0});
    Act("action_set_life", {0.0});
    EXPECT_EQ(Lives, 0);
    EXPECT_EQ(world.Labels(), std::vector<std::string>{"no lives"});
    // Lifting the count above zero arms the event again: 1 + -1 = 0 gives the second run.
    Lives = 1;
    ActionRelativeFlag = true;
    Act("action_set_life", {-1.0});
    EXPECT_EQ(Lives, 0);
    EXPECT_EQ(world.Labels().size(), 2u);
}

TEST_F(ActionBuiltins, HealthRunsTheNoMoreHealthEventWhenItDropsToZero) {
    world.AddEvent(0, kOther, 9, "no health");
    Health = 10.0;
    ActionRelativeFlag = true;
    // 10 - 4 = 6 is still above zero, so no event runs. The next call reaches 6 - 6 = 0 and runs
    // it, and a further loss from zero does not run it again.
    Act("action_set_health", {-4.0});
    EXPECT_TRUE(world.runs.empty());
    Act("action_set_health", {-6.0});
    EXPECT_DOUBLE_EQ(Health, 0.0);
    Act("action_set_health", {-6.0});
    EXPECT_EQ(world.Labels(), std::vector<std::string>{"no health"});
}

TEST_F(ActionBuiltins, ScoreLivesAndHealthQuestionsCompareByOperation) {
    Score = 10;
    Lives = 3;
    Health = 50.0;
    // The current value stands on the left: operation 1 asks whether it is less than the argument
    // and 2 whether it is greater, so a score of 10 against 11 answers yes to 1. The unknown
    // operation 7 answers yes for equal values, as 0 does.
    const struct {
        const char* name;
        double value;
        int operation;
        double answer;
    } rows[] = {
        {"action_if_score", 11, 1, 1}, {"action_if_score", 10, 1, 0}, {"action_if_score", 9, 2, 1},
        {"action_if_score", 10, 0, 1}, {"action_if_score", 10, 7, 1}, {"action_if_life", 3, 2, 0},
        {"action_if_life", 3, 0, 1},   {"action_if_health", 50.5, 1, 1}, {"action_if_health", 50, 2, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Act(row.name, {row.value, static_cast<double>(row.operation)}), row.answer)
            << row.name << " " << row.value << " " << row.operation;
}

TEST_F(ActionBuiltins, VariableQuestionUsesTheValueComparison) {
    // Adds operations 3, less or equal, and 4, greater or equal. Numbers 1e-12 apart count as
    // equal, and strings are compared by their text, so "a" is less than "b".
    const struct {
        Arg a, b;
        int operation;
        double answer;
    } rows[] = {
        {1.0, 2.0, 1, 1}, {2.0, 1.0, 1, 0}, {2.0, 1.0, 2, 1}, {2.0, 2.0, 3, 1}, {2.0, 2.0, 4, 1},
        {1.0, 2.0, 4, 0}, {1.0, 1.0 + 1e-12, 0, 1}, {std::string("a"), std::string("a"), 0, 1},
        {std::string("a"), std::string("b"), 1, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Act("action_if_variable", {row.a, row.b, static_cast<double>(row.operation)}), row.answer)
            << row.operation;
}

TEST_F(ActionBuiltins, NumberQuestionCountsTheObjectsInstances) {
    // Together with the instance from SetUp this makes two, the count that each row is compared
    // with: 2 is less than 3, for example, but not less than 2.
    world.Make(0);
    const struct {
        double number;
        int operation;
        double answer;
    } rows[] = {{3, 1, 1}, {2, 1, 0}, {1, 2, 1}, {2, 0, 1}, {3, 0, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(Act("action_if_number", {0.0, row.number, static_cast<double>(row.operation)}), row.answer)
            << row.number << " " << row.operation;
}

TEST_F(ActionBuiltins, IfAnswersACopyOfItsValue) {
    RValue r = Call("action_if", self, self, {std::string("yes")});
    // Asserted before the text is read, since the string access below is meaningful for a string
    // value only.
    ASSERT_EQ(r.Kind(), static_cast<uint32_t>(KIND_STRING));
    EXPECT_STREQ(RValue_GetCString(&r), "yes");
    // The returned string belongs to the caller, which has to release it.
    RValue_Free(&r);
    // The value comes back as it is, not reduced to 0 or 1.
    EXPECT_EQ(Act("action_if", {0.25}), 0.25);
}

TEST_F(ActionBuiltins, MouseQuestionReadsTheLiveAndTheFrameState) {
    IO_ResetAll();
    // Button 0 asks whether no button is down, so after a reset it answers yes while button 1
    // answers no.
    EXPECT_EQ(Act("action_if_mouse", {0.0}), 1.0);
    EXPECT_EQ(Act("action_if_mouse", {1.0}), 0.0);
    // Button n is kept at index n - 1, so this presses button 1 in the live state and the next
    // line presses button 3 in the frame state. Either state is enough for a yes.
    IOLive.mouseDown[0] = 1;
    IOFrame.mouseDown[0][2] = 1;
    const struct {
        double button;
        // Button 0 now answers no because something is down. The values -1 and 4 lie outside the
        // three buttons and answer no.
        double answer;
    } rows[] = {{1, 1}, {2, 0}, {3, 1}, {0, 0}, {-1, 0}, {4, 0}};
    for (const auto& row : rows) EXPECT_EQ(Act("action_if_mouse", {row.button}), row.answer) << row.button;
    IO_ResetAll();
}

TEST_F(ActionBuiltins, SpriteTransformMirrorsByTheMirrorChoice) {
    // Choice 1 negates the x scale, 2 the y scale and 3 both. The out-of-range choice 4 leaves the
    // scales as given, like 0.
    const struct {
        int mirror;
        float xscale, yscale;
    } rows[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}, {4, 2, 3}};
    for (const auto& row : rows) {
        Act("action_sprite_transform", {2.0, 3.0, 45.0, static_cast<double>(row.mirror)});
        EXPECT_FLOAT_EQ(self->image_xscale, row.xscale) << row.mirror;
        EXPECT_FLOAT_EQ(self->image_yscale, row.yscale) << row.mirror;
        EXPECT_FLOAT_EQ(self->image_angle, 45.0f);
    }
}

TEST_F(ActionBuiltins, TimelineActionsSetTheInstancesTimeline) {
    // The two switches work in opposite senses: the timeline runs only when start is 0, and it
    // loops only when loop is 1. Any other value tried here, such as 2, turns them off.
    const struct {
        double start, loop;
        int running, looping;
    } rows[] = {{0, 1, 1, 1}, {1, 0, 0, 0}, {2, 2, 0, 0}};
    for (const auto& row : rows) {
        Act("action_timeline_set", {4.0, 12.0, row.start, row.loop});
        EXPECT_EQ(self->timeline_index, 4);
        EXPECT_FLOAT_EQ(self->timeline_position, 12.0f);
        EXPECT_EQ(self->timeline_running, row.running) << row.start;
        EXPECT_EQ(self->timeline_loop, row.looping) << row.loop;
    }
    ActionRelativeFlag = true;
    // The rows left the position at 12, so the relative 3 gives 15.
    Act("action_set_timeline_position", {3.0});
    EXPECT_FLOAT_EQ(self->timeline_position, 15.0f);
    // Stopping also rewinds: the position goes back to 0 instead of staying at 15.
    Act("action_timeline_stop");
    EXPECT_FLOAT_EQ(self->timeline_position, 0.0f);
    EXPECT_EQ(self->timeline_running, 0);
}

TEST_F(ActionBuiltins, CreatingANonExistingObjectIsReported) {
    Act("action_create_object", {7.0, 0.0, 0.0});
    EXPECT_NE(world.LastError().find("Creating instance for non-existing object: 7\n"), std::string::npos);
    // The one instance is the fixture's own, so the failed call added none.
    EXPECT_EQ(world.instances.size(), 1u);
    // The first four arguments are the candidates. None of them is an existing object, so
    // whichever is picked, no instance is made.
    Act("action_create_object_random", {7.0, 8.0, -1.0, 9.0, 0.0, 0.0});
    EXPECT_EQ(world.instances.size(), 1u);
}

TEST_F(ActionBuiltins, InheritedRunsTheParentsVersionOfTheEvent) {
    world.AddObject(1, "child", 0);
    world.AddEvent(0, 3, 0, "parent step");
    world.AddEvent(1, 3, 0, "child step", [](CInstance* s, CInstance* o) { Number("action_inherited", s, o, {}); });
    // Run on self, whose object has no parent, so action_inherited finds nothing further and the
    // label appears once.
    world.AddEvent(0, 3, 1, "base only", [](CInstance* s, CInstance* o) { Number("action_inherited", s, o, {}); });
    CInstance* child = world.Make(1);
    PerformEvent_Instance(child, child, 3, 0);
    PerformEvent_Instance(self, self, 3, 1);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"child step", "parent step", "base only"}));
}

TEST_F(ActionBuiltins, CaptionActionReplacesTheCaptionTexts) {
    // Sets up the caption globals that the action writes. It is paired with Run_FreeGlobals at the
    // end of the test.
    Run_InitGlobals();
    // The arguments are pairs of a switch and a text, for score, lives and health in that order.
    Act("action_set_caption", {0.0, std::string("Points: "), 1.0, std::string("Ships: "), 1.0, std::string("Hull: ")});
    EXPECT_FALSE(ShowScore);
    EXPECT_TRUE(ShowLives);
    EXPECT_TRUE(ShowHealth);
    // Records that the score switch was set explicitly, so it is true even though the score was
    // switched off.
    EXPECT_TRUE(ShowScoreSet);
    RValue v;
    RValue_SetUndefined(&v);
    // The caption is a counted string, read here through a value that shares it. That value is
    // released before the globals are freed.
    RValue_ShareRefString(&v, CaptionLives);
    EXPECT_STREQ(RValue_GetCString(&v), "Ships: ");
    RValue_Free(&v);
    Run_FreeGlobals();
}

// Kept outside the test because the function that fills it is registered as a plain function and
// cannot capture a local variable.
std::vector<double> HighscoreBox;

void CaptureHighscoreBox(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    // Cleared on each call, so the vector holds the arguments of the latest call alone and two
    // calls do not run together.
    HighscoreBox.clear();
    for (int k = 0; k < argc; ++k) HighscoreBox.push_back(args[k].val);
}

TEST_F(ActionBuiltins, HighscoreTableIsCentredInTheRoom) {
    // The highscore action calls draw_highscore through the function table, so registering the
    // capturing function under that name delivers the box it computes.
    Function_Add("draw_highscore", CaptureHighscoreBox, 4);
    CRoom* room = new CRoom();
    room->width = 800;
    room->height = 600;
    CurrentRoom = room;
    std::vector<Arg> unused(11, Arg(0.0));
    Act("action_highscore_show", unused);
    // The box is 200 by 200 around the middle of the room: 800 / 2 = 400 gives 300 to 500, and 600
    // / 2 = 300 gives 200 to 400.
    EXPECT_EQ(HighscoreBox, (std::vector<double>{300, 200, 500, 400}));
    // Odd sizes are halved in whole numbers: 801 gives 400, and 3 gives 1. In a room this low the
    // top edge becomes 1 - 100 = -99 and is not clamped to 0.
    room->width = 801;
    room->height = 3;
    Act("action_highscore_show", unused);
    EXPECT_EQ(HighscoreBox, (std::vector<double>{300, -99, 500, 101}));
    // Cleared before the room is deleted, so the global never points at freed memory.
    CurrentRoom = nullptr;
    delete room;
}

class ActionParticles : public ActionBuiltins {
protected:
    void SetUp() override {
        // The action table is registered before the particle module starts, and TearDown undoes
        // the two in reverse order.
        ActionBuiltins::SetUp();
        Particle_Init();
    }
    void TearDown() override {
        Particle_Free();
        ActionBuiltins::TearDown();
    }
    int ParticleCount() const { return ParticleSystem_ParticleCount(ActionParticleSystem); }
};

TEST_F(ActionParticles, BurstBeforeTheEmitterIsCreatedIsReported) {
    Act("action_partsyst_create", {-5.0});
    ASSERT_TRUE(ParticleSystem_Exists(ActionParticleSystem));
    EXPECT_FLOAT_EQ(ParticleSystem_Get(ActionParticleSystem)->depth, -5.0f);
    for (int k = 0; k < ACTION_PARTICLE_SLOTS; ++k) {
        // Creating the system by its action marks the slots as empty with -1, replacing the 0 they
        // had after registration. That is what lets the burst below see that there is no emitter.
        EXPECT_EQ(ActionParticleTypes[k], -1);
        EXPECT_EQ(ActionParticleEmitters[k], -1);
    }
    Act("action_partemit_burst", {0.0, 0.0, 10.0});
    EXPECT_NE(world.LastError().find("The particle emitter must first be created."), std::string::npos);
    EXPECT_EQ(ParticleCount(), 0);
    Act("action_partemit_create", {0.0, 0.0, 10.0, 20.0, 30.0, 40.0});
    ASSERT_GE(ActionParticleEmitters[0], 0);
    // Fills type slot 1, which the next burst names as its second argument. Slot 0 there is the
    // emitter.
    Act("action_parttype_life", {1.0, 50.0, 60.0});
    Act("action_partemit_burst", {0.0, 1.0, 10.0});
    EXPECT_EQ(ParticleCount(), 10);
    // Removes the ten particles that were just emitted.
    Act("action_partsyst_clear");
    EXPECT_EQ(ParticleCount(), 0);
}

TEST_F(ActionParticles, TypeSlotsGetTypesOnFirstUse) {
    Act("action_partsyst_create", {0.0});
    Act("action_parttype_speed", {2.0, 1.0, 3.0, 10.0, 20.0, 0.5});
    ASSERT_GE(ActionParticleTypes[2], 0);
    const ParticleType* t = ParticleType_Get(ActionParticleTypes[2]);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->speedMin, 1.0f);
    EXPECT_FLOAT_EQ(t->speedMax, 3.0f);
    // The last argument is a friction, stored as a negative speed change: 0.5 becomes -0.5 per
    // step.
    EXPECT_FLOAT_EQ(t->speedIncrement, -0.5f);
    EXPECT_FLOAT_EQ(t->directionMax, 20.0f);
    // Slots 3 and 5 are still empty and get types of their own here. For type slot 2 that means 4
    // particles of slot 3's type while it lives and 6 of slot 5's at its death.
    Act("action_parttype_secondary", {2.0, 3.0, 4.0, 5.0, 6.0});
    ASSERT_GE(ActionParticleTypes[3], 0);
    ASSERT_GE(ActionParticleTypes[5], 0);
    EXPECT_EQ(t->stepType, ActionParticleTypes[3]);
    EXPECT_EQ(t->stepNumber, 4);
    EXPECT_EQ(t->deathType, ActionParticleTypes[5]);
    EXPECT_EQ(t->deathNumber, 6);
    // A slot that already has a type keeps it, so the later life setting changes the same type,
    // which t still points to.
    const int before = ActionParticleTypes[2];
    Act("action_parttype_life", {2.0, 7.0, 9.0});
    EXPECT_EQ(ActionParticleTypes[2], before);
    EXPECT_EQ(t->lifeMin, 7);
    Act("action_parttype_life", {16.0, 7.0, 9.0});  // outside the slot table: nothing
    Act("action_partsyst_destroy");
    EXPECT_EQ(ActionParticleSystem, -1);
}

TEST_F(ActionParticles, BeforeTheSystemIsCreatedTheSlotsAddressTypeAndEmitterZero) {
    const int type = ParticleType_Create();
    // The rest of the test needs this type to have index 0, the value that the untouched slots
    // hold.
    ASSERT_EQ(type, 0);
    // No system was created by the action, so slot 4 still holds 0 and the setting goes to the
    // existing type 0 instead of a new one. The system itself is made on the way.
    Act("action_parttype_life", {4.0, 11.0, 12.0});
    EXPECT_TRUE(ParticleSystem_Exists(ActionParticleSystem));
    EXPECT_EQ(ActionParticleTypes[4], 0);
    EXPECT_EQ(ParticleType_Get(0)->lifeMax, 12);
}

class ActionCollision : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        RegisterActions();
        room = new CRoom();
        room->width = 64;
        room->height = 64;
        CurrentRoom = room;
        // Mask edges are inclusive, so 0 to 15 is 16 pixels wide. The second mask spans 300
        // pixels, far more than the 64 by 64 room.
        Mask(0, {0, 0, 15, 15});
        Mask(1, {0, 0, 299, 299});
        Object(0, 0);
        Object(1, 1, true);
    }
    void TearDown() override {
        // The actions read the room through this global, so it is cleared before the room goes
        // away and before the base class tears down.
        CurrentRoom = nullptr;
        delete room;
        ResetActions();
        CollisionTest::TearDown();
    }
    CRoom* room = nullptr;
};

TEST_F(ActionCollision, MoveRandomKeepsThePositionInAFullRoom) {
    CInstance* mover = Spawn(0, 20.0f, 20.0f);
    // Placed at -100, the large mask covers -100 to 199 on both axes and so the whole room. No
    // random place is free, and the mover must stay where it was.
    Spawn(1, -100.0f, -100.0f);
    Random_SetSeed(99);
    Number("action_move_random", mover, mover, {0.0, 0.0});
    EXPECT_FLOAT_EQ(mover->x, 20.0f);
    EXPECT_FLOAT_EQ(mover->y, 20.0f);
}

TEST_F(ActionCollision, MoveRandomStaysInsideTheRoomOnTheSnapGrid) {
    CInstance* mover = Spawn(0, 20.0f, 20.0f);
    Random_SetSeed(3);
    for (int k = 0; k < 100; ++k) {
        Number("action_move_random", mover, mover, {16.0, 8.0});
        EXPECT_GE(mover->x, 0.0f);
        // The room is 64 wide and the mover 16, so 48 is the last place that fits. With a snap of
        // 16, x can be 0, 16, 32 or 48.
        EXPECT_LE(mover->x, 48.0f);
        EXPECT_LE(mover->y, 48.0f);
        EXPECT_EQ(std::fmod(mover->x, 16.0f), 0.0f);
        EXPECT_EQ(std::fmod(mover->y, 8.0f), 0.0f);
    }
}

TEST_F(ActionCollision, EmptyAndCollisionQuestionsAreOpposites) {
    CInstance* mover = Spawn(0, 0.0f, 0.0f);
    Mask(2, {0, 0, 3, 3});
    Object(2, 2);
    Spawn(2, 40.0f, 40.0f);
    // The small object covers 40 to 43. At 38 the mover spans 38 to 53 and meets it, but only when
    // the third argument is 1, since with 0 this object is not counted. At 10 it ends at 25, and
    // at 50 it starts beyond 43, so both places are empty.
    const struct {
        double x, y, all, empty;
    } rows[] = {{38, 38, 1, 0}, {38, 38, 0, 1}, {10, 10, 1, 1}, {50, 50, 1, 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(Number("action_if_empty", mover, mover, {row.x, row.y, row.all}), row.empty) << row.x;
        EXPECT_EQ(Number("action_if_collision", mover, mover, {row.x, row.y, row.all}), 1.0 - row.empty) << row.x;
    }
}

}  // namespace

}  // namespace test_function_action
