// Fighters drawn from a pose model: a few joints per frame (hip, torso, head,
// two arms, two legs, a weapon) interpolated between key poses, limbs as thick
// strokes in the three fighter key colours. Frames are 128 x 128 with the
// origin (64, 80) between the feet; the figure faces right.
#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/art/catalog.h"

namespace art {

namespace {

// Cairo's y axis points down, so a negative y in a pose means above the floor line.
constexpr double kOx = 64, kOy = 80;
// Lengths are in pixels before the build scale. A straight leg is 5 + 6 = 11, and the 2.3 foot
// margin in DrawFighter brings the hip to about 13 above the floor, which matches the default y of
// -13.
constexpr double kThigh = 5, kShin = 6, kTorso = 6.5, kUpperArm = 4.5, kForearm = 4.5, kHeadR = 3.2;

double Rad(double deg) { return deg * M_PI / 180.0; }

// The defaults describe the standing figure, so a key pose names only what differs from it. The
// setters overwrite, so the last call in a chain wins: Guard().Lean(16) drops the lean of 8 that
// Guard set. They return a reference to the object itself, so a chain that starts on a temporary
// has to be copied before the statement ends, as the pose functions do by returning Pose by value.
struct Pose {
    double x = 0, y = -13, ground = 1;  // hip offset; ground 1 puts the lower foot on the floor
    double lean = 4, rot = 0;           // torso lean and whole-body turn (degrees, forward positive)
    double bsa = -12, bea = 25, fsa = 14, fea = 35;   // back and front arm: shoulder angle, elbow bend
    double bha = -8, bka = 6, fha = 10, fka = 8;      // back and front leg: hip angle, knee bend
    double headX = 0, headY = 0, headSpin = 0;       // a head knocked off the body
    double burst = 0, headBurst = 0;                 // body or head bursting into pieces
    double fx = 0;                                   // energy in the front hand
    double reveal = 1;                               // share of the body shown, from the feet up
    double weapon = 0;                               // weapon turn against the forearm

    // Leaving out g lifts the figure off the floor, because ground becomes 0 and py alone sets the
    // hip height. At ground 1 the height comes from the legs and py has no weight, while px still
    // shifts the figure.
    Pose& At(double px, double py, double g = 0) { x = px, y = py, ground = g; return *this; }
    Pose& Lean(double v) { lean = v; return *this; }
    Pose& Rot(double v) { rot = v; return *this; }
    Pose& BArm(double s, double e) { bsa = s, bea = e; return *this; }
    Pose& FArm(double s, double e) { fsa = s, fea = e; return *this; }
    Pose& BLeg(double h, double k) { bha = h, bka = k; return *this; }
    Pose& FLeg(double h, double k) { fha = h, fka = k; return *this; }
    Pose& Head(double dx, double dy, double spin = 0) { headX = dx, headY = dy, headSpin = spin; return *this; }
    Pose& Burst(double v) { burst = v; return *this; }
    Pose& HeadBurst(double v) { headBurst = v; return *this; }
    Pose& Fx(double v) { fx = v; return *this; }
    Pose& Reveal(double v) { reveal = v; return *this; }
    Pose& Weapon(double v) { weapon = v; return *this; }
    Pose& Ground(double g) { ground = g; return *this; }
};

// Each field of Pose has to be blended here; one left out would fall back to its default in all
// blended frames. Angles are blended as plain numbers with no wrapping at 360, so going from rot 0
// to rot 360 makes a full forward turn and 0 to -360 a full backward one.
Pose Lerp(const Pose& a, const Pose& b, double t) {
    auto l = [t](double p, double q) { return p + (q - p) * t; };
    Pose o;
    o.x = l(a.x, b.x), o.y = l(a.y, b.y), o.ground = l(a.ground, b.ground);
    o.lean = l(a.lean, b.lean), o.rot = l(a.rot, b.rot);
    o.bsa = l(a.bsa, b.bsa), o.bea = l(a.bea, b.bea), o.fsa = l(a.fsa, b.fsa), o.fea = l(a.fea, b.fea);
    o.bha = l(a.bha, b.bha), o.bka = l(a.bka, b.bka), o.fha = l(a.fha, b.fha), o.fka = l(a.fka, b.fka);
    o.headX = l(a.headX, b.headX), o.headY = l(a.headY, b.headY), o.headSpin = l(a.headSpin, b.headSpin);
    o.burst = l(a.burst, b.burst), o.headBurst = l(a.headBurst, b.headBurst);
    o.fx = l(a.fx, b.fx), o.reveal = l(a.reveal, b.reveal), o.weapon = l(a.weapon, b.weapon);
    return o;
}

enum class Gear { None, Sword, Pistol, Rifle, Shotgun, Tie };
enum class Build { Basic, Zode, Switch };

// The time is a share of the whole animation, from 0 to 1, not a frame number, so the same keys
// serve any frame count.
struct Key {
    double t;
    Pose pose;
};

// PoseAt needs at least one key, and the keys have to be in rising order of time, because it takes
// the first segment that ends at or after the wanted time.
struct Animation {
    std::vector<Key> keys;
    bool loop = false;
};

// The pose at frame f of n: keys at times 0..1 eased between (a looping
// animation wraps from its last key back to the first).
Pose PoseAt(const Animation& anim, int f, int n) {
    const auto& k = anim.keys;
    // A single key needs no timing, and returning early for n of 1 or less keeps the n - 1 below
    // from being zero.
    if (k.size() == 1 || n <= 1) return k.front().pose;
    // A loop divides by n so that its last frame stops one step short of the first pose and
    // doesn't show it twice: 4 frames fall on 0, 0.25, 0.5 and 0.75. A single run divides by n - 1
    // so that its last frame lands exactly on time 1: 5 frames fall on 0, 0.25, 0.5, 0.75 and 1.
    const double t = anim.loop ? static_cast<double>(f) / n : static_cast<double>(f) / (n - 1);
    // The wrap runs from the last key to time 1, where the first pose starts again. With keys at 0
    // and 0.5, a time of 0.75 gives a span of 0.5 and u of 0.5, halfway back to the first pose.
    if (anim.loop && t >= k.back().t) {
        const double span = 1.0 - k.back().t;
        const double u = span <= 0 ? 0 : (t - k.back().t) / span;
        return Lerp(k.back().pose, k.front().pose, u * u * (3 - 2 * u));
    }
    for (size_t i = 0; i + 1 < k.size(); ++i)
        if (t <= k[i + 1].t) {
            // The span check avoids dividing by zero when two keys share a time. The curve u * u *
            // (3 - 2 * u) starts and ends with zero speed, so the motion settles at each key: u of
            // 0.25 becomes about 0.16, and 0.5 stays 0.5.
            const double span = k[i + 1].t - k[i].t;
            const double u = span <= 0 ? 1 : (t - k[i].t) / span;
            return Lerp(k[i].pose, k[i + 1].pose, u * u * (3 - 2 * u));
        }
    // Only a time beyond the last key of a single run gets here, and the last pose is then held.
    return k.back().pose;
}

struct Pt {
    double x, y;
};
// Angle 0 points straight down, 90 forward to the right, 180 up, and negative angles point
// backward. Sine therefore gives x and cosine gives y, the reverse of the usual order.
Pt Dir(double deg, double len) { return Pt{std::sin(Rad(deg)) * len, std::cos(Rad(deg)) * len}; }
Pt Add(Pt a, Pt b) { return Pt{a.x + b.x, a.y + b.y}; }

// Joints are relative to the hip and already scaled. The names starting with b belong to the back
// limbs and those starting with f to the front limbs; the back ones are drawn first and get
// covered by the body.
struct Skeleton {
    Pt hip, shoulder, head, bElbow, bHand, fElbow, fHand, bKnee, bFoot, fKnee, fFoot;
};

// Limb angles are measured from the vertical, not from the torso. Leaning therefore carries the
// shoulder and the arms' starting point along but leaves the directions of the arms as they were;
// only rot turns everything together.
Skeleton Bones(const Pose& p, double scale) {
    Skeleton s;
    s.hip = Pt{0, 0};
    const Pt up = Pt{std::sin(Rad(p.lean)), -std::cos(Rad(p.lean))};
    s.shoulder = Pt{up.x * kTorso * scale, up.y * kTorso * scale};
    // The head's centre lies on the torso line, 6.5 + 3.2 + 0.6 = 10.3 from the hip at scale 1,
    // which leaves a small gap for the neck.
    s.head = Pt{up.x * (kTorso + kHeadR + 0.6) * scale, up.y * (kTorso + kHeadR + 0.6) * scale};
    s.bElbow = Add(s.shoulder, Dir(p.bsa, kUpperArm * scale));
    // The elbow bend is added to the shoulder angle, so a positive bend folds the forearm forward
    // and up. In Guard the front upper arm is at 45 and the forearm at 45 + 95 = 140, pointing up
    // and forward.
    s.bHand = Add(s.bElbow, Dir(p.bsa + p.bea, kForearm * scale));
    s.fElbow = Add(s.shoulder, Dir(p.fsa, kUpperArm * scale));
    s.fHand = Add(s.fElbow, Dir(p.fsa + p.fea, kForearm * scale));
    s.bKnee = Dir(p.bha, kThigh * scale);
    // The knee bend is subtracted, the opposite of the elbow, so the shin folds backward. In
    // Crouch the front thigh is at 70 and its shin at 70 - 110 = -40.
    s.bFoot = Add(s.bKnee, Dir(p.bha - p.bka, kShin * scale));
    s.fKnee = Dir(p.fha, kThigh * scale);
    s.fFoot = Add(s.fKnee, Dir(p.fha - p.fka, kShin * scale));
    // Turn the whole body about a point just above the hip.
    if (p.rot != 0) {
        const double c = std::cos(Rad(p.rot)), sn = std::sin(Rad(p.rot));
        // The hip is not the centre of the turn, so it moves as well: at rot 90 and scale 1 it
        // goes from (0, 0) to (-4, -4).
        const Pt pivot{0, -4 * scale};
        // A joint missing from this list would stay behind when the body turns, so a new member of
        // Skeleton that holds a position belongs here too. With y pointing down, a positive angle
        // tips the head forward.
        for (Pt* q : {&s.hip, &s.shoulder, &s.head, &s.bElbow, &s.bHand, &s.fElbow, &s.fHand, &s.bKnee, &s.bFoot,
                      &s.fKnee, &s.fFoot}) {
            const double dx = q->x - pivot.x, dy = q->y - pivot.y;
            *q = Pt{pivot.x + dx * c - dy * sn, pivot.y + dx * sn + dy * c};
        }
    }
    return s;
}

struct Style {
    Gear gear = Gear::None;
    Build build = Build::Basic;
};

// Strokes one limb: a dark border and a mid-coloured core (front limbs) or
// dark only (back limbs).
void DrawLimb(Canvas& c, Pt a, Pt b, Pt d, bool front, double w) {
    // Both dark strokes go down before either core. Drawing one segment complete and then the next
    // would lay the second border across the first core at the elbow or knee.
    if (front) {
        c.Limb(a.x, a.y, b.x, b.y, kKeyDark, w + 2);
        c.Limb(b.x, b.y, d.x, d.y, kKeyDark, w + 2);
        c.Limb(a.x, a.y, b.x, b.y, kKeyMid, w);
        c.Limb(b.x, b.y, d.x, d.y, kKeyMid, w);
    } else {
        c.Limb(a.x, a.y, b.x, b.y, kKeyDark, w + 1);
        c.Limb(b.x, b.y, d.x, d.y, kKeyDark, w + 1);
    }
}

// Draws the weapon in the front hand; returns where its shot leaves (the hand
// when it has no barrel).
Pt DrawGear(Canvas& c, const Skeleton& s, const Pose& p, Gear gear, double scale) {
    if (gear == Gear::None || gear == Gear::Tie) return s.fHand;
    // The weapon starts from the forearm's angle, so with weapon at 0 and no body turn it
    // continues the line of the forearm.
    const double dir = p.fsa + p.fea + p.weapon;
    const Pt hand = s.fHand;
    // The length grows with the build scale, off turns away from the weapon's direction, and a
    // negative length lands behind the hand.
    auto tip = [&](double len, double off) { return Add(hand, Dir(dir + off, len * scale)); };
    switch (gear) {
        case Gear::Sword: {
            const Pt t = tip(16, 0);
            // The two points lie at right angles on either side of the blade and form a crossguard
            // 5 long. These offsets don't grow with the build scale, unlike the blade.
            const Pt g1 = Add(hand, Dir(dir + 90, 2.5)), g2 = Add(hand, Dir(dir - 90, 2.5));
            c.Limb(hand.x, hand.y, t.x, t.y, kKeyDark, 3);
            c.Limb(hand.x, hand.y, t.x, t.y, kKeyLight, 1);
            c.Limb(g1.x, g1.y, g2.x, g2.y, kKeyDark, 2);
            return s.fHand;
        }
        case Gear::Pistol: {
            const Pt t = tip(6, 0);
            c.Limb(hand.x, hand.y, t.x, t.y, kKeyDark, 3);
            // For a weapon held level, dir is 90 and dir - 90 is 0, straight down, so the grip
            // hangs below the hand.
            const Pt grip = Add(hand, Dir(dir - 90, 2.5));
            c.Limb(hand.x, hand.y, grip.x, grip.y, kKeyDark, 2);
            // The shot leaves 2 beyond the drawn end of the barrel at 6, so the flash starts clear
            // of it.
            return tip(8, 0);
        }
        case Gear::Rifle:
        case Gear::Shotgun: {
            // The barrel reaches 15 or 12 ahead of the hand and the stock 5 behind it. The
            // returned muzzle point is again 2 further out, at 17 or 14, before scaling.
            const double len = gear == Gear::Rifle ? 15 : 12;
            const Pt back = tip(-5, 0), t = tip(len, 0);
            c.Limb(back.x, back.y, t.x, t.y, kKeyDark, gear == Gear::Rifle ? 3 : 4);
            c.Limb(hand.x, hand.y, t.x, t.y, kKeyMid, 1);
            const Pt grip = Add(hand, Dir(dir - 90, 3));
            c.Limb(hand.x, hand.y, grip.x, grip.y, kKeyDark, 2);
            return tip(len + 2, 0);
        }
        default:
            break;
    }
    return s.fHand;
}

// Later strokes cover earlier ones, so the order sets the depth: back arm and leg, body, front
// leg, head, front arm, weapon, then effects and pieces. All drawing happens relative to the hip,
// between cairo_save and cairo_restore. The frame number drives only flicker and sway; the motion
// itself is already in the pose.
void DrawFighter(Canvas& c, const Pose& pose, const Style& style, int frame) {
    const double scale = style.build == Build::Zode ? 1.2 : 1.0;
    const Skeleton s = Bones(pose, scale);
    // Hip height: the lower foot on the floor when grounded.
    const double footLow = std::max({s.bFoot.y, s.fFoot.y, s.head.y + kHeadR * scale, s.hip.y, s.shoulder.y,
                                     s.bHand.y, s.fHand.y}) + 2.3;
    // The floor is found from the lowest of feet, head, hip, shoulder and hands, not the feet
    // alone, so a lying or turned body rests on it instead of sinking in. In the standing pose the
    // front foot is lowest at about 10.9, and the margin of 2.3 gives -13.2.
    const double groundY = -footLow;
    // Ground is a weight, not a switch, so a blend from an airborne key to a grounded one moves
    // the hip smoothly down to the floor.
    const double hipY = pose.y * (1 - pose.ground) + groundY * pose.ground;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    // Rounding moves the whole figure by whole pixels, so its strokes don't shimmer between
    // frames. The standing hip lands on round(80 - 13.2) = 67.
    cairo_translate(cr, std::round(kOx + pose.x), std::round(kOy + hipY));
    if (pose.reveal < 1) {
        // Materialising: only the part below a rising line is drawn, under a beam.
        const double top = -34 * scale, span = 36 * scale;
        // At scale 1 the line stands at -34 for reveal 1, at -34 + 18 = -16 for 0.5 and at 2, just
        // below the hip, for 0.
        const double cut = std::round(top + span * (1 - pose.reveal));
        // The beam and the bright edge have to be drawn before the clip is set, because the clip
        // drops everything above the line and the beam lies there. The step of 3 leaves it as
        // separate dashes.
        for (double by = cut - 1; by > top - 40; by -= 3) c.FillRect(-1, by, 2, 1, kKeyLight);
        c.FillRect(-9, cut, 18, 1, kKeyLight);
        cairo_rectangle(cr, -40, cut, 80, 80);
        // The clip stays in force for everything drawn after it, effects included, until
        // cairo_restore lifts it.
        cairo_clip(cr);
    }
    const double w = 2 * scale;
    // Beyond this small threshold the body, head, limbs and weapon are skipped and only pieces are
    // drawn. DeathFall sets its key values just above it to time the change.
    const bool bursting = pose.burst > 0.02;
    if (!bursting) {
        DrawLimb(c, s.shoulder, s.bElbow, s.bHand, false, w);
        DrawLimb(c, s.hip, s.bKnee, s.bFoot, false, w + 0.5);
        if (style.build == Build::Switch) {
            // A round body on short legs.
            c.FillCircle(s.shoulder.x * 0.5, s.shoulder.y * 0.5 - 1, 6.5, kKeyDark);
            // The body sits halfway between hip and shoulder, so a lean shifts it by only half as
            // much as the shoulder.
            c.FillCircle(s.shoulder.x * 0.5, s.shoulder.y * 0.5 - 1, 5, kKeyMid);
            c.FillRect(s.shoulder.x * 0.5 - 2, s.shoulder.y * 0.5 - 3, 4, 2, kKeyLight);
        } else {
            c.Limb(s.hip.x, s.hip.y, s.shoulder.x, s.shoulder.y, kKeyDark, 5 * scale + 1);
            c.Limb(s.hip.x, s.hip.y, s.shoulder.x, s.shoulder.y, kKeyMid, 5 * scale - 1);
            // Belt.
            c.FillRect(std::round(s.hip.x) - 2, std::round(s.hip.y) - 1, 5, 1, kKeyLight);
        }
        // The front leg follows the torso so that it passes in front of it, and the Switch build
        // gets it as well.
        DrawLimb(c, s.hip, s.fKnee, s.fFoot, true, w + 0.5);
    }
    // Head (possibly knocked off and spinning).
    const bool headGone = pose.headBurst > 0.02;
    // The offset is added after Bones has turned the joints, so headX and headY follow the screen
    // axes whatever the body's turn. The moved point is also where the head's pieces start.
    Pt head = s.head;
    head.x += pose.headX;
    head.y += pose.headY;
    if (!headGone && !bursting) {
        const double r = kHeadR * scale;
        c.FillCircle(head.x, head.y, r + 1, kKeyDark);
        c.FillCircle(head.x, head.y, r, kKeyMid);
        // Headband and its tail, and the eye, facing the way the head turns.
        const double spin = Rad(pose.headSpin + pose.rot * 0.5);
        const double ex = std::cos(spin), ey = std::sin(spin);
        // The floor comes before the cast because a cast alone cuts toward zero. Positions left of
        // or above the hip are negative and would otherwise shift by a pixel.
        c.Pixel(static_cast<int>(std::floor(head.x + ex * 1.6)), static_cast<int>(std::floor(head.y - 1 + ey * 1.6)),
                kKeyLight);
        // The tail swings by up to 1.5 pixels, about once in 9 frames. It depends on the frame
        // number and not on the pose, so it keeps moving in a still pose.
        const double sway = std::sin(frame * 0.7) * 1.5;
        // The tail starts on the side of the head opposite the eye and reaches 4 beyond its edge.
        c.Limb(head.x - ex * r, head.y - 1.5 - ey * r, head.x - ex * (r + 4), head.y - 0.5 + sway, kKeyLight, 1.2);
        // The tie hangs from the shoulder but shares the head's condition, so it goes when the
        // head bursts.
        if (style.gear == Gear::Tie)
            c.Limb(s.shoulder.x + 1, s.shoulder.y + 1, s.shoulder.x + 1.5, s.shoulder.y + 5, kKeyLight, 1.5);
    }
    // Without a body DrawGear isn't called, so the hand serves as the source of any glow.
    Pt shot = s.fHand;
    if (!bursting) {
        DrawLimb(c, s.shoulder, s.fElbow, s.fHand, true, w);
        c.FillCircle(s.fHand.x, s.fHand.y, 1.4 * scale, kKeyLight);
        shot = DrawGear(c, s, pose, style.gear, scale);
    }
    const bool gun = style.gear == Gear::Pistol || style.gear == Gear::Rifle || style.gear == Gear::Shotgun;
    if (pose.fx > 0.01 && gun) {
        // A muzzle flash: a short burst of rays at the barrel's end.
        const double len = 2 + pose.fx * 5 + (frame % 2);
        // This has to stay the same sum as in DrawGear, or the flash would point away from the
        // barrel.
        const double dir = pose.fsa + pose.fea + pose.weapon;
        for (int k = -1; k <= 1; ++k) {
            const Pt end = Add(shot, Dir(dir + k * 35, len * (k == 0 ? 1.4 : 0.8)));
            c.Limb(shot.x, shot.y, end.x, end.y, kKeyLight, 1.5);
        }
    } else if (pose.fx > 0.01) {
        // Without a gun, fx is a glowing ball just ahead of the hand. At fx of 1 its radius
        // switches between 6.5 and 7.5.
        const double r = 1.5 + pose.fx * 5 + (frame % 2);
        c.FillCircle(shot.x + 2, shot.y, r + 1, kKeyMid);
        c.FillCircle(shot.x + 2, shot.y, r, kKeyLight);
    }
    // Pieces flying apart.
    auto pieces = [&](Pt from, double amount, int count, uint32_t seed) {
        // The generator starts from the same seed in each frame, so piece i keeps its angle, speed
        // and size, and only amount moves it along. Adding or reordering a draw in the loop would
        // change the whole pattern.
        Random rnd(seed);
        for (int i = 0; i < count; ++i) {
            const double a = rnd.Range(0, 2 * M_PI), v = rnd.Range(6, 26);
            // Pieces shrink to 40 percent of their size at amount 1. One that starts at 1.6 falls
            // to 0.8 near amount 0.83 and is no longer drawn after that.
            const double size = rnd.Range(1, 3.2) * (1 - amount * 0.6);
            const Rgba col = i % 3 == 0 ? kKeyLight : (i % 3 == 1 ? kKeyMid : kKeyDark);
            const double px = from.x + std::cos(a) * v * amount;
            // The squared term acts as gravity: it adds 7.5 pixels of fall at amount 0.5 and 30 at
            // 1, so pieces first fly outward and then drop.
            const double py = from.y + std::sin(a) * v * amount + 30 * amount * amount;
            if (size >= 0.8) c.FillRect(std::round(px), std::round(py), std::round(size), std::round(size), col);
        }
    };
    if (headGone) pieces(head, pose.headBurst, 14, 7);
    if (bursting) pieces(Pt{s.shoulder.x * 0.5, s.shoulder.y * 0.5}, pose.burst, 30, 11);
    cairo_restore(cr);
}

// ---- Key poses ----

Pose Stand() { return Pose{}; }
Pose Breathe() { return Pose{}.BArm(-10, 30).FArm(16, 40).At(0, -12.6, 1); }
// Many attack poses start from this one and override single limbs, so a change here also moves the
// punches, Charge and Blast.
Pose Guard() { return Pose{}.Lean(8).BArm(20, 90).FArm(45, 95).BLeg(-14, 10).FLeg(16, 12); }
Pose Crouch() { return Pose{}.Lean(28).BArm(10, 50).FArm(35, 60).BLeg(-10, 95).FLeg(70, 110); }
Pose Squat() { return Pose{}.Lean(22).BArm(-30, 20).FArm(-20, 20).BLeg(20, 90).FLeg(60, 100); }
// WalkC is WalkA with the legs swapped, and each arm swings against the leg on its own side. WalkB
// and WalkD are the passing poses between them, each with the other knee lifted.
Pose WalkA() { return Pose{}.Lean(6).BArm(18, 25).FArm(-18, 30).BLeg(-22, 8).FLeg(24, 4); }
Pose WalkB() { return Pose{}.Lean(6).BArm(-2, 25).FArm(2, 30).BLeg(-2, 35).FLeg(4, 6); }
Pose WalkC() { return Pose{}.Lean(6).BArm(-18, 25).FArm(18, 30).BLeg(24, 4).FLeg(-22, 8); }
Pose WalkD() { return Pose{}.Lean(6).BArm(2, 25).FArm(-2, 30).BLeg(4, 6).FLeg(-2, 35); }
Pose RunA() { return Pose{}.Lean(22).BArm(50, 70).FArm(-40, 80).BLeg(-40, 30).FLeg(50, 40); }
// Half ground weight puts the hip midway between -15 and its floor height of about -12.7, so the
// runner rises by about a pixel between strides. RunD does the same on the other leg.
Pose RunB() { return Pose{}.Lean(22).BArm(0, 80).FArm(0, 80).BLeg(10, 90).FLeg(-5, 20).At(0, -15, 0.5); }
Pose RunC() { return Pose{}.Lean(22).BArm(-40, 80).FArm(50, 70).BLeg(50, 40).FLeg(-40, 30); }
Pose RunD() { return Pose{}.Lean(22).BArm(0, 80).FArm(0, 80).BLeg(-5, 20).FLeg(10, 90).At(0, -15, 0.5); }
Pose Dash() { return Pose{}.Lean(30).BArm(-60, 40).FArm(60, 50).BLeg(-55, 20).FLeg(60, 30); }
Pose Brake() { return Pose{}.Lean(-18).BArm(60, 30).FArm(80, 20).BLeg(-20, 40).FLeg(45, 0); }
Pose JumpUp() { return Pose{}.At(0, -22).Lean(4).BArm(150, 10).FArm(165, 10).BLeg(-15, 40).FLeg(10, 30); }
// The air kicks and Ball build on this pose and take its height of -22 with them; only AirKickDown
// sets its own.
Pose Tuck() { return Pose{}.At(0, -22).Lean(20).BArm(60, 80).FArm(70, 80).BLeg(60, 130).FLeg(80, 130); }
Pose Fall() { return Pose{}.At(0, -16).Lean(0).BArm(110, 30).FArm(120, 20).BLeg(-15, 20).FLeg(25, 40); }
Pose AirIdle() { return Pose{}.At(0, -18).Lean(6).BArm(60, 40).FArm(80, 30).BLeg(-10, 30).FLeg(30, 60); }
Pose Punch() { return Guard().Lean(16).FArm(90, 0).BArm(30, 110).FLeg(30, 10).BLeg(-30, 5); }
Pose PunchHigh() { return Guard().Lean(0).FArm(160, 0).BArm(10, 80).FLeg(10, 10).BLeg(-15, 10); }
Pose Kick() { return Pose{}.Lean(-20).BArm(40, 60).FArm(-20, 60).FLeg(95, 0).BLeg(-10, 10); }
Pose Sweep() { return Crouch().Lean(20).FLeg(90, 0).BLeg(-20, 110); }
Pose AirKick() { return Tuck().FLeg(95, 0).Lean(-10); }
Pose AirKickBack() { return Tuck().BLeg(-100, 0).Lean(25); }
Pose AirKickDown() { return Tuck().FLeg(10, 0).BLeg(-10, 0).Lean(5).At(0, -24); }
Pose AirKickUp() { return Tuck().FLeg(170, 0).Rot(-40); }
// The turn of -90 lays the figure on its back with the head to the left. The head's lower edge is
// then the lowest point and sets the floor height in DrawFighter.
Pose Lie() { return Pose{}.Rot(-90).Lean(0).BArm(20, 10).FArm(-10, 10).BLeg(-5, 5).FLeg(5, 5); }
// A positive y puts the hip 4 below the origin, so the body hangs down from hands stretched up
// near the ledge.
Pose Hang() { return Pose{}.At(-2, 4).Lean(-5).BArm(175, 0).FArm(170, 0).BLeg(-5, 5).FLeg(10, 10); }
Pose WallCling() { return Pose{}.At(0, -16).Lean(-10).BArm(150, 20).FArm(100, 40).BLeg(40, 60).FLeg(20, 40); }
Pose Hurt() { return Pose{}.Lean(-25).BArm(40, 60).FArm(60, 70).BLeg(-5, 20).FLeg(25, 30); }
Pose Launched() { return Pose{}.At(0, -18).Lean(-30).Rot(-30).BArm(140, 20).FArm(120, 10).BLeg(-30, 10).FLeg(40, 20); }
Pose Ball() { return Tuck().Lean(40).BArm(60, 120).FArm(70, 120); }
Pose Reach() { return Pose{}.Lean(20).BArm(80, 10).FArm(90, 0).BLeg(-25, 10).FLeg(35, 20); }
Pose Holding() { return Pose{}.Lean(10).BArm(85, 20).FArm(85, 15).BLeg(-15, 10).FLeg(20, 15); }
Pose Charge() { return Guard().Lean(-5).FArm(70, 50).BArm(60, 60).FLeg(30, 30).BLeg(-30, 20); }
Pose Blast() { return Guard().Lean(15).FArm(90, 0).BArm(90, 0).FLeg(40, 30).BLeg(-35, 10); }

Animation Anim(std::vector<Key> keys, bool loop = false) { return Animation{std::move(keys), loop}; }
// With only one key, PoseAt returns this pose for every frame.
Animation Still(Pose p) { return Anim({{0, std::move(p)}}); }
// A strike: ready, wind up, hit, hold, back to the guard.
Animation Strike(const Pose& wind, const Pose& hit, double at = 0.3) {
    return Anim({{0, Guard()}, {at * 0.6, wind}, {at, hit}, {at + 0.3, hit}, {1, Stand()}});
}
// A throw of the held fighter towards dir (degrees of the arms).
Animation Throw(double armAngle, double lean) {
    return Anim({{0, Holding()},
                 {0.3, Holding().Lean(-lean * 0.5).FArm(armAngle - 100, 30).BArm(armAngle - 110, 30)},
                 {0.55, Holding().Lean(lean).FArm(armAngle, 0).BArm(armAngle - 10, 10)},
                 {0.8, Holding().Lean(lean).FArm(armAngle, 0).BArm(armAngle - 10, 10)},
                 {1, Stand()}});
}
// The four poses sit on the quarters, and the loop uses the last quarter to blend d back into a.
Animation Cycle4(Pose a, Pose b, Pose c, Pose d) { return Anim({{0, a}, {0.25, b}, {0.5, c}, {0.75, d}}, true); }

// A plain function pointer accepts only lambdas without captures. The keys are built when make is
// called, so the table itself holds no animations.
struct Move {
    const char* part;
    Animation (*make)();
};

// The flags are tested in the order head, torso, split, and the first one set decides. The time
// burstAt has to lie after 0.15 and leave room before 1 for the keys that follow it.
Animation DeathFall(double burstAt, bool head, bool torso, bool split) {
    std::vector<Key> keys = {{0, Hurt()}, {0.15, Hurt().Lean(-40)}};
    if (head) {
        Pose h = Hurt().Lean(-40);
        keys.push_back({burstAt, h});
        keys.push_back({1, Lie().HeadBurst(1)});
        keys.back().pose.headBurst = 1;
        // The blend from 0 at time 0.15 to 0.03 here crosses the 0.02 threshold of DrawFighter on
        // the way. For burstAt of 0.35 the head gives way to pieces at about 0.27.
        keys[keys.size() - 2].pose.headBurst = 0.03;
        // The extra key goes in before the last one, since appending it would break the time
        // order.
        keys.insert(keys.end() - 1, {burstAt + 0.01, Hurt().Lean(-40).HeadBurst(0.05)});
    } else if (torso) {
        keys.push_back({burstAt, Hurt().Lean(-40)});
        // The value rises from 0 to 0.05 within a hundredth of the animation, so the body stays
        // whole until burstAt and then changes to pieces almost at once.
        keys.push_back({burstAt + 0.01, Hurt().Lean(-40).Burst(0.05)});
        keys.push_back({1, Hurt().Burst(1)});
    } else if (split) {
        keys.push_back({burstAt, Hurt().Lean(-40)});
        keys.push_back({1, Lie().Head(-10, -4, 180).HeadBurst(0)});
    }
    return Anim(keys);
}

// Each part name is both the key for FindMove and the ending of a sprite name in AddFighterArt, so
// renaming one renames its sprite. The idle move has to stay first, because FindMove falls back on
// entry 0.
const Move kMoves[] = {
    {"_Idle_", [] { return Anim({{0, Stand()}, {0.5, Breathe()}}, true); }},
    {"_AirIdle_", [] { return Still(AirIdle()); }},
    {"_BackAirAttack_", [] { return Anim({{0, AirIdle()}, {0.2, Tuck()}, {0.35, AirKickBack()}, {0.65, AirKickBack()}, {1, AirIdle()}}); }},
    {"_BackAirDefend_", [] { return Anim({{0, Ball()}, {0.5, Ball().Rot(-180).At(-6, -22)}, {1, AirIdle()}}); }},
    {"_BackDefend_", [] { return Anim({{0, Crouch()}, {0.2, Ball().At(-4, -8, 0)}, {0.6, Ball().Rot(-300).At(-20, -8, 0)}, {1, Crouch().At(-24, -10, 1)}}); }},
    {"_BackJump1_", [] { return Anim({{0, Squat()}, {0.3, JumpUp().Lean(-15)}, {1, Fall().Lean(-10)}}); }},
    {"_BackJump2_", [] { return Anim({{0, JumpUp()}, {0.5, Ball().Rot(-360)}, {1, Fall()}}); }},
    {"_BackTeeter_", [] { return Anim({{0, Stand().Lean(-20).BArm(150, 20).FArm(120, 30)}, {0.5, Stand().Lean(-28).BArm(100, 30).FArm(170, 20)}}, true); }},
    {"_BackThrow_", [] { return Throw(-150, -25); }},
    {"_BackWall_", [] { return Anim({{0, WallCling().Lean(10)}, {1, WallCling().Lean(14).At(0, -14)}}); }},
    {"_Brake_", [] { return Anim({{0, Brake()}, {0.7, Brake().Lean(-10)}, {1, Stand()}}); }},
    {"_Climb_", [] { return Anim({{0, Hang()}, {0.3, Hang().At(0, -8).BArm(120, 60).FArm(110, 70)}, {0.6, Crouch().At(4, -6, 0)}, {1, Stand()}}); }},
    {"_Crouch0_", [] { return Anim({{0, Stand()}, {1, Crouch()}}); }},
    {"_Crouch1_", [] { return Still(Crouch()); }},
    {"_Crouch2_", [] { return Anim({{0, Crouch()}, {1, Stand()}}); }},
    {"_Dash_", [] { return Anim({{0, Guard()}, {0.3, Dash()}, {1, Dash().Lean(26)}}); }},
    {"_Dazed_", [] { return Anim({{0, Hurt().Lean(-10).Head(0, 0, 0)}, {0.5, Hurt().Lean(10).Head(0, 0, 180)}}, true); }},
    {"_Death_Decapitate_", [] { return Anim({{0, Hurt()}, {0.12, Hurt().Lean(-30)}, {0.18, Hurt().Lean(-30).Head(0, -6, 90)}, {0.7, Lie().Head(-22, -30, 720)}, {1, Lie().Head(-30, -6, 900)}}); }},
    {"_Death_Explode_Head_", [] { return DeathFall(0.35, true, false, false); }},
    {"_Death_Explode_Torso_", [] { return DeathFall(0.3, false, true, false); }},
    {"_Death_Split_Head_", [] { return DeathFall(0.3, false, false, true); }},
    {"_Disabled_", [] { return Anim({{0, Hurt().Lean(30).FArm(5, 5).BArm(-5, 5)}, {0.5, Hurt().Lean(36).FArm(10, 5).BArm(0, 5)}}, true); }},
    {"_DownAirAttack_", [] { return Anim({{0, AirIdle()}, {0.25, Tuck()}, {0.4, AirKickDown()}, {0.75, AirKickDown()}, {1, AirIdle()}}); }},
    {"_DownAirDefend_", [] { return Anim({{0, Ball()}, {0.5, Ball().Rot(180).At(0, -14)}, {1, AirIdle()}}); }},
    {"_DownAirSpecial_", [] { return Anim({{0, AirIdle()}, {0.2, Tuck().Fx(0.6)}, {0.4, AirKickDown().At(0, -14).Fx(1)}, {0.85, AirKickDown().At(0, -8).Fx(0.3)}, {1, Crouch()}}); }},
    {"_DownAttack_", [] { return Strike(Crouch(), Sweep(), 0.35); }},
    {"_DownAttackCrit_", [] { return Anim({{0, Crouch()}, {0.45, Crouch().Lean(35).FArm(120, 30).Fx(0.8)}, {0.55, Sweep().Fx(0.2)}, {0.75, Sweep().Rot(20)}, {1, Crouch()}}); }},
    {"_DownDefend_", [] { return Anim({{0, Guard()}, {0.2, Stand().Lean(-8).At(-3, -13, 1)}, {0.5, Stand().Lean(-8).At(3, -13, 1)}, {0.8, Stand().At(-2, -13, 1)}, {1, Stand()}}); }},
    {"_DownSpecial_", [] { return Anim({{0, Guard()}, {0.2, Crouch().Fx(0.3)}, {0.55, Crouch().FArm(0, 0).BArm(-5, 0).Fx(1)}, {0.8, Crouch().FArm(10, 0).Fx(0.5)}, {1, Stand()}}); }},
    {"_DownThrow_", [] { return Throw(10, 30); }},
    {"_DropItem_", [] { return Anim({{0, Stand()}, {0.4, Stand().Lean(15).FArm(40, 0)}, {1, Stand()}}); }},
    {"_Floored_", [] { return Anim({{0, Lie()}, {0.5, Lie().FArm(30, 40).At(0, -13, 1)}, {1, Lie()}}); }},
    {"_FrontAirAttack_", [] { return Anim({{0, AirIdle()}, {0.2, Tuck()}, {0.35, AirKick()}, {0.5, AirKick().Lean(-20)}, {0.7, AirKick()}, {1, AirIdle()}}); }},
    {"_FrontAirDefend_", [] { return Anim({{0, Ball()}, {0.5, Ball().Rot(180).At(6, -22)}, {1, AirIdle()}}); }},
    {"_FrontDefend_", [] { return Anim({{0, Crouch()}, {0.2, Ball().At(4, -8, 0)}, {0.6, Ball().Rot(300).At(20, -8, 0)}, {1, Crouch().At(24, -10, 1)}}); }},
    {"_FrontThrow_", [] { return Throw(90, 25); }},
    {"_FrontWall_", [] { return Anim({{0, WallCling()}, {1, WallCling().At(0, -14)}}); }},
    {"_Grab_", [] { return Anim({{0, Guard()}, {0.3, Reach()}, {0.6, Reach()}, {1, Stand()}}); }},
    {"_Held_", [] { return Still(Hurt().At(0, -16).BLeg(-5, 10).FLeg(10, 10).FArm(20, 10).BArm(-10, 10)); }},
    {"_Hold_", [] { return Anim({{0, Holding()}, {0.5, Holding().Lean(14)}}, true); }},
    {"_Jump1_", [] { return Anim({{0, Squat()}, {0.25, JumpUp()}, {1, Fall()}}); }},
    {"_Jump2_", [] { return Anim({{0, JumpUp()}, {0.5, Ball().Rot(360)}, {1, Fall()}}); }},
    {"_KO_", [] { return Anim({{0, Hurt()}, {0.4, Hurt().Lean(-60)}, {0.7, Lie()}, {1, Lie()}}); }},
    {"_Land_", [] { return Anim({{0, Squat()}, {0.4, Crouch()}, {1, Stand()}}); }},
    {"_Launch_", [] { return Anim({{0, Launched()}, {0.5, Launched().Rot(-50).FArm(150, 30)}}, true); }},
    {"_Ledge_", [] { return Anim({{0, Hang()}, {0.5, Hang().FLeg(20, 20)}}, true); }},
    {"_LookUp_", [] { return Still(Stand().Lean(-6).Head(0, -0.5, -60)); }},
    {"_NeutralAirAttack_", [] { return Anim({{0, AirIdle()}, {0.15, Tuck()}, {0.3, AirKick().BLeg(-100, 0)}, {0.55, AirKick().BLeg(-100, 0).Rot(180)}, {0.8, AirKick().BLeg(-100, 0).Rot(360)}, {1, AirIdle()}}); }},
    {"_NeutralAirDefend_", [] { return Anim({{0, AirIdle().FArm(60, 110).BArm(40, 110)}, {1, AirIdle()}}); }},
    {"_NeutralAttack_", [] { return Anim({{0, Guard()}, {0.1, Punch()}, {0.2, Guard()}, {0.3, Punch().FArm(80, 10)}, {0.4, Guard()}, {0.55, Kick()}, {0.7, Guard()}, {0.8, Punch().BArm(90, 0).FArm(40, 100)}, {1, Stand()}}); }},
    {"_NeutralDefend_", [] { return Anim({{0, Guard().FArm(60, 110).BArm(50, 110)}, {1, Stand()}}); }},
    {"_NeutralSpecial_", [] { return Anim({{0, Guard()}, {0.4, Charge().Fx(0.5)}, {0.7, Charge().Fx(1)}, {0.8, Blast().Fx(0.8)}, {1, Stand()}}); }},
    {"_Pivot_", [] { return Anim({{0, Dash()}, {0.5, Brake().Lean(-30)}, {1, Dash().Lean(10)}}); }},
    {"_Push0_", [] { return Cycle4(WalkA().Lean(30).FArm(80, 30).BArm(75, 30), WalkB().Lean(30).FArm(80, 30).BArm(75, 30), WalkC().Lean(30).FArm(80, 30).BArm(75, 30), WalkD().Lean(30).FArm(80, 30).BArm(75, 30)); }},
    {"_Run_", [] { return Cycle4(RunA(), RunB(), RunC(), RunD()); }},
    {"_RunAttack_", [] { return Anim({{0, RunA()}, {0.3, Kick().Lean(-10).At(6, -14, 1)}, {0.7, Kick().Lean(-10).At(10, -14, 1)}, {1, Stand()}}); }},
    {"_ShortHop_", [] { return Anim({{0, Stand()}, {1, Squat()}}); }},
    {"_SideAttack_", [] { return Strike(Guard().Lean(-5).FArm(20, 80), Punch()); }},
    {"_SideAttackCrit_", [] { return Anim({{0, Guard()}, {0.5, Charge().Lean(-15).FArm(-30, 90).Fx(0.7)}, {0.6, Punch().Lean(25).Fx(0.4)}, {0.8, Punch().Lean(25)}, {1, Stand()}}); }},
    {"_SideSpecial_", [] { return Anim({{0, Guard()}, {0.2, Crouch()}, {0.3, AirKick().At(4, -18).Fx(0.5)}, {0.75, AirKick().At(16, -18).Fx(0.5)}, {0.9, Fall()}, {1, Stand()}}); }},
    {"_Spawn_", [] { return Anim({{0, Stand().Reveal(0)}, {0.7, Stand().Reveal(1)}, {0.85, Guard()}, {1, Stand()}}); }},
    {"_Stun_", [] { return Anim({{0, Hurt()}, {0.5, Hurt().Lean(-32).Head(0, 0, 40)}}, true); }},
    {"_Teeter_", [] { return Anim({{0, Stand().Lean(25).BArm(150, 20).FArm(120, 30)}, {0.5, Stand().Lean(32).BArm(100, 30).FArm(170, 20)}}, true); }},
    {"_Tumble_", [] { return Anim({{0, Launched()}, {1, Launched().Rot(-360)}}); }},
    {"_UpAirAttack_", [] { return Anim({{0, AirIdle()}, {0.2, Tuck()}, {0.4, AirKickUp()}, {0.7, AirKickUp().Rot(-90)}, {1, AirIdle()}}); }},
    {"_UpAirDefend_", [] { return Anim({{0, Ball()}, {0.5, Ball().Rot(180).At(0, -30)}, {1, AirIdle()}}); }},
    {"_UpAirSpecial_", [] { return Anim({{0, Guard()}, {0.3, Crouch().Fx(0.6)}, {0.45, JumpUp().Reveal(0.1)}, {0.6, JumpUp().Reveal(0.1).At(0, -30)}, {1, Fall().At(0, -30)}}); }},
    {"_UpAttack_", [] { return Strike(Crouch().FArm(10, 120), PunchHigh()); }},
    {"_UpAttackCrit_", [] { return Anim({{0, Guard()}, {0.5, Crouch().FArm(-20, 110).Fx(0.7)}, {0.6, PunchHigh().At(0, -18).Fx(0.3)}, {0.8, PunchHigh().At(0, -16)}, {1, Stand()}}); }},
    {"_UpThrow_", [] { return Throw(170, -5); }},
    {"_Walk_", [] { return Cycle4(WalkA(), WalkB(), WalkC(), WalkD()); }},
    {"_WallJump_", [] { return Anim({{0, WallCling()}, {0.2, Squat().Lean(-20).At(0, -16)}, {0.4, JumpUp().Lean(15)}, {1, Fall()}}); }},
};

// The name has to match exactly, underscores included. An unknown one gives the idle animation and
// no error, so a misspelt part shows up only as a figure standing still.
Animation FindMove(const std::string& part) {
    for (const Move& m : kMoves)
        if (part == m.part) return m.make();
    return kMoves[0].make();
}

void AddFighter(std::vector<Art>& out, const std::string& name, const std::string& part, Style style) {
    // The drawing runs later, after this call has returned, so the lambda keeps its own copies of
    // part and style. The move is looked up and its keys are rebuilt for each frame drawn.
    out.push_back(Art{name, 128, 128, [part, style](Canvas& c, int frame, int frames) {
                          const Animation anim = FindMove(part);
                          DrawFighter(c, PoseAt(anim, frame, frames), style, frame);
                      }});
}

// Type moves drawn on the basic moves with the type's gear.
void AddTyped(std::vector<Art>& out, const std::string& type, Gear gear, Build build,
              std::vector<std::pair<std::string, Animation (*)()>> moves) {
    // The function pointer comes with the entry, so these moves don't go through kMoves and may
    // use part names that it lacks. The name joins type and part, as in sSword_UpSpecial_.
    for (auto& [part, make] : moves) {
        Style style{gear, build};
        out.push_back(Art{"s" + type + part, 128, 128, [make, style](Canvas& c, int frame, int frames) {
                              DrawFighter(c, PoseAt(make(), frame, frames), style, frame);
                          }});
    }
}

// A solid box (a collision mask or a hurt-box shape) with a darker border.
void AddBox(std::vector<Art>& out, const std::string& name, int w, int h) {
    // The size is read from the canvas, so nothing is captured, and the ignored frame arguments
    // make all frames alike.
    out.push_back(Art{name, w, h, [](Canvas& c, int, int) {
                          c.FillRect(0, 0, c.Width(), c.Height(), kKeyMid);
                          c.StrokeRect(0, 0, c.Width(), c.Height(), kKeyDark);
                      }});
}

}  // namespace

void AddFighterArt(std::vector<Art>& out) {
    // Every move in the table gets a sprite for the plain fighter, so a new entry there adds one
    // without further changes here.
    for (const Move& m : kMoves) AddFighter(out, std::string("sDrassel") + m.part, m.part, Style{});
    AddFighter(out, "sTie_Idle_", "_Idle_", Style{Gear::Tie, Build::Basic});
    // The sprite name and the move are separate arguments: this sprite shows the still crouch with
    // the round body.
    AddFighter(out, "sSwitch_Triggered_", "_Crouch1_", Style{Gear::None, Build::Switch});
    AddFighter(out, "sSword_Run_", "_Run_", Style{Gear::Sword, Build::Basic});

    using F = Animation (*)();
    // F turns each lambda into the function pointer that AddTyped expects, which the nested braces
    // could not work out by themselves. It allows no captures.
    AddTyped(out, "Sword", Gear::Sword, Build::Basic,
             {{"_SideAttackCrit_", F([] { return Anim({{0, Guard()}, {0.4, Charge().FArm(160, 20).Fx(0.5)}, {0.5, Punch().FArm(100, 0).Lean(25)}, {0.75, Punch().FArm(60, 0).Lean(25)}, {1, Stand()}}); })},
              {"_UpSpecial_", F([] { return Anim({{0, Crouch()}, {0.3, JumpUp().FArm(170, 0)}, {0.6, Ball().Rot(360).At(0, -30).FArm(170, 0)}, {1, Fall().At(0, -30)}}); })}});
    // An arm at 90 with no elbow bend holds the pistol level, and one at 170 points it nearly
    // straight up. Since fx is 0 in the neighbouring keys, each flash swells toward its key and
    // fades after it.
    AddTyped(out, "Pistol", Gear::Pistol, Build::Basic,
             {{"_DownSpecial_", F([] { return Anim({{0, Crouch().FArm(60, 0)}, {0.5, Crouch().FArm(30, 0).Fx(0.4)}, {1, Crouch().FArm(60, 0)}}); })},
              {"_NeutralSpecial_", F([] { return Anim({{0, Guard().FArm(90, 0)}, {0.5, Guard().FArm(95, 0).Lean(-6).Fx(0.4)}, {1, Guard().FArm(90, 0)}}); })},
              {"_SideSpecial_", F([] { return Anim({{0, Guard()}, {0.25, Dash().FArm(90, 0)}, {0.5, Guard().FArm(90, 0).Fx(0.5)}, {0.75, Dash().FArm(90, 0)}, {1, Guard()}}); })},
              {"_UpSpecial_", F([] { return Anim({{0, Stand().FArm(170, 0)}, {0.5, Stand().FArm(175, 0).Fx(0.4)}, {1, Stand().FArm(170, 0)}}); })}});
    auto aim = [] { return Guard().FArm(90, 0).BArm(85, 10).Lean(6); };
    (void)aim;
    // The recoil is a key just after the flash that lifts the arm a few degrees, in some moves
    // with a backward lean. The side attack fires twice, at 0.2 and 0.6.
    AddTyped(out, "Rifle", Gear::Rifle, Build::Basic,
             {{"_FrontAirAttack_", F([] { return Anim({{0, AirIdle().FArm(90, 0)}, {0.3, AirIdle().FArm(90, 0).Fx(0.3)}, {0.6, AirIdle().FArm(100, 0).Lean(-10)}, {1, AirIdle().FArm(90, 0)}}); })},
              {"_NeutralAttack_", F([] { return Anim({{0, Guard().FArm(90, 0)}, {0.3, Guard().FArm(90, 0).Fx(0.4)}, {0.5, Guard().FArm(96, 0).Lean(-4)}, {1, Guard().FArm(90, 0)}}); })},
              {"_SideAirAttack_", F([] { return Anim({{0, AirIdle().FArm(90, 0)}, {0.4, AirIdle().FArm(92, 0).Fx(0.4)}, {1, AirIdle().FArm(90, 0)}}); })},
              {"_SideAttack_", F([] { return Anim({{0, Guard().FArm(90, 0)}, {0.2, Guard().FArm(90, 0).Fx(0.4)}, {0.4, Guard().FArm(94, 0)}, {0.6, Guard().FArm(90, 0).Fx(0.4)}, {0.8, Guard().FArm(94, 0)}, {1, Guard().FArm(90, 0)}}); })},
              {"_SideAttackCrit_", F([] { return Anim({{0, Guard().FArm(90, 0)}, {0.5, Crouch().FArm(90, 0).Fx(0.8)}, {0.7, Guard().FArm(100, 0).Lean(-10)}, {1, Guard().FArm(90, 0)}}); })}});
    // The kick is stronger than the rifle's: the arm rises to 110 or 120 only a tenth of the
    // animation after the flash.
    AddTyped(out, "Shotgun", Gear::Shotgun, Build::Basic,
             {{"_NeutralSpecial_", F([] { return Anim({{0, Guard().FArm(90, 0)}, {0.5, Guard().FArm(90, 0).Fx(0.6)}, {0.6, Guard().FArm(110, 0).Lean(-15)}, {1, Guard().FArm(90, 0)}}); })},
              {"_SideAttackCrit_", F([] { return Anim({{0, Guard().FArm(90, 0)}, {0.5, Crouch().FArm(90, 0).Fx(0.8)}, {0.6, Guard().FArm(120, 0).Lean(-20)}, {1, Guard().FArm(90, 0)}}); })}});
    // Most of these reuse the plain fighter's moves, and the 1.2 scale of the build makes them
    // look different. The names passed to FindMove have to exist in kMoves, or the idle animation
    // is drawn.
    AddTyped(out, "Zode", Gear::None, Build::Zode,
             {{"_FrontAirAttack_", F([] { return FindMove("_FrontAirAttack_"); })},
              {"_NeutralSpecial_", F([] { return FindMove("_NeutralSpecial_"); })},
              {"_SideAirSpecial_", F([] { return Anim({{0, AirIdle()}, {0.3, Blast().At(0, -18).Fx(0.6)}, {0.7, Blast().At(0, -18).Fx(1)}, {1, AirIdle()}}); })},
              {"_SideAttackCrit_", F([] { return FindMove("_SideAttackCrit_"); })},
              {"_SideSpecial_", F([] { return FindMove("_SideSpecial_"); })}});

    // The box sizes are fixed numbers and aren't derived from the pose model, so changing limb
    // lengths or the build scale leaves them as they are.
    AddBox(out, "sDrassel_Mask_", 14, 26);
    AddBox(out, "sDrassel_MaskCrouch_", 14, 16);
    AddBox(out, "sDrassel_HurtboxIdle_", 14, 26);
    AddBox(out, "sDrassel_HurtboxCrouch_", 14, 16);
    AddBox(out, "sZode_Mask_", 20, 32);
    AddBox(out, "sSwitch_Mask_", 18, 18);
    AddBox(out, "sSwitch_HurtboxIdle_", 18, 18);
    AddBox(out, "sSwitch_HurtboxCrouch_", 18, 14);
    AddBox(out, "spr_playerMask", 8, 22);
    AddBox(out, "spr_hurtBox", 16, 16);
}

}  // namespace art
