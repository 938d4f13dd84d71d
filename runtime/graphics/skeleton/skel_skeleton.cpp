// The live skeleton: bones with their world transforms, slots, skins and
// attachment vertices, and the bounding polygons.
#include <algorithm>
#include <cmath>

#include "runtime/graphics/skeleton/skel_kit.h"

namespace skel {

namespace {
// Turns local bone values into world matrices, carries attachment vertices through them and tests
// the resulting bounding polygons. UpdateWorldTransform has to run after a change of bones,
// position or flip, because ComputeWorldVertices and Bounds::Update read the matrices as they
// stand. The setup pose methods write local values and slots only. Bounds keeps world-space copies
// of the polygons, so its point and segment tests answer for the moment of its last Update.
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
}  // namespace

// Shared by all skeletons and read only while root bones are transformed; children inherit the
// result through the parent matrix.
bool Skeleton::yDown = false;

// Bakes size, scale, rotation and position into offset, so it must run again after any of them
// changes. A 10 x 4 region with scale 1 and no rotation at the origin gives (-5,-2), (-5,2),
// (5,2), (5,-2).
void Attachment::UpdateRegionOffset() {
    const float localX2 = width * 0.5f, localY2 = height * 0.5f;
    const float localX = -localX2 * scaleX, localY = -localY2 * scaleY;
    const float lx2 = localX2 * scaleX, ly2 = localY2 * scaleY;
    const float rad = rotation * kDegRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // The position is folded into the cosine terms, so each corner, a cosine term plus or minus a
    // sine term, receives it exactly once.
    const float lxc = localX * cs + x, lxs = localX * sn;
    const float lyc = localY * cs + y, lys = localY * sn;
    const float x2c = lx2 * cs + x, x2s = lx2 * sn;
    const float y2c = ly2 * cs + y, y2s = ly2 * sn;
    // bottom-left, top-left, top-right, bottom-right (y up in bone space)
    offset[0] = lxc - lys;
    offset[1] = lyc + lxs;
    offset[2] = lxc - y2s;
    offset[3] = y2c + lxs;
    offset[4] = x2c - y2s;
    offset[5] = y2c + x2s;
    offset[6] = x2c - lys;
    offset[7] = lyc + x2s;
}

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

Skeleton::Skeleton(SkeletonData* d) : data(d) {
    bones.resize(d->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        // Bones and slots point into the data's vectors, so the data must outlive the skeleton and
        // those vectors must not reallocate.
        bones[i].data = &d->bones[i];
        bones[i].parent = d->bones[i].parent;
        bones[i].SetToSetupPose();
    }
    slots.resize(d->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = &d->slots[i];
        slots[i].bone = d->slots[i].bone;
    }
    SetSlotsToSetupPose();
}

// One forward pass: a parent must stand at a lower index than its children, which read the matrix
// just computed for it.
void Skeleton::UpdateWorldTransform() {
    for (Bone& bone : bones) {
        const float rad = bone.rotation * kDegRad;
        const float cs = std::cos(rad), sn = std::sin(rad);
        // Rotation times scale. 90 degrees with scales 2 and 1 gives la 0, lb -1, lc 2, ld 0.
        const float la = cs * bone.scaleX, lb = -sn * bone.scaleY, lc = sn * bone.scaleX, ld = cs * bone.scaleY;
        bone.appliedRotation = bone.rotation;
        if (bone.parent < 0) {
            // Data is y up; with y down the vertical axis is turned over.
            const float sx = flipX ? -1.0f : 1.0f, sy = (flipY != yDown) ? -1.0f : 1.0f;
            bone.a = la * sx;
            bone.b = lb * sx;
            bone.c = lc * sy;
            bone.d = ld * sy;
            bone.worldX = bone.x * sx + x;
            // With y down and no flip, a root at local y 10 in a skeleton at y 100 lands on 90;
            // flipY and yDown together cancel out.
            bone.worldY = bone.y * sy + y;
            bone.worldSignX = bone.scaleX < 0 ? -sx : sx;
            bone.worldSignY = bone.scaleY < 0 ? -sy : sy;
        } else {
            const Bone& p = bones[static_cast<size_t>(bone.parent)];
            bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
            bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
            bone.a = p.a * la + p.b * lc;
            bone.b = p.a * lb + p.b * ld;
            bone.c = p.c * la + p.d * lc;
            bone.d = p.c * lb + p.d * ld;
            bone.worldSignX = p.worldSignX * (bone.scaleX < 0 ? -1.0f : 1.0f);
            bone.worldSignY = p.worldSignY * (bone.scaleY < 0 ? -1.0f : 1.0f);
        }
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : bones) b.SetToSetupPose();
}

// Attachments are looked up through the current skin, so a new skin must be set before this runs.
// Draw order goes back to slot order.
void Skeleton::SetSlotsToSetupPose() {
    drawOrder.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        drawOrder[i] = static_cast<int>(i);
        Slot& s = slots[i];
        s.r = s.data->r;
        s.g = s.data->g;
        s.b = s.data->b;
        s.a = s.data->a;
        s.attachment = s.data->attachment.empty() ? nullptr : GetAttachment(static_cast<int>(i), s.data->attachment);
    }
}

// Slots change only when both skins exist. Coming from no skin, the caller has to reset the slots
// itself.
void Skeleton::SetSkin(Skin* newSkin) {
    if (newSkin != nullptr && skin != nullptr) {
        // Attachments of the old skin that the new skin also names are switched.
        for (size_t i = 0; i < slots.size(); ++i) {
            Slot& s = slots[i];
            if (s.attachment == nullptr) continue;
            // Matched by pointer; the entry's name, not the attachment's own, is the key into the
            // new skin. Without a counterpart the old attachment stays.
            for (const Skin::Entry& e : skin->entries)
                if (e.slot == static_cast<int>(i) && e.attachment.get() == s.attachment) {
                    if (Attachment* a = newSkin->Find(e.slot, e.name)) s.attachment = a;
                    break;
                }
        }
    }
    skin = newSkin;
}

// The current skin hides the default skin's attachment of the same slot and name.
Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (skin != nullptr)
        if (Attachment* a = skin->Find(slot, name)) return a;
    if (data->defaultSkin != nullptr) return data->defaultSkin->Find(slot, name);
    return nullptr;
}

void Skeleton::ComputeWorldVertices(const Slot& slot, const Attachment& att, std::vector<float>* out) const {
    const Bone& bone = bones[static_cast<size_t>(slot.bone)];
    out->clear();
    if (att.type == AttachmentType::Region) {
        out->resize(8);
        for (int i = 0; i < 8; i += 2) {
            const float ox = att.offset[i], oy = att.offset[i + 1];
            (*out)[static_cast<size_t>(i)] = ox * bone.a + oy * bone.b + bone.worldX;
            (*out)[static_cast<size_t>(i + 1)] = ox * bone.c + oy * bone.d + bone.worldY;
        }
        return;
    }
    out->resize(att.vertices.size());
    for (size_t i = 0; i + 1 < att.vertices.size(); i += 2) {
        const float vx = att.vertices[i], vy = att.vertices[i + 1];
        (*out)[i] = vx * bone.a + vy * bone.b + bone.worldX;
        (*out)[i + 1] = vx * bone.c + vy * bone.d + bone.worldY;
    }
}

// ---- bounds ----

void Bounds::Update(const Skeleton& skeleton, bool updateBox) {
    polygons.clear();
    // The box starts inside out, so the first point sets all four sides.
    minX = minY = 1e30f;
    maxX = maxY = -1e30f;
    for (const Slot& slot : skeleton.slots) {
        const Attachment* a = slot.attachment;
        if (a == nullptr || a->type != AttachmentType::BoundingBox) continue;
        Polygon p{a, {}};
        skeleton.ComputeWorldVertices(slot, *a, &p.points);
        if (updateBox)
            for (size_t i = 0; i + 1 < p.points.size(); i += 2) {
                minX = std::min(minX, p.points[i]);
                maxX = std::max(maxX, p.points[i]);
                minY = std::min(minY, p.points[i + 1]);
                maxY = std::max(maxY, p.points[i + 1]);
            }
        polygons.push_back(std::move(p));
    }
    if (polygons.empty() || !updateBox) minX = minY = maxX = maxY = 0;
}

// Even-odd rule: counts edges crossed to the left of the point. In a square from 0 to 10, (5,5)
// passes only the left edge and is inside; (15,5) passes two and is outside.
bool Bounds::PolygonContains(const Polygon& p, float px, float py) {
    const std::vector<float>& v = p.points;
    const size_t n = v.size();
    if (n < 6) return false;
    bool inside = false;
    size_t prev = n - 2;
    for (size_t i = 0; i < n; i += 2) {
        const float yi = v[i + 1], yp = v[prev + 1];
        // One end strictly below and the other at or above: a shared vertex is not counted twice,
        // and a horizontal edge never reaches the division by yp - yi.
        if ((yi < py && yp >= py) || (yp < py && yi >= py)) {
            const float xi = v[i];
            if (xi + (py - yi) / (yp - yi) * (v[prev] - xi) < px) inside = !inside;
        }
        prev = i;
    }
    return inside;
}

bool Bounds::PolygonIntersectsSegment(const Polygon& p, float x1, float y1, float x2, float y2) {
    const std::vector<float>& v = p.points;
    const size_t n = v.size();
    if (n < 6) return false;
    // A segment inside the polygon touches it as much as one that crosses an edge.
    if (PolygonContains(p, x1, y1) || PolygonContains(p, x2, y2)) return true;
    const float width12 = x1 - x2, height12 = y1 - y2;
    const float det1 = x1 * y2 - y1 * x2;
    float x3 = v[n - 2], y3 = v[n - 1];
    for (size_t i = 0; i < n; i += 2) {
        const float x4 = v[i], y4 = v[i + 1];
        const float det2 = x3 * y4 - y3 * x4;
        const float width34 = x3 - x4, height34 = y3 - y4;
        const float det3 = width12 * height34 - height12 * width34;
        // Zero means parallel lines, which have no single crossing point.
        if (det3 != 0) {
            // Segment (0,5)-(10,5) against edge (4,0)-(4,10): det1 -50, det2 40, det3 100, so the
            // crossing is (4,5).
            const float ix = (det1 * width34 - width12 * det2) / det3;
            const float iy = (det1 * height34 - height12 * det2) / det3;
            // Rounding can push the crossing just off a vertical or horizontal edge, whose range
            // on one axis has no width; the tolerance keeps such hits.
            const float eps = 1e-4f;
            auto within = [eps](float t, float a, float b) {
                return t >= std::min(a, b) - eps && t <= std::max(a, b) + eps;
            };
            if (within(ix, x3, x4) && within(iy, y3, y4) && within(ix, x1, x2) && within(iy, y1, y2)) return true;
        }
        x3 = x4;
        y3 = y4;
    }
    return false;
}

bool Bounds::ContainsPoint(float px, float py) const {
    for (const Polygon& p : polygons)
        if (PolygonContains(p, px, py)) return true;
    return false;
}

bool Bounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    for (const Polygon& p : polygons)
        if (PolygonIntersectsSegment(p, x1, y1, x2, y2)) return true;
    return false;
}

}  // namespace skel
