// A small game for the room tests: real objects, instances, rooms and event
// dispatch; event code and creation code are compiled test functions that log
// their run and do an action; doubles stand in for the subsystems the rooms
// call that are not built yet (input, cameras, buffers and files, sprites).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/fwd.h"
#include "common/grow_buffer.h"

class CRoom;
class CObjectZD;

namespace roomworld {

using Action = std::function<void(CInstance* self)>;

// One run of code: its label and the id of its self instance (0 for the
// temporary instance of a room's creation code).
struct CodeRun {
    std::string label;
    int self;
};

struct InstanceSpec {
    int x = 0, y = 0;
    int object = 0;
    int id = 0;
    int creationCode = -1;   // code slot from World::Code, -1 none
    int preCreateCode = -1;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float rotation = 0.0f;
};

struct RoomSpec {
    std::string name;
    bool persistent = false;
    int creationCode = -1;   // code slot, -1 none
    int width = 640, height = 480, speed = 30;
    std::vector<InstanceSpec> instances{};
};

// What the doubles saw.
struct SeamLog {
    std::vector<std::string> calls;
    int inputValue = 0;         // the input state that the save carries
    bool inputReadFails = false;
    int exitCode = -1000;       // the last Runtime_Exit code, -1000 none
    int exits = 0;
    std::string debugText;
};
SeamLog& Seams();
// Buffers held in the buffer table.
int LiveBuffers();

// A sprite of the sprite table at the index with the frame count (the table
// grows to hold it).
void AddTestSprite(int index, int frames);

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A compiled code slot that logs label (and does action); its code index.
    int Code(const std::string& label, Action action = nullptr);
    // An object in the object map (parent first).
    CObjectZD* AddObject(int index, const char* name, int parent = -1, bool persistent = false);
    // Event code on an object: logs label.
    void AddEvent(int object, int type, int subtype, const std::string& label, Action action = nullptr);
    // A template appended to the room table and the room order; its index.
    int AddRoom(const RoomSpec& spec);

    std::vector<std::string> Labels() const;
    std::vector<CodeRun> runs;

    struct Slot {
        std::string label;
        Action action;
    };
    std::deque<Slot> slots;
    int savedInstanceVariables = 0;
    int savedGlobalVariables = 0;
};

// The fixture: a world for every test.
class RoomTest : public ::testing::Test {
protected:
    World world;
};

// The instance of the current room with that id (NULL when none).
CInstance* Find(int id);
// Ids of the current room's active list in order.
std::vector<int> ActiveIds();

}  // namespace roomworld
