// Cameras: a view and a projection matrix with their inverses, a view
// rectangle, optional scripts and a target to follow; the one camera table;
// the default camera of full-window set-ups; cameras in saved games.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/render/matrix.h"

class IBuffer;

class CCamera {
public:
    CCamera();

    static void* operator new(size_t size);
    static void operator delete(void* p);

    int32_t id = -1;
    Matrix4x4 projection;
    Matrix4x4 view;
    Matrix4x4 viewProjection;
    Matrix4x4 invProjection;
    Matrix4x4 invView;
    Matrix4x4 invViewProjection;
    float viewX = 0.0f, viewY = 0.0f, viewWidth = 0.0f, viewHeight = 0.0f;
    float speedX = 0.0f, speedY = 0.0f, borderX = 0.0f, borderY = 0.0f;
    float viewAngle = 0.0f;
    int32_t target = -1;
    int32_t beginScript = -1;
    int32_t endScript = -1;
    int32_t updateScript = -1;
    uint8_t is2D = 1;
    uint8_t viewSet = 0;

    // Store the matrix, its inverse and the derived products; the 2D flag is recomputed.
    void SetViewMat(const float m[16]);
    void SetProjMat(const float m[16]);
    // Matrices of the camera's view size around a centre (orthographic or perspective).
    void Build2DView(float cx, float cy);
    void BuildPerspectiveView(float cx, float cy);
    // The one of the two that the current projection calls for.
    void BuildView(float cx, float cy);
    // Makes the camera the device's view and projection; sets the view and cull rectangles.
    void Apply();
    // Update script, or follow the target, or rebuild a view set by script.
    void Update();
    void RunScript(int script);
    void RunBeginScript() { RunScript(beginScript); }
    void RunEndScript() { RunScript(endScript); }

    bool IsOrtho2D() const { return is2D != 0; }
    bool IsViewSet() const { return viewSet != 0; }
    int GetID() const { return id; }
    void GetViewProjMat(float out[16]) const;
    void GetInvViewProjMat(float out[16]) const;
    float GetViewX() const { return viewX; }
    float GetViewY() const { return viewY; }
    float GetViewWidth() const { return viewWidth; }
    float GetViewHeight() const { return viewHeight; }
    void SetViewX(float v) { viewX = v; }
    void SetViewY(float v) { viewY = v; }
    void SetViewWidth(float v) { viewWidth = v; }
    void SetViewHeight(float v) { viewHeight = v; }
    void SetViewAngle(float v) { viewAngle = v; }

    // The camera's piece of a saved game.
    void WriteToBuffer(IBuffer* buffer) const;
    bool ReadFromBuffer(IBuffer* buffer);
};

class CCameraManager {
public:
    ~CCameraManager();

    int32_t nextId = 0;
    CCamera* active = nullptr;
    CInstance* scriptInstance = nullptr;
    CCamera** cameras = nullptr;
    int32_t capacity = 1;
    int32_t count = 0;
    int32_t lastFound = 0;

    CCamera* CreateCamera();
    int FindIndex(int id);
    CCamera* GetCamera(int id);
    void DeleteCamera(int id);
    void SetActiveCamera(int id);
    CCamera* GetActiveCamera() const { return active; }
    // A camera for an archive view record (56 bytes).
    CCamera* CreateCameraFromView(const uint8_t* viewRecord);
    CCamera* CloneCamera(int id);
    // Every camera freed; counters back to 0 (the table's capacity stays).
    void Clear();
    void CreateScriptInstance();
    void DeleteScriptInstance();
    void WriteToBuffer(IBuffer* buffer);
    bool ReadFromBuffer(IBuffer* buffer);

private:
    void Append(CCamera* camera);
    void FreeAll();
};

extern CCameraManager CameraManager;
// The camera that Camera_SetupView configures; -1 none.
extern int32_t DefaultCameraId;

// The camera manager's entries for rooms and saved games: ids, -1 for none.
void CameraManager_Clear();
int CCameraManager_CreateCameraFromView(const uint8_t* viewRecord);
int CCameraManager_CloneCamera(int cameraId);
void CCameraManager_DeleteCamera(int cameraId);
void CCameraManager_CreateScriptInstance();
void CCameraManager_DeleteScriptInstance();
// The cameras' piece of a saved game; reading deletes the current cameras first.
void CCameraManager_WriteToBuffer(IBuffer* buffer);
bool CCameraManager_ReadFromBuffer(IBuffer* buffer);
void InitCameraFunctions();

// The default camera for a new archive in the layer layout.
void Camera_CreateDefault();
// The default camera looking at a rectangle of the room, made active and applied.
void Camera_SetupView(float x, float y, float width, float height, float angle);
// The active camera (NULL for none) and whether a camera is a flat 2D one.
CCamera* CCameraManager_GetActiveCamera();
bool CCamera_IsOrtho2D(const CCamera* camera);
// The inverse view-projection of a camera by id (updated first when it needs
// it), row-major with row vectors; false when there is no such camera.
bool Camera_GetInvViewProjMat(int cameraId, float matrix[16]);

// Moves a view rectangle after an instance: borders, the room's edges and a
// speed limit (speeds below 0 are unlimited). x and y are updated in place.
void View_FollowInstance(CInstance* instance, float* x, float* y, float width, float height, float borderX,
                         float borderY, float speedX, float speedY);
// The instance a view or camera follows: an instance id, or the first active
// instance of an object; NULL when none.
CInstance* View_FindTarget(int target);
