// The fade rate reads the room's speed through the room table core owns.
#include <gtest/gtest.h>

#include "runtime/audio/audio_internal.h"
#include "runtime/core/game_header.h"
#include "runtime/core/room_info.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

namespace test_room_info {

TEST(AudioRoomInfo, TheFadeRateIsTheSpeedTheInstalledRoomTableAnswers) {
    // Only the speed entry differs; the others are copied from the table in use, so they answer as
    // before.
    static const RoomInfo twelve = {[](CRoom*) { return 12; }, RoomInfos->width, RoomInfos->height,
                                    RoomInfos->activeList};
    const bool savedLayers = ArchiveHasLayers;
    ArchiveHasLayers = false;
    CRoom room;
    // A speed other than 12 shows which source answered.
    room.speed = 60;
    Run_SetCurrentRoom(&room);
    // Install returns the table it replaces, and null brings the defaults back.
    const RoomInfo* defaults = RoomInfo_Install(&twelve);
    EXPECT_EQ(Audio_FadeFps(), 12);
    // 1000 ms at 12 frames a second are 12 frames.
    EXPECT_EQ(Audio_FadeFrames(1000), 12);
    EXPECT_EQ(RoomInfo_Install(nullptr), &twelve);
    EXPECT_EQ(RoomInfos, defaults);
    EXPECT_EQ(Audio_FadeFps(), 60) << "the room's own speed again";
    // The room is a local, so the global pointer must let go of it before the scope ends.
    Run_SetCurrentRoom(nullptr);
    ArchiveHasLayers = savedLayers;
}

}  // namespace test_room_info
