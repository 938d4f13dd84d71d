/*
 * Drives the pushenv and popenv handlers directly and checks which instances become self, in what
 * order, and that self and other come back afterwards. RunWith plays the interpreter loop: it sets
 * the instruction position by hand, runs pushenv once and repeats popenv until the stack is empty.
 * The expected orders rest on the order in which a test adds its instances.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/instance_double.h"
#include "vm/vm_asm.h"

namespace test_with {

namespace {

using namespace vmtest;
using vardouble::AsInstance;
using vardouble::ErrorCapture;
using vardouble::FakeWorld;

constexpr uint32_t kPushEnv = (0xBAu << 24) | 5;  // the popenv lies 5 words on
// The branch is a word offset cut to 23 bits: -4 becomes 0x7FFFFC and leads from the popenv at
// byte 20 back to byte 4, where the body starts.
constexpr uint32_t kPopEnv = (0xBBu << 24) | (static_cast<uint32_t>(-4) & 0x7FFFFF);

struct WithRun {
    std::vector<CInstance*> visited;
    bool skipped = false;
    CInstance* selfAfter = nullptr;
    CInstance* otherAfter = nullptr;
};

// Runs pushenv on a target, then popenv until the block is left.
WithRun RunWith(int target, CInstance* self, CInstance* other) {
    WithRun r;
    Stack s;
    s.vm.self = self;
    s.vm.other = other;
    s.vm.currentInstruction = 0;
    s.PushI32(target);
    s.Run(PushEnv, kPushEnv);
    // Five words are 20 bytes, so a pc of 20 means pushenv went straight to the popenv without
    // entering the body.
    r.skipped = s.vm.pc == 20;
    for (int guard = 0; guard < 100; ++guard) {
        // A skipped block still gets one popenv to clear the stack, but self is then not a visited
        // instance, so it is not recorded.
        if (!r.skipped) r.visited.push_back(s.vm.self);
        r.skipped = false;
        s.vm.currentInstruction = 20;
        s.Run(PopEnv, kPopEnv);
        if (s.Depth() == 0) break;
    }
    r.selfAfter = s.vm.self;
    r.otherAfter = s.vm.other;
    return r;
}

TEST(VmWith, TargetsVisitTheirInstancesInOrder) {
    FakeWorld world;
    world.AddObject(0, "obj_a");
    world.AddObject(1, "obj_b");
    world.AddObject(2, "obj_none");
    CInstance* a = world.AddInstance(0);
    CInstance* b = world.AddInstance(0);
    CInstance* c = world.AddInstance(0);
    CInstance* d = world.AddInstance(1);
    CInstance* e = world.AddInstance(1);

    WithRun three = RunWith(0, d, e);
    EXPECT_EQ(three.visited, (std::vector<CInstance*>{c, b, a}));
    EXPECT_EQ(three.selfAfter, d);
    EXPECT_EQ(three.otherAfter, e);

    WithRun two = RunWith(1, a, b);
    EXPECT_EQ(two.visited, (std::vector<CInstance*>{d, e}));

    WithRun all = RunWith(-3, a, nullptr);
    EXPECT_EQ(all.visited, (std::vector<CInstance*>{e, d, c, b, a}));

    WithRun none = RunWith(-4, a, b);
    EXPECT_TRUE(none.visited.empty());
    EXPECT_EQ(none.selfAfter, a);
    EXPECT_EQ(none.otherAfter, b);

    WithRun empty = RunWith(2, a, b);
    EXPECT_TRUE(empty.visited.empty());

    WithRun other = RunWith(-2, a, b);
    EXPECT_EQ(other.visited, (std::vector<CInstance*>{b}));
    EXPECT_EQ(other.selfAfter, a);
    EXPECT_EQ(other.otherAfter, b);

    WithRun byId = RunWith(vardouble::AsFake(c)->id, a, b);
    EXPECT_EQ(byId.visited, (std::vector<CInstance*>{c}));

    vardouble::AsFake(b)->deactivated = true;
    WithRun active = RunWith(0, d, e);
    EXPECT_EQ(active.visited, (std::vector<CInstance*>{a, c})) << "two instances run in gathering order";
}

TEST(VmWith, LeavingAListBlockEarlyRestoresSelfAndOther) {
    FakeWorld world;
    world.AddObject(0, "obj_a");
    for (int i = 0; i < 4; ++i) world.AddInstance(0);
    CInstance* self = world.AddInstance(-1);
    Stack s;
    s.vm.self = self;
    s.PushI32(0);
    s.Run(PushEnv, kPushEnv);
    EXPECT_NE(s.vm.self, self);
    // One popenv with this word must drop the whole list and restore self, although further
    // instances are still waiting.
    s.Run(PopEnv, (0xBBu << 24) | (0xF0u << 16));
    EXPECT_EQ(s.Depth(), 0u);
    EXPECT_EQ(s.vm.self, self);
}

TEST(VmWith, GlobalAndLocalAreRefused) {
    ErrorCapture errors;
    for (int target : {-5, -7}) {
        errors.Reset();
        Stack s;
        s.PushI32(target);
        s.Run(PushEnv, kPushEnv);
        EXPECT_NE(errors.LastError().find(target == -5 ? "Cannot use global in with statement"
                                                       : "Cannot use local in with statement"),
                  std::string::npos);
    }
}

}  // namespace

}  // namespace test_with
