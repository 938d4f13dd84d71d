// Handles, references, reset, the draw-call counter, buffers, declarations and formats.
#include <algorithm>
#include <vector>

#include "gfx_fixture.h"

namespace test_gfx_objects {

namespace {

// Builds four kinds of dead texture handle and passes them through the texture calls of the
// device. Each call has to fail with GFX_ERR_INVALIDCALL and leave the live texture usable, which
// the lines after the loop check.
TEST_F(GfxTest, TextureHandlesThatAreNotLiveAreRefused) {
    GfxTexture released;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &released), GFX_OK);
    ASSERT_EQ(dev->Release(released), GFX_OK);
    // A live surface supplies an id that is in use but belongs to another kind of object, so a
    // lookup by number alone would wrongly accept it as a texture.
    GfxSurface surface;
    ASSERT_EQ(dev->CreateRenderTarget(4, 4, GFX_FMT_A8R8G8B8, 0, 0, false, &surface), GFX_OK);
    // A new texture may take the freed slot: the old handle must stay dead.
    GfxTexture fresh;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &fresh), GFX_OK);
    EXPECT_NE(fresh.id, released.id);

    // In order: a handle whose object is gone, two ids that no create call here returned, and the
    // id of a live surface wrapped as a texture.
    const GfxTexture bad[] = {released, GfxTexture{0x12345u}, GfxTexture{0xFFFFFFFFu}, GfxTexture{surface.id}};
    for (GfxTexture t : bad) {
        SCOPED_TRACE(t.id);
        GfxLockedRect lr{};
        GfxSurfaceDesc desc{};
        GfxSurface level;
        EXPECT_FALSE(dev->IsLive(t));
        EXPECT_EQ(dev->SetTexture(0, t), GFX_ERR_INVALIDCALL);
        EXPECT_EQ(dev->LockRect(t, 0, &lr, nullptr, 0), GFX_ERR_INVALIDCALL);
        EXPECT_EQ(dev->UnlockRect(t, 0), GFX_ERR_INVALIDCALL);
        EXPECT_EQ(dev->GetLevelDesc(t, 0, &desc), GFX_ERR_INVALIDCALL);
        EXPECT_EQ(dev->GetSurfaceLevel(t, 0, &level), GFX_ERR_INVALIDCALL);
        EXPECT_EQ(dev->UpdateTexture(t, fresh), GFX_ERR_INVALIDCALL);
        EXPECT_EQ(dev->Release(t), GFX_ERR_INVALIDCALL);
        EXPECT_EQ(dev->AddRef(t), GFX_ERR_INVALIDCALL);
    }
    // The same stage takes a live texture, so the refusals above came from the handles and not
    // from the stage. An index equal to GFX_SAMPLER_STAGES is refused even with that live texture.
    EXPECT_EQ(dev->SetTexture(0, fresh), GFX_OK);
    EXPECT_EQ(dev->SetTexture(GFX_SAMPLER_STAGES, fresh), GFX_ERR_INVALIDCALL);
    dev->SetTexture(0, GfxTexture{});
    dev->Release(fresh);
    dev->Release(surface);
}

// Follows two chains of ownership: a texture held only by its sampler stage, and a texture held
// only by its level surface, which in turn is held only by the render target binding. Each object
// has to die exactly when its last holder lets go.
TEST_F(GfxTest, BindingsAndLevelSurfacesKeepObjectsAlive) {
    GfxTexture t = MakeTexture(1, 1, {0xFF00FF00u});
    ASSERT_EQ(dev->SetTexture(0, t), GFX_OK);
    // Starts at a value the release cannot report here, so reading 0 afterwards proves that
    // Release wrote the count.
    uint32_t left = 99;
    ASSERT_EQ(dev->Release(t, &left), GFX_OK);
    // The reported count covers the caller's references only: it is already 0 while the stage
    // still keeps the texture alive.
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(dev->IsLive(t));  // still bound
    ASSERT_EQ(TexRect(-0.5f, -0.5f, 0.5f, 0.5f, 0, 0, 1, 1), GFX_OK);
    EXPECT_EQ(At(ReadBackBuffer(), 0, 0), 0xFF00FF00u);
    dev->SetTexture(0, GfxTexture{});
    EXPECT_FALSE(dev->IsLive(t));

    // A level surface holds its texture.
    GfxTexture rtTex;
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &rtTex), GFX_OK);
    GfxSurface level;
    ASSERT_EQ(dev->GetSurfaceLevel(rtTex, 0, &level), GFX_OK);
    ASSERT_EQ(dev->Release(rtTex), GFX_OK);
    // The caller's reference is gone, but the level surface taken above still holds the texture.
    // The fill and the read below go through that surface.
    EXPECT_TRUE(dev->IsLive(rtTex));
    ASSERT_EQ(dev->ColorFill(level, nullptr, 0xFF123456u), GFX_OK);
    EXPECT_EQ(ReadSurface(level)[0], 0xFF123456u);
    // Bound as render target, released by the caller: alive until unbound.
    GfxSurface bb;
    ASSERT_EQ(dev->GetRenderTarget(0, &bb), GFX_OK);
    ASSERT_EQ(dev->SetRenderTarget(0, level), GFX_OK);
    ASSERT_EQ(dev->Release(level), GFX_OK);
    EXPECT_TRUE(dev->IsLive(level));
    GfxSurface current;
    // GetRenderTarget hands out a reference of its own. It must be released again, or the level
    // would outlive the unbinding below and the IsLive checks would fail.
    ASSERT_EQ(dev->GetRenderTarget(0, &current), GFX_OK);
    EXPECT_EQ(current, level);
    ASSERT_EQ(dev->Release(current), GFX_OK);
    // Putting the back buffer back drops the last hold on the level, and with the level goes the
    // last hold on its texture, so both handles die in this one call.
    ASSERT_EQ(dev->SetRenderTarget(0, bb), GFX_OK);
    EXPECT_FALSE(dev->IsLive(level));
    EXPECT_FALSE(dev->IsLive(rtTex));
    GfxSurface none;
    // An empty target slot answers GFX_ERR_NOTFOUND, which is distinct from the invalid-call
    // error. Slot 0 may not be emptied at all, as the next check shows.
    EXPECT_EQ(dev->GetRenderTarget(1, &none), GFX_ERR_NOTFOUND);
    EXPECT_EQ(dev->SetRenderTarget(0, GfxSurface{}), GFX_ERR_INVALIDCALL);
    dev->Release(bb);
}

// Counts three accepted draws, then tries refused draws and a clear that must leave the count at
// 3. The two Rect calls add one each, and the list of three points adds one as a single call.
TEST_F(GfxTest, DrawCallCounterCountsDraws) {
    dev->ResetDrawCallCount();
    ASSERT_EQ(Rect(0, 0, 4, 4, kWhite), GFX_OK);
    ASSERT_EQ(Rect(4, 0, 8, 4, kWhite), GFX_OK);
    V16 v[3] = {};
    dev->SetFVF(kFvf16);
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_POINTLIST, 3, v, sizeof(V16)), GFX_OK);
    EXPECT_EQ(dev->GetDrawCallCount(), 3u);
    // Refused draws and clears do not count.
    EXPECT_EQ(dev->DrawPrimitiveUP(7, 1, v, sizeof(V16)), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawPrimitiveUP(GFX_PT_POINTLIST, 0, v, sizeof(V16)), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawPrimitive(GFX_PT_POINTLIST, 0, 1), GFX_ERR_INVALIDCALL);  // no stream bound
    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
    ASSERT_EQ(dev->EndScene(), GFX_OK);
    // The arguments are valid here; the draw is refused only because the scene has ended.
    EXPECT_EQ(dev->DrawPrimitiveUP(GFX_PT_POINTLIST, 1, v, sizeof(V16)), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(dev->GetDrawCallCount(), 3u);
    ASSERT_EQ(dev->BeginScene(), GFX_OK);
    dev->ResetDrawCallCount();
    EXPECT_EQ(dev->GetDrawCallCount(), 0u);
}

// Draws follow the completeness of the targets bound, however often a
// combination comes back: a multisampled target with a single-sample depth
// surface is refused each time, with a depth surface of its samples drawn.
TEST_F(GfxTest, DrawsFollowTheCompletenessOfEachTargetCombination) {
    GfxSurface target, otherTarget, plainDepth, sampledDepth, backBuffer, depth;
    ASSERT_EQ(dev->CreateRenderTarget(kSize, kSize, GFX_FMT_A8R8G8B8, 4, 0, false, &target), GFX_OK);
    ASSERT_EQ(dev->CreateRenderTarget(kSize, kSize, GFX_FMT_A8R8G8B8, 4, 0, false, &otherTarget), GFX_OK);
    ASSERT_EQ(dev->CreateDepthStencilSurface(kSize, kSize, GFX_FMT_D24S8, 0, 0, true, &plainDepth), GFX_OK);
    ASSERT_EQ(dev->CreateDepthStencilSurface(kSize, kSize, GFX_FMT_D24S8, 4, 0, true, &sampledDepth), GFX_OK);
    ASSERT_EQ(dev->GetBackBuffer(0, &backBuffer), GFX_OK);
    ASSERT_EQ(dev->GetDepthStencilSurface(&depth), GFX_OK);
    // The first target comes round again after the other one, so a result remembered for a
    // combination of target and depth surface has to be found again correctly and not mixed up
    // with the other target's.
    for (GfxSurface t : {target, otherTarget, target}) {
        ASSERT_EQ(dev->SetRenderTarget(0, t), GFX_OK);
        ASSERT_EQ(dev->SetDepthStencilSurface(plainDepth), GFX_OK);
        EXPECT_EQ(Rect(0, 0, 8, 8, kWhite), GFX_ERR_INVALIDCALL);
        ASSERT_EQ(dev->SetDepthStencilSurface(sampledDepth), GFX_OK);
        EXPECT_EQ(Rect(0, 0, 8, 8, kWhite), GFX_OK);
        // With no depth surface there are no sample counts to disagree, so the multisampled target
        // draws alone.
        ASSERT_EQ(dev->SetDepthStencilSurface(GfxSurface{}), GFX_OK);
        EXPECT_EQ(Rect(0, 0, 8, 8, kWhite), GFX_OK);
    }
    // The single-sample depth surface is usable in itself: with the single-sample back buffer it
    // draws. Only the pairing with four samples was refused in the loop.
    ASSERT_EQ(dev->SetRenderTarget(0, backBuffer), GFX_OK);
    ASSERT_EQ(dev->SetDepthStencilSurface(plainDepth), GFX_OK);
    EXPECT_EQ(Rect(0, 0, 8, 8, kWhite), GFX_OK);
    ASSERT_EQ(dev->SetDepthStencilSurface(depth), GFX_OK);
    // The back buffer and the original depth surface are in this list because the two Get calls
    // above took references to them.
    for (GfxSurface s : {backBuffer, depth, target, otherTarget, plainDepth, sampledDepth}) dev->Release(s);
}

// Walks a device through a refused reset, the state it is left in, a successful reset once the
// blocking surface is released, and drawing at the new size. The managed texture stays alive
// throughout.
TEST_F(GfxTest, ResetNeedsDefaultPoolObjectsReleased) {
    GfxTexture managed = MakeTexture(1, 1, {0xFF0000FFu});
    GfxSurface rt;
    ASSERT_EQ(dev->CreateRenderTarget(8, 8, GFX_FMT_A8R8G8B8, 0, 0, false, &rt), GFX_OK);
    dev->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CW);
    ASSERT_EQ(dev->EndScene(), GFX_OK);

    GfxPresentParameters pp;
    pp.BackBufferWidth = 48;
    pp.BackBufferHeight = 24;
    // The render target in the default pool is still alive, so the reset is refused. The refusal
    // has lasting effects: the device now reports that it needs a reset, and Present fails until
    // one succeeds.
    EXPECT_EQ(dev->Reset(pp), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(dev->TestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    EXPECT_EQ(dev->Present(), GFX_ERR_DEVICELOST);
    // While a reset is owed, draws do nothing.
    ASSERT_EQ(dev->BeginScene(), GFX_OK);
    dev->ResetDrawCallCount();
    // The draw reports success although nothing is drawn, so the unchanged counter is what tells
    // it apart from a real draw.
    EXPECT_EQ(Rect(0, 0, 4, 4, kWhite), GFX_OK);
    EXPECT_EQ(dev->GetDrawCallCount(), 0u);
    ASSERT_EQ(dev->EndScene(), GFX_OK);

    ASSERT_EQ(dev->Release(rt), GFX_OK);
    ASSERT_EQ(dev->Reset(pp), GFX_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), GFX_OK);
    // New back buffer, default states, the managed texture kept.
    GfxSurface bb;
    ASSERT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
    GfxSurfaceDesc desc{};
    dev->GetSurfaceDesc(bb, &desc);
    EXPECT_EQ(desc.Width, 48u);
    EXPECT_EQ(desc.Height, 24u);
    dev->Release(bb);
    GfxViewport vp{};
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 48u);
    // Both start at 0, which differs from the expected defaults, so a query that wrote nothing
    // would fail the checks. The cull mode was set to GFX_CULL_CW before the reset and has to be
    // back at GFX_CULL_CCW.
    uint32_t cull = 0, lighting = 0;
    dev->GetRenderState(GFX_RS_CULLMODE, &cull);
    dev->GetRenderState(GFX_RS_LIGHTING, &lighting);
    EXPECT_EQ(cull, GFX_CULL_CCW);
    EXPECT_EQ(lighting, 1u);
    EXPECT_TRUE(dev->IsLive(managed));
    ASSERT_EQ(dev->BeginScene(), GFX_OK);
    dev->SetRenderState(GFX_RS_LIGHTING, 0);
    dev->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    // The reset put the states back to their defaults, so lighting, culling and the projection are
    // set again, the last one for 48 x 24 pixels.
    GfxMatrix p = PixelOrtho(48, 24);
    dev->SetTransform(GFX_TS_PROJECTION, &p);
    dev->SetTexture(0, managed);
    // Covers pixels 40 to 47 by 20 to 23, the bottom right corner of the new back buffer. Pixel
    // (45, 22) read below lies outside a buffer of the old width.
    ASSERT_EQ(TexRect(39.5f, 19.5f, 47.5f, 23.5f, 0, 0, 1, 1), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    // Indexed by hand with the new row width: 22 * 48 + 45 = 1101.
    EXPECT_EQ(px[size_t(22) * 48 + 45], 0xFF0000FFu);
    dev->SetTexture(0, GfxTexture{});
    dev->Release(managed);
    // A back buffer reference held by the caller also blocks the reset.
    ASSERT_EQ(dev->EndScene(), GFX_OK);
    ASSERT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
    EXPECT_EQ(dev->Reset(pp), GFX_ERR_INVALIDCALL);
    dev->Release(bb);
    EXPECT_EQ(dev->Reset(pp), GFX_OK);
    ASSERT_EQ(dev->BeginScene(), GFX_OK);
}

// Draws the same four vertices in three ways: indexed from buffers, indexed from caller memory,
// and as a strip from the buffer. The quads land in separate places, so one read at the end checks
// them all.
TEST_F(GfxTest, BuffersDeclarationsAndIndexedDraws) {
    // Position float2, colour, texture coordinate: offsets 0, 8, 12, stride 20.
    struct V20 {
        float x, y;
        uint32_t c;
        float u, v;
    };
    const GfxVertexElement elements[] = {
        {0, 0, GFX_DECLTYPE_FLOAT2, GFX_DECLMETHOD_DEFAULT, GFX_DECLUSAGE_POSITION, 0},
        {0, 8, GFX_DECLTYPE_D3DCOLOR, GFX_DECLMETHOD_DEFAULT, GFX_DECLUSAGE_COLOR, 0},
        {0, 12, GFX_DECLTYPE_FLOAT2, GFX_DECLMETHOD_DEFAULT, GFX_DECLUSAGE_TEXCOORD, 0},
        GFX_DECL_END,
    };
    GfxVertexDecl decl;
    ASSERT_EQ(dev->CreateVertexDeclaration(elements, &decl), GFX_OK);
    // Two elements with the same usage and usage index leave it open which one is the position,
    // and the declaration is refused.
    const GfxVertexElement twice[] = {
        {0, 0, GFX_DECLTYPE_FLOAT2, 0, GFX_DECLUSAGE_POSITION, 0},
        {0, 8, GFX_DECLTYPE_FLOAT2, 0, GFX_DECLUSAGE_POSITION, 0},
        GFX_DECL_END,
    };
    GfxVertexDecl refused;
    EXPECT_EQ(dev->CreateVertexDeclaration(twice, &refused), GFX_ERR_INVALIDCALL);

    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u;
    V20 verts[4] = {{3.5f, 3.5f, red, 0, 0}, {7.5f, 3.5f, red, 1, 0}, {3.5f, 7.5f, red, 0, 1},
                    {7.5f, 7.5f, red, 1, 1}};
    GfxVertexBuffer vb;
    // Room for 80 bytes of vertices and 40 bytes before them: 120 in all.
    ASSERT_EQ(dev->CreateVertexBuffer(sizeof verts + 40, GFX_USAGE_WRITEONLY, 0, GFX_POOL_MANAGED, &vb), GFX_OK);
    void* data = nullptr;
    ASSERT_EQ(dev->LockVertexBuffer(vb, 40, 0, &data, 0), GFX_OK);  // two vertices of room skipped
    std::memcpy(data, verts, sizeof verts);
    ASSERT_EQ(dev->UnlockVertexBuffer(vb), GFX_OK);
    // Two triangles that share the diagonal between vertices 1 and 2, both with the same winding.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    GfxIndexBuffer ib;
    ASSERT_EQ(dev->CreateIndexBuffer(sizeof idx, 0, GFX_FMT_INDEX16, GFX_POOL_MANAGED, &ib), GFX_OK);
    ASSERT_EQ(dev->LockIndexBuffer(ib, 0, 0, &data, 0), GFX_OK);
    std::memcpy(data, idx, sizeof idx);
    ASSERT_EQ(dev->UnlockIndexBuffer(ib), GFX_OK);

    ASSERT_EQ(dev->SetVertexDeclaration(decl), GFX_OK);
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(V20)), GFX_OK);
    ASSERT_EQ(dev->SetIndices(ib), GFX_OK);
    // Base vertex 2 is added to each index: index 0 reads vertex 2 at byte 2 * 20 = 40, where the
    // lock wrote the first corner. Without it the draw would start in the skipped room.
    ASSERT_EQ(dev->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 2, 0, 4, 0, 2), GFX_OK);
    // The same quad from caller memory, moved right by 10 and green.
    for (V20& v : verts) {
        v.x += 10.0f;
        v.c = green;
    }
    ASSERT_EQ(dev->DrawIndexedPrimitiveUP(GFX_PT_TRIANGLELIST, 0, 4, 2, idx, GFX_FMT_INDEX16, verts, sizeof(V20)),
              GFX_OK);
    // Non-indexed from the buffer with a start vertex.
    dev->SetStreamSource(0, vb, 40, sizeof(V20));
    // Clip space is 2 units high, so a pixel is 2 / kSize and 12 pixels are 24 / kSize. It is
    // subtracted because clip y points up. Rows 4 to 7 become rows 16 to 19.
    GfxMatrix shifted = PixelOrtho(kSize, kSize);
    shifted.m[13] -= 2.0f * 12.0f / kSize;  // 12 pixels down
    dev->SetTransform(GFX_TS_PROJECTION, &shifted);
    // Start vertex 0 is enough here, because the stream offset of 40 bytes already skips the
    // unused room.
    ASSERT_EQ(dev->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, 2), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    // Pixels outside the named rectangle are expected black, so the other two quads of 4 x 4
    // pixels count as 16 mismatches each. The total of 32 also proves that nothing else was drawn.
    EXPECT_EQ(RectMismatches(px, 4, 4, 8, 8, red, kBlack), 16 + 16);
    EXPECT_EQ(RectMismatches(px, 14, 4, 18, 8, green, kBlack), 16 + 16);
    EXPECT_EQ(RectMismatches(px, 4, 16, 8, 20, red, kBlack), 16 + 16);
    // The stream and index bindings are cleared before the releases, so that the release of the
    // vertex buffer is its last and the IsLive check at the end can expect it dead.
    dev->SetStreamSource(0, GfxVertexBuffer{}, 0, 0);
    dev->SetIndices(GfxIndexBuffer{});
    dev->SetFVF(kFvf16);
    dev->Release(vb);
    dev->Release(ib);
    dev->Release(decl);
    EXPECT_FALSE(dev->IsLive(vb));
}

// Buffer contents larger than a few pages, written by discarding and by
// appending locks and from caller memory, draw what each write left there.
TEST_F(GfxTest, LargeBufferWritesDrawWhatWasWritten) {
    constexpr uint32_t kVertices = 1024;  // 16 KiB of V16
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, yellow = 0xFFFFFF00u;
    // Writes four corners in strip order, which draw as two triangles. The edges run through pixel
    // centres, so a quad from 2 to 6 covers pixels 2 to 5.
    auto quad = [](V16* v, float l, float t, float r, float b, uint32_t c) {
        v[0] = {l, t, 0, c};
        v[1] = {r, t, 0, c};
        v[2] = {l, b, 0, c};
        v[3] = {r, b, 0, c};
    };
    GfxVertexBuffer vb;
    ASSERT_EQ(dev->CreateVertexBuffer(kVertices * sizeof(V16), GFX_USAGE_DYNAMIC | GFX_USAGE_WRITEONLY, kFvf16,
                                      GFX_POOL_DEFAULT, &vb),
              GFX_OK);
    void* data = nullptr;
    ASSERT_EQ(dev->LockVertexBuffer(vb, 0, 0, &data, GFX_LOCK_DISCARD), GFX_OK);
    auto* v = static_cast<V16*>(data);
    std::fill(v, v + kVertices, V16{});
    // Vertex 510 starts at byte 8160 and the four end at byte 8224, so the quad straddles the 8192
    // mark.
    quad(v + 510, 2, 2, 6, 6, red);     // across the first 8 KiB
    quad(v + 1020, 18, 2, 22, 6, blue);  // the buffer's last bytes
    ASSERT_EQ(dev->UnlockVertexBuffer(vb), GFX_OK);
    dev->SetFVF(kFvf16);
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(V16)), GFX_OK);
    ASSERT_EQ(dev->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 510, 2), GFX_OK);
    // An appending lock leaves the rest as it was.
    ASSERT_EQ(dev->LockVertexBuffer(vb, 700 * sizeof(V16), 4 * sizeof(V16), &data, GFX_LOCK_NOOVERWRITE), GFX_OK);
    // The returned pointer already stands at the locked offset, 700 * 16 = 11200 bytes in, so the
    // quad is written at its start.
    quad(static_cast<V16*>(data), 10, 2, 14, 6, green);
    ASSERT_EQ(dev->UnlockVertexBuffer(vb), GFX_OK);
    ASSERT_EQ(dev->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 700, 2), GFX_OK);
    // These vertices were written by the first lock and are drawn only now, after the appending
    // lock, which must not have disturbed them.
    ASSERT_EQ(dev->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 1020, 2), GFX_OK);
    // A discarding lock of the start only: what it wrote draws.
    ASSERT_EQ(dev->LockVertexBuffer(vb, 0, 4 * sizeof(V16), &data, GFX_LOCK_DISCARD), GFX_OK);
    quad(static_cast<V16*>(data), 2, 10, 6, 14, kWhite);
    ASSERT_EQ(dev->UnlockVertexBuffer(vb), GFX_OK);
    // Only the first four vertices are drawn, since a discarding lock gives up the rest of the old
    // contents. The quads drawn earlier must still show in the final picture.
    ASSERT_EQ(dev->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, 2), GFX_OK);
    dev->SetStreamSource(0, GfxVertexBuffer{}, 0, 0);
    // From caller memory: a list of 102 triangles, the last two a quad.
    std::vector<V16> list(306, V16{});
    V16 q[4];
    quad(q, 10, 10, 14, 14, yellow);
    // The strip corners spelled out as two list triangles. They go to the end of 306 vertices
    // (4896 bytes); the 100 triangles before them have all corners at one point and cover nothing.
    const V16 tail[6] = {q[0], q[1], q[2], q[2], q[1], q[3]};
    std::copy(tail, tail + 6, list.end() - 6);
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 102, list.data(), sizeof(V16)), GFX_OK);

    std::vector<uint32_t> expected(kSize * kSize, kBlack);
    auto fill = [&](int l, int t, int r, int b, uint32_t c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) expected[size_t(y) * kSize + x] = c;
    };
    fill(2, 2, 6, 6, red);
    fill(10, 2, 14, 6, green);
    fill(18, 2, 22, 6, blue);
    fill(2, 10, 6, 14, kWhite);
    fill(10, 10, 14, 14, yellow);
    // Compares the whole picture, so a stray pixel from leftover or misplaced vertices fails as
    // well as a missing quad.
    EXPECT_EQ(ReadBackBuffer(), expected);
    dev->Release(vb);
}

// One texture format with a single stored texel and the colour that a draw must read from it.
struct FormatCase {
    uint32_t format;
    uint32_t bytes;
    uint64_t texel;     // raw texel bits as stored
    uint32_t expected;  // colour sampled (texture only)
};

TEST_F(GfxTest, TextureFormatsSampleAsStored) {
    // The expected values show how narrow channels widen and absent ones are filled. 0xF80F in
    // A4R4G4B4 has nibbles F, 8, 0, F, each doubled to give 0xFF8800FF. X8 reads as alpha 0xFF
    // although 0x00 is stored, A8 gives black with its alpha, and L8 repeats its value in red,
    // green and blue.
    const FormatCase cases[] = {
        {GFX_FMT_A8R8G8B8, 4, 0x80112233u, 0x80112233u},
        {GFX_FMT_X8R8G8B8, 4, 0x00445566u, 0xFF445566u},
        {GFX_FMT_A4R4G4B4, 2, 0xF80Fu, 0xFF8800FFu},
        {GFX_FMT_A1R5G5B5, 2, 0xFC00u, 0xFFFF0000u},
        {GFX_FMT_R5G6B5, 2, 0x07E0u, 0xFF00FF00u},
        {GFX_FMT_A8, 1, 0x80u, 0x80000000u},
        {GFX_FMT_L8, 1, 0x40u, 0xFF404040u},
        {GFX_FMT_A8L8, 2, 0x8020u, 0x80202020u},
    };
    // Takes the texture's colour alone, so the vertex colour cannot alter what is compared.
    dev->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        GfxTexture t;
        ASSERT_EQ(dev->CreateTexture(1, 1, 1, 0, c.format, GFX_POOL_MANAGED, &t), GFX_OK);
        GfxLockedRect lr{};
        ASSERT_EQ(dev->LockRect(t, 0, &lr, nullptr, GFX_LOCK_DISCARD), GFX_OK);
        // Copies the first bytes of a 64-bit value, which are its low ones on a little-endian
        // host: two bytes of 0x07E0 arrive as E0, 07.
        std::memcpy(lr.pBits, &c.texel, c.bytes);
        ASSERT_EQ(dev->UnlockRect(t, 0), GFX_OK);
        dev->SetTexture(0, t);
        ASSERT_EQ(TexRect(-0.5f, -0.5f, 0.5f, 0.5f, 0, 0, 1, 1), GFX_OK);
        EXPECT_EQ(At(ReadBackBuffer(), 0, 0), c.expected) << std::hex << At(ReadBackBuffer(), 0, 0);
        dev->SetTexture(0, GfxTexture{});
        dev->Release(t);
    }
    // One DXT1 block: both colours red and blue, every index 0 (the first colour).
    if (dev->CheckDeviceFormat(0, GFX_FMT_DXT1) == GFX_OK) {
        GfxTexture dxt;
        ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, GFX_FMT_DXT1, GFX_POOL_MANAGED, &dxt), GFX_OK);
        GfxLockedRect lr{};
        ASSERT_EQ(dev->LockRect(dxt, 0, &lr, nullptr, 0), GFX_OK);
        // The pitch counts a row of blocks, not of texels: a width of 4 is one block of 8 bytes.
        EXPECT_EQ(lr.Pitch, 8);
        const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
        std::memcpy(lr.pBits, block, 8);
        ASSERT_EQ(dev->UnlockRect(dxt, 0), GFX_OK);
        dev->SetTexture(0, dxt);
        ASSERT_EQ(TexRect(-0.5f, -0.5f, 0.5f, 0.5f, 0, 0, 1, 1), GFX_OK);
        EXPECT_EQ(At(ReadBackBuffer(), 0, 0), 0xFFFF0000u);
        dev->SetTexture(0, GfxTexture{});
        dev->Release(dxt);
    }
    GfxTexture bad;
    // Three refusals: a depth format in a managed texture, a render target in the managed pool,
    // and a format number the device does not know.
    EXPECT_EQ(dev->CreateTexture(1, 1, 1, 0, GFX_FMT_D24S8, GFX_POOL_MANAGED, &bad), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(1, 1, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &bad),
              GFX_ERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(1, 1, 1, 0, 12345u, GFX_POOL_MANAGED, &bad), GFX_ERR_INVALIDCALL);
}

// Gives each mip level its own colour in system memory, copies the chain to a default-pool
// texture, and tells from the colours drawn which level was sampled.
TEST_F(GfxTest, SystemMemoryTextureUpdatesDefaultTextureWithMips) {
    GfxTexture sys, dst;
    ASSERT_EQ(dev->CreateTexture(4, 2, 0, 0, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &sys), GFX_OK);
    // Asking for 0 levels makes the full chain: 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(dev->GetLevelCount(sys), 3u);
    ASSERT_EQ(dev->CreateTexture(4, 2, 0, GFX_USAGE_DYNAMIC, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &dst), GFX_OK);
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (uint32_t level = 0; level < 3; ++level) {
        GfxLockedRect lr{};
        ASSERT_EQ(dev->LockRect(sys, level, &lr, nullptr, 0), GFX_OK);
        GfxSurfaceDesc d{};
        dev->GetLevelDesc(sys, level, &d);
        // Rows are stepped by the pitch in bytes, which may exceed the width of the level times 4.
        for (uint32_t y = 0; y < d.Height; ++y)
            for (uint32_t x = 0; x < d.Width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = colours[level];
        ASSERT_EQ(dev->UnlockRect(sys, level), GFX_OK);
    }
    ASSERT_EQ(dev->UpdateTexture(sys, dst), GFX_OK);
    dev->SetTexture(0, dst);
    // Lets the sampler choose among the levels, without blending two of them; the second quad
    // depends on it.
    dev->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_POINT);
    // 1:1 uses level 0; a quarter-size quad uses level 2.
    ASSERT_EQ(TexRect(-0.5f, -0.5f, 3.5f, 1.5f, 0, 0, 1, 1), GFX_OK);
    // The whole texture on one pixel is 4 texels per pixel across, and log2(4) = 2 picks the last
    // level.
    ASSERT_EQ(TexRect(9.5f, 9.5f, 10.5f, 10.5f, 0, 0, 1, 1), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 2, 1), colours[0]);
    EXPECT_EQ(At(px, 10, 10), colours[2]);
    dev->SetTexture(0, GfxTexture{});
    dev->Release(sys);
    dev->Release(dst);
}

// Uses a device of its own, because the back buffer needs four samples from creation. The samples
// have to be merged into single pixels on the way to system memory.
TEST(GfxDeviceMultisample, ResolvedBackBufferReadsBack) {
    GfxPresentParameters pp;
    pp.BackBufferWidth = 16;
    pp.BackBufferHeight = 16;
    pp.MultiSampleType = 4;
    std::unique_ptr<GfxDevice> dev;
    std::string err;
    ASSERT_EQ(GfxDevice::CreateHeadless(pp, &dev, &err), GFX_OK) << err;
    ASSERT_EQ(dev->BeginScene(), GFX_OK);
    dev->SetRenderState(GFX_RS_LIGHTING, 0);
    dev->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    GfxMatrix p = PixelOrtho(16, 16);
    dev->SetTransform(GFX_TS_PROJECTION, &p);
    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBlack, 1.0f, 0), GFX_OK);
    // Edges at 1.5 and 5.5 lie between pixels, so pixels 2 to 5 are covered whole and their
    // samples agree.
    V16 v[4] = {{1.5f, 1.5f, 0, kWhite}, {5.5f, 1.5f, 0, kWhite}, {1.5f, 5.5f, 0, kWhite}, {5.5f, 5.5f, 0, kWhite}};
    dev->SetFVF(kFvf16);
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(V16)), GFX_OK);
    GfxSurface bb, sys;
    ASSERT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(16, 16, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &sys), GFX_OK);
    // The destination matches the back buffer in size and format but has one sample per pixel, so
    // this call has to resolve.
    ASSERT_EQ(dev->GetRenderTargetData(bb, sys), GFX_OK);
    GfxLockedRect lr{};
    ASSERT_EQ(dev->LockSurface(sys, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    auto at = [&](int x, int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x]; };
    EXPECT_EQ(at(3, 3), kWhite);
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(at(8, 8), kBlack);
    dev->UnlockSurface(sys);
    dev->Release(sys);
    dev->Release(bb);
    dev->EndScene();
}

}  // namespace

// Destroying the device with textures still alive (one bound, one with its
// level surface taken) frees everything without touching freed objects.
TEST(GfxDeviceShutdown, LiveTexturesAndTheirLevelsGoWithTheDevice) {
    GfxPresentParameters pp;
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    std::unique_ptr<GfxDevice> dev;
    std::string err;
    ASSERT_EQ(GfxDevice::CreateHeadless(pp, &dev, &err), GFX_OK) << err;
    GfxTexture bound, leveled;
    ASSERT_EQ(dev->CreateTexture(4, 4, 0, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &bound), GFX_OK);
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &leveled), GFX_OK);
    GfxSurface level;
    ASSERT_EQ(dev->GetSurfaceLevel(leveled, 0, &level), GFX_OK);
    // This texture now has two holders, the caller and the stage; the other one is held by the
    // caller and by its level surface. None of these references is given back before the device
    // goes.
    ASSERT_EQ(dev->SetTexture(0, bound), GFX_OK);
    dev.reset();
    // Getting this far is the result: there is no device left to query, and a bad access during
    // the teardown would show as a crash or a memory checker's report.
    SUCCEED();
}

}  // namespace test_gfx_objects
