// Array, type-test and choice built-ins, and the family's registration.
#include <cmath>
#include <string>
#include <vector>

#include "math_builtins_fixture.h"
#include "runtime/core/random.h"

namespace test_array_builtins {

namespace {

using namespace mathtest;

// Exercises the array, type-test and choice built-ins by name through the dispatcher, using the
// private table that MathBuiltinsTest registers. Arrays are built with the fixture's helpers,
// passed by pointer when they must survive the call, and then inspected either through further
// built-ins or directly in their rows. Elements are addressed by one packed index, row times
// ARRAY_INDEX_STRIDE plus column, and several tests depend on this layout. The random choices are
// made repeatable by seeding first.
class ArrayBuiltins : public MathBuiltinsTest {
protected:
    // The numbers of row 0 of an array value.
    static std::vector<double> Row0(const RValue& a) {
        std::vector<double> v;
        // Anything without a first row gives an empty list, so a non-array and an empty array look
        // the same here; tests that care check the kind too.
        if (a.Kind() != KIND_ARRAY || a.arr == nullptr || a.arr->rowCount == 0) return v;
        const ArrayRow& row = a.arr->rows[0];
        // An item that is not a number shows up as -1e9, which keeps the positions of the others
        // intact.
        for (int i = 0; i < row.length; ++i) v.push_back(row.items[i].Kind() == KIND_NUMBER ? row.items[i].val : -1e9);
        return v;
    }
};

TEST_F(ArrayBuiltins, RegistrationListsTheWholeFamilyInOrder) {
    // The count and the last index go together: 116 entries end at index 115. Adding a built-in to
    // the family means updating both.
    ASSERT_EQ(FunctionTableCount, 116);
    EXPECT_STREQ(FunctionTable[0].name, "is_bool");
    EXPECT_STREQ(FunctionTable[115].name, "angle_difference");
    // An argument count of -1 stands for built-ins taking a varying number, such as array_create,
    // which is called below with one and with two.
    const struct {
        const char* name;
        int args;
    } rows[] = {{"array_create", -1}, {"array_copy", 5}, {"random_get_seed", 0}, {"min3", 3}, {"median", -1},
                {"string_format", 3}, {"string_hash_to_newline", 1}, {"point_distance_3d", 6}, {"math_get_epsilon", 0}};
    for (const auto& r : rows) EXPECT_EQ(FunctionTable[IndexOf(r.name)].argCount, r.args) << r.name;
    // Aliases share one function.
    const char* pairs[][2] = {{"randomise", "randomize"}, {"min3", "min"}, {"max3", "max"},
                              {"dot_product_normalized", "dot_product_normalised"},
                              {"dot_product_3d_normalized", "dot_product_3d_normalised"}};
    // Comparing the function pointers proves a true alias, where equal results would only suggest
    // one.
    for (const auto& p : pairs) EXPECT_EQ(FunctionTable[IndexOf(p[0])].fn, FunctionTable[IndexOf(p[1])].fn) << p[0];
    for (int i = 0; i < FunctionTableCount; ++i) EXPECT_NE(FunctionTable[i].fn, nullptr) << FunctionTable[i].name;
}

TEST_F(ArrayBuiltins, TypeTestsCompareTheWholeKindWord) {
    // Each of the eleven tests runs on each of the eleven kinds, 121 pairs, and may answer 1 only
    // on its own kind. The values carry a zero payload, so the answer has to come from the kind.
    const struct {
        uint32_t kind;
        const char* test;
        const char* name;
    } kinds[] = {{KIND_NUMBER, "is_real", "number"},     {KIND_STRING, "is_string", "string"},
                 {KIND_ARRAY, "is_array", "array"},      {KIND_PTR, "is_ptr", "ptr"},
                 {KIND_VEC3, "is_vec3", "vec3"},         {KIND_UNDEFINED, "is_undefined", "undefined"},
                 {KIND_INT32, "is_int32", "int32"},      {KIND_VEC4, "is_vec4", "vec4"},
                 {KIND_VEC44, "is_matrix", "vec44"},     {KIND_INT64, "is_int64", "int64"},
                 {KIND_BOOL, "is_bool", "bool"}};
    for (const auto& k : kinds) {
        for (const auto& t : kinds) {
            EXPECT_EQ(Number(t.test, {OfKind(k.kind)}), k.kind == t.kind ? 1.0 : 0.0) << t.test << " of " << k.name;
        }
        EXPECT_EQ(Text("typeof", {OfKind(k.kind)}), k.name);
    }
    EXPECT_EQ(Text("typeof", {OfKind(KIND_OBJECT)}), "object");
    EXPECT_EQ(Text("typeof", {OfKind(KIND_ITERATOR)}), "iterator");
    EXPECT_EQ(Text("typeof", {OfKind(KIND_UNSET)}), "unknown");
    // A value with high kind bits set is not a number to is_real.
    EXPECT_EQ(Number("is_real", {OfKind(KIND_NUMBER | 0x01000000u)}), 0.0);
}

TEST_F(ArrayBuiltins, LengthsAndHeight) {
    RValue a = Array({1, 2, 3});
    RValue x = Num(9);
    RValue_SetElement(&a, &x, 2 * ARRAY_INDEX_STRIDE + 4);  // row 2 with five items, row 1 empty
    RValue one = Num(1), two = Num(2), minus = Num(-1);
    // Gives the length of row 0 and ignores the longer row 2.
    EXPECT_EQ(CallRef("array_length_1d", {&a}).val, 3.0);
    EXPECT_EQ(CallRef("array_height_2d", {&a}).val, 3.0);
    EXPECT_EQ(CallRef("array_height_2d", {&a, &one}).val, 0.0);  // exactly one argument
    EXPECT_EQ(CallRef("array_length_2d", {&a, &one}).val, 0.0);
    EXPECT_EQ(CallRef("array_length_2d", {&a, &two}).val, 5.0);
    // A negative row answers 0, like the empty row 1 above.
    EXPECT_EQ(CallRef("array_length_2d", {&a, &minus}).val, 0.0);
    // A value that is not an array has length 0.
    EXPECT_EQ(Number("array_length_1d", {Num(4)}), 0.0);
    EXPECT_EQ(Number("array_length_2d", {Str("x"), Num(0)}), 0.0);
    EXPECT_EQ(Number("array_length_1d", {Array({})}), 0.0);
    RValue_Free(&a);
}

TEST_F(ArrayBuiltins, GetAndSetWriteTheSharedArrayInPlace) {
    RValue a = Array({1, 2, 3});
    RValue b = Undef();
    RValue_Assign(&b, &a);  // b shares a's array
    RValue i1 = Num(1), v = Str("new");
    RValue r = CallRef("array_set", {&b, &i1, &v});
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
    // Writing through b did not split it from a: array_set changes the shared array itself and
    // makes no copy.
    EXPECT_EQ(a.arr, b.arr);
    EXPECT_EQ(TextOf(a.arr->rows[0].items[1]), "new");

    RValue i0 = Num(0), seven = Num(7);
    // The pre form returns the value just written, the post form the one it replaced, much like
    // ++x and x++. Both store the new value.
    r = CallRef("array_set_pre", {&a, &i0, &seven});
    EXPECT_EQ(r.val, 7.0);
    r = CallRef("array_set_post", {&a, &i0, &i1});
    EXPECT_EQ(r.val, 7.0);  // the element before the write
    // Reads through b the 1 that was just written through a.
    r = CallRef("array_get", {&b, &i0});
    EXPECT_EQ(r.val, 1.0);
    r = CallRef("array_get", {&a, &i1});
    EXPECT_EQ(TextOf(r), "new");
    RValue_Free(&r);
    r = Call("array_get", {Num(3), Num(0)});
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);  // not an array

    RValue row = Num(1), col = Num(2), w = Num(42);
    // Row 1 does not exist yet; the write creates it and brings the row count to 2.
    r = CallRef("array_set_2D_pre", {&a, &row, &col, &w});
    EXPECT_EQ(r.val, 42.0);
    EXPECT_EQ(a.arr->rowCount, 2);
    EXPECT_EQ(CallRef("array_get_2D", {&b, &row, &col}).val, 42.0);
    EXPECT_EQ(CallRef("array_get", {&b, &(i0 = Num(32002))}).val, 42.0);  // row 1, column 2
    EXPECT_EQ(CallRef("array_get_2D", {&b, &row}).Kind(), KIND_UNDEFINED);  // wrong count
    RValue w2 = Num(43);
    r = CallRef("array_set_2D_post", {&a, &row, &col, &w2});
    EXPECT_EQ(r.val, 42.0);
    CallRef("array_set_2D", {&a, &row, &col, &seven});
    EXPECT_EQ(a.arr->rows[1].items[2].val, 7.0);
    // Reading from a non-array and calling array_get_2D with too few arguments both gave undefined
    // above, and this shows that neither raised an error.
    EXPECT_EQ(LastError(), "");
    RValue_Free(&v);
    RValue_Free(&b);
    RValue_Free(&a);
}

TEST_F(ArrayBuiltins, FatalErrorsCarryTheirMessages) {
    RValue a = Array({1, 2, 3});
    RValue n = Num(5), i = Num(0), v = Num(1);
    // "Index [0,5] out of range [1,3]" names row 0, column 5 against 1 row of 3 items. The pre and
    // post forms report under the name of the plain setter, and arguments are counted from 0 here.
    const struct {
        const char* name;
        std::vector<RValue*> args;
        const char* message;
    } cases[] = {
        {"array_get", {&a, &(n)}, "array_get :: Index [0,5] out of range [1,3]"},
        {"array_set", {&n, &i, &v}, "array_set :: argument 0 is not an array"},
        {"array_set", {&a, &i}, "array_set :: takes 3 arguments"},
        {"array_set_post", {&n, &i, &v}, "array_set :: argument 0 is not an array"},
        {"array_set_pre", {&a, &i, &v, &v}, "array_set :: takes 3 arguments"},
        {"array_set_2D", {&a, &i, &i}, "array_set_2d :: takes 4 arguments"},
        {"array_set_2D_post", {&n, &i, &i, &v}, "array_set_2d :: argument 0 is not an array"},
        {"array_copy", {&a, &i, &a, &i}, "array_copy :: takes 5 arguments"},
        {"array_copy", {&n, &i, &a, &i, &v}, "array_copy :: argument 0 is not an array"},
        {"array_copy", {&a, &i, &n, &i, &v}, "array_copy :: argument 2 is not an array"},
        {"array_equals", {&a}, "array_equals :: takes 2 arguments"},
        {"array_equals", {&n, &a}, "array_equals :: argument 0 is not an array"},
        {"array_equals", {&a, &n}, "array_equals :: argument 1 is not an array"},
    };
    for (const auto& c : cases) {
        // Without this, the exit count and text of an earlier case could satisfy a later one.
        ResetErrors();
        // The dispatcher takes a pointer to changeable argument slots, and the table is const, so
        // each case hands over a copy.
        std::vector<RValue*> argv = c.args;
        RValue result = Undef();
        CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(argv.size()), IndexOf(c.name), argv.data());
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": " << LastError();
        EXPECT_TRUE(Fatal()) << c.name;
        RValue_Free(&result);
    }
    // The array passed through all the refused writes and copies, so its contents show that each
    // check comes before any change.
    EXPECT_EQ(Row0(a), (std::vector<double>{1, 2, 3}));  // nothing was written
    RValue_Free(&a);
}

TEST_F(ArrayBuiltins, Create) {
    RValue r = Undef();
    RValue zero = Num(0);
    RValue* argv[] = {&zero};
    // Calls the dispatcher directly so that the result is written into r itself; its address can
    // then be compared with the array's owner.
    CallBuiltinByIndex(nullptr, nullptr, &r, 1, IndexOf("array_create"), argv);
    EXPECT_EQ(r.Kind(), KIND_ARRAY);
    EXPECT_EQ(Row0(r), std::vector<double>{});
    EXPECT_EQ(r.arr->owner, &r) << "the result owns its array";
    RValue_Free(&r);
    r = Call("array_create", {Num(3)});
    EXPECT_EQ(Row0(r), (std::vector<double>{0, 0, 0}));
    RValue_Free(&r);
    r = Call("array_create", {Num(2), Str("x")});
    ASSERT_EQ(r.arr->rows[0].length, 2);
    EXPECT_EQ(TextOf(r.arr->rows[0].items[0]), "x");
    EXPECT_EQ(TextOf(r.arr->rows[0].items[1]), "x");
    // Both elements point to the same string record: filling shares the text instead of copying it
    // for each slot.
    EXPECT_EQ(r.arr->rows[0].items[0].str, r.arr->rows[0].items[1].str);
    RValue_Free(&r);
    // A negative size is no error: it gives an array without rows.
    r = Call("array_create", {Num(-4), Num(1)});
    EXPECT_EQ(r.Kind(), KIND_ARRAY);
    EXPECT_EQ(r.arr->rowCount, 0);
    RValue_Free(&r);
    // Past 32000 elements the packed index continues in the next row; every index reads.
    for (int args : {1, 2}) {
        r = args == 1 ? Call("array_create", {Num(40000)}) : Call("array_create", {Num(40000), Num(0)});
        ASSERT_EQ(r.arr->rowCount, 2);
        EXPECT_EQ(r.arr->rows[0].length, 32000);
        EXPECT_EQ(r.arr->rows[1].length, 8000);
        RValue i = Num(39999);
        RValue e = CallRef("array_get", {&r, &i});
        EXPECT_EQ(e.val, 0.0);
        EXPECT_FALSE(Fatal());
        RValue_Free(&r);
    }
}

TEST_F(ArrayBuiltins, CopyRunsBackwardsAndSkipsMissingElements) {
    RValue a = Array({1, 2, 3, 4});
    RValue one = Num(1), zero = Num(0), three = Num(3);
    // Copies elements 0 to 2 onto 1 to 3 of the same array. Going from the end, 3, 2 and 1 are
    // each read before being overwritten; going forwards would spread the first 1 and give 1, 1,
    // 1, 1.
    CallRef("array_copy", {&a, &one, &a, &zero, &three});
    EXPECT_EQ(Row0(a), (std::vector<double>{1, 1, 2, 3}));

    RValue src = Array({7, 8});
    RValue dst = Array({0});
    RValue big = Num(2000000000), neg = Num(-1), four = Num(4);
    // Source index -1 pairs with target 1 and source index 2 with target 4. Neither source exists,
    // so target 4 is not created, and target 1 reads as 0 because writing further along lengthened
    // the row.
    CallRef("array_copy", {&dst, &one, &src, &neg, &four});  // indices -1 ... 2 of src: 7, 8 land at 2, 3
    EXPECT_EQ(Row0(dst), (std::vector<double>{0, 0, 7, 8}));
    CallRef("array_copy", {&dst, &zero, &src, &zero, &big});  // a huge count copies what exists
    EXPECT_EQ(Row0(dst), (std::vector<double>{7, 8, 7, 8}));
    EXPECT_FALSE(Fatal());
    RValue_Free(&a);
    RValue_Free(&src);
    RValue_Free(&dst);
}

// A difference of 1e-12 falls within the epsilon and 0.001 does not. A second row makes arrays
// differ even when their first rows match.
TEST_F(ArrayBuiltins, EqualsUsesTheEpsilonAndGivesABool) {
    RValue a = Array({1, 2, 3});
    RValue b = Array({1, 2 + 1e-12, 3});
    RValue c = Array({1, 2.001, 3});
    RValue d = Array({1, 2, 3});
    RValue x = Num(5);
    RValue_SetElement(&d, &x, ARRAY_INDEX_STRIDE);  // a second row
    RValue r = CallRef("array_equals", {&a, &b});
    EXPECT_EQ(r.Kind(), KIND_BOOL);
    EXPECT_EQ(r.val, 1.0);
    // Number frees the copy it is given; a bool owns nothing, so r can still be used below.
    EXPECT_EQ(Number("is_bool", {r}), 1.0);
    EXPECT_EQ(CallRef("array_equals", {&a, &c}).val, 0.0);
    EXPECT_EQ(CallRef("array_equals", {&a, &d}).val, 0.0);
    RValue printed = CallRef("string", {&r});
    EXPECT_EQ(TextOf(printed), "1");
    RValue_Free(&printed);
    // Two arrays without any rows count as equal.
    RValue e1 = Array({}), e2 = Array({});
    EXPECT_EQ(CallRef("array_equals", {&e1, &e2}).val, 1.0);
    for (RValue* v : {&a, &b, &c, &d, &e1, &e2}) RValue_Free(v);
}

TEST_F(ArrayBuiltins, ChoiceBuiltins) {
    EXPECT_EQ(Number("min", {}), 0.0);
    EXPECT_EQ(Number("max", {}), 0.0);
    EXPECT_EQ(Number("mean", {}), 0.0);
    EXPECT_EQ(Number("median", {}), 0.0);
    EXPECT_EQ(Number("choose", {}), 0.0);
    EXPECT_EQ(Number("mean", {Num(1), Num(2)}), 1.5);
    // With an even count the upper of the two middle values is taken, not their mean: sorted
    // position 4 / 2 = 2 holds 3.
    EXPECT_EQ(Number("median", {Num(1), Num(2), Num(3), Num(4)}), 3.0);
    EXPECT_EQ(Number("median", {Num(9), Num(-1), Num(5)}), 5.0);
    EXPECT_EQ(Number("min3", {Num(3), Num(-1), Num(2)}), -1.0);
    EXPECT_EQ(Number("max3", {Num(3), Num(-1), Num(2)}), 3.0);
    EXPECT_EQ(Number("choose", {Num(7)}), 7.0);

    // The argument itself comes back, the earliest on ties.
    EXPECT_EQ(Text("min", {Num(2), Str("1")}), "1");
    RValue one1 = Num(1), one2 = Num(1), three = Num(3);
    one2.flags = 0x40;  // marks which of the equal values came back
    RValue r = CallRef("min", {&three, &one1, &one2});
    // Flags of 0 identify one1, the earlier of the two equal values; one2 would have brought 0x40
    // along.
    EXPECT_EQ(r.flags, 0u);
    RValue five1 = Num(5), five2 = Num(5), two = Num(2);
    five2.flags = 0x40;
    r = CallRef("max", {&two, &five1, &five2});
    EXPECT_EQ(r.flags, 0u);

    // min_typed / max_typed / choose_typed over pointers.
    RValue* values[] = {&three, &one1, &two};
    min_typed(&r, 3, values);
    EXPECT_EQ(r.val, 1.0);
    max_typed(&r, 3, values);
    EXPECT_EQ(r.val, 3.0);
    // A count of 0 gives 0 without looking at the list.
    choose_typed(&r, 0, values);
    EXPECT_EQ(r.val, 0.0);

    // choose repeats after reseeding.
    std::vector<double> first, second;
    // The same seed must give the same 40 picks, which also requires each call to draw from the
    // generator in the same way.
    Random_SetSeed(31);
    for (int i = 0; i < 40; ++i) first.push_back(Number("choose", {Num(1), Num(2), Num(3), Num(4)}));
    Random_SetSeed(31);
    for (int i = 0; i < 40; ++i) second.push_back(Number("choose", {Num(1), Num(2), Num(3), Num(4)}));
    EXPECT_EQ(first, second);
    // The list holds only three pointers although the count says 7. This seed picks position 1, so
    // changing the seed or the count calls for a list as long as the count.
    Random_SetSeed(12345);
    choose_typed(&r, 7, values);  // 0x6645f496 % 7 == 1
    EXPECT_EQ(r.val, 1.0);
}

TEST_F(ArrayBuiltins, MedianCompareAndLongLists) {
    const double nan = std::nan("");
    const double a = 1, b = 2;
    EXPECT_EQ(Median_Compare(&a, &b), -1);
    EXPECT_EQ(Median_Compare(&b, &a), 1);
    EXPECT_EQ(Median_Compare(&a, &a), 0);
    // A comparison with NaN is neither less nor equal, so it falls through to 1 whichever side the
    // NaN is on.
    EXPECT_EQ(Median_Compare(&nan, &a), 1);
    EXPECT_EQ(Median_Compare(&a, &nan), 1);
    // A long list sorts fully: 0 ... 300 in scrambled order has the median 150.
    std::vector<RValue> args;
    // 37 and 301 share no factor, so i * 37 % 301 takes each value from 0 to 300 exactly once.
    // Sorted, position 301 / 2 = 150 holds 150.
    for (int i = 0; i <= 300; ++i) args.push_back(Num((i * 37) % 301));
    EXPECT_EQ(Number("median", args), 150.0);
}

}  // namespace

}  // namespace test_array_builtins
