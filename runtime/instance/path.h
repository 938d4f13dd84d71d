// Paths: control points, each a position and a speed factor, followed point
// to point (straight) or smoothed into a curve, open or closed. The points
// are turned into a polyline of samples with running lengths, which answers
// where a fraction of the path's length lies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/memory_manager.h"

struct PathPoint {
    float x;
    float y;
    float speed;  // percent: 100 is the follower's own speed
};

struct PathSample {
    float x;
    float y;
    float speed;
    float length;  // distance from the first sample
};

constexpr int PATH_KIND_STRAIGHT = 0;
constexpr int PATH_KIND_SMOOTH = 1;
constexpr int PATH_PRECISION_DEFAULT = 4;
constexpr int PATH_PRECISION_MAX = 8;

class CPath {
public:
    CPath() = default;
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    // Reads a PATH record {name, kind, closed, precision, count, count x {x, y,
    // speed}} (the name is the table's) and builds the samples. False (after a
    // damage report) when the record does not lie inside the archive.
    bool LoadFromArchive(const uint8_t* record);
    // Copies kind, closed flag, precision and points, then rebuilds.
    void Assign(const CPath& source);
    // No points, no samples, length and time 0.
    void Clear();

    int AddPoint(float x, float y, float speed);
    void InsertPoint(int index, float x, float y, float speed);
    void ChangePoint(int index, float x, float y, float speed);
    void DeletePoint(int index);
    // Appends the other path's points; nothing for a missing or empty one.
    void Append(const CPath* other);
    void Reverse();
    void Shift(float dx, float dy);
    void Mirror();
    void Flip();
    void Rotate(float degrees);
    void Rescale(float xs, float ys);
    void GetCenter(float* x, float* y) const;

    void SetKind(int value);
    void SetClosed(bool value);
    void SetPrecision(int value);

    // x, y and speed at fraction p of the length.
    PathSample GetPosition(float p) const;
    float GetX(float p) const { return GetPosition(p).x; }
    float GetY(float p) const { return GetPosition(p).y; }
    float GetSpeed(float p) const { return GetPosition(p).speed; }
    // The point; one shared record {0, 0, 1} for an index out of range.
    const PathPoint& GetPoint(int index) const;
    float GetLength() const { return length; }
    float GetTime() const { return time; }
    int GetNumber() const { return pointCount; }
    int GetKind() const { return kind; }
    bool GetClosed() const { return closed; }
    int GetPrecision() const { return precision; }
    int GetSampleCount() const { return sampleCount; }
    const PathSample* GetSamples() const { return samples; }

    // Draws the path as a line strip, its start moved to (x, y) unless absolute.
    void Draw(float x, float y, bool absolute) const;

    // Rebuilds the samples (smooth or straight by the kind), then the lengths.
    void ComputeSmooth();
    void ComputeStraight();
    void ComputeLength();

    // Destroys and frees a path (NULL is ignored).
    static void Delete(CPath* path);

private:
    void Rebuild();
    void ReservePoints(int count);
    void AddSample(float x, float y, float speed);
    // Adds the segment ending at sample i to the length and time (sample 0 starts at length 0).
    void AddSegment(int i);
    void Subdivide(const PathSample& s, const PathSample& k, const PathSample& e, int depth);
    template <typename Transform>
    void TransformAboutCentre(Transform transform);

    PathPoint* points = nullptr;
    int pointCapacity = 0;
    int pointCount = 0;
    int kind = PATH_KIND_STRAIGHT;
    bool closed = true;
    int precision = PATH_PRECISION_DEFAULT;
    PathSample* samples = nullptr;
    int sampleCapacity = 0;
    int sampleCount = 0;
    float length = 0.0f;
    float time = 0.0f;
};
