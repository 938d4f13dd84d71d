// Reading back pixels that were never drawn fails the test that reads them, at the read, with
// a message naming the ways to draw them; in a child game it gives the child an exit code of
// its own, told apart from the other ways a child fails.
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "drassel_fixture.h"
#include "runtime/render/surface.h"

namespace test_undrawn_reads {

namespace {

// Every frame is drawn with pixels when the environment asks for it.
bool AllPixels() {
    const char* all = std::getenv("DRASSEL_TEST_PIXELS");
    return all != nullptr && std::string(all) == "1";
}

// The reads of the screen: the fixture's, and the game's own read of its application surface.
struct Read {
    const char* what;
    void (*read)();
};
const Read kReads[] = {
    {"ReadFrame", [] { drassel::ReadFrame(); }},
    {"ReadSurfaceColours", [] { drassel::ReadSurfaceColours(ApplicationSurfaceId, 8, 8, 4, 4); }},
    {"surface_getpixel", [] {
         drassel::InSetup g;
         bi::surface_getpixel(ApplicationSurfaceId, 8, 8);
     }},
};

// The read under test (the statement of EXPECT_NONFATAL_FAILURE cannot see local variables).
void (*g_read)() = nullptr;

}  // namespace

TEST(UndrawnReads, AReadOfTheScreenDrawnWithoutPixelsFailsTheTestAndOneDrawnToBeReadDoesNot) {
    if (AllPixels()) GTEST_SKIP() << "DRASSEL_TEST_PIXELS=1 draws every frame with pixels";
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::Frames(3);
    for (const Read& r : kReads) {
        SCOPED_TRACE(r.what);
        g_read = r.read;
        EXPECT_NONFATAL_FAILURE(g_read(), "BootOptions::pixels");
    }
    // A frame drawn with pixels reads without a failure.
    for (const Read& r : kReads) {
        SCOPED_TRACE(r.what);
        drassel::FramesToRead(1);
        r.read();
    }
    drassel::FramesToRead(1);
    const drassel::Frame frame = drassel::ReadFrame();
    EXPECT_TRUE(frame.drawn);
    EXPECT_GT(frame.width, 0);
}

// The application surface made again (resized here, as a room's start may) is the screen from the
// frame that makes it: that frame draws it without pixels too.
TEST(UndrawnReads, TheApplicationSurfaceMadeAgainIsDrawnWithoutPixelsInTheFrameThatMakesIt) {
    if (AllPixels()) GTEST_SKIP() << "DRASSEL_TEST_PIXELS=1 draws every frame with pixels";
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::Frames(3);
    for (const int width : {320, 640}) {
        SCOPED_TRACE(width);
        {
            drassel::InSetup g;
            bi::surface_resize(ApplicationSurfaceId, width, width * 9 / 16);
        }
        drassel::Frames(1);
        ASSERT_EQ(GR_Surface_GetWidth(ApplicationSurfaceId), width);
        g_read = kReads[2].read;
        EXPECT_NONFATAL_FAILURE(g_read(), "BootOptions::pixels");
    }
}

// Each way a child fails has its exit code (the failures printed by the children are theirs).
TEST(UndrawnReads, AChildThatReadsAnUndrawnFrameExitsWithACodeOfItsOwn) {
    if (AllPixels()) GTEST_SKIP() << "DRASSEL_TEST_PIXELS=1 draws every frame with pixels";
    namespace code = drassel::child_exit;
    struct Case {
        const char* what;
        std::function<int()> body;
        int code;
    };
    const Case cases[] = {
        {"an undrawn frame read",
         [] {
             if (!drassel::Boot()) return code::kBootFailed;
             drassel::Frames(3);
             drassel::ReadFrame();
             return code::kPassed;
         },
         code::kUndrawnRead},
        {"a frame drawn to be read",
         [] {
             if (!drassel::Boot()) return code::kBootFailed;
             drassel::FramesToRead(3);
             return drassel::ReadFrame().drawn ? code::kPassed : 1;
         },
         code::kPassed},
        {"a boot that failed",
         [] { return drassel::Boot({.archive = "/nonexistent/game.win"}) ? code::kPassed : code::kBootFailed; },
         code::kBootFailed},
        {"a check that failed",
         [] {
             ADD_FAILURE() << "the child's own failure, expected by the test";
             return code::kPassed;
         },
         code::kCheckFailed},
        {"a throw", []() -> int { throw std::runtime_error("thrown in the child"); }, code::kThrew},
        {"a step of the body's own", [] { return 7; }, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(drassel::RunInChild(c.body), c.code) << c.what;
}

}  // namespace test_undrawn_reads
