// The 'Action' built-in family: the functions behind the drag-and-drop
// actions (motion, instances, sprites, sounds, rooms, timelines, questions,
// score, lives and health, the action particle system, drawing). Registered
// by Function_Action_Init (declared with the other start-up registrars in
// runtime/run/run_seams.h).
#pragma once

constexpr int ACTION_PARTICLE_SLOTS = 16;

// The particle system of the actions (-1 when none) and its type and emitter
// slots; a slot below 0 is not created yet. Function_Action_Init sets the
// system to -1 and every slot to 0.
extern int ActionParticleSystem;
extern int ActionParticleTypes[ACTION_PARTICLE_SLOTS];
extern int ActionParticleEmitters[ACTION_PARTICLE_SLOTS];

// The splash settings of action_show_video: show a video full screen, or in
// the window.
extern bool SplashVideoFullscreen;
extern bool SplashVideoInWindow;

// The video back end: nothing plays on this platform; reports success.
bool ShowVideo_Stub(const char* file, bool loop);
