#include "builtin_doubles.h"

#include <cstdint>
#include <cstring>

#include "runtime/core/builtin_vars_global.h"
#include "runtime/core/constants.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/run/room_seams.h"

namespace {

BuiltinDoubles* g_doubles = nullptr;

int Asset(const char* kind, const char* name) {
    auto& table = Doubles().assets[kind];
    auto it = table.find(name != nullptr ? name : "");
    return it != table.end() ? it->second : -1;
}

const BuiltinDoubles::Sprite* SpriteOf(int index) {
    auto it = Doubles().sprites.find(index);
    return it != Doubles().sprites.end() ? &it->second : nullptr;
}

CSprite* SpriteHandle(int index) { return reinterpret_cast<CSprite*>(static_cast<intptr_t>(index + 1)); }
int SpriteIndex(CSprite* s) { return static_cast<int>(reinterpret_cast<intptr_t>(s)) - 1; }

bool Zero(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, 0);
    return true;
}

}  // namespace

BuiltinDoubles& Doubles() {
    if (g_doubles == nullptr) g_doubles = new BuiltinDoubles();
    return *g_doubles;
}

void ResetDoubles() { Doubles() = BuiltinDoubles(); }

void ForgetBuiltinNames() {
    if (BuiltinVariableNameMap == nullptr) return;
    BuiltinVariableNameMap->~CHashMap();
    MEM_FREE(BuiltinVariableNameMap);
    BuiltinVariableNameMap = nullptr;
}

// Asset lookups.
int Sprite_FindByName(const char* name) { return Asset("sprite", name); }
int Sound_Find(const char* name) { return Asset("sound", name); }
int Audio_Find(const char* name) { return Asset("audio", name); }
int Background_FindByName(const char* name) { return Asset("background", name); }
void InitOSConstants() {
    ++Doubles().osConstants;
    Code_Constant_AddReal("os_linux", 6);
}
void InitOSVariables() {
    ++Doubles().osVariables;
    for (const char* name : {"os_type", "os_device", "os_version", "os_browser", "browser_width", "browser_height"})
        Variable_BuiltIn_Add(name, Zero, nullptr);
}

// Sprites and backgrounds.
bool Sprite_Exists(int index) { return SpriteOf(index) != nullptr; }
CSprite* Sprite_Get(int index) { return SpriteOf(index) != nullptr ? SpriteHandle(index) : nullptr; }
int CSprite_GetFrameCount(CSprite* s) { return SpriteOf(SpriteIndex(s))->frames; }
bool CSprite_IsSkeleton(CSprite*) { return false; }
int CSprite_GetWidth(CSprite* s) { return SpriteOf(SpriteIndex(s))->width; }
int CSprite_GetHeight(CSprite* s) { return SpriteOf(SpriteIndex(s))->height; }
int CSprite_GetXOrigin(CSprite* s) { return SpriteOf(SpriteIndex(s))->xorigin; }
int CSprite_GetYOrigin(CSprite* s) { return SpriteOf(SpriteIndex(s))->yorigin; }
bool Background_Exists(int index) { return Doubles().backgrounds.count(index) != 0; }
CBackground* Background_Get(int index) {
    return Background_Exists(index) ? reinterpret_cast<CBackground*>(static_cast<intptr_t>(index + 1)) : nullptr;
}
int CBackground_GetWidth(CBackground* b) {
    return Doubles().backgrounds[static_cast<int>(reinterpret_cast<intptr_t>(b)) - 1].first;
}
int CBackground_GetHeight(CBackground* b) {
    return Doubles().backgrounds[static_cast<int>(reinterpret_cast<intptr_t>(b)) - 1].second;
}
void Layer_UpdateInstanceDepth(CRoom*, CInstance*) { ++Doubles().depthUpdates; }

// Rooms, input and system services.
double GetMouseRoomX(int) { return Doubles().mouseX; }
double GetMouseRoomY(int) { return Doubles().mouseY; }
char* IO_GetTempDirectory() { return String_Copy("/tmp/drassel/"); }
struct tm Date_CurrentTm() { return Doubles().now; }
int Event_GetDataMap() { return Doubles().eventDataMap; }

// Physics.
void CPhysicsObject_GetState(CPhysicsObject*, PhysicsBodyState* out) { *out = Doubles().body; }
void CPhysicsObject_SetPosition(CPhysicsObject*, float x, float y) {
    Doubles().bodyCalls.push_back("position " + std::to_string(x) + " " + std::to_string(y));
}
void CPhysicsObject_SetRotation(CPhysicsObject*, float degrees) {
    Doubles().bodyCalls.push_back("rotation " + std::to_string(degrees));
}
void CPhysicsObject_SetLinearVelocity(CPhysicsObject*, float x, float y) {
    Doubles().bodyCalls.push_back("velocity " + std::to_string(x) + " " + std::to_string(y));
}
void CPhysicsObject_SetBullet(CPhysicsObject*, bool on) { Doubles().bodyCalls.push_back(on ? "bullet 1" : "bullet 0"); }
float CPhysicsWorld_GetPixelToMetreScale(CPhysicsWorld*) { return Doubles().worldScale; }
int CPhysicsWorld_GetCollisionPointCount(CPhysicsWorld*, CInstance*) { return Doubles().collisionPoints; }

// Boxes: the box of a 16 x 16 mask at the instance's position.
int g_boxComputations = 0;
void CInstance::ComputeBoundingBox(bool) {
    ++g_boxComputations;
    bbox_left = static_cast<int32_t>(x);
    bbox_top = static_cast<int32_t>(y);
    bbox_right = bbox_left + 15;
    bbox_bottom = bbox_top + 15;
    boxDirty = 0;
}
