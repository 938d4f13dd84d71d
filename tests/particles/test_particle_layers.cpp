// Particle systems in the layer layout, on the room layers.
#include <map>
#include <string>

#include "particle_test_support.h"
#include "runtime/graphics/layer.h"
#include "runtime/particles/particle_layers.h"

namespace test_particle_layers {

namespace {

// Runs particle systems against a room that holds a named layer, id 7 at depth 300, and checks
// where each system's element ends up. Tests create, move, clear or end systems, then read the
// outcome back through ElementOf for one system and ElementCount for the whole room, so a leaked
// or doubled element shows as well as a misplaced one. The layered layout hangs on a global flag,
// which SetUp raises and TearDown must lower for later tests.
class ParticleLayers : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ArchiveHasLayers = true;
        CRoomLayer* layer = Layer_NewLayer();
        layer->id = 7;
        layer->depth = 300;
        Room_InsertLayer(room, layer);
    }
    void TearDown() override {
        Particle_Init();
        ArchiveHasLayers = false;
        ParticleTest::TearDown();
    }
    // The system's element and the layer holding it.
    struct Placed {
        CParticleElement* element;
        int layer;   // -1: a dynamic layer of the depth
        int depth;
    };
    Placed ElementOf(int ps) {
        CRoomLayer* layer = nullptr;
        CLayerElement* e = Room_FindElement(room, ParticleSystem_Get(ps)->layerElement, &layer);
        // Layer -2 is neither an id used here nor the -1 of a dynamic layer, so a lost element
        // fails every layer expectation.
        if (e == nullptr || layer == nullptr || e->kind != LAYER_ELEMENT_PARTICLE) return {nullptr, -2, 0};
        return {static_cast<CParticleElement*>(e), layer->dynamic ? -1 : layer->id, layer->depth};
    }
    size_t ElementCount() {
        size_t n = 0;
        for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next) n += static_cast<size_t>(l->count);
        return n;
    }
};

TEST_F(ParticleLayers, ASystemGetsAnElementAtDepthZeroOrOnTheNamedLayer) {
    const int a = ParticleSystem_Create(-1, true);
    EXPECT_EQ(ElementOf(a).layer, -1);
    EXPECT_EQ(ElementOf(a).depth, 0);
    EXPECT_EQ(ElementOf(a).element->systemId, a);
    EXPECT_FALSE(ParticleSystem_Get(a)->destroyAtRoomEnd);
    const int b = ParticleSystem_Create(7, false);
    EXPECT_EQ(ElementOf(b).layer, 7);
    EXPECT_EQ(ParticleSystem_GetLayer(b), 7);
    EXPECT_EQ(ParticleSystem_Get(b)->depth, 300.0f);
    EXPECT_TRUE(ParticleSystem_Get(b)->destroyAtRoomEnd);
    // A missing layer or no target room: -1 and nothing left behind.
    EXPECT_EQ(ParticleSystem_Create(8, true), -1);
    Run_SetCurrentRoom(nullptr);
    EXPECT_EQ(ParticleSystem_Create(7, true), -1);
    Run_SetCurrentRoom(room);
    // Only a and b count: the two refused calls took neither a table slot nor an element.
    EXPECT_EQ(ParticleSystems.length, 2);
    EXPECT_EQ(ElementCount(), 2u);
}

TEST_F(ParticleLayers, DepthAndLayerMoveTheElement) {
    const int ps = ParticleSystem_Create(7, true);
    // The depth is cut toward zero, so -41.7 lands on -41 where flooring would give -42. The
    // element also leaves layer 7.
    ParticleSystem_SetDepth(ps, -41.7f);
    EXPECT_EQ(ParticleSystem_GetLayer(ps), -1);
    EXPECT_EQ(ElementOf(ps).depth, -41);
    EXPECT_EQ(ElementCount(), 1u);
    ParticleSystem_SetLayer(ps, 7);
    EXPECT_EQ(ElementOf(ps).layer, 7);
    ParticleSystem_SetLayer(ps, 9);  // no such layer: at the system's own depth
    EXPECT_EQ(ParticleSystem_GetLayer(ps), 9);
    EXPECT_EQ(ElementOf(ps).layer, -1);
    // The stay on layer 7 did not overwrite the depth set earlier, otherwise this would be 300.
    EXPECT_EQ(ElementOf(ps).depth, -41);
    EXPECT_EQ(ElementCount(), 1u);
    ParticleSystem_Clear(ps);
    EXPECT_EQ(ParticleSystem_Get(ps)->layerElement, -1);
    EXPECT_EQ(ElementCount(), 0u);
}

TEST_F(ParticleLayers, RoomEndDropsElementsAndTemporarySystemsAndRoomStartPlacesTheRest) {
    const int keep = ParticleSystem_Create(7, true);
    const int drop = ParticleSystem_Create(-1, false);
    // The third system created, so it has index 2, which the check after the room start relies on.
    ParticleSystem_SetDepth(ParticleSystem_Create(-1, true), 12.0f);
    ParticleSystems_EndRoom();
    EXPECT_EQ(ElementCount(), 0u);
    EXPECT_FALSE(ParticleSystem_Exists(drop));
    EXPECT_EQ(ParticleSystem_Get(keep)->layerElement, -1);
    // Placement works from the layer or depth stored in each system, since the elements themselves
    // are gone.
    ParticleSystems_StartRoom();
    EXPECT_EQ(ElementOf(keep).layer, 7);
    EXPECT_EQ(ElementOf(2).depth, 12);
    EXPECT_EQ(ElementCount(), 2u);
}

}  // namespace

}  // namespace test_particle_layers
