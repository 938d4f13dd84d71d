// A room copy reaches the physics worlds through the room's physics table:
// the old world is removed, the source's world copied, in that order.
#include <gtest/gtest.h>

#include <string>

#include "runtime/graphics/room.h"
#include "runtime/graphics/room_physics_services.h"

namespace test_room_physics_services {

namespace {

// Both recorders append one token to this string, so one string compare checks which functions
// ran, on which world and in what order. It has to be emptied before a new sequence is recorded.
std::string Calls;
// Made-up addresses: the code here only compares them and reads nothing through them.
CPhysicsWorld* const SourceWorld = reinterpret_cast<CPhysicsWorld*>(0x1000);
CPhysicsWorld* const OldWorld = reinterpret_cast<CPhysicsWorld*>(0x2000);
CPhysicsWorld* const CopiedWorld = reinterpret_cast<CPhysicsWorld*>(0x3000);

CPhysicsWorld* RecordCopy(const CPhysicsWorld* source) {
    Calls += source == SourceWorld ? "copy(source);" : "copy(?);";
    return CopiedWorld;
}

void RecordDelete(CPhysicsWorld* world) { Calls += world == OldWorld ? "delete(old);" : "delete(?);"; }

const RoomPhysicsServices Recorder = {RecordCopy, RecordDelete};

class RoomPhysicsServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls.clear();
        // The table replaced here is kept, because TearDown has to put it back for the tests that
        // follow.
        previous = RoomPhysicsServices_Install(&Recorder);
    }
    void TearDown() override {
        // The rooms' worlds are not real ones: forget them before the rooms go.
        source.physicsWorld = nullptr;
        copy.physicsWorld = nullptr;
        // The rooms are destroyed after this, with the earlier table in force.
        RoomPhysicsServices_Install(previous);
    }
    const RoomPhysicsServices* previous = nullptr;
    CRoom source;
    CRoom copy;
};

TEST_F(RoomPhysicsServicesTest, CopyReplacesTheWorldThroughTheTable) {
    struct Case {
        CPhysicsWorld* sourceWorld;
        CPhysicsWorld* copyWorld;
        const char* calls;
        CPhysicsWorld* result;
    };
    // With no source world the copy keeps its own: no call is recorded and OldWorld stays. With no
    // old world the delete is left out.
    const Case cases[] = {
        {SourceWorld, OldWorld, "delete(old);copy(source);", CopiedWorld},
        {SourceWorld, nullptr, "copy(source);", CopiedWorld},
        {nullptr, OldWorld, "", OldWorld},
    };
    for (const Case& c : cases) {
        Calls.clear();
        source.physicsWorld = c.sourceWorld;
        copy.physicsWorld = c.copyWorld;
        copy.CopyFrom(&source, false);
        EXPECT_EQ(Calls, c.calls);
        EXPECT_EQ(copy.physicsWorld, c.result);
    }
}

TEST_F(RoomPhysicsServicesTest, NullRestoresThePhysicsWorlds) {
    // Install returns the table it replaces, here the recorder; null selects another table, so
    // RoomPhysics stays non-null.
    EXPECT_EQ(RoomPhysicsServices_Install(nullptr), &Recorder);
    EXPECT_NE(RoomPhysics, &Recorder);
    ASSERT_NE(RoomPhysics, nullptr);
    RoomPhysicsServices_Install(&Recorder);
}

}  // namespace

}  // namespace test_room_physics_services
