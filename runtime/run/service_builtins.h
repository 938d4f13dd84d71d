// The service built-ins: their registrar, the system constants and os_*
// variables, the per-frame and shut-down hooks, the pause event and the
// queue of service callbacks.
#pragma once

class Mutex;

// Guards the service-callback queue.
extern Mutex* ServiceCallbackMutex;

// Sets the pause request (the window became inactive to another program).
void OS_RequestPauseEvent();
// Once a frame: a request becomes this frame's pause; a pause ends after one frame.
void OS_UpdatePauseEvent();
// The pause of this frame (os_is_paused).
bool OS_IsPaused();
// Both pause flags clear (tests, a new start cycle).
void OS_ResetPauseEvent();

// Registers the os_* and browser_* variables (after the global group).
void InitOSVariables();

// The system services' constants (os_*, device_*, browser_* ...).
void InitOSConstants();

// The family registrars, in the registrar's order.
void VumoFunctions_AddSystem();
// Digest, Base64 and URL built-ins (registered between the GUI family and the
// other platforms' services).
void VumoFunctions_AddDigestAndURL();
// The script object runtime's built-ins, registered last.
void InitJSFunctions();

// The registrar and hooks the run loop calls.
void InitVumoFunctions();
void VumoFunctions_Update();
void VumoFunctions_Shutdown();
void Vumo_ProcessCallbacks();
