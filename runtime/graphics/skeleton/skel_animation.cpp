// Animations: curves, timelines (rotate, translate, scale, attachment,
// colour, events) and the animation state with tracks and mixing.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "runtime/graphics/skeleton/skel_kit.h"

namespace skel {

namespace {

// Brings an angle into -180 to 180, both ends included: 350 becomes -10 and -190 becomes 170.
// Since fmod leaves less than a full turn, one correction is enough.
float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    else if (a < -180.0f) a += 360.0f;
    return a;
}

// One coordinate of a cubic curve whose end points are fixed at 0 and 1, so the first point's term
// drops out. With p1 = 0, p2 = 1 and t = 0.5 it gives 0.375 + 0.125 = 0.5.
float BezierAt(float t, float p1, float p2) {
    const float u = 1.0f - t;
    return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

// The key whose span holds time: the last key at or before it (0 before the first).
size_t KeyAt(const std::vector<float>& times, float time) {
    // The times must be sorted ascending. Of keys with equal times the last wins: for 0, 1, 1, 2
    // and time 1 the result is 2.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

}  // namespace

float Curve::Apply(float p) const {
    if (p <= 0.0f) return 0.0f;
    if (p >= 1.0f) return 1.0f;
    switch (kind) {
    // Holds the earlier key's value for the whole span; the jump comes only at p = 1.
    case Stepped:
        return 0.0f;
    case Linear:
        return p;
    case Bezier: {
        // x(t) is monotonic for control x in 0..1: bisection for the t of p.
        float lo = 0.0f, hi = 1.0f, t = p;
        for (int i = 0; i < 40; ++i) {
            t = 0.5f * (lo + hi);
            if (BezierAt(t, cx1, cx2) < p) lo = t;
            else hi = t;
        }
        return BezierAt(t, cy1, cy2);
    }
    }
    return p;
}

void Timeline::Apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* fired,
                     float alpha) const {
    if (times.empty()) return;
    if (kind == Events) {
        if (fired == nullptr) return;
        if (lastTime > time) {
            // The animation wrapped: the keys after the last time, then from the start.
            Apply(skeleton, lastTime, FLT_MAX, fired, alpha);
            // Lies below a key at 0, so that key fires too. With keys at 0, 0.5 and 1.8, a step
            // from 1.7 to 0.6 fires 1.8 in the call above, then 0 and 0.5 below.
            lastTime = -1.0f;
        } else if (lastTime >= times.back()) {
            return;
        }
        if (time < times.front()) return;
        // The window excludes lastTime and includes time, so adjoining steps do not fire a key
        // twice. The pushed pointers refer into this timeline's own events.
        for (size_t i = 0; i < times.size(); ++i)
            if (times[i] > lastTime && times[i] <= time) fired->push_back(&events[i]);
        return;
    }
    if (time < times.front()) return;
    const size_t k = KeyAt(times, time);
    const bool last = k + 1 >= times.size();
    float f = 0.0f;
    if (!last) {
        const float span = times[k + 1] - times[k];
        // The curve is looked up for Attachment timelines too, so each key but the last needs an
        // entry in curves.
        f = curves[k].Apply(span > 0.0f ? (time - times[k]) / span : 1.0f);
    }
    // Floats per key in values: channel 3 of colour key 2 is at 2 * 4 + 3 = 11. Attachment gets 2
    // here but never reads values.
    const size_t width = kind == Rotate ? 1 : kind == Colour ? 4 : 2;
    auto value = [&](size_t channel) {
        const float a = values[k * width + channel];
        if (last) return a;
        return a + (values[(k + 1) * width + channel] - a) * f;
    };
    switch (kind) {
    case Rotate: {
        Bone& bone = skeleton.bones[static_cast<size_t>(target)];
        const float goal = bone.data->rotation + value(0);
        // Turns the short way: from 350 to a goal of 10 the difference of -340 wraps to 20, and
        // alpha 0.5 gives 360.
        bone.rotation += WrapDegrees(goal - bone.rotation) * alpha;
        break;
    }
    case Translate: {
        Bone& bone = skeleton.bones[static_cast<size_t>(target)];
        bone.x += (bone.data->x + value(0) - bone.x) * alpha;
        bone.y += (bone.data->y + value(1) - bone.y) * alpha;
        break;
    }
    case Scale: {
        Bone& bone = skeleton.bones[static_cast<size_t>(target)];
        // Scale keys multiply the setup scale, whereas rotate and translate keys add to the setup
        // pose. Setup 2, key 1.5, current 1 and alpha 0.5 give 1 + (3 - 1) * 0.5 = 2.
        bone.scaleX += (bone.data->scaleX * value(0) - bone.scaleX) * alpha;
        bone.scaleY += (bone.data->scaleY * value(1) - bone.scaleY) * alpha;
        break;
    }
    case Colour: {
        Slot& slot = skeleton.slots[static_cast<size_t>(target)];
        slot.r += (value(0) - slot.r) * alpha;
        slot.g += (value(1) - slot.g) * alpha;
        slot.b += (value(2) - slot.b) * alpha;
        slot.a += (value(3) - slot.a) * alpha;
        break;
    }
    case Attachment: {
        Slot& slot = skeleton.slots[static_cast<size_t>(target)];
        const std::string& name = names[k];
        // A name cannot be blended, so alpha is ignored and the switch is complete at once; an
        // empty name clears the slot.
        slot.attachment = name.empty() ? nullptr : skeleton.GetAttachment(target, name);
        break;
    }
    case Events:
        break;
    }
}

void Animation::Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* fired,
                      float alpha) const {
    if (loop && duration > 0.0f) {
        time = std::fmod(time, duration);
        // A last time of 0 or less stays as it is, so a negative one still lets an event key at 0
        // fire. With duration 2, a step from 1.9 to 2.1 becomes 1.9 to 0.1, which Timeline::Apply
        // takes as a wrap.
        if (lastTime > 0.0f) lastTime = std::fmod(lastTime, duration);
    }
    for (const Timeline& t : timelines) t.Apply(skeleton, lastTime, time, fired, alpha);
}

// ---- state ----

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) {
    // A pair has a direction: the mix from one animation to another says nothing about the way
    // back.
    for (Mix& m : mixes)
        if (m.from == from && m.to == to) {
            m.duration = duration;
            return;
        }
    mixes.push_back({from, to, duration});
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    for (const Mix& m : mixes)
        if (m.from == from && m.to == to) return m.duration;
    return defaultMix;
}

// Moves the clocks only; the skeleton changes in Apply. The outgoing animation keeps running while
// it fades.
void AnimationState::Update(float delta) {
    for (auto& e : tracks) {
        if (!e) continue;
        e->time += delta;
        if (e->previous) {
            e->previous->time += delta;
            e->mixTime += delta;
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    std::vector<const Event*> fired;
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* e = tracks[i].get();
        if (e == nullptr || e->animation == nullptr) continue;
        float time = e->time;
        if (!e->loop && time > e->endTime) time = e->endTime;
        fired.clear();
        if (!e->previous) {
            e->animation->Apply(skeleton, e->lastTime, time, e->loop, &fired, 1.0f);
        } else {
            const TrackEntry& p = *e->previous;
            float previousTime = p.time;
            if (!p.loop && previousTime > p.endTime) previousTime = p.endTime;
            // The outgoing animation is posed at full strength first, and the new one is then
            // blended over it by alpha. Passing no event list keeps the outgoing one silent.
            p.animation->Apply(skeleton, previousTime, previousTime, p.loop, nullptr, 1.0f);
            float alpha = e->mixDuration > 0.0f ? e->mixTime / e->mixDuration : 1.0f;
            if (alpha >= 1.0f) {
                alpha = 1.0f;
                // The reference p dies with this entry and must not be used after it.
                e->previous.reset();
            }
            e->animation->Apply(skeleton, e->lastTime, time, e->loop, &fired, alpha);
        }
        // The listener may change the tracks: copy what it needs first.
        const std::vector<const Event*> events = fired;
        // Stored before the listener runs, since a listener that replaces or clears this track can
        // destroy e.
        e->lastTime = e->time;
        if (listener)
            for (const Event* ev : events) listener(static_cast<int>(i), EVENT_EVENT, ev);
    }
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    if (track < 0) return nullptr;
    if (static_cast<size_t>(track) >= tracks.size()) tracks.resize(static_cast<size_t>(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation != nullptr ? animation->duration : 0.0f;
    std::unique_ptr<TrackEntry>& slot = tracks[static_cast<size_t>(track)];
    if (slot && slot->animation != nullptr && animation != nullptr) {
        const float mix = data->GetMix(slot->animation, animation);
        if (mix > 0.0f) {
            // Drops an older fade, so a track holds at most one outgoing entry.
            slot->previous.reset();
            entry->mixDuration = mix;
            entry->previous = std::move(slot);
        }
    }
    // Without a mix the old entry is destroyed here. The returned pointer stays owned by the
    // track.
    slot = std::move(entry);
    return slot.get();
}

// The slot itself stays, so other tracks keep their numbers, and the skeleton keeps its last pose.
void AnimationState::ClearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks.size()) tracks[static_cast<size_t>(track)].reset();
}

void AnimationState::ClearTracks() { tracks.clear(); }

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size()) return nullptr;
    return tracks[static_cast<size_t>(track)].get();
}

}  // namespace skel
