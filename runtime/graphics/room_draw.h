// The room draw pass: the application surface, the pre-draw event, the views
// drawn one by one, the post-draw event, the application surface copied to the
// window, the GUI events and the cursor sprite; the contents of one view
// (backgrounds, tiles, instances and particle systems merged by depth,
// foregrounds); the views following their targets.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/render/view.h"

// ---- Application surface state (the surface id and kept size live with the surfaces) ----
extern bool ApplicationSurfaceEnabled;   // application_surface_enable
extern bool ApplicationSurfaceInUse;     // the enabled flag latched by the last pass
extern int ApplicationSurfaceSavedWidth;
extern int ApplicationSurfaceSavedHeight;

// ---- Pass state ----
// Application-surface size over the extent of the visible view ports.
extern float PortScaleX;
extern float PortScaleY;
// The current view draws into its own surface.
extern bool ViewSurfaceActive;
// The instance whose draw event or default draw is running; NULL otherwise.
extern CInstance* DrawingInstance;

// ---- GUI state (display_set_gui_size, display_set_gui_maximise) ----
extern float GUIWidth;    // -1: the window's
extern float GUIHeight;
extern bool GUIMaximise;
extern float GUIMaximiseScaleX;
extern float GUIMaximiseScaleY;
extern float GUIMaximiseOffsetX;  // GUI_OFFSET_NOT_GIVEN when not given
extern float GUIMaximiseOffsetY;
constexpr float GUI_OFFSET_NOT_GIVEN = 2147483648.0f;
// Maps window positions into GUI coordinates.
extern float GUIInverseMatrix[16];

// Depths of the view's layers of drawing.
constexpr float DRAW_DEPTH_BACKGROUNDS = 12000.0f;
constexpr float DRAW_DEPTH_FOREGROUNDS = -12000.0f;
constexpr float DRAW_DEPTH_DRAW_END = -13000.0f;
constexpr float DRAW_DEPTH_MAX = 11000.0f;
// Particle depths at or below this mean no system is left.
constexpr double PARTICLE_DEPTH_NONE = -1e8;

// The whole pass.
void Room_Draw();
// Performs the event on every drawable instance of the current room, with the
// cull rectangle set to rect.
void Room_PerformDrawEvent(const CullRectRec& rect, int type, int subtype);
// The same, clearing the target with the window colour just before the first
// handler when clearFirst is set; whether that clear happened.
bool Room_PerformDrawEventWithClear(const CullRectRec& rect, int type, int subtype, bool clearFirst);
// Copies the application surface into the rectangle of the window.
void GR_DrawApplicationSurface(int surface, float x, float y, float width, float height, bool keepAspect,
                               bool resetStates);
// The window-space GUI view: whole-window viewport, GUI projection and view.
void GR_SetupGUIView();
void GR_ComputeGUIProjection();

// What one view sees.
void Room_DrawView(const CullRectRec& rect);
// An instance's draw event, or its sprite when it has none.
void Room_DrawInstance(CInstance* instance);
// Whether a tile's rectangle (its size times its scale from its position)
// meets the view rectangle; touching an edge counts.
struct CRoomTile;
bool Room_TileInView(const CRoomTile& tile, const CullRectRec& rect);

// Views follow their targets, mappings are recorded, the port scale is computed.
void Room_UpdateViews();
// Sizes the back buffer to the room's view ports (room start, game load).
void Room_SetWindowSize();
