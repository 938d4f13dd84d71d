// Number, rounding, trigonometry and random built-ins: single-precision results,
// snaps, error reports and the seeded random family.
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "math_builtins_fixture.h"
#include "runtime/core/random.h"

namespace test_number_builtins {

namespace {

using namespace mathtest;

// Keeps the global random seed across tests that reseed it. The seed is read after the base
// fixture is set up and put back before that is torn down.
class NumberBuiltins : public MathBuiltinsTest {
protected:
    void SetUp() override {
        MathBuiltinsTest::SetUp();
        savedSeed = RandomSeed;
    }
    void TearDown() override {
        Random_SetSeed(savedSeed);
        MathBuiltinsTest::TearDown();
    }
    uint32_t savedSeed = 0;
};

// One call and its result, compared for exact equality. For built-ins that compute in single
// precision, expected is therefore the float result written out as a double, such as
// 0.4794255495071411 for sin(0.5).
struct NumberCase {
    const char* name;
    std::vector<double> args;
    double expected;
};

RValue AsArg(double d) { return Num(d); }

// Wraps plain doubles as real arguments, in order; an empty list gives a call without arguments.
std::vector<RValue> Args(const std::vector<double>& a) {
    std::vector<RValue> v;
    for (double d : a) v.push_back(AsArg(d));
    return v;
}

// The rows fix conventions that callers depend on. Y points down, so (0,0) to (0,1) is 270
// degrees. Angle differences lie from -180 up to but not including 180: 0 against 180 gives -180,
// and 720 - 90 = 630 becomes -90. With clamp's bounds swapped, 5 between 10 and 0, the last
// argument wins and gives 0.
TEST_F(NumberBuiltins, ExactResults) {
    const double pi = MATH_PI;
    // Two results need their numbers explained. 2147483647.6 rounds to 2147483648, one past the
    // 32-bit range, and comes out as -2147483648, as do 3e9 and -3e9. lengthdir_x(10, 60)
    // multiplies 10 by the float cosine 0.49999997; the nearest float to 4.9999997 is 4.9999995,
    // not 5.
    const NumberCase cases[] = {
        // rounding: halves to even, computed as a 32-bit integer
        {"round", {0.5}, 0.0},
        {"round", {1.5}, 2.0},
        {"round", {2.5}, 2.0},
        {"round", {3.5}, 4.0},
        {"round", {-2.5}, -2.0},
        {"round", {2.6}, 3.0},
        {"round", {2147483647.4}, 2147483647.0},
        {"round", {2147483647.6}, -2147483648.0},
        {"round", {3e9}, -2147483648.0},
        {"round", {-3e9}, -2147483648.0},
        {"floor", {-1.5}, -2.0},
        {"ceil", {-1.5}, -1.0},
        {"frac", {-2.5}, -0.5},
        {"frac", {7.25}, 0.25},
        {"sign", {-0.0}, 0.0},
        {"sign", {-3.0}, -1.0},
        {"sign", {0.1}, 1.0},
        {"abs", {-4.5}, 4.5},
        {"sqr", {-3.0}, 9.0},
        {"sqrt", {16.0}, 4.0},
        {"log2", {8.0}, 3.0},
        {"logn", {2.0, 8.0}, 3.0},
        {"log10", {1000.0}, 3.0},
        {"power", {2.0, 10.0}, 1024.0},
        {"clamp", {5.0, 10.0, 0.0}, 0.0},
        {"clamp", {-5.0, 0.0, 10.0}, 0.0},
        {"clamp", {5.0, 0.0, 10.0}, 5.0},
        {"lerp", {2.0, 4.0, 0.5}, 3.0},
        {"degtorad", {180.0}, pi},
        {"radtodeg", {pi}, 180.0},
        // trigonometry in single precision with the small snap
        {"sin", {0.5}, 0.4794255495071411},
        {"sin", {pi}, 0.0},
        {"cos", {pi / 2}, 0.0},
        {"dsin", {30.0}, 0.5},
        {"dcos", {60.0}, 0.4999999701976776},
        {"dsin", {180.0}, 0.0},
        {"darcsin", {0.5}, 30.0},
        {"darccos", {0.5}, 60.0},
        {"arcsin", {1.0}, static_cast<float>(std::asin(1.0))},
        {"darctan", {1.0}, 45.0},
        {"darctan2", {1.0, 1.0}, 45.0},
        {"arctan2", {0.0, -1.0}, static_cast<float>(pi)},
        // directions, distances and lengths
        {"point_direction", {0, 0, 1, 0}, 0.0},
        {"point_direction", {0, 0, 0, 1}, 270.0},
        {"point_direction", {0, 0, -1, 0}, 180.0},
        {"point_direction", {0, 0, 0, -1}, 90.0},
        {"point_direction", {0, 0, 1, 1}, 315.0},
        {"point_direction", {0, 0, 0, 0}, 0.0},
        {"point_direction", {0, 0, 3, -4}, 53.13010025024414},
        {"point_distance", {0, 0, 3, 4}, 5.0},
        {"point_distance", {0, 0, 1, 1}, 1.4142135381698608},
        {"point_distance_3d", {1, 1, 1, 3, 4, 7}, 7.0},
        {"lengthdir_x", {10, 90}, 0.0},
        {"lengthdir_y", {10, 90}, -10.0},
        {"lengthdir_x", {10, 60}, 4.999999523162842},
        {"lengthdir_x", {10, 0}, 10.0},
        {"lengthdir_y", {10, 180}, 0.0},
        {"angle_difference", {10, 350}, 20.0},
        {"angle_difference", {350, 10}, -20.0},
        {"angle_difference", {0, 180}, -180.0},
        {"angle_difference", {720, 90}, -90.0},
        {"dot_product", {1, 2, 3, 4}, 11.0},
        {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32.0},
        {"dot_product_normalised", {2, 0, 5, 0}, 1.0},
        {"dot_product_normalized", {1, 0, 0, 3}, 0.0},
        {"dot_product_3d_normalised", {0, 0, 2, 0, 0, -7}, -1.0},
    };
    for (const NumberCase& c : cases) {
        std::string args;
        for (double a : c.args) args += std::to_string(a) + " ";
        // -0 and 0 compare equal here, so the sign of a zero needs the separate test below.
        EXPECT_EQ(Number(c.name, Args(c.args)), c.expected) << c.name << "(" << args << ")";
    }
    EXPECT_EQ(LastError(), "");
    EXPECT_FALSE(Fatal());
}

TEST_F(NumberBuiltins, SignedZeroAndNonFiniteResults) {
    // EXPECT_EQ could not tell -0 from 0, hence the look at the sign bit.
    EXPECT_TRUE(std::signbit(Number("round", {Num(-0.5)})));  // -0, prints as 0
    EXPECT_FALSE(std::signbit(Number("sign", {Num(-0.0)})));
    // ln of 0 is infinite, a fractional power of a negative base is NaN, and normalising a
    // zero-length vector divides 0 by 0. These results pass through without an error report,
    // unlike the domain errors in the next test.
    EXPECT_TRUE(std::isinf(Number("ln", {Num(0.0)})));
    EXPECT_TRUE(std::isnan(Number("power", {Num(-8.0), Num(0.5)})));
    EXPECT_TRUE(std::isnan(Number("dot_product_normalised", {Num(0), Num(0), Num(1), Num(0)})));
    EXPECT_EQ(LastError(), "");
}

// An argument outside the function's domain and the message it must raise. The degree forms report
// under the radian name, so darcsin speaks of arcsin().
struct ErrorCase {
    const char* name;
    double arg;
    const char* message;
};

TEST_F(NumberBuiltins, DomainErrorsAreReportedAndGiveZero) {
    const ErrorCase cases[] = {
        {"sqrt", -1.0, "Cannot apply sqrt to negative number."},
        {"arcsin", 1.5, "Error in function arcsin()."},
        {"darcsin", -1.01, "Error in function arcsin()."},
        {"arccos", -2.0, "Error in function arccos()."},
        {"darccos", 1.0001, "Error in function arccos()."},
    };
    for (const ErrorCase& c : cases) {
        // Needed for each case: arcsin and darcsin share a message, so one left over from the case
        // before would satisfy the check.
        ResetErrors();
        EXPECT_EQ(Number(c.name, {Num(c.arg)}), 0.0) << c.name;
        EXPECT_TRUE(Reported(c.message)) << c.name << ": " << LastError();
        EXPECT_FALSE(Fatal()) << c.name << " reports without ending the game";
    }
}

TEST_F(NumberBuiltins, WrongKindsAreReportedByTheGetters) {
    EXPECT_EQ(Number("sin", {Str("1")}), 0.0);
    EXPECT_NE(LastError().find("sin argument 1 incorrect type (string) expecting a Number (TKGF)"), std::string::npos);
    EXPECT_TRUE(Fatal());
    // The type error above was fatal, and without a reset the last check would still see it.
    ResetErrors();
    EXPECT_EQ(Number("abs", {Str("-2.5")}), 2.5);  // strings convert for real arguments
    EXPECT_FALSE(Fatal());
}

TEST_F(NumberBuiltins, Epsilon) {
    EXPECT_EQ(Number("math_get_epsilon", {}), 1e-10);
    // 0 is accepted but raised to the smallest epsilon, 1e-11.
    RValue r = Call("math_set_epsilon", {Num(0.0)});
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Number("math_get_epsilon", {}), 1e-11);
    // 1.0 and -0.5 lie outside the accepted values and are ignored, so the epsilon keeps its
    // previous value; they are not clamped.
    Call("math_set_epsilon", {Num(1.0)});
    Call("math_set_epsilon", {Num(-0.5)});
    EXPECT_EQ(Number("math_get_epsilon", {}), 1e-11);
    Call("math_set_epsilon", {Num(0.25)});
    EXPECT_EQ(MathEpsilon, 0.25);
}

TEST_F(NumberBuiltins, RandomFamilyRepeatsForASeedAndStaysInRange) {
    // Seeds the generator and makes 50 rounds of five draws, 250 values in a fixed order. Changing
    // the number or order of calls in a round also changes which index the range checks below must
    // read.
    auto draw = [this](uint32_t seed) {
        EXPECT_EQ(Number("random_set_seed", {Num(seed)}), 0.0);
        EXPECT_EQ(Number("random_get_seed", {}), static_cast<double>(seed));
        std::vector<double> v;
        for (int i = 0; i < 50; ++i) {
            v.push_back(Number("random", {Num(10)}));
            v.push_back(Number("irandom", {Num(6)}));
            // The bounds are passed in reverse, 5 before 2; the checks below still expect values
            // from 2 to 5.
            v.push_back(Number("random_range", {Num(5), Num(2)}));
            v.push_back(Number("irandom_range", {Num(5), Num(2)}));
            v.push_back(Number("choose", {Num(1), Num(2), Num(3)}));
        }
        return v;
    };
    const std::vector<double> first = draw(4242);
    EXPECT_EQ(draw(4242), first);
    EXPECT_NE(draw(4243), first);
    // Steps by the five draws of one round. The real-valued draws stay below their upper bound,
    // while the integer ones may reach it and must be whole numbers.
    for (size_t i = 0; i < first.size(); i += 5) {
        EXPECT_TRUE(first[i] >= 0 && first[i] < 10);
        EXPECT_TRUE(first[i + 1] >= 0 && first[i + 1] <= 6 && first[i + 1] == std::floor(first[i + 1]));
        EXPECT_TRUE(first[i + 2] >= 2 && first[i + 2] < 5);
        EXPECT_TRUE(first[i + 3] >= 2 && first[i + 3] <= 5 && first[i + 3] == std::floor(first[i + 3]));
    }
    // The seed's bits: -1 reads as 4294967295.
    Number("random_set_seed", {Num(-1)});
    EXPECT_EQ(Number("random_get_seed", {}), 4294967295.0);
    // irandom uses the Int64 step: seed 0 gives -3 for irandom(-3).
    Number("random_set_seed", {Num(0)});
    EXPECT_EQ(Number("irandom", {Num(-3)}), -3.0);
}

TEST_F(NumberBuiltins, RandomEdgeRanges) {
    Number("random_set_seed", {Num(1)});
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Number("irandom", {Num(0)}), 0.0);
        // A negative bound mirrors the range: irandom(-3) gives -3 to 0 with both ends, random(-2)
        // stays above -2 and may be 0.
        const double n = Number("irandom", {Num(-3)});
        ASSERT_TRUE(n >= -3 && n <= 0);
        const double r = Number("random", {Num(-2)});
        ASSERT_TRUE(r > -2 && r <= 0);
        ASSERT_EQ(Number("irandom_range", {Num(7), Num(7)}), 7.0);
    }
    // Extreme ranges wrap instead of trapping.
    Number("irandom", {OfKind(KIND_INT64, INT64_MAX)});
    Number("irandom", {OfKind(KIND_INT64, INT64_MIN)});
    // This range spans 2^64 values, a count that wraps to 0 in 64 bits. The results of these calls
    // are not checked; the test is that they return.
    Number("irandom_range", {OfKind(KIND_INT64, INT64_MIN), OfKind(KIND_INT64, INT64_MAX)});
    for (int i = 0; i < 200; ++i) {
        const int r = irandom_range_typed(5, 2);
        ASSERT_TRUE(r >= 2 && r <= 5);
        const int64_t n = irandom_typed(-3);
        ASSERT_TRUE(n >= -3 && n <= 0);
    }
    // INT_MAX - INT_MIN is 4294967295, too large for a signed int, so the typed form has to cope
    // with the same overflow in 32 bits.
    irandom_range_typed(INT_MIN, INT_MAX);
    irandom_typed(INT_MAX);
}

TEST_F(NumberBuiltins, RandomizeAndOldVersion) {
    // The seed differs from run to run, so the test can only compare the returned value with the
    // one the generator reports.
    const double seed = Number("randomize", {});
    EXPECT_EQ(Number("random_get_seed", {}), seed);
    EXPECT_EQ(Number("randomise", {}) >= 0, true);
    EXPECT_EQ(Number("random_use_old_version", {Num(1)}), 0.0);
    Number("random_use_old_version", {Num(0)});
}

TEST_F(NumberBuiltins, TypedFormsMatchTheBuiltins) {
    // The typed forms are compared with float literals, the single-precision values that the
    // built-ins give as doubles in the table above.
    EXPECT_EQ(point_direction_typed(0, 0, 3, -4), 53.13010025024414f);
    EXPECT_EQ(lengthdir_x_typed(10, 60), 4.999999523162842f);
    EXPECT_EQ(lengthdir_y_typed(10, 90), -10.0f);
    // NaN is neither zero nor above zero, and comes out as -1.
    EXPECT_EQ(sign_typed(std::numeric_limits<double>::quiet_NaN()), -1.0);
    // In double precision the cosine of pi / 2 is about 6e-17, so an exact 0 shows that the snap
    // applies here too. At 1.0 the result must equal std::cos to the last bit.
    EXPECT_EQ(cos_typed(MATH_PI / 2), 0.0);
    EXPECT_EQ(cos_typed(1.0), std::cos(1.0));  // no narrowing
    EXPECT_EQ(abs_typed(-2.0), 2.0);
    EXPECT_EQ(degtorad_typed(90.0), MATH_PI / 2);
    // The expected number is the first draw after seed 0, so nothing may draw between these two
    // lines.
    Random_SetSeed(0);
    EXPECT_DOUBLE_EQ(random_typed(1.0), 0.8037165289279073);
    // Bounds in reverse order are accepted by the typed form as well, with the larger one
    // excluded.
    const double r = random_range_typed(3.0, 1.0);
    EXPECT_TRUE(r >= 1.0 && r < 3.0);
}

}  // namespace

}  // namespace test_number_builtins
