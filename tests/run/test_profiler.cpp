/*
 * Drives the profiler with a fake microsecond clock, so that every time checked is exact. A test
 * starts the profiler with CProfiler_Init, opens a frame, pushes and pops sections while moving
 * FakeNow by hand, and closes the frame. It then reads either the dump text written to a temporary
 * folder or the node tree, stack and capture buffer in the global TheProfiler. Because the
 * profiler and the clock are both global, the fixture installs them afresh for each test and shuts
 * them down after it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/core/ibuffer.h"
#include "runtime/core/seams.h"
#include "runtime/data/load_save.h"
#include "runtime/run/profiler.h"
#include "runtime/run/run_seams.h"

namespace test_profiler {

namespace {

// Time in microseconds: 2000 added inside a step comes back in the dump as 2.00 ms.
int64_t FakeNow = 0;
int64_t FakeClock() { return FakeNow; }

// A file that does not exist gives an empty string, since nothing can be read from the unopened
// stream. The interval test uses this to see that no dump has been written yet.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeNow = 1000;
        Profiler_SetClock(&FakeClock);
        // mkdtemp writes the folder's real name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/profilerXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        TheProfiler.Shutdown();
        Profiler_SetClock(nullptr);
        // rmdir removes only an empty folder, so the dump goes first. Where a test wrote no dump,
        // the failed remove is ignored.
        std::remove((folder + "/profile.txt").c_str());
        rmdir(folder.c_str());
    }
    // One frame: a step holding the sections, each lasting its own microseconds.
    void Frame(int64_t frameMicros) {
        CProfiler_BeginFrame();
        FakeNow += frameMicros;
        CProfiler_EndFrame();
    }
    std::string folder;
};

TEST_F(ProfilerTest, DumpOfAHundredFiveMillisecondFrames) {
    const std::string path = folder + "/profile.txt";
    CProfiler_Init(path.c_str(), 0);
    for (int i = 0; i < 100; ++i) {
        CProfiler_BeginFrame();
        CProfiler_BeginStep();
        // 2 ms fall inside the step and 3 ms outside it but inside the frame. Over 100 frames that
        // gives a 5.00 ms average frame, a 2.00 ms average step and a 500 ms total.
        FakeNow += 2000;
        CProfiler_EndStep();
        FakeNow += 3000;
        CProfiler_EndFrame();
    }
    CProfiler_DumpAtEnd();
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("\n\nFrame Count:                   100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Frame total ms:                500\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Average frame time(ms):        5.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Average step time(ms):         2.00\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"),
              std::string::npos);
    EXPECT_NE(text.find("[DoAStep]                                          2.000        2.000        1.000\n"),
              std::string::npos)
        << text;
}

TEST_F(ProfilerTest, SameSectionUnderTwoParentsIsOneDumpLine) {
    const std::string path = folder + "/profile.txt";
    CProfiler_Init(path.c_str(), 0);
    for (int f = 0; f < 2; ++f) {
        CProfiler_BeginFrame();
        for (int parent : {4, 8}) {
            Profiler_Push(PROFILE_ENGINE, parent);
            for (int i = 0; i < 3; ++i) {
                // The same key is pushed under parent 4 and then under parent 8, which gives one
                // node under each. The dump must add the two together.
                Profiler_Push(PROFILE_ENGINE, 0);
                FakeNow += 100;
                Profiler_Pop();
            }
            Profiler_Pop();
        }
        CProfiler_EndFrame();
    }
    // Two tree nodes for HandleCollision, one under each parent.
    int collisionNodes = 0;
    for (int i = 0; i < TheProfiler.poolCount; ++i)
        if (TheProfiler.nodes[i].key == static_cast<uint32_t>(PROFILE_ENGINE << 28)) ++collisionNodes;
    EXPECT_EQ(collisionNodes, 2);
    TheProfiler.Dump();
    const std::string text = ReadFile(path);
    size_t first = text.find("[HandleCollision]");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("[HandleCollision]", first + 1), std::string::npos);
    // 12 calls of 0.1 ms over 2 frames: 0.6 ms and 6 calls per frame.
    EXPECT_NE(text.find("[HandleCollision]                                  0.600        0.100        6.000\n"),
              std::string::npos)
        << text;
    // Largest time first: each parent holds 0.3 ms per frame, the child 0.6 ms.
    EXPECT_LT(first, text.find("[HandleStep]"));
}

TEST_F(ProfilerTest, BareDumpNameLandsInTheSaveArea) {
    CProfiler_Init("profile.txt", 0);
    char expected[1024];
    // The expected path comes from the same function that places save files, so the test does not
    // depend on where the save area is.
    LoadSave_GetSaveFileName(expected, sizeof(expected), "profile.txt");
    ASSERT_NE(TheProfiler.dumpPath, nullptr);
    EXPECT_STREQ(TheProfiler.dumpPath, expected);
    const std::string withFolder = folder + "/profile.txt";
    TheProfiler.Shutdown();
    CProfiler_Init(withFolder.c_str(), 0);
    EXPECT_STREQ(TheProfiler.dumpPath, withFolder.c_str());
}

TEST_F(ProfilerTest, ProfilingNeedsEnablingAndStopsWhenPaused) {
    // Without a dump path profiling stays off, so the first frame is not counted. Tests that pass
    // a path need no SetEnabled call.
    CProfiler_Init(nullptr, 0);
    Frame(100);
    EXPECT_FALSE(ProfilerActive);
    EXPECT_EQ(TheProfiler.frameCount, 0);
    TheProfiler.SetEnabled(true);
    CProfiler_BeginFrame();
    EXPECT_TRUE(ProfilerActive);
    // Pausing takes effect at once, in the middle of a frame, and the EndFrame that follows does
    // not count the broken frame.
    TheProfiler.SetPaused(true);
    EXPECT_FALSE(ProfilerActive);
    CProfiler_EndFrame();
    EXPECT_EQ(TheProfiler.frameCount, 0);
}

TEST_F(ProfilerTest, OwnBookkeepingTimeIsTakenOffTheSectionsAndTheFrame) {
    CProfiler_Init("x/p.txt", 0);
    CProfiler_BeginFrame();
    Profiler_Push(PROFILE_ENGINE, 12);
    // A slow clock inside the profiler: Push read it twice, 40 us apart.
    TheProfiler.overhead += 40;
    FakeNow += 40;
    FakeNow += 500;
    Profiler_Pop();
    CProfiler_EndFrame();
    // Node 0 is the root, so the first section pushed becomes node 1.
    EXPECT_EQ(TheProfiler.nodes[1].time, 500u);
    EXPECT_EQ(TheProfiler.totalFrameTime, 500u);
    // The next frame moves the overhead gathered so far to ProfilerLastOverhead and starts
    // counting again from 0.
    CProfiler_BeginFrame();
    EXPECT_EQ(ProfilerLastOverhead, 40);
    EXPECT_EQ(TheProfiler.overhead, 0u);
}

TEST_F(ProfilerTest, PopOnAnEmptyStackChangesNothing) {
    CProfiler_Init("x/p.txt", 0);
    CProfiler_BeginFrame();
    // A pop with no matching push must leave the root as the current node and must not count a
    // call on it.
    Profiler_Pop();
    EXPECT_EQ(TheProfiler.stackCount, 0);
    EXPECT_EQ(TheProfiler.currentNode, 0);
    EXPECT_EQ(TheProfiler.nodes[0].calls, 0u);
}

TEST_F(ProfilerTest, NodePoolAndStackGrow) {
    CProfiler_Init("x/p.txt", 0);
    CProfiler_BeginFrame();
    for (int i = 0; i < 300; ++i) {
        // Each push is popped at once, so every section starts from the root and becomes its
        // child.
        Profiler_Push(PROFILE_CODE, i);
        Profiler_Pop();
    }
    // These are not popped in between, so each one nests in the one before and the stack gets 25
    // deep.
    for (int i = 0; i < 25; ++i) Profiler_Push(PROFILE_BUILTIN, i);
    EXPECT_EQ(TheProfiler.stackCount, 25);
    EXPECT_GE(TheProfiler.stackCapacity, 25);
    for (int i = 0; i < 25; ++i) Profiler_Pop();
    // The root, 300 siblings and 25 nested sections make 326 nodes.
    EXPECT_EQ(TheProfiler.poolCount, 326);
    EXPECT_EQ(TheProfiler.poolCapacity, 512);
    // The 300 code sections are siblings in push order.
    int n = TheProfiler.nodes[0].firstChild;
    for (int i = 0; i < 300; ++i, n = TheProfiler.nodes[n].nextSibling) {
        ASSERT_GE(n, 0);
        EXPECT_EQ(TheProfiler.nodes[n].key, static_cast<uint32_t>(1u << 28 | i));
    }
}

TEST_F(ProfilerTest, CaptureWordsAndTheDebuggerFetch) {
    CProfiler_Init(nullptr, 0);
    ASSERT_TRUE(TheProfiler.captureOn);
    TheProfiler.SetEnabled(true);
    CProfiler_BeginFrame();
    Profiler_Push(PROFILE_ENGINE, 9);
    FakeNow += 70;
    Profiler_Pop();
    FakeNow += 30;

    // A fetch inside an open frame writes only one 4-byte item and leaves the capture for later.
    IBuffer midFrame(64, buffer_grow, 1);
    TheProfiler.WriteCapture(&midFrame);
    EXPECT_EQ(midFrame.position, 4);

    CProfiler_EndFrame();
    // Three header words, then three words for each of the two nodes: 9 words.
    ASSERT_EQ(TheProfiler.captureUsed, 3 + 2 * 3);
    const uint32_t* w = TheProfiler.capture;
    EXPECT_EQ(w[0], 100u);  // frame time
    EXPECT_EQ(w[2], 2u);    // nodes
    EXPECT_EQ(w[3], 0u);    // root: kind 0, id 0
    // The high half of the word is the next sibling and the low half is the first child, with
    // 0xFFFF for none. The section's own word w[8] therefore has both halves at 0xFFFF.
    EXPECT_EQ(w[5], 0xFFFF0001u);  // no sibling, first child 1
    EXPECT_EQ(w[6], 600009u);
    EXPECT_EQ(w[7], 70u);
    EXPECT_EQ(w[8], 0xFFFFFFFFu);

    IBuffer fetch(16, buffer_grow, 1);
    TheProfiler.WriteCapture(&fetch);
    // 5 header items, 2 nodes of 5 words, the capture flag and 9 capture words.
    EXPECT_EQ(fetch.position, 4 * (5 + 10 + 1 + 9));
    // A complete fetch also resets the profiler: the capture is empty, the frame count is 0 and
    // only the root node is left.
    EXPECT_EQ(TheProfiler.captureUsed, 0);
    EXPECT_EQ(TheProfiler.frameCount, 0);
    EXPECT_EQ(TheProfiler.poolCount, 1);
}

TEST_F(ProfilerTest, IntervalDumpsAfterTheIntervalHasPassed) {
    const std::string path = folder + "/profile.txt";
    CProfiler_Init(path.c_str(), 1);
    Frame(1000);  // first frame: the interval starts
    // Half a second after the first frame is short of the interval of 1 second. The next frame
    // brings it to 1.1 seconds, and the dump then covers all three frames.
    Frame(500000);
    EXPECT_TRUE(ReadFile(path).empty());
    Frame(600000);
    EXPECT_NE(ReadFile(path).find("Frame Count:                   3"), std::string::npos);
}

}  // namespace

}  // namespace test_profiler
