// Number, rounding, trigonometry and random built-ins of the maths family.
// Many of them work in single precision: arguments read as 32-bit floats and
// results narrowed to 32 bits, with results near 0 snapped to 0.
#include <cmath>
#include <cstdint>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/function_math.h"
#include "runtime/core/operators.h"
#include "runtime/core/random.h"

namespace {

// The 32-bit floats nearest 1e-5 and 1e-4.
constexpr float kSmallSnap = 9.999999747e-6f;
// Ten times wider than kSmallSnap, and used by LengthdirSnap on the distance to a whole number,
// not only to 0.
constexpr float kLengthdirSnap = 9.9999997e-5f;

// A NaN fails the comparison and is returned as it is.
inline float SmallSnap(float r) { return std::fabs(r) < kSmallSnap ? 0.0f : r; }

// Whole part when the fraction (with v's sign) is tiny, else v.
inline float LengthdirSnap(float v) {
    // modf cuts towards zero, so only values just beyond a whole number snap: 3.00005 has the
    // fraction 0.00005 and becomes 3, while 2.99995 has 0.99995 and stays.
    float whole;
    const float fraction = std::modf(v, &whole);
    return std::fabs(fraction) < kLengthdirSnap ? whole : v;
}

// Degrees to radians: computed in double, narrowed to 32 bits.
inline float DegToRadF(float degrees) { return static_cast<float>(static_cast<double>(degrees) * MATH_PI / 180.0); }

// A 32-bit angle in radians to degrees, narrowed.
inline float RadToDegF(float radians) { return static_cast<float>(static_cast<double>(radians) * 180.0 / MATH_PI); }

// Directions run counterclockwise from the right with y growing downwards, so a target straight
// above (smaller y) is at 90 and one straight below at 270.
float PointDirection(float x1, float y1, float x2, float y2) {
    const float dx = static_cast<float>(static_cast<double>(x2) - static_cast<double>(x1));
    const float dy = static_cast<float>(static_cast<double>(y2) - static_cast<double>(y1));
    // Tested on the narrowed difference. Vertical directions get exact answers here instead of
    // rounded ones from atan2, and two equal points give 0.
    if (dx == 0.0f) {
        if (dy > 0.0f) return 270.0f;
        if (dy < 0.0f) return 90.0f;
        return 0.0f;
    }
    const float a = RadToDegF(static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))));
    // atan2 counts the other way round, since y grows downwards, so the angle is negated and
    // brought into positive degrees: from 0,0 to 1,1 a is 45 and the result 315; to 1,-1 a is -45
    // and the result 45.
    return a > 0.0f ? 360.0f - a : -a;
}

// The square root of a 32-bit sum of squares, narrowed.
inline float LengthOf(double sumOfSquares) {
    // Narrowed both before and after the root; leaving out either step would change the last
    // digits of distances and normalised products.
    return static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(sumOfSquares))));
}

// irandom(n): 0 ... n inclusive (n ... 0 for negative n). The +-1 wraps like
// the hardware add, never overflowing the signed type.
int64_t IRandom(int64_t n) {
    // The bound passed on is one past the last value wanted: n = 5 asks for Random_Int64(6), n =
    // -5 for Random_Int64(-6), and n = 0 for a bound of 1.
    const uint64_t u = static_cast<uint64_t>(n);
    return Random_Int64(static_cast<int64_t>(n >= 0 ? u + 1 : u - 1));
}

// lo + Random_Int64(|b - a| + 1) in wrapping 64-bit arithmetic.
int64_t IRandomRange(int64_t a, int64_t b) {
    // The ends may come in either order: for 7 and 3, lo is 3 and span is 5, which covers 3 to 7
    // with both ends included.
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + static_cast<uint64_t>(Random_Int64(static_cast<int64_t>(span))));
}

}  // namespace

// ---------------------------------------------------------------------------
// Typed direct forms
// ---------------------------------------------------------------------------

double abs_typed(double x) { return std::fabs(x); }

double sign_typed(double x) {
    // -0.0 compares equal to 0 as well, so both zeros give +0.
    if (x == 0.0) return 0.0;
    return x > 0.0 ? 1.0 : -1.0;  // NaN gives -1
}

// Stays in double throughout, where F_Cos reads and returns 32-bit values, so the two can differ
// in the last digits. The snap turns the roughly 6e-17 that cos gives for a quarter turn into 0.
double cos_typed(double x) {
    const double r = std::cos(x);
    return std::fabs(r) < static_cast<double>(kSmallSnap) ? 0.0 : r;
}

// Full double precision and no snap, unlike DegToRadF, which the degree-based functions use.
double degtorad_typed(double x) { return x * MATH_PI / 180.0; }

float point_direction_typed(float x1, float y1, float x2, float y2) { return PointDirection(x1, y1, x2, y2); }

// For length 100 and direction 90 the narrowed angle gives a cosine near -4.4e-8 and a product
// near -4.4e-6, which the snap turns into 0.
float lengthdir_x_typed(float length, float direction) {
    const float c = static_cast<float>(std::cos(static_cast<double>(DegToRadF(direction))));
    return LengthdirSnap(static_cast<float>(static_cast<double>(c) * static_cast<double>(length)));
}

// The sine is negated because y grows downwards: length 10 and direction 90 give -10. This matches
// PointDirection, where a target above is at 90.
float lengthdir_y_typed(float length, float direction) {
    const float s = static_cast<float>(std::sin(static_cast<double>(DegToRadF(direction))));
    return LengthdirSnap(static_cast<float>(-(static_cast<double>(s) * static_cast<double>(length))));
}

// The draw is made for the range 1 and scaled afterwards, so a negative x gives results on the
// negative side.
double random_typed(double x) { return Random_Real(1.0) * x; }

// The ends may come in either order: 8 and 2 give the draw times 6, plus 2.
double random_range_typed(double a, double b) {
    const double lo = a < b ? a : b;
    return Random_Real(1.0) * std::fabs(b - a) + lo;
}

// n is widened to 64 bits before IRandom adds 1, so INT_MAX doesn't wrap here.
int64_t irandom_typed(int n) { return IRandom(n); }

int irandom_range_typed(int a, int b) {
    const int lo = a < b ? a : b;
    // |b - a| + 1 and the sum wrap in 32 bits.
    const uint32_t diff = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    // Read as signed to find |b - a| without a signed overflow: for a = 7 and b = 3 the difference
    // is -4, the magnitude 4 and the span 5, so the result runs from 3 to 7.
    const int32_t signedDiff = static_cast<int32_t>(diff);
    const uint32_t magnitude = signedDiff < 0 ? 0u - diff : diff;
    const int32_t span = static_cast<int32_t>(magnitude + 1u);
    const int64_t r = Random_Int64(span);
    // Only the low 32 bits of the draw are added to lo, in unsigned arithmetic, to keep the sum in
    // step with the 32-bit span.
    return static_cast<int>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(r));
}

// ---------------------------------------------------------------------------
// Built-ins
// ---------------------------------------------------------------------------

void F_Abs(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, std::fabs(TKGetReal(args, 0))); }

void F_Round(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = TKGetReal(args, 0);
    // Halves to even, as a 32-bit integer: out of range (and NaN) give INT_MIN.
    const double r = std::nearbyint(x);
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. A NaN fails both comparisons,
    // which is how it reaches the INT_MIN branch.
    SetNumber(result, (r >= -2147483648.0 && r <= 2147483647.0) ? r : -2147483648.0);
}

void F_Floor(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, std::floor(TKGetReal(args, 0))); }

void F_Ceil(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, std::ceil(TKGetReal(args, 0))); }

void F_Sign(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, sign_typed(TKGetReal(args, 0))); }

// modf gives the fraction the sign of its argument: -1.25 gives -0.25. The whole part is only
// needed as an output slot.
void F_Frac(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double whole;
    SetNumber(result, std::modf(TKGetReal(args, 0), &whole));
}

void F_Sqrt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = TKGetReal(args, 0);
    // Written as a negated test so that NaN is caught along with negative numbers; x < 0.0 would
    // let it through. -0.0 passes.
    if (!(x >= 0.0)) {
        Error_ReportRuntime("Cannot apply sqrt to negative number.", false);
        SetNumber(result, 0.0);
        return;
    }
    SetNumber(result, std::sqrt(x));
}

void F_Sqr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = TKGetReal(args, 0);
    SetNumber(result, x * x);
}

void F_Exp(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, std::exp(TKGetReal(args, 0))); }

// There is no range check as in F_Sqrt: 0 gives minus infinity and a negative number NaN, and both
// reach the result.
void F_Ln(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, std::log(TKGetReal(args, 0))); }

void F_Log2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // A quotient of natural logarithms, so a power of two may miss its whole number in the last
    // digit.
    SetNumber(result, std::log(TKGetReal(args, 0)) / std::log(2.0));
}

void F_Log10(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, std::log10(TKGetReal(args, 0))); }

// The base comes first: arguments 2 and 8 give log(8) / log(2), about 3.
void F_Logn(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double n = TKGetReal(args, 0);
    const double x = TKGetReal(args, 1);
    SetNumber(result, std::log(x) / std::log(n));
}

void F_Power(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = TKGetReal(args, 0);
    const double y = TKGetReal(args, 1);
    SetNumber(result, std::pow(x, y));
}

namespace {
// A trigonometric function on a 32-bit argument, narrowed and snapped.
void Trig(RValue& result, double (*fn)(double), float x) {
    // The function itself runs in double; only its input and output are 32 bits wide. The snap
    // comes last, so that it sees the narrowed value.
    SetNumber(result, SmallSnap(static_cast<float>(fn(static_cast<double>(x)))));
}

// The std functions are overloaded, so these wrappers give Trig and InverseTrig one plain double
// function each to point at.
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Atan(double x) { return std::atan(x); }

// arcsin/arccos and their degree forms: outside -1 ... 1 a non-fatal error and 0.
void InverseTrig(RValue& result, double (*fn)(double), float x, bool degrees, const char* message) {
    // A NaN passes this test, since both comparisons are false, and goes on through fn to the
    // result.
    if (x < -1.0f || x > 1.0f) {
        Error_ReportRuntime(message, false);
        SetNumber(result, 0.0);
        return;
    }
    float a = static_cast<float>(fn(static_cast<double>(x)));
    // Conversion comes after narrowing and before the snap, so for the degree forms the threshold
    // is 1e-5 degrees, not radians.
    if (degrees) a = RadToDegF(a);
    SetNumber(result, SmallSnap(a));
}

double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
}  // namespace

void F_Sin(RValue& result, CInstance*, CInstance*, int, RValue* args) { Trig(result, Sin, TKGetFloat(args, 0)); }
void F_Cos(RValue& result, CInstance*, CInstance*, int, RValue* args) { Trig(result, Cos, TKGetFloat(args, 0)); }
void F_Tan(RValue& result, CInstance*, CInstance*, int, RValue* args) { Trig(result, Tan, TKGetFloat(args, 0)); }
void F_ArcTan(RValue& result, CInstance*, CInstance*, int, RValue* args) { Trig(result, Atan, TKGetFloat(args, 0)); }

// The degree forms convert the argument and then share Trig: 180 becomes the 32-bit float nearest
// pi, whose sine is about -8.7e-8, and the snap makes that 0.
void F_DSin(RValue& result, CInstance*, CInstance*, int, RValue* args) { Trig(result, Sin, DegToRadF(TKGetFloat(args, 0))); }
void F_DCos(RValue& result, CInstance*, CInstance*, int, RValue* args) { Trig(result, Cos, DegToRadF(TKGetFloat(args, 0))); }
// 90 degrees gives a large finite number, about -22.9 million, because the narrowed angle lies
// slightly past a quarter turn.
void F_DTan(RValue& result, CInstance*, CInstance*, int, RValue* args) { Trig(result, Tan, DegToRadF(TKGetFloat(args, 0))); }

// Trig doesn't fit here, because the degrees are made from the result and not from the argument:
// atan(1) is converted to 45, and the snap is applied to degrees.
void F_DArcTan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float a = static_cast<float>(std::atan(static_cast<double>(TKGetFloat(args, 0))));
    SetNumber(result, SmallSnap(RadToDegF(a)));
}

void F_ArcSin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    InverseTrig(result, Asin, TKGetFloat(args, 0), false, "Error in function arcsin().");
}

void F_ArcCos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    InverseTrig(result, Acos, TKGetFloat(args, 0), false, "Error in function arccos().");
}

// Shares the message of the radian form, so the text doesn't tell the two apart.
void F_DArcSin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    InverseTrig(result, Asin, TKGetFloat(args, 0), true, "Error in function arcsin().");
}

void F_DArcCos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    InverseTrig(result, Acos, TKGetFloat(args, 0), true, "Error in function arccos().");
}

// y is the first argument and x the second, the order of std::atan2.
void F_ArcTan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float y = TKGetFloat(args, 0);
    const float x = TKGetFloat(args, 1);
    SetNumber(result, SmallSnap(static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)))));
}

void F_DArcTan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float y = TKGetFloat(args, 0);
    const float x = TKGetFloat(args, 1);
    const float a = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    SetNumber(result, SmallSnap(RadToDegF(a)));
}

void F_DegToRad(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, degtorad_typed(TKGetReal(args, 0)));
}

// Works in double without a snap, unlike RadToDegF.
void F_RadToDeg(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, TKGetReal(args, 0) * 180.0 / MATH_PI);
}

void F_Clamp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = TKGetReal(args, 0);
    const double lo = TKGetReal(args, 1);
    const double hi = TKGetReal(args, 2);
    // The lower limit is applied first and the upper one last, so the upper one wins if they are
    // swapped: clamping 5 to 10 and 3 gives m = 10 and then 3. A NaN in x fails the comparison and
    // becomes lo.
    const double m = x > lo ? x : lo;
    SetNumber(result, m < hi ? m : hi);
}

void F_Lerp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double a = TKGetReal(args, 0);
    const double b = TKGetReal(args, 1);
    const double t = TKGetReal(args, 2);
    // t isn't limited to 0 ... 1: from 10 to 20 a t of 1.5 gives 25. At t = 0 the result is a
    // itself for finite ends.
    SetNumber(result, a + (b - a) * t);
}

void F_PointDistance(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x1 = TKGetFloat(args, 0);
    const float y1 = TKGetFloat(args, 1);
    const float x2 = TKGetFloat(args, 2);
    const float y2 = TKGetFloat(args, 3);
    // The difference is narrowed to 32 bits before it goes back to double for the squares, as in
    // PointDirection. For 0,0 to 3,4 the sum is 25 and the result 5.
    const double dx = static_cast<float>(static_cast<double>(x2) - x1);
    const double dy = static_cast<float>(static_cast<double>(y2) - y1);
    SetNumber(result, LengthOf(dx * dx + dy * dy));
}

void F_PointDistance3D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x1 = TKGetFloat(args, 0);
    const float y1 = TKGetFloat(args, 1);
    const float z1 = TKGetFloat(args, 2);
    const float x2 = TKGetFloat(args, 3);
    const float y2 = TKGetFloat(args, 4);
    const float z2 = TKGetFloat(args, 5);
    const double dx = static_cast<float>(static_cast<double>(x2) - x1);
    const double dy = static_cast<float>(static_cast<double>(y2) - y1);
    const double dz = static_cast<float>(static_cast<double>(z2) - z1);
    SetNumber(result, LengthOf(dx * dx + dy * dy + dz * dz));
}

void F_PointDirection(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x1 = TKGetFloat(args, 0);
    const float y1 = TKGetFloat(args, 1);
    const float x2 = TKGetFloat(args, 2);
    const float y2 = TKGetFloat(args, 3);
    SetNumber(result, PointDirection(x1, y1, x2, y2));
}

void F_LengthdirX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float length = TKGetFloat(args, 0);
    const float direction = TKGetFloat(args, 1);
    SetNumber(result, lengthdir_x_typed(length, direction));
}

void F_LengthdirY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float length = TKGetFloat(args, 0);
    const float direction = TKGetFloat(args, 1);
    SetNumber(result, lengthdir_y_typed(length, direction));
}

// Arguments are read as doubles and nothing is narrowed, unlike the normalised forms, which read
// 32-bit floats.
void F_DotProduct(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x1 = TKGetReal(args, 0);
    const double y1 = TKGetReal(args, 1);
    const double x2 = TKGetReal(args, 2);
    const double y2 = TKGetReal(args, 3);
    SetNumber(result, x1 * x2 + y1 * y2);
}

void F_DotProduct3D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x1 = TKGetReal(args, 0);
    const double y1 = TKGetReal(args, 1);
    const double z1 = TKGetReal(args, 2);
    const double x2 = TKGetReal(args, 3);
    const double y2 = TKGetReal(args, 4);
    const double z2 = TKGetReal(args, 5);
    SetNumber(result, x1 * x2 + y1 * y2 + z1 * z2);
}

void F_DotProductNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x1 = TKGetFloat(args, 0);
    const double y1 = TKGetFloat(args, 1);
    const double x2 = TKGetFloat(args, 2);
    const double y2 = TKGetFloat(args, 3);
    // Each length goes through LengthOf and so is a 32-bit value, while the products stay in
    // double. For 1,0 and 1,1 the lengths are 1 and about 1.4142, and the result is about 0.7071.
    const double len1 = LengthOf(x1 * x1 + y1 * y1);
    const double len2 = LengthOf(x2 * x2 + y2 * y2);
    SetNumber(result, (x1 * x2 + y1 * y2) / (len1 * len2));
}

void F_DotProduct3DNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x1 = TKGetFloat(args, 0);
    const double y1 = TKGetFloat(args, 1);
    const double z1 = TKGetFloat(args, 2);
    const double x2 = TKGetFloat(args, 3);
    const double y2 = TKGetFloat(args, 4);
    const double z2 = TKGetFloat(args, 5);
    const double len1 = LengthOf(x1 * x1 + y1 * y1 + z1 * z1);
    const double len2 = LengthOf(x2 * x2 + y2 * y2 + z2 * z2);
    SetNumber(result, (x1 * x2 + y1 * y2 + z1 * z2) / (len1 * len2));
}

void F_AngleDifference(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float a = TKGetFloat(args, 0);
    const float b = TKGetFloat(args, 1);
    float d = static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
    // The first fmod leaves a value between -360 and 360 with the sign of d, so adding 540 makes
    // it positive and the second fmod can't return a negative number.
    d = static_cast<float>(std::fmod(static_cast<double>(d), 360.0));
    d = static_cast<float>(std::fmod(static_cast<double>(d) + 540.0, 360.0));
    // Takes back the extra 180 in 540, which centres the result on 0: 350 and 10 go 340, 880, 160
    // and end at -20; 10 and 350 end at 20. Angles 180 apart give -180.
    SetNumber(result, static_cast<double>(d) - 180.0);
}

void F_MathSetEpsilon(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double e = TKGetReal(args, 0);
    // 0 is replaced by 1e-11, so MathEpsilon never becomes 0 here. Negative numbers, 1 and above,
    // and NaN leave the old value in place without an error. F_ArrayEquals compares with this
    // value.
    if (e >= 0.0 && e < 1.0) MathEpsilon = e == 0.0 ? 1e-11 : e;
}

void F_MathGetEpsilon(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, MathEpsilon); }

// ---------------------------------------------------------------------------
// Random
// ---------------------------------------------------------------------------

void F_Random(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, random_typed(TKGetReal(args, 0))); }

void F_RandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double a = TKGetReal(args, 0);
    const double b = TKGetReal(args, 1);
    SetNumber(result, random_range_typed(a, b));
}

void F_IRandom(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The 64-bit draw is returned as a double, so results beyond 2^53 are rounded.
    SetNumber(result, static_cast<double>(IRandom(TKGetInt64(args, 0))));
}

void F_IRandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int64_t a = TKGetInt64(args, 0);
    const int64_t b = TKGetInt64(args, 1);
    // Goes through the 64-bit IRandomRange, whereas irandom_range_typed wraps its span in 32 bits.
    SetNumber(result, static_cast<double>(IRandomRange(a, b)));
}

void F_RandomUseOldVersion(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Numbers of 1 and above switch the old version on; 0 and negative ones switch it off.
    Random_SetOldVersion(TKGetInt32(args, 0) >= 1);
    SetNumber(result, 0.0);
}

void F_RandomSetSeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Random_SetSeed(TKGetUint32(args, 0));
    SetNumber(result, 0.0);
}

void F_RandomGetSeed(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, RandomSeed); }

// Passes on what Random_Randomize returns, where F_RandomSetSeed gives 0.
void F_Randomize(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, Random_Randomize()); }

// Writes the point as point 1 plus u times the edge to point 2 plus v times the edge to point 3,
// and solves for u and v with dot products. The corners may be given in either turning direction.
bool Math_PointInTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
    const double ax = x2 - x1, ay = y2 - y1;
    const double bx = x3 - x1, by = y3 - y1;
    const double qx = px - x1, qy = py - y1;
    const double aa = ax * ax + ay * ay;
    const double ab = ax * bx + ay * by;
    const double bb = bx * bx + by * by;
    const double qa = qx * ax + qy * ay;
    const double qb = qx * bx + qy * by;
    const double denominator = aa * bb - ab * ab;
    // The denominator is 0 when the three corners lie on one line; such a triangle contains
    // nothing, and the division below is avoided.
    if (denominator == 0.0) return false;
    const double u = (bb * qa - ab * qb) / denominator;
    const double v = (aa * qb - ab * qa) / denominator;
    // The two edges through point 1 count as inside, the edge opposite it doesn't. In the triangle
    // 0,0 4,0 0,4 the point 1,1 has u = v = 0.25 and is inside; 2,2 has u + v = 1 and is outside.
    return u >= 0.0 && v >= 0.0 && u + v < 1.0;
}
