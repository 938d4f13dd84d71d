// Particle systems in the layer layout, against doubles of the room layers.
#include <map>
#include <string>

#include "particle_test_support.h"
#include "runtime/particles/particle_layers.h"

// ---- Doubles of the room layers (removed when the layers land) ----
struct CRoomLayer {
    int id;
    int depth;
};
struct CParticleElement {
    int system = -1;
};

namespace {

struct Element {
    CParticleElement* element;
    int layer;  // -1: a dynamic layer of the depth
    int depth;
};
struct LayerWorld {
    std::map<int, CRoomLayer> layers;
    std::map<int, Element> elements;
    int nextElement = 1;
    CRoom* target = nullptr;
    bool refuseLayer = false;
    int freed = 0;
};
LayerWorld* g_world = nullptr;

}  // namespace

CRoom* Layer_GetTargetRoom() { return g_world->target; }
CRoomLayer* Layer_FindById(CRoom*, int id) {
    auto it = g_world->layers.find(id);
    return it != g_world->layers.end() ? &it->second : nullptr;
}
CRoomLayer* Layer_FindByName(CRoom*, const char*) { return nullptr; }
int CRoomLayer_GetDepth(CRoomLayer* layer) { return layer->depth; }
int CRoomLayer_GetId(CRoomLayer* layer) { return layer->id; }
CParticleElement* Layer_NewParticleElement() { return new CParticleElement(); }
void Layer_FreeParticleElement(CParticleElement* element) {
    ++g_world->freed;
    delete element;
}
void CParticleElement_SetSystem(CParticleElement* element, int ps) { element->system = ps; }
int Layer_AddElement(CRoom*, CRoomLayer* layer, CParticleElement* element, bool) {
    if (g_world->refuseLayer) return -1;
    g_world->elements[g_world->nextElement] = {element, layer->id, layer->depth};
    return g_world->nextElement++;
}
int Layer_AddElementAtDepth(CRoom*, int depth, CParticleElement* element, bool, bool) {
    g_world->elements[g_world->nextElement] = {element, -1, depth};
    return g_world->nextElement++;
}
void Layer_DeleteElement(CRoom*, int id, bool) {
    auto it = g_world->elements.find(id);
    if (it == g_world->elements.end()) return;
    delete it->second.element;
    g_world->elements.erase(it);
}

namespace {

class ParticleLayers : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        g_world = &world;
        world.target = room;
        world.layers[7] = {7, 300};
        ArchiveHasLayers = true;
    }
    void TearDown() override {
        Particle_Init();
        ArchiveHasLayers = false;
        for (auto& [id, e] : world.elements) delete e.element;
        g_world = nullptr;
        ParticleTest::TearDown();
    }
    const Element& ElementOf(int ps) { return world.elements.at(ParticleSystem_Get(ps)->layerElement); }
    LayerWorld world;
};

TEST_F(ParticleLayers, ASystemGetsAnElementAtDepthZeroOrOnTheNamedLayer) {
    const int a = ParticleSystem_Create(-1, true);
    EXPECT_EQ(ElementOf(a).layer, -1);
    EXPECT_EQ(ElementOf(a).depth, 0);
    EXPECT_EQ(ElementOf(a).element->system, a);
    EXPECT_FALSE(ParticleSystem_Get(a)->destroyAtRoomEnd);
    const int b = ParticleSystem_Create(7, false);
    EXPECT_EQ(ElementOf(b).layer, 7);
    EXPECT_EQ(ParticleSystem_GetLayer(b), 7);
    EXPECT_EQ(ParticleSystem_Get(b)->depth, 300.0f);
    EXPECT_TRUE(ParticleSystem_Get(b)->destroyAtRoomEnd);
    // A missing layer, no target room, or a layer refusing the element: -1 and nothing left behind.
    EXPECT_EQ(ParticleSystem_Create(8, true), -1);
    world.refuseLayer = true;
    EXPECT_EQ(ParticleSystem_Create(7, true), -1);
    EXPECT_EQ(world.freed, 1);
    world.target = nullptr;
    EXPECT_EQ(ParticleSystem_Create(7, true), -1);
    EXPECT_EQ(ParticleSystems.length, 2);
    EXPECT_EQ(world.elements.size(), 2u);
}

TEST_F(ParticleLayers, DepthAndLayerMoveTheElement) {
    const int ps = ParticleSystem_Create(7, true);
    ParticleSystem_SetDepth(ps, -41.7f);
    EXPECT_EQ(ParticleSystem_GetLayer(ps), -1);
    EXPECT_EQ(ElementOf(ps).depth, -41);
    EXPECT_EQ(world.elements.size(), 1u);
    ParticleSystem_SetLayer(ps, 7);
    EXPECT_EQ(ElementOf(ps).layer, 7);
    ParticleSystem_SetLayer(ps, 9);  // no such layer: at the system's own depth
    EXPECT_EQ(ParticleSystem_GetLayer(ps), 9);
    EXPECT_EQ(ElementOf(ps).layer, -1);
    EXPECT_EQ(ElementOf(ps).depth, -41);
    EXPECT_EQ(world.elements.size(), 1u);
    ParticleSystem_Clear(ps);
    EXPECT_EQ(ParticleSystem_Get(ps)->layerElement, -1);
    EXPECT_TRUE(world.elements.empty());
}

TEST_F(ParticleLayers, RoomEndDropsElementsAndTemporarySystemsAndRoomStartPlacesTheRest) {
    const int keep = ParticleSystem_Create(7, true);
    const int drop = ParticleSystem_Create(-1, false);
    ParticleSystem_SetDepth(ParticleSystem_Create(-1, true), 12.0f);
    ParticleSystems_EndRoom();
    EXPECT_TRUE(world.elements.empty());
    EXPECT_FALSE(ParticleSystem_Exists(drop));
    EXPECT_EQ(ParticleSystem_Get(keep)->layerElement, -1);
    ParticleSystems_StartRoom();
    EXPECT_EQ(ElementOf(keep).layer, 7);
    EXPECT_EQ(ElementOf(2).depth, 12);
    EXPECT_EQ(world.elements.size(), 2u);
}

}  // namespace
