// A small world of instances, objects and a room standing in for the
// subsystems the run loop calls, and a log of every call made into them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/instance_seam.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"

struct TestInstance {
    int id = 0;
    int objectIndex = 0;
    float x = 0, y = 0, xprevious = 0, yprevious = 0, hspeed = 0, vspeed = 0;
    float pathPosition = 0, pathPositionPrevious = 0;
    float timelinePosition = 0, timelinePositionPrevious = 0, timelineSpeed = 0;
    int pathIndex = -1, timelineIndex = -1, sprite = -1, mask = -1;
    int bbox[4] = {0, 0, 0, 0};
    bool bboxStale = false;
    bool timelineRunning = false, timelineLoop = false, outside = false, persistent = false;
    bool destroyed = false, deactivated = false;
    uint64_t stamp = 0;
    int alarm[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool pathEnds = false;
    WithCollectNode node{};
};

inline CInstance* AsInstance(TestInstance* t) { return reinterpret_cast<CInstance*>(t); }
inline TestInstance* FromInstance(CInstance* i) { return reinterpret_cast<TestInstance*>(i); }

struct PerformedEvent {
    int id;
    int type;
    int subtype;
};

struct TestWorld {
    std::vector<std::unique_ptr<TestInstance>> instances;  // the room's active list, in order
    std::map<int, std::string> objects;                    // object index -> name
    std::map<std::pair<int, int>, std::vector<int>> objectLists;
    bool hasRoom = false;
    int roomWidth = 640, roomHeight = 480, roomSpeed = 30;
    bool viewsEnabled = false;
    RoomViewInfo views[8] = {};
    std::map<int, std::vector<int>> timelines;  // index -> moment steps
    std::vector<int> sprites;
    std::vector<PerformedEvent> events;
    std::vector<std::pair<int, int>> moments;  // (instance id, moment index)
    std::vector<std::string> log;
    int frame = 0;
    // Called by IO_Update once per step with the step's number (from 1).
    std::function<void(int)> onStep;
    // Called for every event performed.
    std::function<void(TestInstance*, int, int)> onEvent;
    // Called by StartRoom (room, game start) after it logged.
    std::function<void(int, bool)> onStartRoom;
    bool startRoomMakesRoom = false;

    TestInstance* Add(int objectIndex, float x = 0, float y = 0);
    void ListEvent(int type, int subtype, int objectIndex) { objectLists[{type, subtype}].push_back(objectIndex); }
    bool Logged(const std::string& name) const;
    // Position of the first log entry equal to name, -1 when absent.
    int LogIndex(const std::string& name) const;
    int CountLogged(const std::string& name) const;
    std::vector<PerformedEvent> EventsOf(int type, int subtype) const;
};

extern TestWorld* g_world;
// The doubles of every service of the run loop (installed by RunWorldTest).
extern const RunServicesTable TestRunServices;
// Answer of a double with a bool result (set by SetTestResult).
bool TestResult(const char* name, bool fallback);
// Sets the answer of a double with a bool result.
void SetTestResult(const char* name, bool value);
// Appends to the world's log (nothing without a world).
void RunLog(const std::string& name);

// Installs a fresh world (and its instance services), restores everything on destruction.
class RunWorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TestWorld world;
    std::string output;  // the log consoles' standard-output text
    int exitCalls = 0;
    int exitCode = -12345;
};

// A fake room pointer for CurrentRoom while the world has a room.
CRoom* TestRoomPointer();

// Text of a file, "" when it cannot be read.
std::string ReadTextFile(const std::string& path);
// A new empty folder under the temporary folder.
std::string MakeTempFolder(const char* tag);
