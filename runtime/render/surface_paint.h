// Repaints that come out as the surface already is are not drawn again. A paint is a clear of a
// surface target followed by batched draws under one device state, up to the target's reset. Its
// clear and its batches are held back while it lasts; at the reset they are compared with the
// surface's last paint, and when both match and nothing has written to the surface since, the
// held work is dropped. Anything else that reaches the device while a paint is held draws the
// held work first, in order, and the paint goes on as usual.
#pragma once

#include <cstdint>

struct DeviceTexture;

// From the clear of the stage-0 target (the batch just flushed): true when the clear is held as
// the start of a paint instead of reaching the device.
bool SurfacePaint_HoldClear(uint32_t colour, uint32_t flags);
// Whether a paint is being held.
bool SurfacePaint_Held();
// Keeps a flushed batch as part of the held paint: the vertices are copied. False when it may
// not be kept (the held paint then has to be drawn first).
bool SurfacePaint_KeepBatch(int primType, DeviceTexture* texture, int vertexKind, const void* data, int count);
// Draws what is held and ends the paint.
void SurfacePaint_Release();
// The target's reset: the held paint is compared and dropped, or drawn.
void SurfacePaint_Finish();

// Something drew into, cleared or wrote the texture: its last paint no longer shows.
void SurfacePaint_Written(const DeviceTexture* texture);
// The texture's render target was copied into the texture that is sampled.
void SurfacePaint_Uploaded(const DeviceTexture* texture);
// The current targets were drawn into.
void SurfacePaint_TargetsWritten();
// A texture's pixels changed or it is going away: no paint drawn from before matches any more,
// and one held is drawn now.
void SurfacePaint_TextureChanged(const DeviceTexture* texture);
// Every paint forgotten (device objects released).
void SurfacePaint_Forget();
// The texture blending mode just given to the device (modulate or select).
void GR_D3D_NoteTextureBlending(bool modulate);
