// The part_type_*, part_system_*, part_particles_*, part_emitter_* and effect_*
// built-in functions: argument reading and one call each.
#include "runtime/particles/particle_builtins.h"

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/graphics/layer.h"
#include "runtime/particles/effects.h"
#include "runtime/particles/particle_layers.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"

namespace {

// All handlers in this file share this signature; the two instance parameters have no name because
// no handler reads them. Handlers that return a number write it through Real, and the rest leave
// result as the caller passed it. The casts to void mark unused parameters, joined by commas so
// that a short handler stays one statement.
#define BUILTIN(NAME) void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// These three readers convert one argument and take no count, so an index is valid only if it lies
// below the number of arguments passed. The counts in Function_Particle_Init have to keep pace
// with the indices used here.
int I(RValue* args, int i) { return TKGetInt32(args, i); }
float F(RValue* args, int i) { return TKGetFloat(args, i); }
bool B(RValue* args, int i) { return TKGetBool(args, i); }

// The layer an argument names in the layer target room (by name for a string, else by id); its id or -1.
int FindLayerId(RValue* args, int i) {
    // Without a target room there is nothing to search, so the answer is the same -1 as for an
    // unknown layer.
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) return -1;
    // The kind of the value decides the lookup, not its content: the string "3" is searched as a
    // layer name, while the number 3 is searched as an id.
    CRoomLayer* layer = args[i].Kind() == KIND_STRING ? Layer_FindByName(room, TKGetString(args, i))
                                                      : Layer_FindById(room, TKGetInt32(args, i));
    // Both lookups end in the layer's id, so callers handle one form and test for -1 alone.
    return layer != nullptr ? CRoomLayer_GetId(layer) : -1;
}

// ---- Types ----
BUILTIN(F_PartTypeCreate) { (void)argc, (void)args, Real(result, ParticleType_Create()); }
// Nothing is written to result here; a script gets whatever the caller placed there beforehand.
BUILTIN(F_PartTypeDestroy) { (void)result, (void)argc, ParticleType_Destroy(I(args, 0)); }
// The bool becomes the number 1 or 0, as in the other exists functions below.
BUILTIN(F_PartTypeExists) { (void)argc, Real(result, ParticleType_Exists(I(args, 0)) ? 1 : 0); }
BUILTIN(F_PartTypeClear) { (void)result, (void)argc, ParticleType_Clear(I(args, 0)); }
BUILTIN(F_PartTypeShape) { (void)result, (void)argc, ParticleType_Shape(I(args, 0), I(args, 1)); }
// The type and sprite are whole numbers and the last three arguments are flags. At draw time the
// sprite is looked up again, and a type whose sprite no longer exists is drawn with its shape
// instead.
BUILTIN(F_PartTypeSprite) {
    (void)result, (void)argc;
    ParticleType_Sprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4));
}
// The four values after the type index are read as floats, so fractions such as 0.5 are kept; the
// life, step and death functions read whole numbers instead.
BUILTIN(F_PartTypeSize) {
    (void)result, (void)argc;
    ParticleType_Size(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_PartTypeScale) { (void)result, (void)argc, ParticleType_Scale(I(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_PartTypeLife) { (void)result, (void)argc, ParticleType_Life(I(args, 0), I(args, 1), I(args, 2)); }
BUILTIN(F_PartTypeStep) { (void)result, (void)argc, ParticleType_Step(I(args, 0), I(args, 1), I(args, 2)); }
BUILTIN(F_PartTypeDeath) { (void)result, (void)argc, ParticleType_Death(I(args, 0), I(args, 1), I(args, 2)); }
BUILTIN(F_PartTypeSpeed) {
    (void)result, (void)argc;
    ParticleType_Speed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_PartTypeDirection) {
    (void)result, (void)argc;
    ParticleType_Direction(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
// Takes the same four floats as speed and direction, plus a sixth argument read as a flag, which
// is why it is registered with 6 and not 5.
BUILTIN(F_PartTypeOrientation) {
    (void)result, (void)argc;
    ParticleType_Orientation(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), B(args, 5));
}
BUILTIN(F_PartTypeGravity) { (void)result, (void)argc, ParticleType_Gravity(I(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_PartTypeColorMix) { (void)result, (void)argc, ParticleType_ColorMix(I(args, 0), I(args, 1), I(args, 2)); }
// Six whole numbers follow the type index. They are passed on in script order and unchecked, so
// any range handling belongs to ParticleType_ColorRGB.
BUILTIN(F_PartTypeColorRGB) {
    (void)result, (void)argc;
    ParticleType_ColorRGB(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
BUILTIN(F_PartTypeColorHSV) {
    (void)result, (void)argc;
    ParticleType_ColorHSV(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
BUILTIN(F_PartTypeColor1) { (void)result, (void)argc, ParticleType_Color1(I(args, 0), I(args, 1)); }
BUILTIN(F_PartTypeColor2) { (void)result, (void)argc, ParticleType_Color2(I(args, 0), I(args, 1), I(args, 2)); }
BUILTIN(F_PartTypeColor3) {
    (void)result, (void)argc;
    ParticleType_Color3(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
BUILTIN(F_PartTypeAlpha1) { (void)result, (void)argc, ParticleType_Alpha1(I(args, 0), F(args, 1)); }
BUILTIN(F_PartTypeAlpha2) { (void)result, (void)argc, ParticleType_Alpha2(I(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_PartTypeAlpha3) {
    (void)result, (void)argc;
    ParticleType_Alpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
// The flag is kept per type, not per system, so one system can mix types with different blending;
// the draw loop switches the mode between particles.
BUILTIN(F_PartTypeBlend) { (void)result, (void)argc, ParticleType_Blend(I(args, 0), B(args, 1)); }

// ---- Systems ----
BUILTIN(F_PartSystemCreate) { (void)argc, (void)args, Real(result, ParticleSystem_Create(-1, true)); }
// Differs from part_system_create, which passes -1 as the layer and true for persistent. Here the
// layer must be found and persistent defaults to false.
BUILTIN(F_PartSystemCreateLayer) {
    const int layer = FindLayerId(args, 0);
    // Leaves before ParticleSystem_Create, so a layer that is not found makes no system that the
    // script would have no index for.
    if (layer == -1) return Real(result, -1);
    // The count is tested before args[1] is read, so a call with the layer alone does not read
    // past its arguments.
    const bool persistent = argc > 1 ? B(args, 1) : false;
    Real(result, ParticleSystem_Create(layer, persistent));
}
BUILTIN(F_PartSystemGetLayer) { (void)argc, Real(result, ParticleSystem_GetLayer(I(args, 0))); }
// The system index comes first and the layer second, the reverse of what part_system_create_layer
// might suggest, where the layer is argument 0.
BUILTIN(F_PartSystemLayer) {
    (void)argc;
    const int ps = I(args, 0);
    const int layer = FindLayerId(args, 1);
    // With an unknown layer the system stays where it was. The result is -1 on both paths, so it
    // does not tell a script whether the move took place.
    if (layer != -1) ParticleSystem_SetLayer(ps, layer);
    Real(result, -1);
}
BUILTIN(F_PartSystemDestroy) { (void)result, (void)argc, ParticleSystem_Destroy(I(args, 0)); }
BUILTIN(F_PartSystemExists) { (void)argc, Real(result, ParticleSystem_Exists(I(args, 0)) ? 1 : 0); }
BUILTIN(F_PartSystemClear) { (void)result, (void)argc, ParticleSystem_Clear(I(args, 0)); }
BUILTIN(F_PartSystemDrawOrder) { (void)result, (void)argc, ParticleSystem_DrawOrder(I(args, 0), B(args, 1)); }
// The depth is read as a float, so systems can lie between whole depths. The depth queries in the
// drawing code compare these values to order the systems.
BUILTIN(F_PartSystemDepth) { (void)result, (void)argc, ParticleSystem_SetDepth(I(args, 0), F(args, 1)); }
BUILTIN(F_PartSystemPosition) {
    (void)result, (void)argc;
    ParticleSystem_Position(I(args, 0), F(args, 1), F(args, 2));
}
BUILTIN(F_PartSystemAutomaticUpdate) {
    (void)result, (void)argc;
    ParticleSystem_AutomaticUpdate(I(args, 0), B(args, 1));
}
// Turning this off takes the system out of the depth queries and of ParticleSystem_Draw, but not
// out of part_system_drawit.
BUILTIN(F_PartSystemAutomaticDraw) {
    (void)result, (void)argc;
    ParticleSystem_AutomaticDraw(I(args, 0), B(args, 1));
}
BUILTIN(F_PartSystemUpdate) { (void)result, (void)argc, ParticleSystem_Update(I(args, 0)); }
// Calls ParticleSystem_DrawIt and not ParticleSystem_Draw, because the latter returns at once when
// automatic drawing is off. A script can therefore turn automatic drawing off and draw the system
// at a moment of its own choosing.
BUILTIN(F_PartSystemDrawIt) { (void)result, (void)argc, ParticleSystem_DrawIt(I(args, 0)); }

// ---- Particles and emitters ----
BUILTIN(F_PartParticlesCreate) {
    (void)result, (void)argc;
    ParticleSystem_CreateParticles(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
// Same first five arguments as part_particles_create, with the colour added at the end; the colour
// is an extra argument, so this needs its own handler and a count of 6.
BUILTIN(F_PartParticlesCreateColour) {
    (void)result, (void)argc;
    ParticleSystem_CreateParticlesColour(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4), I(args, 5));
}
BUILTIN(F_PartParticlesClear) { (void)result, (void)argc, ParticleSystem_ClearParticles(I(args, 0)); }
BUILTIN(F_PartParticlesCount) { (void)argc, Real(result, ParticleSystem_ParticleCount(I(args, 0))); }
// The number returned is meaningful together with its system: the emitter functions below take the
// system as argument 0 and the emitter as argument 1.
BUILTIN(F_PartEmitterCreate) { (void)argc, Real(result, ParticleSystem_CreateEmitter(I(args, 0))); }
BUILTIN(F_PartEmitterDestroy) { (void)result, (void)argc, ParticleEmitter_Destroy(I(args, 0), I(args, 1)); }
// Takes the system alone, since it applies to all its emitters.
BUILTIN(F_PartEmitterDestroyAll) { (void)result, (void)argc, ParticleEmitter_DestroyAll(I(args, 0)); }
BUILTIN(F_PartEmitterExists) { (void)argc, Real(result, ParticleEmitter_Exists(I(args, 0), I(args, 1)) ? 1 : 0); }
BUILTIN(F_PartEmitterClear) { (void)result, (void)argc, ParticleEmitter_Clear(I(args, 0), I(args, 1)); }
// After system and emitter come four floats and then two whole numbers, eight arguments in all.
// Swapping the readers would cut the fractions off the region's bounds.
BUILTIN(F_PartEmitterRegion) {
    (void)result, (void)argc;
    ParticleEmitter_Region(I(args, 0), I(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), I(args, 6),
                           I(args, 7));
}
// Burst and stream read the same four whole numbers and differ just in the emitter function they
// call.
BUILTIN(F_PartEmitterBurst) {
    (void)result, (void)argc;
    ParticleEmitter_Burst(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
BUILTIN(F_PartEmitterStream) {
    (void)result, (void)argc;
    ParticleEmitter_Stream(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}

// ---- Effects ----
BUILTIN(F_EffectCreateBelow) {
    (void)result, (void)argc;
    // The leading true picks the system behind everything; the handler below passes false for the
    // one in front. For example, effect_create_below(5, 100, 50, 1, c) becomes Effect_Create(true,
    // EFFECT_SMOKEUP, 100, 50, 1, c). The kind is not range-checked here.
    Effect_Create(true, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
BUILTIN(F_EffectCreateAbove) {
    (void)result, (void)argc;
    Effect_Create(false, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
// Takes no system argument, because scripts are not given the indices of the effect systems by
// these functions.
BUILTIN(F_EffectClear) { (void)result, (void)argc, (void)args, Effect_Clear(); }

#undef BUILTIN

}  // namespace

// The handlers have internal linkage, so this table is how the rest of the program reaches them.
// The last number is the argument count and must cover the highest index the handler reads:
// part_emitter_region reads args 0 to 7 and is registered with 8. When a handler gains an
// argument, change its count here too.
void Function_Particle_Init() {
    Function_Add("part_type_create", F_PartTypeCreate, 0);
    Function_Add("part_type_destroy", F_PartTypeDestroy, 1);
    Function_Add("part_type_exists", F_PartTypeExists, 1);
    Function_Add("part_type_clear", F_PartTypeClear, 1);
    Function_Add("part_type_shape", F_PartTypeShape, 2);
    Function_Add("part_type_sprite", F_PartTypeSprite, 5);
    Function_Add("part_type_size", F_PartTypeSize, 5);
    Function_Add("part_type_scale", F_PartTypeScale, 3);
    Function_Add("part_type_life", F_PartTypeLife, 3);
    Function_Add("part_type_step", F_PartTypeStep, 3);
    Function_Add("part_type_death", F_PartTypeDeath, 3);
    Function_Add("part_type_speed", F_PartTypeSpeed, 5);
    Function_Add("part_type_direction", F_PartTypeDirection, 5);
    Function_Add("part_type_orientation", F_PartTypeOrientation, 6);
    Function_Add("part_type_gravity", F_PartTypeGravity, 3);
    // Names containing "color" are registered a second time as "colour" with the same handler and
    // count. Change both lines together, or the two spellings will behave differently.
    Function_Add("part_type_color_mix", F_PartTypeColorMix, 3);
    Function_Add("part_type_colour_mix", F_PartTypeColorMix, 3);
    Function_Add("part_type_color_rgb", F_PartTypeColorRGB, 7);
    Function_Add("part_type_colour_rgb", F_PartTypeColorRGB, 7);
    Function_Add("part_type_color_hsv", F_PartTypeColorHSV, 7);
    Function_Add("part_type_colour_hsv", F_PartTypeColorHSV, 7);
    Function_Add("part_type_color1", F_PartTypeColor1, 2);
    Function_Add("part_type_colour1", F_PartTypeColor1, 2);
    Function_Add("part_type_color2", F_PartTypeColor2, 3);
    Function_Add("part_type_colour2", F_PartTypeColor2, 3);
    // The three-colour form also answers to the name without a digit, which gives four names for
    // one handler.
    Function_Add("part_type_color3", F_PartTypeColor3, 4);
    Function_Add("part_type_color", F_PartTypeColor3, 4);
    Function_Add("part_type_colour3", F_PartTypeColor3, 4);
    Function_Add("part_type_colour", F_PartTypeColor3, 4);
    Function_Add("part_type_alpha1", F_PartTypeAlpha1, 2);
    Function_Add("part_type_alpha2", F_PartTypeAlpha2, 3);
    Function_Add("part_type_alpha3", F_PartTypeAlpha3, 4);
    // Alias without a digit, as with the colours: part_type_alpha expects all three alpha values,
    // not one.
    Function_Add("part_type_alpha", F_PartTypeAlpha3, 4);
    Function_Add("part_type_blend", F_PartTypeBlend, 2);

    Function_Add("part_system_create", F_PartSystemCreate, 0);
    // Registered with 2, although the handler also copes with the layer alone.
    Function_Add("part_system_create_layer", F_PartSystemCreateLayer, 2);
    Function_Add("part_system_get_layer", F_PartSystemGetLayer, 1);
    Function_Add("part_system_layer", F_PartSystemLayer, 2);
    Function_Add("part_system_destroy", F_PartSystemDestroy, 1);
    Function_Add("part_system_exists", F_PartSystemExists, 1);
    Function_Add("part_system_clear", F_PartSystemClear, 1);
    Function_Add("part_system_draw_order", F_PartSystemDrawOrder, 2);
    Function_Add("part_system_depth", F_PartSystemDepth, 2);
    Function_Add("part_system_position", F_PartSystemPosition, 3);
    Function_Add("part_system_automatic_update", F_PartSystemAutomaticUpdate, 2);
    Function_Add("part_system_automatic_draw", F_PartSystemAutomaticDraw, 2);
    Function_Add("part_system_update", F_PartSystemUpdate, 1);
    Function_Add("part_system_drawit", F_PartSystemDrawIt, 1);

    Function_Add("part_particles_create", F_PartParticlesCreate, 5);
    Function_Add("part_particles_create_color", F_PartParticlesCreateColour, 6);
    Function_Add("part_particles_create_colour", F_PartParticlesCreateColour, 6);
    Function_Add("part_particles_clear", F_PartParticlesClear, 1);
    Function_Add("part_particles_count", F_PartParticlesCount, 1);
    Function_Add("part_emitter_create", F_PartEmitterCreate, 1);
    Function_Add("part_emitter_destroy", F_PartEmitterDestroy, 2);
    Function_Add("part_emitter_destroy_all", F_PartEmitterDestroyAll, 1);
    Function_Add("part_emitter_exists", F_PartEmitterExists, 2);
    Function_Add("part_emitter_clear", F_PartEmitterClear, 2);
    Function_Add("part_emitter_region", F_PartEmitterRegion, 8);
    Function_Add("part_emitter_burst", F_PartEmitterBurst, 4);
    Function_Add("part_emitter_stream", F_PartEmitterStream, 4);

    Function_Add("effect_create_below", F_EffectCreateBelow, 5);
    Function_Add("effect_create_above", F_EffectCreateAbove, 5);
    Function_Add("effect_clear", F_EffectClear, 0);
}
