// The kit: values over the runtime's operators, the truth rules, built-in
// calls with their source line, `with`, another instance's variables by id,
// and scripts by a built name.
#include <cmath>
#include <cstring>
#include <string>

#include "game/scripts/utilities/utilities.h"
#include "kit_game.h"
#include "runtime/core/operators.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object_table.h"
#include "runtime/run/error_report.h"

namespace game {
ZDL_DECLARE_SCRIPT(scr_kit_probe)
int g_probeLine = 0;

// Calls a built-in that reports an error, from a known line.
ZDL_SCRIPT(scr_kit_probe) {
    g_probeLine = __LINE__ + 1;
    bi::instance_create(0, 0, 9999);
    return 1;
}
}  // namespace game

namespace test_kit {

namespace {

using kit::Value;
using kitgame::GameTest;

RValue Raw(const Value& v) { return v.raw(); }

TEST_F(GameTest, ValueOperatorsAgreeWithTheRuntimesOwn) {
    const struct {
        Value a, b;
    } cases[] = {
        {1.0, 1.0 + 1e-11},  {1.0, 1.0 + 1e-9},  {1.0, 1.0 - 1e-9}, {-2.5, 3.0},   {0.0, -0.0},
        {"abc", "abd"},      {"abc", "abc"},     {"B", "a"},        {"", ""},       {1.0, "1"},
        {Value(), 1.0},      {1.0, Value()},     {Value(), Value()}, {"x", Value()},
        {std::nan(""), 1.0}, {1.0, std::nan("")}, {HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, 0.0},
    };
    for (const auto& c : cases) {
        RValue a = Raw(c.a), b = Raw(c.b);
        const int runtime = CompareValues(&a, &b, MathEpsilon);
        const std::string label = std::to_string(c.a.real()) + " " + c.a.text() + " / " + c.b.text();
        EXPECT_EQ(c.a == c.b, runtime == 0) << label;
        EXPECT_EQ(c.a != c.b, runtime != 0) << label;
        EXPECT_EQ(c.a < c.b, runtime < 0) << label;
        EXPECT_EQ(c.a <= c.b, runtime <= 0) << label;
        EXPECT_EQ(c.a > c.b, runtime > 0) << label;
        EXPECT_EQ(c.a >= c.b, runtime >= 0) << label;
        const bool numbers = c.a.is_number() && c.b.is_number();
        // The runtime's + on a number or a text (any right operand).
        if (!c.a.is_number() && !c.a.is_string()) continue;
        RValue sum;
        RValue_SetUndefined(&sum);
        RValue_Add(&sum, &a, &b);
        const Value kitSum = c.a + c.b;
        EXPECT_EQ(kitSum.raw().Kind(), sum.Kind()) << label;
        EXPECT_TRUE(CompareValues(&kitSum.raw(), &sum, 0.0) == 0 ||
                    (sum.Kind() == KIND_NUMBER && (kitSum.real() == sum.val ||
                                                   (std::isnan(sum.val) && std::isnan(kitSum.real())))))
            << label;
        RValue_Free(&sum);
        if (!numbers) continue;
        for (auto op : {&RValue_Sub, &RValue_Mul, &RValue_Div}) {
            RValue r;
            RValue_SetUndefined(&r);
            op(&r, &a, &b);
            const Value k = op == &RValue_Sub ? c.a - c.b : op == &RValue_Mul ? c.a * c.b : c.a / c.b;
            EXPECT_TRUE(k.real() == r.val || (std::isnan(k.real()) && std::isnan(r.val))) << label;
        }
    }
    // +, - and * leave the very value the runtime's operator leaves, to the
    // last bit and kind word, for plain numbers and for other number kinds.
    RValue truth;
    RValue_SetNumber(&truth, 1.0);
    truth.kind = KIND_BOOL;
    const double inf = INFINITY;
    const struct {
        Value a, b;
    } exact[] = {
        {0.1, 0.2}, {-0.0, 0.0}, {1e308, 1e308}, {inf, -inf}, {NAN, 1.0}, {3.0, Value(truth)}, {Value(truth), 3.0},
    };
    for (const auto& c : exact) {
        RValue a = Raw(c.a), b = Raw(c.b);
        for (auto op : {&RValue_Add, &RValue_Sub, &RValue_Mul}) {
            RValue r;
            RValue_SetUndefined(&r);
            op(&r, &a, &b);
            const Value k = op == &RValue_Add ? c.a + c.b : op == &RValue_Sub ? c.a - c.b : c.a * c.b;
            EXPECT_EQ(std::memcmp(&k.raw(), &r, sizeof r), 0) << c.a.real() << " " << c.b.real();
        }
    }
    // Undefined on the left is the runtime's operator error.
    const Value bad = Value() + Value(1);
    EXPECT_NE(LastError(), "");
}

TEST_F(GameTest, ModDivAndXorFollowTheGamesRules) {
    EXPECT_EQ(kit::mod(-7, 3).real(), -1.0);
    EXPECT_EQ(kit::mod(7.5, 2).real(), 1.5);
    EXPECT_EQ(kit::div(-7.9, 2).real(), -3.0);
    EXPECT_EQ(kit::div(7, 0).real(), 0.0);
    EXPECT_EQ(kit::bxor(6, 3.9).real(), 5.0);
}

// A text read as a number in place gives what a string value of it gives:
// blanks, signs, exponents, no digits, out of range, a 0 byte, long texts.
TEST_F(GameTest, ATextReadAsANumberInPlaceAgreesWithItsStringValue) {
    const std::string texts[] = {"12", "-3.5", " 7", "\t+4", "1e3", "2E-2", ".5", "5.", "abc", "", "-", "+.",
                                 "0x10", "12abc", "1e999", "-1e999", "1e-999", "nan", "inf", "1,5",
                                 std::string("4\0" "5", 3), std::string("\0" "9", 2), "1" + std::string(100, '0'),
                                 "0." + std::string(80, '3') + "e2"};
    for (const std::string& t : texts) {
        const double expected = Value(t).real();
        const double got = kit::text_real(t);
        EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << "'" << t << "'";
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "'" << t << "'";
    }
}

TEST_F(GameTest, TruthRules) {
    const struct {
        Value v;
        bool alone, chained;
    } cases[] = {
        {0.5, false, false}, {0.51, true, false}, {0.99, true, false}, {1.0, true, true},  {1.5, true, true},
        {-1.0, false, false}, {0.0, false, false}, {Value(), false, false}, {2.0, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::truthy(c.v), c.alone) << c.v.real();
        EXPECT_EQ(kit::chain_true(c.v), c.chained) << c.v.real();
    }
}

TEST_F(GameTest, ABuiltinErrorNamesTheCompiledFunctionAndOurLine) {
    game::scr_kit_probe();
    const std::string report = LastError();
    EXPECT_NE(report.find("Creating instance for non-existing object"), std::string::npos) << report;
    EXPECT_NE(report.find("zdl_Script_scr_kit_probe (line " + std::to_string(game::g_probeLine) + ")"),
              std::string::npos)
        << report;
}

TEST_F(GameTest, WithVisitsEachInstanceAndRestoresSelfAndOther) {
    CInstance* caller = kit::g_ctx.self;
    CInstance* callerOther = kitgame::RoomInstance(0);
    kit::g_ctx.other = callerOther;
    const int block = Object_FindByName("obj_probeBlock");
    std::vector<CInstance*> seen;
    for (CInstance* i : kit::with(block)) {
        EXPECT_EQ(i, kit::g_ctx.self);
        EXPECT_EQ(kit::g_ctx.other, caller);
        seen.push_back(i);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(kit::g_ctx.self, caller);
    EXPECT_EQ(kit::g_ctx.other, callerOther);
    // Leaving the body early restores them too.
    [&] {
        for (CInstance* i : kit::with(block)) {
            (void)i;
            return;
        }
    }();
    EXPECT_EQ(kit::g_ctx.self, caller);
    EXPECT_EQ(kit::g_ctx.other, callerOther);
    // A target with no instance runs nothing.
    int runs = 0;
    for (CInstance* i : kit::with(-4)) {
        (void)i;
        ++runs;
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(kit::g_ctx.self, caller);
}

TEST_F(GameTest, VariablesBySlotAndBuiltinVariables) {
    using namespace kit::var;
    kit::self[effectCount] = 3;
    EXPECT_EQ(kit::self[effectCount].get(), Value(3));
    kit::self[effectCount] += 2;
    EXPECT_EQ(kit::self[effectCount].get(), Value(5));
    kit::global[terrainColor][1] = 7;
    EXPECT_EQ(kit::global[terrainColor].get()[1], Value(7));
    // A built-in variable goes through its setter: x is stored as the instance's float.
    kit::self[x] = 12.25;
    EXPECT_EQ(kit::self[x].get(), Value(12.25));
    EXPECT_FLOAT_EQ(kit::g_ctx.self->x, 12.25f);
    kit::self[x] = 8;
}

TEST_F(GameTest, AScriptByABuiltNameRunsAndAMissingNameGivesZero) {
    EXPECT_EQ(kit::script_call_name(Value("Appr") + "oach", {5, 7, 1}), Value(6));
    EXPECT_EQ(kit::script_call_name("scr_not_in_the_game", {5, 7, 1}), Value(0));
    EXPECT_EQ(LastError(), "");
}

TEST_F(GameTest, AnotherInstancesVariablesByIdAndTheErrorOfAMissingOne) {
    using namespace kit::var;
    CInstance* b = kitgame::RoomInstance(2);
    const Value idB = kit::Inst(b)[id].get();
    kit::of(idB)[effectCount] = 4;
    kit::of(idB)[effectCount] += 1;
    EXPECT_EQ(kit::Inst(b)[effectCount].get(), Value(5));
    EXPECT_EQ(kit::of(idB)[effectCount].get(), Value(5));
    // self and other name the running instances.
    kit::g_ctx.other = b;
    EXPECT_EQ(kit::of(-2)[effectCount].get(), Value(5));
    kit::of(-1)[effectCount] = 9;
    EXPECT_EQ(kit::self[effectCount].get(), Value(9));
    // A variable the instance never set reads undefined, with no error.
    EXPECT_TRUE(kit::of(idB)[hitList].get().is_undefined());
    EXPECT_EQ(LastError(), "");

    // A number that names no instance is an error on reading and on writing,
    // and the write changes nothing.
    const struct {
        double target;
        bool write;
    } missing[] = {{999999, false}, {999999, true}, {-4, false}, {-4, true}};
    for (const auto& m : missing) {
        Error_ResetState();
        if (m.write)
            kit::of(m.target)[effectCount] = 1;
        else
            (void)kit::of(m.target)[effectCount].get();
        EXPECT_NE(LastError().find("Unable to find any instance"), std::string::npos)
            << m.target << (m.write ? " written" : " read") << ": " << LastError();
    }
    EXPECT_EQ(kit::Inst(b)[effectCount].get(), Value(5));
}

}  // namespace

}  // namespace test_kit
