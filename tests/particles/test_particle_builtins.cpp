// The part_* and effect_* built-ins: registration and the answers of the wrappers.
#include <string>

#include "particle_test_support.h"
#include "runtime/core/functions.h"
#include "runtime/particles/particle_builtins.h"

namespace test_particle_builtins {

namespace {

// Registers the particle built-ins in an otherwise empty function table and calls them by name
// through their function pointers, as number arguments in and one result value out.
class ParticleBuiltins : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // Emptying the table first makes the exact count of registered names meaningful.
        Function_Free();
        Function_Particle_Init();
    }
    void TearDown() override {
        Function_Free();
        ParticleTest::TearDown();
    }
    // Resolves a name to an id and the id to its function pointer; an unregistered name gives
    // nullptr.
    static BuiltinFunction Fn(const char* name) {
        int id = -1;
        if (!Function_Find(name, &id)) return nullptr;
        BuiltinFunction fn = nullptr;
        const char* n = nullptr;
        int argc = 0;
        Function_GetInfo(id, &n, &fn, &argc);
        return fn;
    }
    // Calls the built-in with number arguments; the result value.
    static RValue Call(const char* name, std::initializer_list<double> values) {
        std::vector<RValue> args;
        for (double v : values) {
            RValue a;
            RValue_SetNumber(&a, v);
            args.push_back(a);
        }
        RValue result;
        // A marker value that no tested wrapper returns as its answer, so a result left untouched
        // can be recognised.
        RValue_SetNumber(&result, -12345);
        BuiltinFunction fn = Fn(name);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and the call is guarded separately.
        EXPECT_NE(fn, nullptr) << name;
        if (fn != nullptr) fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
    static double N(const char* name, std::initializer_list<double> values) { return Call(name, values).val; }
};

TEST_F(ParticleBuiltins, SixtyFourNamesAreRegisteredWithTheirAliases) {
    EXPECT_EQ(FunctionTableCount, 64);
    const std::pair<const char*, const char*> aliases[] = {
        {"part_type_color_mix", "part_type_colour_mix"}, {"part_type_color_rgb", "part_type_colour_rgb"},
        {"part_type_color_hsv", "part_type_colour_hsv"}, {"part_type_color1", "part_type_colour1"},
        {"part_type_color2", "part_type_colour2"},       {"part_type_color3", "part_type_color"},
        {"part_type_color3", "part_type_colour3"},       {"part_type_color3", "part_type_colour"},
        {"part_type_alpha3", "part_type_alpha"},         {"part_particles_create_color", "part_particles_create_colour"}};
    for (const auto& [a, b] : aliases) {
        // Without this check two unregistered names would compare equal, both being nullptr.
        EXPECT_NE(Fn(a), nullptr) << a;
        EXPECT_EQ(Fn(a), Fn(b)) << b;
    }
}

TEST_F(ParticleBuiltins, WrappersAnswerAsTheirOperations) {
    const double t = N("part_type_create", {});
    // The fixture starts with no types, so the first one gets index 0.
    EXPECT_EQ(t, 0);
    EXPECT_EQ(N("part_type_exists", {t}), 1);
    Call("part_type_destroy", {t});
    EXPECT_EQ(N("part_type_exists", {t}), 0);
    // A system that does not exist counts as having no particles.
    EXPECT_EQ(N("part_particles_count", {7}), 0);
    EXPECT_EQ(N("part_system_exists", {0}), 0);
    const double ps = N("part_system_create", {});
    EXPECT_EQ(N("part_system_exists", {ps}), 1);
    // The index after the sole system does not exist, so no emitter is made and the answer is -1.
    EXPECT_EQ(N("part_emitter_create", {ps + 1}), -1);
    EXPECT_EQ(N("part_emitter_create", {ps}), 0);
    EXPECT_EQ(N("part_emitter_exists", {ps, 0}), 1);
    EXPECT_EQ(N("part_system_get_layer", {ps}), -1);
    // A function without an answer leaves the preset result.
    EXPECT_EQ(N("part_system_depth", {ps, 12.5}), -12345);
    EXPECT_EQ(ParticleSystem_Get(int(ps))->depth, 12.5f);
}

TEST_F(ParticleBuiltins, ArgumentsReachTheTypeAndSystem) {
    const double t = N("part_type_create", {});
    Call("part_type_colour", {t, 1, 2, 3});
    EXPECT_EQ(ParticleType_Get(int(t))->colourMode, PARTICLE_COLOUR_THREE);
    EXPECT_EQ(ParticleType_Get(int(t))->colour[2], 3);
    // The last argument is a flag given as a fraction: 0.7 counts as true, while 0.4 in the sprite
    // call below counts as false. A plain test for non-zero would get the second one wrong.
    Call("part_type_orientation", {t, 1, 2, 3, 4, 0.7});
    EXPECT_TRUE(ParticleType_Get(int(t))->orientationRelative);
    Call("part_type_sprite", {t, 4, 0.4, 1, 0});
    EXPECT_FALSE(ParticleType_Get(int(t))->spriteAnimate);
    EXPECT_TRUE(ParticleType_Get(int(t))->spriteStretch);
    // The fraction is cut off, not rounded: 5.9 becomes 5. The life of 5 steps also keeps the
    // particles alive through the single update further down.
    Call("part_type_life", {t, 5.9, 5.9});
    EXPECT_EQ(ParticleType_Get(int(t))->lifeMin, 5);
    const double ps = N("part_system_create", {});
    // The colour comes before the number, so this makes two particles of colour 0xABCDEF.
    Call("part_particles_create_colour", {ps, 3, 4, t, 0xABCDEF, 2});
    EXPECT_EQ(N("part_particles_count", {ps}), 2);
    EXPECT_EQ(P(int(ps), 1).colour, 0xABCDEF);
    Call("part_emitter_create", {ps});
    Call("part_emitter_region", {ps, 0, 0, 10, 0, 10, 1, 0});
    Call("part_emitter_burst", {ps, 0, t, 5});
    // The burst adds its five to the two created directly.
    EXPECT_EQ(N("part_particles_count", {ps}), 7);
    Call("part_system_update", {ps});
    EXPECT_EQ(P(int(ps), 0).age, 1);
    Call("part_particles_clear", {ps});
    EXPECT_EQ(N("part_particles_count", {ps}), 0);
    Call("effect_create_above", {EFFECT_RING, 1, 2, 0, 0xFF});
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemAbove), 1);
    Call("effect_clear", {});
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemAbove), 0);
}

}  // namespace

}  // namespace test_particle_builtins
