// What the renderer needs of the cameras and the room draw pass: the active
// camera and whether it is a flat 2D one, the default camera's view of a
// rectangle and the GUI view, reached through one table. The table in use by
// default is the graphics code's own (runtime/graphics); a test may install
// another for a while.
#pragma once

class CCamera;

struct CameraViewServices {
    // The active camera (NULL for none).
    CCamera* (*CCameraManager_GetActiveCamera)();
    bool (*CCamera_IsOrtho2D)(const CCamera* camera);
    // The default camera's view of a rectangle in the layer layout.
    void (*Camera_SetupView)(float x, float y, float width, float height, float angle);
    // The GUI view: whole window, identity world and view, GUI projection.
    void (*GR_SetupGUIView)();
};

// The table in use; never NULL.
extern const CameraViewServices* CameraViews;
// Installs a table (NULL restores the graphics code's); returns the previous one.
const CameraViewServices* CameraViewServices_Install(const CameraViewServices* services);
