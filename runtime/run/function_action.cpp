/*
 * Implements the action_* builtins and enters each in the function table with its argument count.
 * A handler converts its arguments from the RValue array, often shifts them by a current value
 * while ActionRelativeFlag is set, and then acts on self, the current room or run-wide state such
 * as Score, Lives and Health. The question actions answer through result. The particle actions
 * share one particle system and two tables that map slot numbers to type and emitter ids, filled
 * on demand. Function_Action_Init has to run before the names can be looked up.
 */
#include "runtime/run/function_action.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/timing.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/operators.h"
#include "runtime/core/random.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/graphics/text.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/commands.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/object.h"
#include "runtime/io/dialogs.h"
#include "runtime/data/execute.h"
#include "runtime/io/highscore.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/particles/effects.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/run/function_game.h"
#include "runtime/run/game_save.h"
#include "runtime/run/options.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_start.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"
#include "runtime/core/script_table.h"

// Id of the one system shared by all particle actions, or -1 when there is none.
// EnsureParticleSystem creates it at first use, so code that needs a valid id calls that first
// instead of reading this directly.
int ActionParticleSystem = -1;
// Particle type ids by slot number. The game's actions name slots, not ids; a negative entry means
// the slot is empty, and TypeOfSlot then creates a type for it.
int ActionParticleTypes[ACTION_PARTICLE_SLOTS];
// Emitter ids by slot number, with a negative entry for an empty slot. Unlike types, emitters are
// not made on demand when emitting: Emit reports an error for an empty slot, and A_PartEmitCreate
// is what fills it.
int ActionParticleEmitters[ACTION_PARTICLE_SLOTS];
bool SplashVideoFullscreen = false;
bool SplashVideoInWindow = true;

bool ShowVideo_Stub(const char*, bool) { return true; }

namespace {

// Gives every handler the one signature that Function_Add takes, with the parameter names fixed so
// that the bodies can rely on self, args and result. Actions that answer nothing leave result
// untouched.
#define ACTION(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
// Void casts of all five parameters, which keep the compiler from warning in handlers that use
// only some of them. They have no effect at run time, so parameters named here may still be used
// afterwards.
#define UNUSED_ARGS (void)result, (void)self, (void)other, (void)argc, (void)args

// Reporting does not stand in for leaving the handler: the callers return by themselves right
// after it, and a new error path has to do the same.
void Report(const char* message) { Error_ReportRuntime(message, false); }

// "rel.": the value added to the current one while the relative flag is set.
double Rel(double current, double value) { return ActionRelativeFlag ? current + value : value; }
// The sum is formed in double and narrowed to float once at the end, since the instance fields it
// feeds are floats.
float RelF(double current, double value) { return static_cast<float>(Rel(current, value)); }
// For relative coordinates the base is the instance's own position: with self->x at 100 and an
// argument of 20 this gives 120 while the flag is set and 20 otherwise.
float RelX(const CInstance* self, RValue* args, int index) { return RelF(self->x, TKGetFloat(args, index)); }
float RelY(const CInstance* self, RValue* args, int index) { return RelF(self->y, TKGetFloat(args, index)); }

// Operation 1: less, 2: greater, otherwise equal.
bool CompareByOperation(double a, double b, int operation) {
    // Any operation number other than 1 and 2 ends in the equality test, which is exact here;
    // A_IfVariable, by contrast, compares with MathEpsilon.
    if (operation == 1) return a < b;
    if (operation == 2) return a > b;
    return a == b;
}

// The text of a value as the actions show it (a memory-manager text): the
// value's text form, with "#" line breaks in the older archive layout.
char* ValueText(RValue* value) {
    // The caller owns the returned text and must hand it to MEM_FREE. Both branches produce a
    // block separate from the text buffer, because the buffer is freed before returning and a
    // pointer into it would dangle.
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    RValue_ToText(&tb, value);
    const char* text = TextBuffer_Text(&tb);
    char* out;
    if (ArchiveHasLayers) {
        const size_t length = std::strlen(text);
        // One byte more than the length is allocated and copied, so the terminating zero comes
        // along.
        out = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
        std::memcpy(out, text, length + 1);
    } else {
        out = ConvertHashToNewline(text);
    }
    TextBuffer_Free(&tb);
    return out;
}

// Draws the value's text form and frees it after the draw call has returned. The two -1 arguments
// leave line separation and wrapping width at their defaults.
void DrawValueText(float x, float y, RValue* value) {
    char* text = ValueText(value);
    GR_Text_Draw(x, y, text, -1, -1);
    MEM_FREE(text);
}

// caption followed by the number, at (x, y) (rel.).
void DrawCaptionNumber(CInstance* self, RValue* args, int number) {
    const float x = RelX(self, args, 0);
    const float y = RelY(self, args, 1);
    char* caption = ValueText(&args[2]);
    // Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes 11 characters plus the
    // terminator.
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", number);
    const size_t a = std::strlen(caption), b = std::strlen(digits);
    char* text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(a + b + 1)));
    std::memcpy(text, caption, a);
    // Copying b + 1 bytes brings the terminator of digits along, which ends the joined text. A
    // caption "Score: " and the number 50 become "Score: 50"; no separator is added between them.
    std::memcpy(text + a, digits, b + 1);
    GR_Text_Draw(x, y, text, -1, -1);
    MEM_FREE(text);
    MEM_FREE(caption);
}

// ---- motion ----

constexpr float kMoveDirections[9] = {225.0f, 270.0f, 315.0f, 180.0f, 0.0f, 0.0f, 135.0f, 90.0f, 45.0f};
// Index of the middle cell in the nine-character direction string. Its entry in kMoveDirections is
// only a filler, since A_Move sets the speed to 0 when this cell is drawn.
constexpr int kMoveStop = 4;

// Picks one of the allowed directions at random. The first argument is a string of nine cells, '1'
// for allowed, laid out like a numeric keypad from the bottom row up: cell 0 is down-left (225
// degrees), cell 5 is right (0) and cell 7 is up (90).
ACTION(A_Move) {
    UNUSED_ARGS;
    const char* directions = TKGetString(args, 0);
    // The length has to be exactly 9, because the random index below runs from 0 to 8 and reads
    // the string without a further check.
    if (directions == nullptr || std::strlen(directions) != 9) {
        Report("Wrong argument to action_move().");
        return;
    }
    // With no cell allowed the action changes nothing. This test also guarantees that the loop
    // below ends, as it draws again until it hits a '1'.
    if (std::strchr(directions, '1') == nullptr) return;
    self->SetSpeed(RelF(self->speed, TKGetFloat(args, 1)));
    int k;
    do {
        k = static_cast<int>(Random_Int(9));
    } while (directions[k] != '1');
    self->SetDirection(kMoveDirections[k]);
    // Comes after the speed was set above, so that the stop cell wins over the requested speed,
    // relative or not.
    if (k == kMoveStop) self->SetSpeed(0.0f);
}

ACTION(A_SetMotion) {
    UNUSED_ARGS;
    const float direction = TKGetFloat(args, 0);
    const float speed = TKGetFloat(args, 1);
    // In relative mode the motion is added as a vector, not field by field: speed 3 towards 0
    // degrees plus speed 4 towards 90 degrees gives speed 5, where adding the fields would give 7.
    if (ActionRelativeFlag) {
        self->AddMotion(direction, speed);
    } else {
        self->SetDirection(direction);
        self->SetSpeed(speed);
    }
}

ACTION(A_SetHSpeed) {
    UNUSED_ARGS;
    self->SetHSpeed(RelF(self->hspeed, TKGetFloat(args, 0)));
}
ACTION(A_SetVSpeed) {
    UNUSED_ARGS;
    self->SetVSpeed(RelF(self->vspeed, TKGetFloat(args, 0)));
}
// The relative flag applies to both values: a relative direction turns the present gravity
// direction, and a relative strength is added to the present strength.
ACTION(A_SetGravity) {
    UNUSED_ARGS;
    self->gravity_direction = RelF(self->gravity_direction, TKGetFloat(args, 0));
    self->gravity = RelF(self->gravity, TKGetFloat(args, 1));
}
ACTION(A_SetFriction) {
    UNUSED_ARGS;
    self->friction = RelF(self->friction, TKGetFloat(args, 0));
}
// Only the target point follows the relative flag. The speed is taken as given.
ACTION(A_MovePoint) {
    UNUSED_ARGS;
    Command_MoveTowardsPoint(self, RelX(self, args, 0), RelY(self, args, 1), TKGetFloat(args, 2));
}
ACTION(A_MoveTo) {
    UNUSED_ARGS;
    self->SetPosition(RelX(self, args, 0), RelY(self, args, 1));
}
ACTION(A_MoveStart) {
    UNUSED_ARGS;
    self->SetPosition(self->xstart, self->ystart);
}

// Bounds the search, so that a room without a free spot cannot hold up the step. When every try
// fails, the instance stays where it is.
constexpr int kMoveRandomTries = 99;

// An instance has a usable bounding box only if its sprite or its mask names an existing sprite.
// Without one, A_MoveRandom works with the bare position.
bool HasShape(const CInstance* self) {
    return (self->sprite_index >= 0 && Sprite_Exists(self->sprite_index)) ||
           (self->mask_index >= 0 && Sprite_Exists(self->mask_index));
}

ACTION(A_MoveRandom) {
    UNUSED_ARGS;
    const double hsnap = TKGetFloat(args, 0);
    const double vsnap = TKGetFloat(args, 1);
    const double width = CurrentRoom != nullptr ? CurrentRoom->width : 0;
    const double height = CurrentRoom != nullptr ? CurrentRoom->height : 0;
    // The range for the instance's position starts as the whole room. When there is no current
    // room, width and height are 0.
    double x1 = 0, x2 = width, y1 = 0, y2 = height;
    if (HasShape(self)) {
        // The box fields are cached. A stale box would shift the limits computed next, so it is
        // brought up to date first.
        if (self->boxDirty) self->ComputeBoundingBox(true);
        // Narrows the range so that the whole box fits in the room, not just the origin. With x =
        // 100, bbox_left = 84, bbox_right = 115 and a room 640 wide, x1 is 16 and x2 is 625.
        x1 = std::nearbyint(static_cast<double>(self->x) - self->bbox_left);
        x2 = std::nearbyint(width + self->x - self->bbox_right);
        y1 = std::nearbyint(static_cast<double>(self->y) - self->bbox_top);
        y2 = std::nearbyint(height + self->y - self->bbox_bottom);
    }
    const int spanX = static_cast<int>(x2 - x1);
    const int spanY = static_cast<int>(y2 - y1);
    for (int tries = 0; tries < kMoveRandomTries; ++tries) {
        double nx = x1 + static_cast<double>(Random_Int(spanX));
        double ny = y1 + static_cast<double>(Random_Int(spanY));
        // Rounds down to a multiple of the snap size: 50 with a snap of 32 becomes 32. A snap of 0
        // or less turns this off and also avoids dividing by zero.
        if (hsnap > 0.0) nx = std::floor(nx / hsnap) * hsnap;
        if (vsnap > 0.0) ny = std::floor(ny / vsnap) * vsnap;
        // The test is made on the snapped position, the one the instance would really take, so
        // snapping has to come before it.
        if (Command_PlaceFree(self, static_cast<float>(nx), static_cast<float>(ny))) {
            self->SetPosition(static_cast<float>(nx), static_cast<float>(ny));
            return;
        }
    }
}

ACTION(A_Snap) {
    UNUSED_ARGS;
    Command_MoveSnap(self, TKGetFloat(args, 0), TKGetFloat(args, 1));
}
ACTION(A_Wrap) {
    UNUSED_ARGS;
    // Choice 0 wraps horizontally, 1 vertically and 2 both ways. Any other number passes false for
    // both axes.
    const int direction = TKGetInt32(args, 0);
    Command_MoveWrap(self, direction == 0 || direction == 2, direction == 1 || direction == 2);
}
ACTION(A_ReverseXDir) {
    UNUSED_ARGS;
    self->SetHSpeed(-self->hspeed);
}
ACTION(A_ReverseYDir) {
    UNUSED_ARGS;
    self->SetVSpeed(-self->vspeed);
}
ACTION(A_MoveContact) {
    UNUSED_ARGS;
    // The arguments are converted into locals one after another, because C++ leaves open the order
    // in which the arguments of a single call are evaluated.
    const float direction = TKGetFloat(args, 0);
    const float maximum = TKGetFloat(args, 1);
    Command_MoveContact(self, direction, maximum, TKGetInt32(args, 2) == 1);
}
ACTION(A_Bounce) {
    UNUSED_ARGS;
    const bool precise = TKGetBool(args, 0);
    Command_MoveBounce(self, precise, TKGetBool(args, 1));
}
ACTION(A_Path) {
    UNUSED_ARGS;
    const int path = TKGetInt32(args, 0);
    const float speed = TKGetFloat(args, 1);
    const int endAction = TKGetInt32(args, 2);
    // The action's argument says whether the path is absolute, while StartPath receives the
    // opposite sense, hence the negation in the call.
    const bool absolute = TKGetBool(args, 3);
    self->StartPath(path, speed, 1.0f, 0.0f, !absolute, endAction);
}
ACTION(A_PathEnd) {
    UNUSED_ARGS;
    // A path is ended by starting path -1 with speed 0.
    self->StartPath(-1, 0.0f, 1.0f, 0.0f, false, 0);
}
ACTION(A_PathPosition) {
    UNUSED_ARGS;
    self->SetPathPosition(RelF(self->path_position, TKGetFloat(args, 0)));
}
ACTION(A_PathSpeed) {
    UNUSED_ARGS;
    self->SetPathSpeed(RelF(self->path_speed, TKGetFloat(args, 0)));
}
ACTION(A_LinearStep) {
    UNUSED_ARGS;
    const float x = RelX(self, args, 0), y = RelY(self, args, 1);
    MotionPlan_LinearStep(self, x, y, TKGetFloat(args, 2), TARGET_ALL, TKGetBool(args, 3));
}
ACTION(A_PotentialStep) {
    UNUSED_ARGS;
    const float x = RelX(self, args, 0), y = RelY(self, args, 1);
    MotionPlan_PotentialStep(self, x, y, TKGetFloat(args, 2), TARGET_ALL, TKGetReal(args, 3) > 0.0);
}

// ---- instances and sprites ----

// Created at (x, y), with speed and direction before its events when asked.
void CreateObject(int object, float x, float y, bool withMotion, float speed, float direction) {
    if (ObjectMap_Find(object) == nullptr) {
        Report(Message_WithNumber("Creating instance for non-existing object: ", object));
        return;
    }
    if (CurrentRoom == nullptr) return;
    CInstance* created = CRoom_CreateInstance(CurrentRoom, x, y, object);
    if (created == nullptr) return;
    // Speed and direction are set before the create events run, so those events can read the
    // motion and replace it.
    if (withMotion) {
        created->SetSpeed(speed);
        created->SetDirection(direction);
    }
    Instance_RunCreateEvents(created);
}

ACTION(A_CreateObject) {
    UNUSED_ARGS;
    CreateObject(TKGetInt32(args, 0), RelX(self, args, 1), RelY(self, args, 2), false, 0.0f, 0.0f);
}
ACTION(A_CreateObjectMotion) {
    UNUSED_ARGS;
    CreateObject(TKGetInt32(args, 0), RelX(self, args, 1), RelY(self, args, 2), true, TKGetFloat(args, 3),
                 TKGetFloat(args, 4));
}
ACTION(A_CreateObjectRandom) {
    UNUSED_ARGS;
    // The four candidates may include numbers that name no object; they serve as blanks. The draw
    // is repeated until it hits an existing object, so an object listed twice is twice as likely
    // as one listed once.
    int objects[4];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        objects[k] = TKGetInt32(args, k);
        any = any || ObjectMap_Find(objects[k]) != nullptr;
    }
    // Without at least one existing object the loop below would never end.
    if (!any) return;
    int chosen;
    do {
        chosen = objects[Random_Int(4)];
    } while (ObjectMap_Find(chosen) == nullptr);
    CreateObject(chosen, RelX(self, args, 4), RelY(self, args, 5), false, 0.0f, 0.0f);
}
ACTION(A_ChangeObject) {
    UNUSED_ARGS;
    const int object = TKGetInt32(args, 0);
    Instance_Change(self, object, TKGetBool(args, 1));
}
ACTION(A_KillObject) {
    UNUSED_ARGS;
    self->RunDestroyEvents();
}
ACTION(A_KillPosition) {
    UNUSED_ARGS;
    Command_PositionDestroy(RelX(self, args, 0), RelY(self, args, 1));
}
ACTION(A_SetSprite) {
    UNUSED_ARGS;
    Command_InstanceSprite(self, TKGetInt32(args, 0));
    const float scale = TKGetFloat(args, 1);
    // A scale of 0 or less keeps the instance's present scale and changes only the sprite.
    if (scale > 0.0f) {
        self->SetImageXScale(scale);
        self->SetImageYScale(scale);
    }
}
ACTION(A_SpriteSet) {
    UNUSED_ARGS;
    Command_InstanceSprite(self, TKGetInt32(args, 0));
    const float subimage = TKGetFloat(args, 1);
    // A negative subimage keeps the current one, so an animation can go on across the sprite
    // change. The speed is replaced in any case.
    if (subimage >= 0.0f) self->image_index = subimage;
    self->image_speed = TKGetFloat(args, 2);
}
ACTION(A_SpriteTransform) {
    UNUSED_ARGS;
    float xscale = TKGetFloat(args, 0);
    float yscale = TKGetFloat(args, 1);
    const float angle = TKGetFloat(args, 2);
    const int mirror = TKGetInt32(args, 3);
    // Mirroring is done by negating a scale: 1 flips x, 2 flips y and 3 flips both, so scales 2
    // and 1 with mirror 3 become -2 and -1. A scale that is already negative flips back.
    if (mirror == 1 || mirror == 3) xscale = -xscale;
    if (mirror == 2 || mirror == 3) yscale = -yscale;
    self->SetImageXScale(xscale);
    self->SetImageYScale(yscale);
    self->SetImageAngle(angle);
}
ACTION(A_SpriteColour) {
    UNUSED_ARGS;
    self->image_blend = static_cast<uint32_t>(TKGetInt32(args, 0));
    self->image_alpha = TKGetFloat(args, 1);
}

// ---- sounds ----

ACTION(A_Sound) {
    UNUSED_ARGS;
    const int sound = TKGetInt32(args, 0);
    const bool loop = TKGetBool(args, 1);
    // OptionUseNewAudio decides between the two sound systems. The newer one takes the sound index
    // directly; the older one needs the CSound entry for its file name and sound id. A_EndSound
    // and A_IfSound have to take the same branch, or they would ask a system that never started
    // the sound.
    if (OptionUseNewAudio) {
        Audio_PlaySimpleSound(sound, 1.0, loop ? 1 : 0);
        return;
    }
    CSound* s = Sound_Get(sound);
    if (s == nullptr) {
        Report("Trying to play non-existing sound.");
        return;
    }
    LegacySound_Play(s->fileName, s->GetSoundId(), loop);
}
ACTION(A_EndSound) {
    UNUSED_ARGS;
    const int sound = TKGetInt32(args, 0);
    if (OptionUseNewAudio) {
        Audio_StopSound(sound);
        return;
    }
    CSound* s = Sound_Get(sound);
    if (s == nullptr) {
        Report("Trying to stop non-existing sound.");
        return;
    }
    LegacySound_Stop(s->fileName, s->GetSoundId());
}
ACTION(A_IfSound) {
    UNUSED_ARGS;
    const int sound = TKGetInt32(args, 0);
    if (OptionUseNewAudio) {
        Truth(result, Audio_IsPlaying(sound));
        return;
    }
    CSound* s = Sound_Get(sound);
    // A sound that does not exist simply counts as not playing. Unlike A_Sound and A_EndSound, the
    // question reports no error.
    Truth(result, s != nullptr && LegacySound_IsPlaying(s->fileName, s->GetSoundId()));
}

// ---- rooms, timing, timelines ----

ACTION(A_AnotherRoom) {
    UNUSED_ARGS;
    Room_Goto(TKGetInt32(args, 0));
}
ACTION(A_CurrentRoom) {
    UNUSED_ARGS;
    Room_Restart();
}
ACTION(A_PreviousRoom) {
    UNUSED_ARGS;
    Room_GotoPrevious();
}
ACTION(A_NextRoom) {
    UNUSED_ARGS;
    Room_GotoNext();
}
ACTION(A_IfPreviousRoom) {
    UNUSED_ARGS;
    // Compares with the first room in room order, not with index 0, since the order of the rooms
    // need not follow their indices.
    Truth(result, CurrentRoomIndex != Room_First());
}
ACTION(A_IfNextRoom) {
    UNUSED_ARGS;
    Truth(result, CurrentRoomIndex != Room_Last());
}
ACTION(A_SetAlarm) {
    UNUSED_ARGS;
    const int steps = TKGetInt32(args, 0);
    const int alarm = TKGetInt32(args, 1);
    const int current = self->GetAlarm(alarm);
    // A relative change adds only to an alarm that is set. With 10 steps left, a relative 30 gives
    // 40; with an unset alarm at -1 it gives 30 and not 29.
    self->SetAlarm(alarm, ActionRelativeFlag && current >= 0 ? current + steps : steps);
}
ACTION(A_Sleep) {
    UNUSED_ARGS;
    const double milliseconds = TKGetReal(args, 0);
    if (TKGetBool(args, 1)) {
        // When a redraw is asked for, the room is drawn and its frame ended before the wait. A new
        // frame is started at once, so that whatever draws later in the step finds one open.
        Room_Draw();
        GR_D3D_EndFrame(true);
        GR_D3D_StartFrame();
    }
    // The argument is in milliseconds and is multiplied by 1000 for Timing_Sleep. Rounding after
    // the multiplication keeps fractions: 1.5 becomes 1500.
    Timing_Sleep(static_cast<int64_t>(std::nearbyint(milliseconds * 1000.0)));
}
// Unlike A_TimelineSet below, this form has no start argument and always sets the timeline
// running. It leaves the loop setting as it was.
ACTION(A_SetTimeline) {
    UNUSED_ARGS;
    self->timeline_index = TKGetInt32(args, 0);
    self->timeline_position = TKGetFloat(args, 1);
    self->timeline_running = 1;
}
ACTION(A_SetTimelinePosition) {
    UNUSED_ARGS;
    self->timeline_position = RelF(self->timeline_position, TKGetFloat(args, 0));
}
ACTION(A_SetTimelineSpeed) {
    UNUSED_ARGS;
    self->timeline_speed = RelF(self->timeline_speed, TKGetFloat(args, 0));
}
ACTION(A_TimelineSet) {
    UNUSED_ARGS;
    self->timeline_index = TKGetInt32(args, 0);
    self->timeline_position = TKGetFloat(args, 1);
    // The start choice is inverted: 0 starts the timeline and any other number leaves it stopped.
    // The loop choice on the next line is the other way round, with 1 meaning loop.
    self->timeline_running = TKGetInt32(args, 2) == 0 ? 1 : 0;
    self->timeline_loop = TKGetInt32(args, 3) == 1 ? 1 : 0;
}
ACTION(A_TimelineStart) {
    UNUSED_ARGS;
    self->timeline_running = 1;
}
// Keeps the position, so A_TimelineStart resumes where the timeline was; A_TimelineStop also goes
// back to position 0.
ACTION(A_TimelinePause) {
    UNUSED_ARGS;
    self->timeline_running = 0;
}
ACTION(A_TimelineStop) {
    UNUSED_ARGS;
    self->timeline_position = 0.0f;
    self->timeline_running = 0;
}

// ---- messages, the game, resources ----

ACTION(A_Message) {
    UNUSED_ARGS;
    char* text = ValueText(&args[0]);
    ShowMessageBox(text);
    MEM_FREE(text);
    // Runs after the message box has returned, so that it acts on the input state as the box left
    // it. A_IfQuestion keeps the same order.
    IO_Clear();
}
ACTION(A_ShowInfo) {
    UNUSED_ARGS;
    IO_Clear();
}
ACTION(A_ShowVideo) {
    UNUSED_ARGS;
    const char* file = TKGetString(args, 0);
    const bool fullscreen = TKGetBool(args, 1);
    const bool loop = TKGetBool(args, 2);
    // The two flags are written together and always as opposites here; code that changes one has
    // to change the other.
    SplashVideoFullscreen = fullscreen;
    SplashVideoInWindow = !fullscreen;
    ShowVideo_Stub(file, loop);
    IO_Clear();
}
ACTION(A_EndGame) {
    UNUSED_ARGS;
    Game_RequestEnd();
}
ACTION(A_RestartGame) {
    UNUSED_ARGS;
    Game_Restart();
}
ACTION(A_SaveGame) {
    UNUSED_ARGS;
    Game_Save(TKGetString(args, 0));
}
ACTION(A_LoadGame) {
    UNUSED_ARGS;
    Game_Load(TKGetString(args, 0));
}

// A replacement file may lie in either of the two places that are looked up, the read side or the
// save side.
bool FileFound(const char* name) { return LoadSave_ReadFileExists(name) || LoadSave_SaveFileExists(name); }

// The replace actions' checks: the resource, then the file.
bool ReplaceAllowed(bool resourceExists, const char* file) {
    // The resource is checked first, so when both are missing only the resource is reported. The
    // callers fetch the resource pointer after this returns true and use it without a null test of
    // their own.
    if (!resourceExists) {
        Report("Trying to replace non-existing resource.");
        return false;
    }
    if (!FileFound(file)) {
        Report("File does not exist.");
        return false;
    }
    return true;
}

ACTION(A_ReplaceSprite) {
    UNUSED_ARGS;
    const int index = TKGetInt32(args, 0);
    const char* file = TKGetString(args, 1);
    const int frames = TKGetInt32(args, 2);
    if (!ReplaceAllowed(Sprite_Exists(index), file)) return;
    const CSprite* s = Sprite_Get(index);
    // The old sprite's settings and origin are handed on, so the action swaps the image and keeps
    // how the sprite collides and where it is anchored. The sound and background versions carry
    // over their settings in the same way.
    Sprite_Replace(index, file, frames, s->precise, s->transparent, s->smooth, s->preload, s->xOrigin, s->yOrigin);
}
ACTION(A_ReplaceSound) {
    UNUSED_ARGS;
    const int index = TKGetInt32(args, 0);
    const char* file = TKGetString(args, 1);
    if (!ReplaceAllowed(Sound_Exists(index), file)) return;
    const CSound* s = Sound_Get(index);
    Sound_Replace(index, file, s->kind, s->preload != 0);
}
ACTION(A_ReplaceBackground) {
    UNUSED_ARGS;
    const int index = TKGetInt32(args, 0);
    const char* file = TKGetString(args, 1);
    if (!ReplaceAllowed(Background_Exists(index), file)) return;
    const CBackground* b = Background_Get(index);
    Background_Replace(index, file, b->GetTransparent(), b->GetSmooth(), b->GetPreload());
}

// ---- questions and code ----

ACTION(A_If) {
    UNUSED_ARGS;
    // Passes the value through unchanged instead of reducing it to true or false, so the caller
    // sees the original type and number.
    RValue_Assign(&result, &args[0]);
}
// Shared by A_IfEmpty and A_IfCollision, which are exact opposites. The third argument selects the
// test: 0 asks Command_PlaceFree, anything else Command_PlaceEmpty.
bool PlaceEmptyAction(CInstance* self, RValue* args) {
    const float x = RelX(self, args, 0), y = RelY(self, args, 1);
    return TKGetReal(args, 2) != 0.0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}
ACTION(A_IfEmpty) {
    UNUSED_ARGS;
    Truth(result, PlaceEmptyAction(self, args));
}
ACTION(A_IfCollision) {
    UNUSED_ARGS;
    Truth(result, !PlaceEmptyAction(self, args));
}
ACTION(A_IfObject) {
    UNUSED_ARGS;
    const int object = TKGetInt32(args, 0);
    Truth(result, Command_PlaceMeeting(self, object, RelX(self, args, 1), RelY(self, args, 2)));
}
ACTION(A_IfNumber) {
    UNUSED_ARGS;
    const int n = Instance_Number(self, other, TKGetInt32(args, 0));
    Truth(result, CompareByOperation(n, TKGetReal(args, 1), TKGetInt32(args, 2)));
}
ACTION(A_IfQuestion) {
    UNUSED_ARGS;
    char* text = ValueText(&args[0]);
    const bool yes = ShowQuestion("", text);
    MEM_FREE(text);
    Truth(result, yes);
    IO_Clear();
}
ACTION(A_IfDice) {
    UNUSED_ARGS;
    const double sides = TKGetReal(args, 0);
    // A die with one side or fewer always succeeds. Returning here also keeps zero and negative
    // ranges away from Random_Int.
    if (sides <= 1.0) {
        Truth(result, true);
        return;
    }
    // Scaling by 1000 lets the number of sides be fractional. With 2 sides the draw runs from 0 to
    // 1999 and the values 0 to 1000 succeed; with 2.5 sides it runs to 2499.
    Truth(result, Random_Int(static_cast<int>(std::nearbyint(sides * 1000.0))) < 1001);
}
// The button number is 1-based and is used as an index without a check, so callers must pass 1 to
// 3. A button counts as down if either the live state or the state taken for the frame says so.
bool MouseButtonDown(int button) {
    return IOLive.mouseDown[button - 1] != 0 || IOFrame.mouseDown[0][button - 1] != 0;
}
ACTION(A_IfMouse) {
    UNUSED_ARGS;
    const int button = TKGetInt32(args, 0);
    if (button >= 1 && button <= 3) {
        Truth(result, MouseButtonDown(button));
        return;
    }
    // Any number outside 1 to 3 asks the opposite question: it is true only while none of the
    // three buttons is down.
    Truth(result, !MouseButtonDown(1) && !MouseButtonDown(2) && !MouseButtonDown(3));
}
ACTION(A_IfAligned) {
    UNUSED_ARGS;
    Truth(result, Command_PlaceSnapped(self, TKGetReal(args, 0), TKGetReal(args, 1)));
}
ACTION(A_IfVariable) {
    UNUSED_ARGS;
    // One three-way comparison serves all five operations, with MathEpsilon as its tolerance.
    // Operations 1 and 2 match CompareByOperation; 3 and 4, at most and at least, exist only here,
    // and everything else means equal.
    const int c = CompareValues(&args[0], &args[1], MathEpsilon);
    switch (TKGetInt32(args, 2)) {
        case 1: Truth(result, c < 0); break;
        case 2: Truth(result, c > 0); break;
        case 3: Truth(result, c <= 0); break;
        case 4: Truth(result, c >= 0); break;
        default: Truth(result, c == 0); break;
    }
}

constexpr int kScriptActionArguments = 5;

ACTION(A_ExecuteScript) {
    UNUSED_ARGS;
    const int script = TKGetInt32(args, 0);
    // The script works on copies, so assigning to its arguments does not touch the caller's
    // values. Each copy is made undefined before the assignment, as a local RValue holds no valid
    // value yet, and each is freed after the run.
    RValue copies[kScriptActionArguments];
    for (int k = 0; k < kScriptActionArguments; ++k) {
        RValue_SetUndefined(&copies[k]);
        // args[0] is the script, so copy k comes from args[k + 1]. This reads args[1] to args[5]
        // without looking at argc, in line with the six arguments in the function table.
        RValue_Assign(&copies[k], &args[k + 1]);
    }
    ScriptArgs list = {kScriptActionArguments, copies};
    Script_Run(script, self, other, kScriptActionArguments, &result, &list);
    for (RValue& copy : copies) RValue_Free(&copy);
}
ACTION(A_Inherited) {
    UNUSED_ARGS;
    // The search for the parent starts at the object whose event is running, not at self's own
    // object. From self's object, an inherited call made inside a parent's event would find that
    // same parent again and never climb further.
    const CObjectZD* current = ObjectMap_Find(CurrentEventObject);
    if (current == nullptr || ObjectMap_Find(current->parent) == nullptr) return;
    PerformEvent_Filtered(self, other, current->parent, CurrentEventType, CurrentEventNumber);
}
ACTION(A_SetRelative) {
    UNUSED_ARGS;
    // The flag is global and stays in force until it is set again, so it governs all later actions
    // that use Rel and not just the next one.
    ActionRelativeFlag = TKGetBool(args, 0);
}

// ---- score, lives, health, caption ----

// Subtypes of the other event.
constexpr int kOtherNoMoreLives = 6;
constexpr int kOtherNoMoreHealth = 9;

ACTION(A_SetScore) {
    UNUSED_ARGS;
    const int value = TKGetInt32(args, 0);
    Score = ActionRelativeFlag ? Score + value : value;
}
ACTION(A_IfScore) {
    UNUSED_ARGS;
    Truth(result, CompareByOperation(Score, TKGetReal(args, 0), TKGetInt32(args, 1)));
}
ACTION(A_DrawScore) {
    UNUSED_ARGS;
    DrawCaptionNumber(self, args, Score);
}

// draw_highscore, called through the table as compiled code calls it.
void DrawHighscoreTable(int x1, int y1, int x2, int y2) {
    // Every failed lookup ends without drawing and without an error. The function is called with
    // null for both instances, so it has no self or other to work on.
    int index = -1;
    if (!Function_Find("draw_highscore", &index)) return;
    const char* name = nullptr;
    BuiltinFunction fn = nullptr;
    int count = 0;
    Function_GetInfo(index, &name, &fn, &count);
    if (fn == nullptr) return;
    RValue box[4];
    RValue_SetNumber(&box[0], x1);
    RValue_SetNumber(&box[1], y1);
    RValue_SetNumber(&box[2], x2);
    RValue_SetNumber(&box[3], y2);
    RValue unused;
    RValue_SetUndefined(&unused);
    // The four box values are plain numbers and own nothing. Only the result could hold something
    // that needs freeing.
    fn(unused, nullptr, nullptr, 4, box);
    RValue_Free(&unused);
}

ACTION(A_HighscoreShow) {
    UNUSED_ARGS;
    // The table takes a box 200 units wide and high around the room's centre: a 640 by 480 room
    // gives (220, 140) to (420, 340).
    const int cx = CurrentRoom != nullptr ? CurrentRoom->width / 2 : 0;
    const int cy = CurrentRoom != nullptr ? CurrentRoom->height / 2 : 0;
    DrawHighscoreTable(cx - 100, cy - 100, cx + 100, cy + 100);
}
ACTION(A_HighscoreClear) {
    UNUSED_ARGS;
    Highscore_ClearAll();
}
ACTION(A_SetLife) {
    UNUSED_ARGS;
    const int before = Lives;
    const int value = TKGetInt32(args, 0);
    Lives = ActionRelativeFlag ? Lives + value : value;
    // The event is sent only when the count crosses from at least 1 to below 1. Going from 1 to 0
    // fires it; going from 0 to -1 does not, so it is not repeated while lives stay used up. Lives
    // is already updated when the handlers run, and they may set it again.
    if (before >= 1 && Lives < 1) PerformEvent_All(EV_OTHER, kOtherNoMoreLives);
}
ACTION(A_IfLife) {
    UNUSED_ARGS;
    Truth(result, CompareByOperation(Lives, TKGetReal(args, 0), TKGetInt32(args, 1)));
}
ACTION(A_DrawLife) {
    UNUSED_ARGS;
    DrawCaptionNumber(self, args, Lives);
}
ACTION(A_DrawLifeImages) {
    UNUSED_ARGS;
    const float x = RelX(self, args, 0), y = RelY(self, args, 1);
    const int sprite = TKGetInt32(args, 2);
    if (!Sprite_Exists(sprite)) return;
    CSprite* s = Sprite_Get(sprite);
    // Draws frame 0 once per life, side by side at the sprite's width: with a width of 32 and x =
    // 10 the copies start at 10, 42 and 74. A count of 0 or less draws nothing.
    for (int i = 0; i < Lives; ++i)
        s->DrawExt(0, static_cast<float>(x + static_cast<double>(i) * s->width), y, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
}
ACTION(A_SetHealth) {
    UNUSED_ARGS;
    const double before = Health;
    Health = Rel(Health, TKGetReal(args, 0));
    // Follows the same crossing rule as A_SetLife, but with 0 as the border because health is
    // fractional: 0.5 to 0 fires the event, and 0 to -5 does not.
    if (before > 0.0 && Health <= 0.0) PerformEvent_All(EV_OTHER, kOtherNoMoreHealth);
}
ACTION(A_IfHealth) {
    UNUSED_ARGS;
    Truth(result, CompareByOperation(Health, TKGetReal(args, 0), TKGetInt32(args, 1)));
}

// Engine colours of the colour choices.
constexpr uint32_t kChoiceColours[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000,
                                          0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF, 0x00FF00,
                                          0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// Numbers outside the table give black, so callers can subtract their offset without checking the
// range themselves.
uint32_t ChoiceColour(int n) { return n >= 0 && n < 16 ? kChoiceColours[n] : 0x000000; }

ACTION(A_DrawHealth) {
    UNUSED_ARGS;
    const float x1 = RelX(self, args, 0), y1 = RelY(self, args, 1);
    const float x2 = RelX(self, args, 2), y2 = RelY(self, args, 3);
    const double backChoice = TKGetReal(args, 4);
    const int bar = TKGetInt32(args, 5);
    // Back choices: 0 none and 1 black, then the colours from gray on.
    const int back = static_cast<int>(backChoice);
    // The back choices have an extra "none" in front, so they are shifted by one: choice 2 is
    // table entry 1, 0x808080.
    const uint32_t backColour = back <= 1 ? 0x000000 : ChoiceColour(back - 1);
    // Bar choice 0 keeps these three colours for low, middle and full health, 1 selects a run from
    // black to white, and from 2 on a single colour is used with an offset of two: choice 12 is
    // table entry 10, 0x0000FF.
    uint32_t low = 0x0000FF, middle = 0x00FFFF, high = 0x00FF00;
    if (bar == 1) {
        low = 0x000000, middle = 0x808080, high = 0xFFFFFF;
    } else if (bar >= 2) {
        low = middle = high = ChoiceColour(bar - 2);
    }
    GR_Draw_Healthbar(x1, y1, x2, y2, static_cast<float>(Health), backColour, low, middle, high, 0, backChoice > 0.5,
                      true);
}

// The slot gives up its reference to the old text before it gets a new one. A null text is stored
// as an empty string, so the slot always points to a RefString afterwards.
void ReplaceCaption(RefString** slot, const char* text) {
    RefString::Release(*slot);
    *slot = new RefString(text != nullptr ? text : "");
}

ACTION(A_SetCaption) {
    UNUSED_ARGS;
    ShowScore = TKGetBool(args, 0);
    ReplaceCaption(&CaptionScore, TKGetString(args, 1));
    ShowLives = TKGetBool(args, 2);
    ReplaceCaption(&CaptionLives, TKGetString(args, 3));
    ShowHealth = TKGetBool(args, 4);
    ReplaceCaption(&CaptionHealth, TKGetString(args, 5));
    // Raised even when all three captions are switched off, since it records that the settings
    // were made and not that something is shown.
    ShowScoreSet = true;
}
ACTION(A_DrawVariable) {
    UNUSED_ARGS;
    DrawValueText(RelX(self, args, 1), RelY(self, args, 2), &args[0]);
}

// ---- the action particle system ----

void EnsureParticleSystem() {
    // The stored id alone is not enough: the system may have been destroyed elsewhere while the id
    // stayed here, so its existence is checked as well.
    if (ActionParticleSystem < 0 || !ParticleSystem_Exists(ActionParticleSystem))
        ActionParticleSystem = ParticleSystem_Create(-1, true);
}

// The particle type of a slot, made when the slot has none; -1 for a slot
// number outside the table.
int TypeOfSlot(int slot) {
    // Needed before the table access, as slot numbers come straight from the game's arguments.
    // Callers get -1 and have to decide what to do with it; most of the type actions simply
    // return.
    if (slot < 0 || slot >= ACTION_PARTICLE_SLOTS) return -1;
    if (ActionParticleTypes[slot] < 0) ActionParticleTypes[slot] = ParticleType_Create();
    return ActionParticleTypes[slot];
}

// The type argument at index, after the system is made.
int TypeArgument(RValue* args, int index) {
    EnsureParticleSystem();
    return TypeOfSlot(TKGetInt32(args, index));
}

bool ValidSlot(int slot) { return slot >= 0 && slot < ACTION_PARTICLE_SLOTS; }

ACTION(A_PartSystCreate) {
    UNUSED_ARGS;
    EnsureParticleSystem();
    // An existing system is reused and cleared, not replaced. The slot tables are emptied as well,
    // so the next use of a slot makes a new type, and emitters have to be created again.
    ParticleSystem_Clear(ActionParticleSystem);
    ParticleSystem_SetDepth(ActionParticleSystem, TKGetFloat(args, 0));
    for (int k = 0; k < ACTION_PARTICLE_SLOTS; ++k) {
        ActionParticleTypes[k] = -1;
        ActionParticleEmitters[k] = -1;
    }
}
ACTION(A_PartSystDestroy) {
    UNUSED_ARGS;
    if (ActionParticleSystem >= 0 && ParticleSystem_Exists(ActionParticleSystem))
        ParticleSystem_Destroy(ActionParticleSystem);
    // With the id at -1 the next particle action creates a new system.
    ActionParticleSystem = -1;
}
ACTION(A_PartSystClear) {
    UNUSED_ARGS;
    EnsureParticleSystem();
    ParticleSystem_ClearParticles(ActionParticleSystem);
}
ACTION(A_PartTypeCreateOld) {
    UNUSED_ARGS;
    const int type = TypeArgument(args, 0);
    if (type < 0) return;
    ParticleType_Shape(type, TKGetInt32(args, 1));
    ParticleType_Size(type, TKGetFloat(args, 2), TKGetFloat(args, 3), 0.0f, 0.0f);
    ParticleType_Color2(type, TKGetInt32(args, 4), TKGetInt32(args, 5));
}
ACTION(A_PartTypeCreate) {
    UNUSED_ARGS;
    const int type = TypeArgument(args, 0);
    if (type < 0) return;
    ParticleType_Shape(type, TKGetInt32(args, 1));
    ParticleType_Sprite(type, TKGetInt32(args, 2), true, false, false);
    ParticleType_Size(type, TKGetFloat(args, 3), TKGetFloat(args, 4), TKGetFloat(args, 5), 0.0f);
}
ACTION(A_PartTypeColour) {
    UNUSED_ARGS;
    const int type = TypeArgument(args, 0);
    if (type < 0) return;
    const int colour1 = TKGetInt32(args, 2), colour2 = TKGetInt32(args, 3);
    // Mode 0 gives each particle a fixed colour mixed from the two; any other mode lets it change
    // from the first to the second over its life.
    if (TKGetInt32(args, 1) == 0) ParticleType_ColorMix(type, colour1, colour2);
    else ParticleType_Color2(type, colour1, colour2);
    ParticleType_Alpha2(type, TKGetFloat(args, 4), TKGetFloat(args, 5));
}
ACTION(A_PartTypeLife) {
    UNUSED_ARGS;
    const int type = TypeArgument(args, 0);
    if (type >= 0) ParticleType_Life(type, TKGetInt32(args, 1), TKGetInt32(args, 2));
}
ACTION(A_PartTypeSpeed) {
    UNUSED_ARGS;
    const int type = TypeArgument(args, 0);
    if (type < 0) return;
    // The last argument is friction, while the particle type takes a speed change per step, so the
    // sign is turned: a friction of 0.1 becomes -0.1 and slows the particles.
    ParticleType_Speed(type, TKGetFloat(args, 1), TKGetFloat(args, 2), -TKGetFloat(args, 5), 0.0f);
    ParticleType_Direction(type, TKGetFloat(args, 3), TKGetFloat(args, 4), 0.0f, 0.0f);
}
ACTION(A_PartTypeGravity) {
    UNUSED_ARGS;
    const int type = TypeArgument(args, 0);
    if (type >= 0) ParticleType_Gravity(type, TKGetFloat(args, 1), TKGetFloat(args, 2));
}
ACTION(A_PartTypeSecondary) {
    UNUSED_ARGS;
    const int type = TypeArgument(args, 0);
    if (type < 0) return;
    // The step and death types may name slots that were not set up yet; TypeOfSlot then creates
    // them, and later actions on those slots fill in their looks. The order in which the game
    // defines its types therefore does not matter.
    const int stepType = TypeOfSlot(TKGetInt32(args, 1));
    const int stepNumber = TKGetInt32(args, 2);
    const int deathType = TypeOfSlot(TKGetInt32(args, 3));
    const int deathNumber = TKGetInt32(args, 4);
    ParticleType_Step(type, stepNumber, stepType);
    ParticleType_Death(type, deathNumber, deathType);
}
ACTION(A_PartEmitCreate) {
    UNUSED_ARGS;
    EnsureParticleSystem();
    const int slot = TKGetInt32(args, 0);
    if (!ValidSlot(slot)) return;
    // The emitter is created only for an empty slot. Calling the action again for the same slot
    // keeps the emitter and just gives it a new region and shape.
    if (ActionParticleEmitters[slot] < 0) ActionParticleEmitters[slot] = ParticleSystem_CreateEmitter(ActionParticleSystem);
    ParticleEmitter_Region(ActionParticleSystem, ActionParticleEmitters[slot], TKGetFloat(args, 2), TKGetFloat(args, 3),
                           TKGetFloat(args, 4), TKGetFloat(args, 5), TKGetInt32(args, 1), PARTICLE_DISTR_LINEAR);
}
ACTION(A_PartEmitDestroy) {
    UNUSED_ARGS;
    EnsureParticleSystem();
    const int slot = TKGetInt32(args, 0);
    if (ValidSlot(slot) && ActionParticleEmitters[slot] >= 0)
        ParticleEmitter_Destroy(ActionParticleSystem, ActionParticleEmitters[slot]);
}

using EmitFunction = void (*)(int ps, int emitter, int type, int number);

// Common part of burst and stream, which differ only in the function passed in. A bad slot number
// is ignored, while a valid slot without an emitter is reported.
void Emit(RValue* args, EmitFunction emit) {
    EnsureParticleSystem();
    const int slot = TKGetInt32(args, 0);
    if (!ValidSlot(slot)) return;
    if (ActionParticleEmitters[slot] < 0) {
        Report("The particle emitter must first be created.");
        return;
    }
    const int type = TypeOfSlot(TKGetInt32(args, 1));
    emit(ActionParticleSystem, ActionParticleEmitters[slot], type, TKGetInt32(args, 2));
}
ACTION(A_PartEmitBurst) {
    UNUSED_ARGS;
    Emit(args, ParticleEmitter_Burst);
}
ACTION(A_PartEmitStream) {
    UNUSED_ARGS;
    Emit(args, ParticleEmitter_Stream);
}

// ---- CD, window and drawing ----

ACTION(A_CDPlay) {
    UNUSED_ARGS;
    const int first = TKGetInt32(args, 0);
    CD_Play(first, TKGetInt32(args, 1));
}
ACTION(A_CDStop) {
    UNUSED_ARGS;
    CD_Stop();
}
ACTION(A_CDPause) {
    UNUSED_ARGS;
    CD_Pause();
}
ACTION(A_CDResume) {
    UNUSED_ARGS;
    CD_Resume();
}
ACTION(A_CDPresent) {
    UNUSED_ARGS;
    Truth(result, CD_Present());
}
ACTION(A_CDPlaying) {
    UNUSED_ARGS;
    Truth(result, CD_Playing());
}
ACTION(A_SetCursor) {
    UNUSED_ARGS;
    CursorSprite = TKGetInt32(args, 0);
    // The system pointer is either the default one (0) or hidden (-1). The cursor sprite is set
    // independently, so both can be shown at the same time.
    Window_SetCursor(TKGetReal(args, 1) > 0.0 ? 0 : -1);
}
ACTION(A_Webpage) {
    UNUSED_ARGS;
    const char* address = TKGetString(args, 0);
    // The tests run from left to right, so a null or empty address is reported without trying to
    // open anything.
    if (address == nullptr || address[0] == '\0' || !IO_ExecuteShell(address, "", ".")) Report("Failed to open the webpage.");
}
ACTION(A_DrawSprite) {
    UNUSED_ARGS;
    const int sprite = TKGetInt32(args, 0);
    const float x = RelX(self, args, 1), y = RelY(self, args, 2);
    const int subimage = TKGetInt32(args, 3);
    if (!Sprite_Exists(sprite)) {
        Report("Trying to draw a non-existing sprite.");
        return;
    }
    // A negative subimage means the frame that self is showing, cut to a whole number: an
    // image_index of 2.7 draws frame 2.
    const int frame = subimage >= 0 ? subimage : static_cast<int>(self->image_index);
    Sprite_Get(sprite)->DrawExt(frame, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
}
ACTION(A_DrawBackground) {
    UNUSED_ARGS;
    const int background = TKGetInt32(args, 0);
    const float x = RelX(self, args, 1), y = RelY(self, args, 2);
    const bool tiled = TKGetReal(args, 3) > 0.0;
    if (!Background_Exists(background)) {
        Report("Trying to draw a non-existing background.");
        return;
    }
    const float width = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 0.0f;
    const float height = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 0.0f;
    // One flag switches tiling for both axes together. The room's size is passed along as the
    // area, which is 0 by 0 when there is no current room.
    Background_Get(background)->DrawTiled(x, y, 1.0f, 1.0f, tiled, tiled, 0.0f, 0.0f, width, height, 0xFFFFFF, 1.0f);
}
ACTION(A_DrawText) {
    UNUSED_ARGS;
    DrawValueText(RelX(self, args, 1), RelY(self, args, 2), &args[0]);
}
ACTION(A_DrawTextTransformed) {
    UNUSED_ARGS;
    char* text = ValueText(&args[0]);
    GR_Text_DrawTransformed(RelX(self, args, 1), RelY(self, args, 2), text, -1, -1, TKGetFloat(args, 3),
                            TKGetFloat(args, 4), TKGetFloat(args, 5));
    MEM_FREE(text);
}

struct Box {
    float x1, y1, x2, y2;
};
// Both corners are offset by self's position in relative mode, so the second corner is not a size:
// at (100, 50) the arguments 0, 0, 32, 32 give a box from (100, 50) to (132, 82).
Box RelBox(const CInstance* self, RValue* args) {
    return {RelX(self, args, 0), RelY(self, args, 1), RelX(self, args, 2), RelY(self, args, 3)};
}

ACTION(A_DrawRectangle) {
    UNUSED_ARGS;
    const Box b = RelBox(self, args);
    GR_Draw_Rectangle(b.x1, b.y1, b.x2, b.y2, TKGetReal(args, 4) > 0.0);
}
ACTION(A_DrawGradientHor) {
    UNUSED_ARGS;
    const Box b = RelBox(self, args);
    const uint32_t c1 = TKGetUint32(args, 4), c2 = TKGetUint32(args, 5);
    // The corner colours go round from top left to top right, bottom right and bottom left. The
    // order c1, c2, c2, c1 therefore puts c1 on the left and c2 on the right; the vertical version
    // uses c1, c1, c2, c2 for top and bottom.
    GR_Draw_RectangleColour(b.x1, b.y1, b.x2, b.y2, c1, c2, c2, c1, false);
}
ACTION(A_DrawGradientVert) {
    UNUSED_ARGS;
    const Box b = RelBox(self, args);
    const uint32_t c1 = TKGetUint32(args, 4), c2 = TKGetUint32(args, 5);
    GR_Draw_RectangleColour(b.x1, b.y1, b.x2, b.y2, c1, c1, c2, c2, false);
}
ACTION(A_DrawEllipse) {
    UNUSED_ARGS;
    const Box b = RelBox(self, args);
    GR_Draw_Ellipse(b.x1, b.y1, b.x2, b.y2, TKGetReal(args, 4) > 0.0);
}
ACTION(A_DrawEllipseGradient) {
    UNUSED_ARGS;
    const Box b = RelBox(self, args);
    GR_Draw_EllipseColour(b.x1, b.y1, b.x2, b.y2, TKGetUint32(args, 4), TKGetUint32(args, 5), false);
}
ACTION(A_DrawLine) {
    UNUSED_ARGS;
    const Box b = RelBox(self, args);
    GR_Draw_Line(b.x1, b.y1, b.x2, b.y2);
}
ACTION(A_DrawArrow) {
    UNUSED_ARGS;
    const Box b = RelBox(self, args);
    GR_Draw_Arrow(b.x1, b.y1, b.x2, b.y2, TKGetFloat(args, 4));
}
ACTION(A_Colour) {
    UNUSED_ARGS;
    GR_Draw_SetColour(TKGetUint32(args, 0));
}
ACTION(A_Font) {
    UNUSED_ARGS;
    GR_Text_SetFont(TKGetInt32(args, 0));
    GR_Text_SetHAlign(TKGetInt32(args, 1));
}
ACTION(A_Fullscreen) {
    UNUSED_ARGS;
    const int mode = TKGetInt32(args, 0);
    // Mode 1 forces a window, 2 forces full screen, and any other number switches to the opposite
    // of the present state.
    if (mode == 1) Window_SetFullscreen(false);
    else if (mode == 2) Window_SetFullscreen(true);
    else Window_SetFullscreen(!Window_GetFullscreen());
}
ACTION(A_Snapshot) {
    UNUSED_ARGS;
    Command_SaveScreen(TKGetString(args, 0));
}
ACTION(A_Effect) {
    UNUSED_ARGS;
    const int kind = TKGetInt32(args, 0);
    const float x = RelX(self, args, 1), y = RelY(self, args, 2);
    const int size = TKGetInt32(args, 3);
    const int colour = TKGetInt32(args, 4);
    Effect_Create(TKGetBool(args, 5), kind, x, y, size, colour);
}

// Stands behind action names that are still accepted but have no effect, so that a call to one
// resolves to a function.
ACTION(A_Nothing) { UNUSED_ARGS; }

}  // namespace

// Resets the stored particle system id without destroying anything, then enters the handlers. The
// number after each handler is its argument count, and the handlers index args without checking
// argc: A_DrawHealth reads args[0] to args[5] and is entered with 6. A handler that starts to read
// a further argument needs its number raised too.
void Function_Action_Init() {
    ActionParticleSystem = -1;
    for (int k = 0; k < ACTION_PARTICLE_SLOTS; ++k) {
        ActionParticleTypes[k] = 0;
        ActionParticleEmitters[k] = 0;
    }
    // Motion.
    Function_Add("action_move", A_Move, 2);
    Function_Add("action_set_motion", A_SetMotion, 2);
    Function_Add("action_set_hspeed", A_SetHSpeed, 1);
    Function_Add("action_set_vspeed", A_SetVSpeed, 1);
    Function_Add("action_set_gravity", A_SetGravity, 2);
    Function_Add("action_set_friction", A_SetFriction, 1);
    Function_Add("action_move_point", A_MovePoint, 3);
    Function_Add("action_move_to", A_MoveTo, 2);
    Function_Add("action_move_start", A_MoveStart, 0);
    Function_Add("action_move_random", A_MoveRandom, 2);
    Function_Add("action_snap", A_Snap, 2);
    Function_Add("action_wrap", A_Wrap, 1);
    Function_Add("action_reverse_xdir", A_ReverseXDir, 0);
    Function_Add("action_reverse_ydir", A_ReverseYDir, 0);
    Function_Add("action_move_contact", A_MoveContact, 3);
    Function_Add("action_bounce", A_Bounce, 2);
    Function_Add("action_path", A_Path, 4);
    Function_Add("action_path_end", A_PathEnd, 0);
    Function_Add("action_path_position", A_PathPosition, 1);
    Function_Add("action_path_speed", A_PathSpeed, 1);
    Function_Add("action_linear_step", A_LinearStep, 4);
    Function_Add("action_potential_step", A_PotentialStep, 4);
    // Instances and sprites.
    Function_Add("action_create_object", A_CreateObject, 3);
    Function_Add("action_create_object_motion", A_CreateObjectMotion, 5);
    Function_Add("action_create_object_random", A_CreateObjectRandom, 6);
    Function_Add("action_change_object", A_ChangeObject, 2);
    Function_Add("action_kill_object", A_KillObject, 0);
    Function_Add("action_kill_position", A_KillPosition, 2);
    Function_Add("action_set_sprite", A_SetSprite, 2);
    Function_Add("action_sprite_set", A_SpriteSet, 3);
    Function_Add("action_sprite_transform", A_SpriteTransform, 4);
    // Names that contain "color" are entered in both spellings with the same handler, so a change
    // to the argument count has to be made on both lines.
    Function_Add("action_sprite_color", A_SpriteColour, 2);
    Function_Add("action_sprite_colour", A_SpriteColour, 2);
    // Sounds, rooms, timing, timelines, the game and resources.
    Function_Add("action_sound", A_Sound, 2);
    Function_Add("action_end_sound", A_EndSound, 1);
    Function_Add("action_if_sound", A_IfSound, 1);
    Function_Add("action_another_room", A_AnotherRoom, 1);
    Function_Add("action_current_room", A_CurrentRoom, 0);
    Function_Add("action_previous_room", A_PreviousRoom, 0);
    Function_Add("action_next_room", A_NextRoom, 0);
    Function_Add("action_if_previous_room", A_IfPreviousRoom, 0);
    Function_Add("action_if_next_room", A_IfNextRoom, 0);
    Function_Add("action_set_alarm", A_SetAlarm, 2);
    Function_Add("action_sleep", A_Sleep, 2);
    Function_Add("action_set_timeline", A_SetTimeline, 2);
    Function_Add("action_set_timeline_position", A_SetTimelinePosition, 1);
    Function_Add("action_set_timeline_speed", A_SetTimelineSpeed, 1);
    Function_Add("action_timeline_set", A_TimelineSet, 4);
    Function_Add("action_timeline_start", A_TimelineStart, 0);
    Function_Add("action_timeline_pause", A_TimelinePause, 0);
    Function_Add("action_timeline_stop", A_TimelineStop, 0);
    Function_Add("action_message", A_Message, 1);
    Function_Add("action_show_info", A_ShowInfo, 0);
    Function_Add("action_show_video", A_ShowVideo, 3);
    Function_Add("action_end_game", A_EndGame, 0);
    Function_Add("action_restart_game", A_RestartGame, 0);
    Function_Add("action_save_game", A_SaveGame, 1);
    Function_Add("action_load_game", A_LoadGame, 1);
    Function_Add("action_replace_sprite", A_ReplaceSprite, 3);
    Function_Add("action_replace_sound", A_ReplaceSound, 2);
    Function_Add("action_replace_background", A_ReplaceBackground, 2);
    // Questions and code.
    Function_Add("action_if", A_If, 1);
    Function_Add("action_if_empty", A_IfEmpty, 3);
    Function_Add("action_if_collision", A_IfCollision, 3);
    Function_Add("action_if_object", A_IfObject, 3);
    Function_Add("action_if_number", A_IfNumber, 3);
    Function_Add("action_if_question", A_IfQuestion, 1);
    Function_Add("action_if_dice", A_IfDice, 1);
    Function_Add("action_if_mouse", A_IfMouse, 1);
    Function_Add("action_if_aligned", A_IfAligned, 2);
    Function_Add("action_if_variable", A_IfVariable, 3);
    Function_Add("action_execute_script", A_ExecuteScript, 6);
    Function_Add("action_inherited", A_Inherited, 0);
    Function_Add("action_set_relative", A_SetRelative, 1);
    // Score, lives, health and caption.
    Function_Add("action_set_score", A_SetScore, 1);
    Function_Add("action_if_score", A_IfScore, 2);
    Function_Add("action_draw_score", A_DrawScore, 3);
    Function_Add("action_highscore_show", A_HighscoreShow, 11);
    Function_Add("action_highscore_clear", A_HighscoreClear, 0);
    Function_Add("action_set_life", A_SetLife, 1);
    Function_Add("action_if_life", A_IfLife, 2);
    Function_Add("action_draw_life", A_DrawLife, 3);
    Function_Add("action_draw_life_images", A_DrawLifeImages, 3);
    Function_Add("action_set_health", A_SetHealth, 1);
    Function_Add("action_if_health", A_IfHealth, 2);
    Function_Add("action_draw_health", A_DrawHealth, 6);
    Function_Add("action_set_caption", A_SetCaption, 6);
    Function_Add("action_draw_variable", A_DrawVariable, 3);
    // The action particle system.
    Function_Add("action_partsyst_create", A_PartSystCreate, 1);
    Function_Add("action_partsyst_destroy", A_PartSystDestroy, 0);
    Function_Add("action_partsyst_clear", A_PartSystClear, 0);
    Function_Add("action_parttype_create_old", A_PartTypeCreateOld, 6);
    Function_Add("action_parttype_create", A_PartTypeCreate, 6);
    Function_Add("action_parttype_color", A_PartTypeColour, 6);
    Function_Add("action_parttype_colour", A_PartTypeColour, 6);
    Function_Add("action_parttype_life", A_PartTypeLife, 3);
    Function_Add("action_parttype_speed", A_PartTypeSpeed, 6);
    Function_Add("action_parttype_gravity", A_PartTypeGravity, 3);
    Function_Add("action_parttype_secondary", A_PartTypeSecondary, 5);
    Function_Add("action_partemit_create", A_PartEmitCreate, 6);
    Function_Add("action_partemit_destroy", A_PartEmitDestroy, 1);
    Function_Add("action_partemit_burst", A_PartEmitBurst, 3);
    Function_Add("action_partemit_stream", A_PartEmitStream, 3);
    // CD, window and drawing.
    Function_Add("action_cd_play", A_CDPlay, 2);
    Function_Add("action_cd_stop", A_CDStop, 0);
    Function_Add("action_cd_pause", A_CDPause, 0);
    Function_Add("action_cd_resume", A_CDResume, 0);
    Function_Add("action_cd_present", A_CDPresent, 0);
    Function_Add("action_cd_playing", A_CDPlaying, 0);
    Function_Add("action_set_cursor", A_SetCursor, 2);
    Function_Add("action_webpage", A_Webpage, 1);
    Function_Add("action_draw_sprite", A_DrawSprite, 4);
    Function_Add("action_draw_background", A_DrawBackground, 4);
    Function_Add("action_draw_text", A_DrawText, 3);
    Function_Add("action_draw_text_transformed", A_DrawTextTransformed, 6);
    Function_Add("action_draw_rectangle", A_DrawRectangle, 5);
    Function_Add("action_draw_gradient_hor", A_DrawGradientHor, 6);
    Function_Add("action_draw_gradient_vert", A_DrawGradientVert, 6);
    Function_Add("action_draw_ellipse", A_DrawEllipse, 5);
    Function_Add("action_draw_ellipse_gradient", A_DrawEllipseGradient, 6);
    Function_Add("action_draw_line", A_DrawLine, 4);
    Function_Add("action_draw_arrow", A_DrawArrow, 5);
    Function_Add("action_color", A_Colour, 1);
    Function_Add("action_colour", A_Colour, 1);
    Function_Add("action_font", A_Font, 2);
    Function_Add("action_fullscreen", A_Fullscreen, 1);
    Function_Add("action_snapshot", A_Snapshot, 1);
    Function_Add("action_effect", A_Effect, 6);
    // Actions that do nothing.
    Function_Add("action_path_old", A_Nothing, -1);
    // These entries carry -1 instead of a fixed argument count, which fits a handler that looks at
    // none of its arguments.
    Function_Add("action_draw_font", A_Nothing, -1);
    Function_Add("action_draw_font_old", A_Nothing, -1);
    Function_Add("action_fill_color", A_Nothing, -1);
    Function_Add("action_fill_colour", A_Nothing, -1);
    Function_Add("action_line_color", A_Nothing, -1);
    Function_Add("action_line_colour", A_Nothing, -1);
    Function_Add("action_highscore", A_Nothing, -1);
}
