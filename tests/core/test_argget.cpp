// Argument getters: the conversion table per getter and the error messages.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/run/error_report.h"

namespace test_argget {

namespace {

// Checks what each TKGet... getter makes of each kind of argument, and the report it gives for a
// kind it refuses. The fixture points CurrentFunction at a made-up table row, so reports carry the
// name "test_fn", and it counts calls of the exit hook instead of letting the process end. Most
// checks go through CallAt2, which clears the error state, runs one getter on the third of three
// arguments and hands back its result. The tests then compare that result, the exit count and the
// last error text.
int g_exitCount = 0;
void CountExit(int) { ++g_exitCount; }
void DropConsoleText(const TConsole*, const char*, void*) {}

RValue Num(double d) { RValue v; RValue_SetNumber(&v, d); return v; }
RValue Bool(double d) { RValue v; RValue_SetNumber(&v, d); v.kind = KIND_BOOL; return v; }
// The full 64 bits are cleared first, so the half that v32 does not cover is zero.
RValue I32(int32_t i) { RValue v; v.v64 = 0; v.v32 = i; v.flags = 0; v.kind = KIND_INT32; return v; }
RValue I64(int64_t i) { RValue v; v.v64 = i; v.flags = 0; v.kind = KIND_INT64; return v; }
RValue Ptr(uintptr_t p) { RValue v; v.ptr = reinterpret_cast<void*>(p); v.flags = 0; v.kind = KIND_PTR; return v; }
// A bare kind with a zero payload, for getters that should decide by kind alone.
RValue Kind(uint32_t kind) { RValue v; v.v64 = 0; v.flags = 0; v.kind = kind; return v; }
RValue Str(const char* s) { RValue v; RValue_SetUndefined(&v); RValue_SetNewString(&v, s); v.flags = 0; return v; }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class ArgGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousHook = Runtime_SetExitHook(CountExit);
        TConsole_SetCapture(DropConsoleText, nullptr);
        g_exitCount = 0;
        Error_ResetState();
        savedFunction = CurrentFunction;
        std::snprintf(row.name, sizeof(row.name), "test_fn");
        row.fn = nullptr;
        row.argCount = 3;
        row.spare = -1;
        // row is a member of the fixture, so TearDown has to put the old pointer back before the
        // fixture goes away.
        CurrentFunction = &row;
    }
    void TearDown() override {
        CurrentFunction = savedFunction;
        Error_ResetState();
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook);
    }
    // Puts v at argument index 2 (between two numbers) and releases it after the call.
    template <typename Getter>
    auto CallAt2(Getter getter, RValue v) {
        // The neighbours 111 and 222 would show up in the result if a getter read the wrong index.
        RValue args[3] = {Num(111), Num(222), v};
        Error_ResetState();
        // Cleared on each call, so the count a test reads afterwards belongs to its latest CallAt2
        // alone.
        g_exitCount = 0;
        auto result = getter(args, 2);
        // The argument is released before the result is returned, so a text pointer into it must
        // not be read by the caller.
        RValue_Free(&args[2]);
        return result;
    }
    static std::string LastError() {
        const char* text = Error_LastText();
        return text != nullptr ? text : "";
    }

    FunctionEntry row;
    FunctionEntry* savedFunction = nullptr;
    ExitHook previousHook = nullptr;
};

struct RealCase { RValue value; double expected; };

TEST_F(ArgGetTest, RealConvertsNumbersStringsAndIntegers) {
    // NaN and both infinities read as 0. 9007199254740993 is 2^53 + 1, which a double cannot hold,
    // so it rounds to the even neighbour 9007199254740992.
    const RealCase cases[] = {
        {Num(2.5), 2.5}, {Num(kNaN), 0.0}, {Num(kInf), 0.0}, {Num(-kInf), 0.0}, {Bool(1.0), 1.0},
        {I32(-7), -7.0}, {I64(INT64_C(9007199254740993)), 9007199254740992.0},
    };
    for (const RealCase& c : cases) EXPECT_EQ(CallAt2(TKGetReal, c.value), c.expected) << KindName(&c.value);
    EXPECT_EQ(CallAt2(TKGetReal, Str("12.5")), 12.5);
    EXPECT_EQ(CallAt2(TKGetReal, Str("not a number")), 0.0);  // NaN from the string reads as 0
    EXPECT_EQ(g_exitCount, 0);
}

TEST_F(ArgGetTest, FloatRoundsToSinglePrecisionAndRejectsStrings) {
    EXPECT_EQ(CallAt2(TKGetFloat, Num(0.1)), 0.1f);
    EXPECT_EQ(CallAt2(TKGetFloat, Num(kNaN)), 0.0f);
    EXPECT_EQ(CallAt2(TKGetFloat, Num(-kInf)), 0.0f);
    // 1e300 is finite but too large for a float, so it becomes infinity, while an infinite input
    // gives 0: the check is made on the double, before narrowing.
    EXPECT_EQ(CallAt2(TKGetFloat, Num(1e300)), std::numeric_limits<float>::infinity());
    EXPECT_EQ(CallAt2(TKGetFloat, Bool(1.0)), 1.0f);
    // 16777217 is 2^24 + 1, one more than a float can hold exactly, so it rounds to 16777216.
    EXPECT_EQ(CallAt2(TKGetFloat, I32(16777217)), 16777216.0f);
    EXPECT_EQ(CallAt2(TKGetFloat, I64(-3)), -3.0f);
    EXPECT_EQ(g_exitCount, 0);

    // Unlike TKGetReal, this getter does not parse text: "12.5" is refused and gives 0.
    EXPECT_EQ(CallAt2(TKGetFloat, Str("12.5")), 0.0f);
    EXPECT_EQ(g_exitCount, 1);
    // Index 2 is reported as argument 3, since the message counts from 1.
    EXPECT_NE(LastError().find("test_fn argument 3 incorrect type (string) expecting a Number (TKGF)"), std::string::npos)
        << LastError();
}

struct Int32Case { RValue value; int32_t expected; };

TEST_F(ArgGetTest, Int32TruncatesTowardZeroWithIndefiniteOutOfRange) {
    // Truncation comes before the range test: 2147483647.9 still fits as INT32_MAX, while
    // 2147483648.0 is one too far and gives INT32_MIN. NaN and infinities give 0 instead. A 64-bit
    // integer is not range-checked but cut to its low 32 bits, so 0x100000005 gives 5.
    const Int32Case cases[] = {
        {Num(-2.9), -2}, {Num(2.9), 2}, {Num(3e10), INT32_MIN}, {Num(-3e10), INT32_MIN},
        {Num(2147483647.9), INT32_MAX}, {Num(-2147483648.9), INT32_MIN}, {Num(2147483648.0), INT32_MIN},
        {Num(kNaN), 0}, {Num(kInf), 0}, {Num(-kInf), 0}, {Bool(1.0), 1}, {I32(-7), -7},
        {I64(INT64_C(0x100000005)), 5}, {I64(-1), -1},
    };
    for (const Int32Case& c : cases) EXPECT_EQ(CallAt2(TKGetInt32, c.value), c.expected) << KindName(&c.value);
    // Text is parsed as a real and then truncated, so the sign does not change the direction: both
    // cases move toward zero.
    EXPECT_EQ(CallAt2(TKGetInt32, Str("12.7")), 12);
    EXPECT_EQ(CallAt2(TKGetInt32, Str("-12.7")), -12);
    EXPECT_EQ(g_exitCount, 0);
}

struct Uint32Case { RValue value; uint32_t expected; };

TEST_F(ArgGetTest, Uint32TakesLowBitsOfSixtyFourBitTruncation) {
    // The double is truncated to 64 bits and the low half kept: -1.0 becomes all ones,
    // 4294967297.7 becomes 2^32 + 1 and so 1. 1e30 does not fit 64 bits; the out-of-range result
    // INT64_MIN has a zero low half, hence 0.
    const Uint32Case cases[] = {
        {Num(-1.0), 4294967295u}, {Num(4294967296.0), 0u}, {Num(4294967297.7), 1u}, {Num(1e30), 0u},
        {Num(kNaN), 0u}, {Num(kInf), 0u}, {Num(3.99), 3u}, {I32(-1), 0xFFFFFFFFu},
        {I64(INT64_C(0x7FFFFFFF00000002)), 2u}, {Bool(1.0), 1u},
    };
    for (const Uint32Case& c : cases) EXPECT_EQ(CallAt2(TKGetUint32, c.value), c.expected) << KindName(&c.value);
    EXPECT_EQ(CallAt2(TKGetUint32, Str("-2")), 4294967294u);
    EXPECT_EQ(g_exitCount, 0);
}

struct Int64Case { RValue value; int64_t expected; };

TEST_F(ArgGetTest, Int64TruncatesAndSignExtends) {
    // 1e19 is above the 64-bit maximum of about 9.22e18 and gives INT64_MIN. INT64_MIN + 1 would
    // be rounded by a trip through double, so its exact return shows that 64-bit integers are
    // passed straight on.
    const Int64Case cases[] = {
        {Num(-2.5), -2}, {Num(1e15 + 0.5), INT64_C(1000000000000000)}, {Num(1e19), INT64_MIN},
        {Num(kNaN), 0}, {Num(-kInf), 0}, {I32(-5), -5}, {I64(INT64_MIN + 1), INT64_MIN + 1}, {Bool(1.0), 1},
    };
    for (const Int64Case& c : cases) EXPECT_EQ(CallAt2(TKGetInt64, c.value), c.expected) << KindName(&c.value);
    EXPECT_EQ(CallAt2(TKGetInt64, Str("42")), 42);
    EXPECT_EQ(g_exitCount, 0);
}

struct BoolCase { RValue value; bool expected; };

TEST_F(ArgGetTest, BoolUsesHalfThresholdForNumbersButNonZeroForBools) {
    // A number must be above 0.5, so 0.5 itself and -1.0 are false. A bool only has to differ from
    // zero, which makes 0.2 true and NaN true as well, since NaN compares unequal to 0. The
    // integer -3 is false, unlike in a C condition.
    const BoolCase cases[] = {
        {Num(0.5), false}, {Num(0.51), true}, {Num(-1.0), false}, {Num(kNaN), false},
        {Bool(0.2), true}, {Bool(0.0), false}, {Bool(kNaN), true},
        {I32(-3), false}, {I32(1), true}, {I64(0), false}, {I64(2), true},
    };
    for (const BoolCase& c : cases) EXPECT_EQ(CallAt2(TKGetBool, c.value), c.expected) << KindName(&c.value);
    EXPECT_EQ(g_exitCount, 0);
}

TEST_F(ArgGetTest, PtrOrIntAcceptsPointersAndRejectsBools) {
    EXPECT_EQ(CallAt2(TKGetPtrOrInt, Num(-2.9)), -2);
    EXPECT_EQ(CallAt2(TKGetPtrOrInt, I32(77)), 77);
    // A 64-bit integer keeps its low 32 bits, so 0x100000009 gives 9.
    EXPECT_EQ(CallAt2(TKGetPtrOrInt, I64(INT64_C(0x100000009))), 9);
    EXPECT_EQ(CallAt2(TKGetPtrOrInt, Ptr(0x1234)), 0x1234);
    EXPECT_EQ(g_exitCount, 0);

    // The error result here is -1, where the numeric getters give 0.
    EXPECT_EQ(CallAt2(TKGetPtrOrInt, Bool(1.0)), -1);
    EXPECT_EQ(g_exitCount, 1);
    EXPECT_NE(LastError().find("test_fn argument 3 incorrect type (bool) expecting a Number or Pointer"), std::string::npos)
        << LastError();
}

TEST_F(ArgGetTest, StringGivesTextAndObjectsSilentlyNull) {
    // Called directly and not through CallAt2, which would release the string before its text
    // could be compared.
    RValue args[1] = {Str("hello")};
    EXPECT_STREQ(TKGetString(args, 0), "hello");
    RValue_Free(&args[0]);

    // An object gives null without a report, and so does a string value with a null record; a
    // number gives null with one. A null result alone therefore does not tell whether an error was
    // raised.
    EXPECT_EQ(CallAt2(TKGetString, Kind(KIND_OBJECT)), nullptr);
    RValue noRecord = Kind(KIND_STRING);  // a string value without a record
    EXPECT_EQ(CallAt2(TKGetString, noRecord), nullptr);
    EXPECT_EQ(g_exitCount, 0);
    EXPECT_EQ(Error_LastText(), nullptr);

    EXPECT_EQ(CallAt2(TKGetString, Num(3)), nullptr);
    EXPECT_EQ(g_exitCount, 1);
    EXPECT_NE(LastError().find("test_fn argument 3 incorrect type (number) expecting a String (TKGS)"), std::string::npos)
        << LastError();
}

// Every getter on a kind it does not take: its message with the argument's
// position (index + 1) and kind name, and its error result.
TEST_F(ArgGetTest, WrongKindReportsMessageAndErrorResult) {
    // Results are widened to double so that one table can hold getters of different return types;
    // the string getter is reduced to 0 for null and 1 for text. The lambdas capture nothing,
    // which lets them convert to the plain function pointer.
    struct ErrorCase {
        const char* message;
        double (*call)(const RValue* args, int index);
        double errorResult;
    };
    const ErrorCase cases[] = {
        {"expecting a Number (TKGR)", [](const RValue* a, int i) { return TKGetReal(a, i); }, 0.0},
        {"expecting a Number (TKGF)", [](const RValue* a, int i) { return double(TKGetFloat(a, i)); }, 0.0},
        {"expecting a Number (TKGI32)", [](const RValue* a, int i) { return double(TKGetInt32(a, i)); }, 0.0},
        {"expecting a Number (TKGU32)", [](const RValue* a, int i) { return double(TKGetUint32(a, i)); }, 0.0},
        {"expecting a Number", [](const RValue* a, int i) { return double(TKGetInt64(a, i)); }, 0.0},
        {"expecting a Number (TKGB)", [](const RValue* a, int i) { return double(TKGetBool(a, i)); }, 0.0},
        {"expecting a Number or Pointer", [](const RValue* a, int i) { return double(TKGetPtrOrInt(a, i)); }, -1.0},
        {"expecting a String (TKGS)",
         [](const RValue* a, int i) { return TKGetString(a, i) == nullptr ? 0.0 : 1.0; }, 0.0},
    };
    // None of these four kinds is accepted by any of the eight getters, so all 32 pairs must
    // report.
    const struct { RValue value; const char* name; } kinds[] = {
        {Kind(KIND_UNDEFINED), "undefined"}, {Kind(KIND_UNSET), "unknown"}, {Kind(KIND_ARRAY), "array"},
        {Kind(KIND_NULL), "null"},
    };
    for (const ErrorCase& c : cases) {
        for (const auto& k : kinds) {
            EXPECT_EQ(CallAt2(c.call, k.value), c.errorResult) << c.message << " " << k.name;
            EXPECT_EQ(g_exitCount, 1) << c.message << " " << k.name;
            std::string expected = std::string("test_fn argument 3 incorrect type (") + k.name + ") " + c.message;
            std::string text = LastError();
            size_t at = text.find(expected);
            // Has to stop the test on failure, because the end position worked out below means
            // nothing when the text was not found.
            ASSERT_NE(at, std::string::npos) << text;
            // Exactly the message: nothing further on its line.
            size_t end = at + expected.size();
            // Needed because "expecting a Number" is also the start of "expecting a Number
            // (TKGR)": without it the untagged message would match a tagged one.
            EXPECT_TRUE(end == text.size() || text[end] == '\n') << text;
        }
    }
    // Only the string-taking getters reject a string.
    EXPECT_EQ(CallAt2(TKGetBool, Str("1")), false);
    EXPECT_NE(LastError().find("(string) expecting a Number (TKGB)"), std::string::npos) << LastError();
}

TEST_F(ArgGetTest, MessageWithoutCurrentFunctionHasEmptyName) {
    // TearDown restores the saved pointer, so the null does not outlive this test.
    CurrentFunction = nullptr;
    RValue args[1] = {Kind(KIND_UNDEFINED)};
    EXPECT_EQ(TKGetInt32(args, 0), 0);
    EXPECT_EQ(g_exitCount, 1);
    std::string text = LastError();
    // With no name the message begins at the space before "argument"; index 0 is shown as argument
    // 1.
    size_t at = text.find(" argument 1 incorrect type (undefined) expecting a Number (TKGI32)");
    ASSERT_NE(at, std::string::npos) << text;
    // Guards the read of text[at - 1] that follows.
    ASSERT_GT(at, 0u);
    // If the character before that space could belong to an identifier, some function name was
    // printed after all.
    EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_') << text;
}

}  // namespace

}  // namespace test_argget
