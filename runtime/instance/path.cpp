/*
 * Keeps a path as control points and derives from them a list of samples with running lengths,
 * which positions and drawing are read from. Edits change the points and then call Rebuild, which
 * makes straight or smooth samples and sums up length and time. The points are the source of truth
 * and the samples are never edited on their own, so a new editing method must end in Rebuild or
 * extend the samples to the same result. GetPosition relies on sample lengths that rise from zero.
 */
#include "runtime/instance/path.h"

#include <cmath>

#include "runtime/core/archive_view.h"
#include "runtime/core/pi.h"
#include "runtime/render/draw_state.h"

namespace {

// Squared distance (4 pixels) below which a curve is not split further.
constexpr double kSplitDistanceSquared = 16.0;
// Four of the header's words are read: kind at byte 4, closed at 8, precision at 12 and the point
// count at 16.
constexpr uint32_t kPathHeaderBytes = 20;
constexpr uint32_t kPointBytes = 12;
constexpr int kPointSlack = 5;
constexpr int kSampleSlack = 10;
// A primitive line strip.
constexpr int kLineStrip = 3;
// A stored precision is taken as it is; curves stop splitting at this depth
// (65536 samples a curve) whatever an archive asks for.
constexpr int kMaxSubdivisionDepth = 16;

// GetPoint returns a reference to this for a bad index, so it has to outlive the call.
const PathPoint kNoPoint = {0.0f, 0.0f, 1.0f};

double DistanceSquared(const PathSample& a, const PathSample& b) {
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return dx * dx + dy * dy;
}

PathSample Midpoint(const PathSample& a, const PathSample& b) {
    return {static_cast<float>((double(a.x) + b.x) / 2), static_cast<float>((double(a.y) + b.y) / 2),
            static_cast<float>((double(a.speed) + b.speed) / 2), 0.0f};
}

PathSample FromPoint(const PathPoint& p) { return {p.x, p.y, p.speed, 0.0f}; }

float RoundHalfEven(double v) { return static_cast<float>(std::nearbyint(v)); }

}  // namespace

CPath::~CPath() { Clear(); }

void CPath::Delete(CPath* path) { delete path; }

// Kind, closed and precision survive; callers that replace the path set them afterwards.
void CPath::Clear() {
    MEM_FREE(points);
    MEM_FREE(samples);
    points = nullptr;
    samples = nullptr;
    pointCapacity = pointCount = 0;
    sampleCapacity = sampleCount = 0;
    length = 0.0f;
    time = 0.0f;
}

bool CPath::LoadFromArchive(const uint8_t* record) {
    const uint32_t at = Archive_OffsetOf(record);
    if (!Archive_RangeOk(at, kPathHeaderBytes)) {
        Archive_ReportDamage("PATH record at offset %u lies outside the archive", at);
        return false;
    }
    const int32_t count = Archive_I32(record + 16);
    // The size is computed in 64 bits: 400000000 points of 12 bytes make 4800000000, which would
    // wrap in 32 bits and could pass the range test.
    if (count < 0 || !Archive_RangeOk(uint64_t(at) + kPathHeaderBytes, uint64_t(uint32_t(count)) * kPointBytes)) {
        Archive_ReportDamage("PATH record at offset %u: %d points run past the archive", at, count);
        return false;
    }
    // The old path is dropped only after both range checks, so a damaged record leaves it
    // unchanged.
    Clear();
    kind = Archive_I32(record + 4);
    closed = Archive_U32(record + 8) != 0;
    precision = Archive_I32(record + 12);
    ReservePoints(count);
    const uint8_t* p = record + kPathHeaderBytes;
    for (int i = 0; i < count; ++i, p += kPointBytes)
        points[i] = {Archive_F32(p), Archive_F32(p + 4), Archive_F32(p + 8)};
    pointCount = count;
    Rebuild();
    return true;
}

void CPath::Assign(const CPath& source) {
    // Without this test, Clear would free the very points about to be copied.
    if (&source == this) return;
    Clear();
    kind = source.kind;
    closed = source.closed;
    precision = source.precision;
    ReservePoints(source.pointCount);
    for (int i = 0; i < source.pointCount; ++i) points[i] = source.points[i];
    pointCount = source.pointCount;
    Rebuild();
}

// Grows to exactly the count asked for, so callers add their own slack. The buffer may move, which
// invalidates references obtained from GetPoint.
void CPath::ReservePoints(int count) {
    if (count <= pointCapacity) return;
    points = static_cast<PathPoint*>(MEM_REALLOC(points, static_cast<uint32_t>(count) * sizeof(PathPoint)));
    pointCapacity = count;
}

// Values are taken by copy because a caller may pass fields of samples[0], and growing the buffer
// can move them.
void CPath::AddSample(float x, float y, float speed) {
    if (sampleCount >= sampleCapacity) {
        const int capacity = sampleCount + kSampleSlack;
        samples = static_cast<PathSample*>(MEM_REALLOC(samples, static_cast<uint32_t>(capacity) * sizeof(PathSample)));
        sampleCapacity = capacity;
    }
    samples[sampleCount++] = {x, y, speed, 0.0f};
}

void CPath::Rebuild() {
    if (kind == PATH_KIND_SMOOTH) ComputeSmooth();
    else ComputeStraight();
    ComputeLength();
}

void CPath::ComputeStraight() {
    sampleCount = 0;
    if (pointCount == 0) return;
    for (int i = 0; i < pointCount; ++i) AddSample(points[i].x, points[i].y, points[i].speed);
    // A closed path repeats its first point as the last sample, so 4 points give 5 samples and the
    // closing edge counts in the length.
    if (closed) AddSample(points[0].x, points[0].y, points[0].speed);
}

// Halves a quadratic curve with start s, control k and end e. The point m lies on the curve: for
// (0,0), (10,0), (10,10) it is (7.5, 2.5). Left half, m, then right half keeps the samples in path
// order. The ends s and e are not added, and depth 3 yields at most 7 samples.
void CPath::Subdivide(const PathSample& s, const PathSample& k, const PathSample& e, int depth) {
    if (depth <= 0) return;
    const PathSample m = {static_cast<float>((double(s.x) + 2.0 * k.x + e.x) / 4),
                          static_cast<float>((double(s.y) + 2.0 * k.y + e.y) / 4),
                          static_cast<float>((double(s.speed) + 2.0 * k.speed + e.speed) / 4), 0.0f};
    if (DistanceSquared(k, s) > kSplitDistanceSquared) Subdivide(s, Midpoint(s, k), m, depth - 1);
    AddSample(m.x, m.y, m.speed);
    if (DistanceSquared(k, e) <= kSplitDistanceSquared) return;
    Subdivide(m, Midpoint(k, e), e, depth - 1);
}

// Each inner point is the control of a curve running from the middle of the edge before it to the
// middle of the edge after it, so the path rounds corners without touching them. An open path of 4
// points has curves at 1 and 2, plus its two end points. A closed one has four, the last using
// points 3, 0 and 1.
void CPath::ComputeSmooth() {
    sampleCount = 0;
    const int n = pointCount;
    if (n == 0) return;
    if (!closed) AddSample(points[0].x, points[0].y, points[0].speed);
    const int last = closed ? n : n - 2;
    for (int i = 1; i <= last; ++i) {
        const PathSample a = FromPoint(points[(i - 1) % n]);
        const PathSample b = FromPoint(points[i % n]);
        const PathSample c = FromPoint(points[(i + 1) % n]);
        Subdivide(Midpoint(a, b), b, Midpoint(b, c), precision < kMaxSubdivisionDepth ? precision : kMaxSubdivisionDepth);
    }
    if (closed) {
        // Precision 0 produces no curve samples, so a closed path may have nothing to repeat here.
        if (sampleCount > 0) AddSample(samples[0].x, samples[0].y, samples[0].speed);
    } else {
        AddSample(points[n - 1].x, points[n - 1].y, points[n - 1].speed);
    }
}

void CPath::ComputeLength() {
    length = 0.0f;
    time = 0.0f;
    if (sampleCount == 0) return;
    samples[0].length = 0.0f;
    for (int i = 1; i < sampleCount; ++i) AddSegment(i);
}

// Expects length and time to hold the sums up to sample i - 1, so segments must be added in
// ascending order, each once.
void CPath::AddSegment(int i) {
    if (i == 0) {
        samples[0].length = 0.0f;
        return;
    }
    const double dx = double(samples[i].x) - samples[i - 1].x;
    const double dy = double(samples[i].y) - samples[i - 1].y;
    const double d = std::sqrt(static_cast<double>(static_cast<float>(dx * dx + dy * dy)));
    length = static_cast<float>(length + d);
    samples[i].length = length;
    // Speeds are percentages. A segment of 50 pixels with speed 50 at both ends gives a factor of
    // 0.5 and adds 100 to time.
    const double meanSpeed = (double(samples[i - 1].speed) + samples[i].speed) / 2 / 100;
    time = static_cast<float>(time + d / meanSpeed);
}

// The fraction p is of the path's length, not of its time, and values outside 0 to 1 give the end
// samples. An empty path answers the origin at speed 100.
PathSample CPath::GetPosition(float p) const {
    if (sampleCount == 0) return {0.0f, 0.0f, 100.0f, 0.0f};
    if (sampleCount == 1 || length == 0.0f || p <= 0.0f) return samples[0];
    if (p >= 1.0f) return samples[sampleCount - 1];
    const float target = length * p;
    // The first i in 0..count - 3 with target < length(i + 1), else count - 2;
    // the lengths never decrease, so a binary search finds it.
    int lo = 0, hi = sampleCount - 2;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (target < samples[mid + 1].length) hi = mid;
        else lo = mid + 1;
    }
    const int i = lo;
    const PathSample& a = samples[i];
    const PathSample& b = samples[i + 1];
    // Coinciding samples have equal lengths, which would make the division below divide by zero.
    if (a.length == b.length) return a;
    // With lengths 0, 50, 100, 200 and p = 0.6, target is 120, the search ends at i = 2, and t is
    // 20 / 100 = 0.2.
    const double t = (double(target) - a.length) / (double(b.length) - a.length);
    return {static_cast<float>(a.x + (double(b.x) - a.x) * t), static_cast<float>(a.y + (double(b.y) - a.y) * t),
            static_cast<float>(a.speed + (double(b.speed) - a.speed) * t), target};
}

const PathPoint& CPath::GetPoint(int index) const {
    if (index < 0 || index >= pointCount) return kNoPoint;
    return points[index];
}

int CPath::AddPoint(float x, float y, float speed) {
    InsertPoint(pointCount, x, y, speed);
    return pointCount - 1;
}

// An index equal to pointCount appends; one beyond it is ignored.
void CPath::InsertPoint(int index, float x, float y, float speed) {
    if (index < 0 || index > pointCount) return;
    // Four points in a buffer of four reserve 4 + 1 + 5 = 10 places, so the next inserts need no
    // reallocation.
    if (pointCount >= pointCapacity) ReservePoints(pointCount + 1 + kPointSlack);
    // Moves from the end downwards, so no point is overwritten before it is copied.
    for (int i = pointCount; i > index; --i) points[i] = points[i - 1];
    points[index] = {x, y, speed};
    ++pointCount;
    // A point appended to an open straight path only appends its sample and
    // one more segment: the rebuild would give the same samples and sums.
    if (index == pointCount - 1 && kind != PATH_KIND_SMOOTH && !closed && sampleCount == pointCount - 1) {
        AddSample(x, y, speed);
        AddSegment(sampleCount - 1);
        return;
    }
    Rebuild();
}

void CPath::ChangePoint(int index, float x, float y, float speed) {
    if (index < 0 || index >= pointCount) return;
    points[index] = {x, y, speed};
    Rebuild();
}

void CPath::DeletePoint(int index) {
    if (index < 0 || index >= pointCount) return;
    for (int i = index; i < pointCount - 1; ++i) points[i] = points[i + 1];
    --pointCount;
    // Rebuilding after the last point is gone leaves no samples and a length and time of zero.
    Rebuild();
}

void CPath::Append(const CPath* other) {
    if (other == nullptr || other->pointCount == 0) return;
    const int count = other->pointCount;  // other may be this path
    // Must come before other->points is read: when a path is appended to itself, this call may
    // move that buffer.
    ReservePoints(pointCount + count + kPointSlack);
    for (int i = 0; i < count; ++i) points[pointCount + i] = other->points[i];
    pointCount += count;
    Rebuild();
}

// Speeds travel with their points, so the reversed path has the same speed at each place.
void CPath::Reverse() {
    if (pointCount < 2) return;
    for (int i = 0, j = pointCount - 1; i < j; ++i, --j) {
        const PathPoint t = points[i];
        points[i] = points[j];
        points[j] = t;
    }
    Rebuild();
}

void CPath::Shift(float dx, float dy) {
    for (int i = 0; i < pointCount; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    Rebuild();
}

// The middle of the points' bounding box, not their average: x values 0, 0, 0 and 100 give 50, not
// 25. The starting bounds assume coordinates within 100000000 of zero.
void CPath::GetCenter(float* x, float* y) const {
    if (pointCount == 0) {
        *x = 0.0f;
        *y = 0.0f;
        return;
    }
    float minX = 100000000.0f, maxX = -100000000.0f, minY = 100000000.0f, maxY = -100000000.0f;
    for (int i = 0; i < pointCount; ++i) {
        if (points[i].x < minX) minX = points[i].x;
        if (points[i].x > maxX) maxX = points[i].x;
        if (points[i].y < minY) minY = points[i].y;
        if (points[i].y > maxY) maxY = points[i].y;
    }
    *x = (minX + maxX) / 2.0f;
    *y = (minY + maxY) / 2.0f;
}

// The centre is read once before any point moves, so all points use the same one. The transform
// sees centre-relative coordinates and cannot change speeds. As the template's body is here, its
// callers belong in this file.
template <typename Transform>
void CPath::TransformAboutCentre(Transform transform) {
    float cx, cy;
    GetCenter(&cx, &cy);
    for (int i = 0; i < pointCount; ++i) {
        float x = points[i].x - cx;
        float y = points[i].y - cy;
        transform(&x, &y);
        points[i].x = x + cx;
        points[i].y = y + cy;
    }
    Rebuild();
}

void CPath::Mirror() {
    // With the centre at 50, an x of 20 becomes -30, then 30, and ends at 80.
    TransformAboutCentre([](float* x, float*) { *x = -*x; });
}

void CPath::Flip() {
    TransformAboutCentre([](float*, float* y) { *y = -*y; });
}

// The box centre can shift as the points turn, so two turns of 45 degrees need not equal one of
// 90.
void CPath::Rotate(float degrees) {
    const float a = static_cast<float>(degrees * kPi / 180.0);
    const float c = std::cos(a);
    const float s = std::sin(a);
    TransformAboutCentre([c, s](float* x, float* y) {
        // Both results are computed before either is written, since each needs the old x and y. At
        // 90 degrees (10, 0) goes to (0, -10), upwards where y grows downwards.
        const float nx = c * *x + s * *y;
        const float ny = c * *y - s * *x;
        *x = nx;
        *y = ny;
    });
}

// A negative factor also mirrors that axis, and zero collapses it onto the centre.
void CPath::Rescale(float xs, float ys) {
    TransformAboutCentre([xs, ys](float* x, float* y) {
        *x *= xs;
        *y *= ys;
    });
}

void CPath::SetKind(int value) {
    // Any value other than smooth becomes straight, matching how Rebuild treats a loaded kind it
    // does not know.
    kind = value == PATH_KIND_SMOOTH ? PATH_KIND_SMOOTH : PATH_KIND_STRAIGHT;
    Rebuild();
}

void CPath::SetClosed(bool value) {
    closed = value;
    Rebuild();
}

void CPath::SetPrecision(int value) {
    // Limits only values set here; a loaded precision is stored unchanged and capped in
    // ComputeSmooth.
    precision = value < 0 ? 0 : (value > PATH_PRECISION_MAX ? PATH_PRECISION_MAX : value);
    Rebuild();
}

void CPath::Draw(float x, float y, bool absolute) const {
    const PathSample start = GetPosition(0.0f);
    // When absolute is set, x and y are added to the path's own coordinates; otherwise the path is
    // moved so that its start lies at (x, y).
    const float ox = absolute ? x : x - start.x;
    const float oy = absolute ? y : y - start.y;
    // One segment for about every 4 pixels. A length of 10 gives 2.5, rounded to 2, hence 3
    // vertices; a length of 2 or less rounds to 0 and draws nothing.
    const int k = static_cast<int>(RoundHalfEven(double(length) / 4));
    if (k <= 0) return;
    GR_Primitive_Begin(kLineStrip, -1);
    for (int i = 0; i <= k; ++i) {
        // Vertices are evenly spaced by length, so a corner lying between two of them is cut
        // across.
        const PathSample s = GetPosition(static_cast<float>(double(i) / k));
        GR_Primitive_Vertex(s.x + ox, s.y + oy);
    }
    GR_Primitive_End();
}
