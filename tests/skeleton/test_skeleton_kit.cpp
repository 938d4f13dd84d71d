// Our skeleton kit on its own: the authored skeleton read from its atlas and
// JSON, bone world positions at given times worked out by hand, curves,
// mixing between two animations, event keys, bounds, and damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "runtime/graphics/skeleton/skel_kit.h"
#include "skeleton/skeleton_fixture.h"

namespace test_skeleton_kit {

using namespace skel;

namespace {

constexpr float kTol = 1e-3f;

class SkeletonKit : public ::testing::Test {
protected:
    void SetUp() override {
        Skeleton::yDown = true;
        std::string error;
        const std::string atlasText = skelfix::AtlasText();
        ASSERT_TRUE(atlas.Parse(atlasText.data(), atlasText.size(), "", nullptr, &error)) << error;
        // No texture here: the page takes its size from the atlas text.
        const std::string json = skelfix::SkeletonJson();
        data = ReadSkeletonJson(json.data(), json.size(), atlas, &error);
        ASSERT_NE(data, nullptr) << error;
        skeleton = std::make_unique<Skeleton>(data.get());
        skeleton->SetSkin(data->FindSkin("green"));
        skeleton->SetToSetupPose();
        skeleton->x = 32;
        skeleton->y = 40;
        stateData = std::make_unique<AnimationStateData>(data.get());
        state = std::make_unique<AnimationState>(stateData.get());
    }

    const Bone& B(const char* name) const { return skeleton->bones[static_cast<size_t>(skeleton->FindBone(name))]; }

    void ExpectAt(const char* bone, float x, float y) const {
        const Bone& b = B(bone);
        EXPECT_NEAR(b.worldX, x, kTol) << bone;
        EXPECT_NEAR(b.worldY, y, kTol) << bone;
    }

    // Plays the animation from its start to time t.
    void PoseAt(const char* animation, float t) {
        skeleton->SetToSetupPose();
        state->SetAnimation(0, data->FindAnimation(animation), true);
        state->Update(t);
        state->Apply(*skeleton);
        skeleton->UpdateWorldTransform();
    }

    Atlas atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationStateData> stateData;
    std::unique_ptr<AnimationState> state;
};

}  // namespace

TEST_F(SkeletonKit, ReadsTheAuthoredSkeleton) {
    ASSERT_EQ(atlas.pages.size(), 1u);
    EXPECT_EQ(atlas.pages[0].name, "parts.png");
    EXPECT_EQ(atlas.pages[0].width, 32);
    ASSERT_NE(atlas.FindRegion("tail"), nullptr);
    EXPECT_EQ(atlas.FindRegion("tail")->y, 8);
    EXPECT_EQ(data->bones.size(), 4u);
    EXPECT_EQ(data->bones[3].parent, 2);
    EXPECT_EQ(data->slots.size(), 5u);
    EXPECT_TRUE(data->slots[4].attachment.empty());
    ASSERT_EQ(data->skins.size(), 3u);
    EXPECT_EQ(data->defaultSkin, data->skins[0].get());
    ASSERT_EQ(data->animations.size(), 2u);
    EXPECT_FLOAT_EQ(data->animations[0]->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->animations[1]->duration, 2.0f);
    // The head of each skin points at its own region.
    const Attachment* green = data->FindSkin("green")->Find(2, "head");
    const Attachment* blue = data->FindSkin("blue")->Find(2, "head");
    ASSERT_TRUE(green && blue);
    EXPECT_FLOAT_EQ(green->u, 16.0f / 32.0f);
    EXPECT_FLOAT_EQ(blue->u, 24.0f / 32.0f);
    EXPECT_FLOAT_EQ(blue->v2, 8.0f / 16.0f);
}

// Data y points up and the screen's down: a bone above its parent in the data
// is drawn above it on the screen, and a positive angle turns counter-clockwise.
TEST_F(SkeletonKit, SetupPoseWorldPositions) {
    skeleton->UpdateWorldTransform();
    ExpectAt("root", 32, 40);
    ExpectAt("hip", 32, 30);
    ExpectAt("arm", 42, 30);
    ExpectAt("hand", 62, 30);
    // Flipped in x: children mirror about the root.
    skeleton->flipX = true;
    skeleton->UpdateWorldTransform();
    ExpectAt("hand", 2, 30);
}

TEST_F(SkeletonKit, PosesAtGivenTimes) {
    struct Case {
        const char* animation;
        float time;
        float hipX, armAngle;
        float hipScale = 1.0f;
    };
    // walk: arm 0 -> 90 linear over 0.5 s, then back with a symmetric bezier;
    // hip x stepped at 0 until 0.5 s, then 10 -> 0 linear.
    // wave: arm 0 -> -90 over 2 s.
    const Case cases[] = {
        {"walk", 0.0f, 0, 0},       {"walk", 0.2f, 0, 36},      {"walk", 0.49f, 0, 88.2f},
        {"walk", 0.5f, 10, 90},     {"walk", 0.75f, 5, 45},     {"walk", 1.25f, 0, 45},  // loops: 0.25 s
        {"wave", 1.0f, 0, -45, 1.5f}, {"wave", 0.5f, 0, -22.5f, 1.25f},
    };
    for (const Case& c : cases) {
        PoseAt(c.animation, c.time);
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        const float rad = c.armAngle * 3.14159265f / 180.0f;
        const float hipX = 32 + c.hipX;
        ExpectAt("hip", hipX, 30);
        // The hip's x scale stretches its children along x.
        ExpectAt("arm", hipX + 10 * c.hipScale, 30);
        ExpectAt("hand", hipX + 10 * c.hipScale + 20 * c.hipScale * std::cos(rad), 30 - 20 * std::sin(rad));
    }
}

TEST_F(SkeletonKit, CurveShapes) {
    Curve linear, stepped, bezier;
    stepped.kind = Curve::Stepped;
    bezier.kind = Curve::Bezier;
    bezier.cx1 = 0.5f;
    bezier.cy1 = 0.0f;
    bezier.cx2 = 1.0f;
    bezier.cy2 = 1.0f;
    EXPECT_FLOAT_EQ(linear.Apply(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(stepped.Apply(0.99f), 0.0f);
    EXPECT_FLOAT_EQ(stepped.Apply(1.0f), 1.0f);
    // At the curve parameter 0.5: x = 0.6875, y = 0.5 (worked by hand).
    EXPECT_NEAR(bezier.Apply(0.6875f), 0.5f, 1e-4f);
    EXPECT_NEAR(bezier.Apply(0.0f), 0.0f, 1e-6f);
    EXPECT_LT(bezier.Apply(0.3f), 0.3f) << "an ease-in starts slow";
}

TEST_F(SkeletonKit, MixesFromOneAnimationToTheOther) {
    stateData->SetMix(data->FindAnimation("walk"), data->FindAnimation("wave"), 0.5f);
    PoseAt("walk", 0.5f);
    ExpectAt("hand", 52, 10);  // 90 degrees
    state->SetAnimation(0, data->FindAnimation("wave"), true);
    ASSERT_NE(state->GetCurrent(0)->previous, nullptr);
    // 0.25 s on: walk at 0.75 s gives 45 degrees and hip x 5, wave at 0.25 s
    // gives -11.25 degrees and hip scale 1.125; half way through the mix.
    state->Update(0.25f);
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
    const Bone& arm = B("arm");
    EXPECT_NEAR(arm.rotation, 45.0f + (-11.25f - 45.0f) * 0.5f, kTol);
    EXPECT_NEAR(B("hip").scaleX, 1.0f + (1.125f - 1.0f) * 0.5f, kTol);
    // Past the mix duration only wave counts and the old track is let go.
    state->Update(0.5f);
    state->Apply(*skeleton);
    EXPECT_NEAR(B("arm").rotation, -33.75f, kTol);
    EXPECT_EQ(state->GetCurrent(0)->previous, nullptr);
}

TEST_F(SkeletonKit, EventKeysFireOncePerPass) {
    std::vector<const Event*> seen;
    state->listener = [&](int track, EventType type, const Event* e) {
        EXPECT_EQ(track, 0);
        EXPECT_EQ(type, EVENT_EVENT);
        seen.push_back(e);
    };
    state->SetAnimation(0, data->FindAnimation("walk"), true);
    for (int step = 0; step < 30; ++step) {  // one loop in 1/30 s steps
        state->Update(1.0f / 30.0f);
        state->Apply(*skeleton);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]->data->name, "step");
    EXPECT_EQ(seen[0]->intValue, 7);
    EXPECT_FLOAT_EQ(seen[0]->floatValue, 0.5f);
    EXPECT_EQ(seen[0]->stringValue, "left");
    // A large step that wraps the loop still passes the key once.
    state->Update(0.9f);
    state->Apply(*skeleton);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SkeletonKit, BoundsPointSegmentAndContainment) {
    skeleton->UpdateWorldTransform();
    Bounds bounds;
    bounds.Update(*skeleton, true);
    ASSERT_EQ(bounds.polygons.size(), 1u);
    EXPECT_FLOAT_EQ(bounds.minX, 24);
    EXPECT_FLOAT_EQ(bounds.minY, 22);
    EXPECT_FLOAT_EQ(bounds.maxX, 40);
    EXPECT_FLOAT_EQ(bounds.maxY, 38);
    EXPECT_TRUE(bounds.ContainsPoint(30, 30));
    EXPECT_FALSE(bounds.ContainsPoint(41, 30));
    EXPECT_TRUE(bounds.IntersectsSegment(0, 30, 100, 30)) << "crosses two edges";
    EXPECT_TRUE(bounds.IntersectsSegment(28, 28, 30, 30)) << "wholly inside";
    EXPECT_FALSE(bounds.IntersectsSegment(0, 0, 10, 50));
    // Without a bounding attachment there are no bounds.
    skeleton->slots[3].attachment = nullptr;
    bounds.Update(*skeleton, true);
    EXPECT_TRUE(bounds.polygons.empty());
    EXPECT_FALSE(bounds.ContainsPoint(30, 30));
}

TEST_F(SkeletonKit, SkinsSwitchTheirAttachments) {
    Slot& head = skeleton->slots[2];
    ASSERT_NE(head.attachment, nullptr);
    EXPECT_EQ(head.attachment, data->FindSkin("green")->Find(2, "head"));
    skeleton->SetSkin(data->FindSkin("blue"));
    EXPECT_EQ(head.attachment, data->FindSkin("blue")->Find(2, "head"));
    // Default-skin attachments stay.
    EXPECT_EQ(skeleton->slots[1].attachment, data->defaultSkin->Find(1, "body"));
}

TEST(SkeletonKitData, DamagedTextsGiveClearErrors) {
    Skeleton::yDown = true;
    Atlas atlas;
    std::string error;
    const std::string goodAtlas = skelfix::AtlasText();
    ASSERT_TRUE(atlas.Parse(goodAtlas.data(), goodAtlas.size(), "", nullptr, &error));
    struct Case {
        std::string json;
        const char* expect;
    };
    const Case cases[] = {
        {"", "empty"},
        {"{\"bones\": [", "ends early"},
        {"[1, 2]", "expected an object"},
        {"{\"bones\": []}", "root bone"},
        {"{\"bones\": [{\"name\": \"a\"}, {\"name\": \"b\", \"parent\": \"c\"}]}", "parent \"c\""},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"z\"}]}", "no bone \"z\""},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}], \"skins\": [{\"name\": "
         "\"default\", \"attachments\": [{\"slot\": \"s\", \"name\": \"q\"}]}]}",
         "region \"q\" is not in the atlas"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}], \"skins\": [{\"name\": "
         "\"default\", \"attachments\": [{\"slot\": \"s\", \"name\": \"body\", \"type\": \"mesh\", \"vertices\": [0, "
         "0, 1, 1], \"uvs\": [0, 0, 1, 1], \"triangles\": [0, 1, 5]}]}]}",
         "index outside the vertices"},
        {"{\"bones\": [{\"name\": \"a\"}], \"animations\": [{\"name\": \"x\", \"bones\": [{\"bone\": \"a\", "
         "\"rotate\": [{\"time\": 1}, {\"time\": 0.5}]}]}]}",
         "out of time order"},
        {"{\"bones\": [{\"name\": \"a\", \"x\": \"left\"}]}", "expected a number"},
        {"{\"bones\": [{\"name\": \"a\", \"x\": 1e300}]}", "out of range"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_EQ(ReadSkeletonJson(c.json.data(), c.json.size(), atlas, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.json << " -> " << error;
    }
    const char* badAtlases[][2] = {
        {"region: a\n", "before any page"},
        {"page: p.png\nsize: 3\n", "bad size"},
        {"page: p.png\nfoo: 1\n", "unknown key"},
        {"page: p.png\nregion: a\nxy: 1, -2\n", "bad position"},
        {"# nothing\n", "no page"},
        {"page: p.png\nsize: 4, 4\nregion: a\nxy: 2, 2\nsize: 4, 4\n", "outside its page"},
    };
    for (const auto& c : badAtlases) {
        Atlas a;
        error.clear();
        EXPECT_FALSE(a.Parse(c[0], std::strlen(c[0]), "", nullptr, &error)) << c[0];
        EXPECT_NE(error.find(c[1]), std::string::npos) << c[0] << " -> " << error;
    }
}

// Random damage to both texts: every outcome is a skeleton or an error text.
TEST(SkeletonKitData, FuzzedTextsNeverCrash) {
    Skeleton::yDown = true;
    std::mt19937 rng(1234);
    const std::string json = skelfix::SkeletonJson();
    const std::string atlasText = skelfix::AtlasText();
    int accepted = 0, refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string j = json, a = atlasText;
        std::string& target = (round % 4 == 0) ? a : j;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !target.empty(); ++e) {
            const size_t at = rng() % target.size();
            switch (rng() % 4) {
            case 0: target[at] = static_cast<char>(rng() & 0xFF); break;
            case 1: target.erase(at, 1 + rng() % 8); break;
            case 2: target.resize(at); break;
            default: target.insert(at, 1, "{}[],:\"0-9e"[rng() % 11]); break;
            }
        }
        Atlas atlas;
        std::string error;
        if (!atlas.Parse(a.data(), a.size(), "", nullptr, &error)) {
            EXPECT_FALSE(error.empty());
            ++refused;
            continue;
        }
        auto data = ReadSkeletonJson(j.data(), j.size(), atlas, &error);
        if (data == nullptr) {
            EXPECT_FALSE(error.empty());
            ++refused;
            continue;
        }
        ++accepted;
        // Whatever was read can be posed and played.
        Skeleton sk(data.get());
        if (!data->skins.empty()) sk.SetSkin(data->skins.back().get());
        sk.SetToSetupPose();
        AnimationStateData sd(data.get());
        AnimationState st(&sd);
        for (const auto& anim : data->animations) {
            st.SetAnimation(0, anim.get(), true);
            st.Update(0.37f);
            st.Apply(sk);
        }
        sk.UpdateWorldTransform();
        Bounds b;
        b.Update(sk, true);
        std::vector<float> v;
        for (const Slot& s : sk.slots)
            if (s.attachment != nullptr) sk.ComputeWorldVertices(s, *s.attachment, &v);
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace test_skeleton_kit
