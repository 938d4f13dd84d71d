// Array, type-test and choice built-ins of the maths family, and the family's registration.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error.h"
#include "runtime/core/function_math.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/operators.h"
#include "runtime/core/random.h"

namespace {

// row * 32000 + column with the 32-bit wrap of the packed index.
inline int32_t PackIndex(int32_t row, int32_t column) {
    // Both factors are made unsigned so that an overflow wraps instead of being undefined: row 2,
    // column 5 gives 64005, and row 70000, column 0 gives -2054967296. The column isn't limited
    // here, so column 32000 of row 0 packs to the same index as column 0 of row 1.
    return static_cast<int32_t>(static_cast<uint32_t>(row) * static_cast<uint32_t>(ARRAY_INDEX_STRIDE) +
                                static_cast<uint32_t>(column));
}

// Largest element count array_create builds (2 GB of values).
constexpr int32_t kMaxCreateCount = 0x7FFFFFFF / static_cast<int32_t>(sizeof(RValue));

// The checks of the array writers: argument 0 must hold an array and the call
// must pass exactly wantArgs arguments.
bool CheckWriter(int argc, RValue* args, int wantArgs, const char* notArray, const char* takes) {
    // The count has to be tested first, because the next check reads args[0].
    if (argc < 1) {
        Error_Runtime("%s", takes);
        return false;
    }
    // This comes before the exact count test, so a call with both a wrong first argument and a
    // wrong count reports the first argument.
    if (args[0].kind != KIND_ARRAY) {
        Error_Runtime("%s", notArray);
        return false;
    }
    // wantArgs counts the array itself: 3 for array, index and value, 4 when row and column are
    // separate. An array value with a null arr pointer also fails here, so after true the writers
    // can use args[0] without testing it again.
    if (argc != wantArgs || args[0].arr == nullptr) {
        Error_Runtime("%s", takes);
        return false;
    }
    return true;
}

// The plain, pre and post forms share these texts, so an error from F_ArraySetPre or
// F_ArraySetPost also reads "array_set". The 2D texts spell the name with a small d, while the
// registered names use 2D.
constexpr const char* kSetNotArray = "array_set :: argument 0 is not an array";
constexpr const char* kSetTakes = "array_set :: takes 3 arguments";
constexpr const char* kSet2DNotArray = "array_set_2d :: argument 0 is not an array";
constexpr const char* kSet2DTakes = "array_set_2d :: takes 4 arguments";

}  // namespace

// ---------------------------------------------------------------------------
// Type tests
// ---------------------------------------------------------------------------

#define MATH_IS_KIND(fn, k)                                                         \
    void fn(RValue& result, CInstance*, CInstance*, int, RValue* args) {             \
        SetNumber(result, args[0].kind == static_cast<uint32_t>(k) ? 1.0 : 0.0);     \
    }

// Each use expands to a whole built-in that compares the raw kind exactly, with no conversion
// between number kinds: a KIND_INT32 value gives 1 from F_IsInt32 and 0 from F_IsReal. The answer
// is stored as a number, and args[0] is read without a look at argc, so the caller must pass one
// argument.
MATH_IS_KIND(F_IsReal, KIND_NUMBER)
MATH_IS_KIND(F_IsString, KIND_STRING)
MATH_IS_KIND(F_IsArray, KIND_ARRAY)
MATH_IS_KIND(F_IsPtr, KIND_PTR)
MATH_IS_KIND(F_IsVec3, KIND_VEC3)
MATH_IS_KIND(F_IsUndefined, KIND_UNDEFINED)
MATH_IS_KIND(F_IsInt32, KIND_INT32)
MATH_IS_KIND(F_IsVec4, KIND_VEC4)
MATH_IS_KIND(F_IsMatrix, KIND_VEC44)
MATH_IS_KIND(F_IsInt64, KIND_INT64)
MATH_IS_KIND(F_IsBool, KIND_BOOL)

#undef MATH_IS_KIND

void F_Typeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_AssignString(&result, KindName(&args[0]));
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

void F_ArrayLength1D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Another kind of value becomes a null pointer here, so the next line needs one test for "no
    // array" and the call gives 0 rather than an error.
    const RefArray* a = args[0].kind == KIND_ARRAY ? args[0].arr : nullptr;
    // Only row 0 is measured; longer rows after it don't show. The rowCount test must come before
    // rows[0], since an empty array has no row to read.
    SetNumber(result, (a != nullptr && a->rowCount > 0) ? a->rows[0].length : 0);
}

void F_ArrayLength2D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t length = 0;
    if (args[0].kind == KIND_ARRAY) {
        // The row number is read only once the first argument is known to be an array; for other
        // kinds length stays 0.
        const int32_t n = TKGetInt32(args, 1);
        const RefArray* a = args[0].arr;
        // Both bounds are tested before rows[n] is touched: with 3 rows, 0 to 2 give a length,
        // while -1 and 3 give 0.
        if (a != nullptr && n >= 0 && n < a->rowCount) length = a->rows[n].length;
    }
    SetNumber(result, length);
}

void F_ArrayHeight2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Unlike the two length functions this one also looks at argc, and a call with another count
    // than 1 gives 0.
    const RefArray* a = (argc == 1 && args[0].kind == KIND_ARRAY) ? args[0].arr : nullptr;
    SetNumber(result, a != nullptr ? a->rowCount : 0);
}

void F_ArrayGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // A first argument that isn't an array leaves result as the caller set it up, with no error.
    if (args[0].kind != KIND_ARRAY) return;
    // The index is in packed form: 32003 means row 1, column 3.
    const int32_t index = TKGetInt32(args, 1);
    if (!RefArray_GetElement(&result, &args[0], index)) {
        // The numbers come from the shared ArrayIndexError and not from index, so the message
        // shows row and column apart. They must be read before another array access can replace
        // them.
        Error_Runtime("array_get :: Index [%d,%d] out of range [%d,%d]", ArrayIndexError.row, ArrayIndexError.column,
                      ArrayIndexError.rowCount, ArrayIndexError.rowLength);
    }
}

void F_ArrayGet2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 3 || args[0].kind != KIND_ARRAY) return;
    const int32_t row = TKGetInt32(args, 1);
    const int32_t column = TKGetInt32(args, 2);
    // The return value is dropped, so a failed read raises no message from here, where F_ArrayGet
    // reports the position.
    RefArray_GetElement(&result, &args[0], PackIndex(row, column));
}

void F_ArraySet(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!CheckWriter(argc, args, 3, kSetNotArray, kSetTakes)) return;
    // RefArray_SetValue takes the value before the index, the reverse of the script's argument
    // order. The result parameter has no name because the plain form leaves it untouched.
    RefArray_SetValue(&args[0], &args[2], TKGetInt32(args, 1));
}

void F_ArraySetPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!CheckWriter(argc, args, 3, kSetNotArray, kSetTakes)) return;
    RefArray_SetValue(&args[0], &args[2], TKGetInt32(args, 1));
    // The new value is the result: changing an element from 4 to 9 gives 9 here and 4 in
    // F_ArraySetPost. It is taken from the argument, so the array isn't read again.
    RValue_Assign(&result, &args[2]);
}

void F_ArraySetPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!CheckWriter(argc, args, 3, kSetNotArray, kSetTakes)) return;
    const int32_t index = TKGetInt32(args, 1);
    // The old value has to be read before the write below replaces it. Whether the read worked
    // isn't tested, so the write also goes ahead for an index that isn't there yet.
    RefArray_GetElement(&result, &args[0], index);
    RefArray_SetValue(&args[0], &args[2], index);
}

void F_ArraySet2D(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!CheckWriter(argc, args, 4, kSet2DNotArray, kSet2DTakes)) return;
    const int32_t row = TKGetInt32(args, 1);
    const int32_t column = TKGetInt32(args, 2);
    // Row and column take arguments 1 and 2, which moves the value to args[3]. Packing them lets
    // the 2D writers use the same RefArray_SetValue as the 1D ones.
    RefArray_SetValue(&args[0], &args[3], PackIndex(row, column));
}

void F_ArraySet2DPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!CheckWriter(argc, args, 4, kSet2DNotArray, kSet2DTakes)) return;
    const int32_t row = TKGetInt32(args, 1);
    const int32_t column = TKGetInt32(args, 2);
    RefArray_SetValue(&args[0], &args[3], PackIndex(row, column));
    RValue_Assign(&result, &args[3]);
}

void F_ArraySet2DPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!CheckWriter(argc, args, 4, kSet2DNotArray, kSet2DTakes)) return;
    const int32_t row = TKGetInt32(args, 1);
    const int32_t column = TKGetInt32(args, 2);
    // Packed once for both calls, so the read and the write name the same element.
    const int32_t index = PackIndex(row, column);
    RefArray_GetElement(&result, &args[0], index);
    RefArray_SetValue(&args[0], &args[3], index);
}

void F_ArrayCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Without arguments the size is 0, and the call still gives an array.
    const int32_t n = argc >= 1 ? TKGetInt32(args, 0) : 0;
    // The old content of result is released before its fields are overwritten.
    RValue_Free(&result);
    result.arr = RefArray_Create(&result);
    result.flags = 0;
    // The kind has to be set before the writes below, which pass result to RefArray_SetValue as an
    // array.
    result.kind = KIND_ARRAY;
    // Zero and negative sizes end here with the empty array as the result.
    if (n < 1 || result.arr == nullptr) return;
    // The limit is tested after result became an array, so the caller still holds an empty one
    // after the error.
    if (n > kMaxCreateCount) {
        Error_Runtime("array_create :: size %d is too large", n);
        return;
    }
    // Indices are packed (32000 to a row): every index 0 ... n - 1 is made readable.
    if (argc >= 2) {
        // Counting down makes the first write in each row the one at its highest index, so the row
        // has its full length from the start and later writes fall inside it.
        for (int32_t i = n - 1; i >= 0; --i) RefArray_SetValue(&result, &args[1], i);
        return;
    }
    // Writing the last element of each row grows it; the new items all read 0.
    RValue zero;
    RValue_SetNumber(&zero, 0.0);
    for (int32_t row = (n - 1) / ARRAY_INDEX_STRIDE; row >= 0; --row) {
        // Only the top row can be short. For n = 70000 the rows run from 2 down to 0: row 2 ends
        // at 69999 % 32000 = 5999, rows 1 and 0 at 31999, which makes 6000 + 32000 + 32000
        // elements with three writes.
        const int32_t last = row == (n - 1) / ARRAY_INDEX_STRIDE ? (n - 1) % ARRAY_INDEX_STRIDE : ARRAY_INDEX_STRIDE - 1;
        RefArray_SetValue(&result, &zero, PackIndex(row, last));
    }
}

void F_ArrayCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 5) {
        Error_Runtime("array_copy :: takes 5 arguments");
        return;
    }
    if (args[0].Kind() != KIND_ARRAY) {
        Error_Runtime("array_copy :: argument 0 is not an array");
        return;
    }
    if (args[2].Kind() != KIND_ARRAY) {
        Error_Runtime("array_copy :: argument 2 is not an array");
        return;
    }
    // The argument order is destination, destination index, source, source index, length.
    const int32_t di = TKGetInt32(args, 1);
    const int32_t si = TKGetInt32(args, 3);
    const int32_t len = TKGetInt32(args, 4);
    const RefArray* src = args[2].arr;
    if (src == nullptr || len <= 0) return;
    // Only source indices 0 ... rowCount * 32000 - 1 can name an element; the
    // rest of the range is skipped without visiting it.
    int64_t lastSource = static_cast<int64_t>(src->rowCount) * ARRAY_INDEX_STRIDE - 1;
    // From 67109 rows on the product passes INT32_MAX. The loop casts si + i back to int32_t, so
    // the bound has to stay within that type.
    if (lastSource > INT32_MAX) lastSource = INT32_MAX;
    int64_t high = static_cast<int64_t>(len) - 1;
    // Cuts the end of the range: with one source row lastSource is 31999, so si = 31990 and len =
    // 100 lower high from 99 to 9. If si lies past the end, high turns negative and the loop
    // doesn't run.
    if (high > lastSource - si) high = lastSource - si;
    // Cuts the start of the range: si = -3 and len = 5 give low = 3 and high = 4, so source
    // elements 0 and 1 go to di + 3 and di + 4. The skipped places still count towards the target
    // index.
    const int64_t low = si < 0 ? -static_cast<int64_t>(si) : 0;
    // From the last element to the first: a copy towards higher indices of one array is safe.
    for (int64_t i = high; i >= low; --i) {
        RValue* e = RValue_ArrayElementAt(&args[2], static_cast<int32_t>(si + i));
        // Where the source has no element, the destination slot is left as it was.
        if (e != nullptr) {
            // di isn't limited as the source range is, so the sum is made in unsigned arithmetic,
            // where passing INT32_MAX wraps.
            RefArray_SetValue(&args[0], e, static_cast<int32_t>(static_cast<uint32_t>(di) + static_cast<uint32_t>(i)));
        }
    }
}

void F_ArrayEquals(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 2) {
        Error_Runtime("array_equals :: takes 2 arguments");
        return;
    }
    if (args[0].Kind() != KIND_ARRAY) {
        Error_Runtime("array_equals :: argument 0 is not an array");
        return;
    }
    if (args[1].Kind() != KIND_ARRAY) {
        Error_Runtime("array_equals :: argument 1 is not an array");
        return;
    }
    const RefArray* a = args[0].arr;
    const RefArray* b = args[1].arr;
    // A null arr counts as zero rows, so it equals an array that has none. It also keeps the loop
    // off null pointers, since r < rowsA needs a row in a, and equal row counts then give b one
    // too.
    const int32_t rowsA = a != nullptr ? a->rowCount : 0;
    const int32_t rowsB = b != nullptr ? b->rowCount : 0;
    bool equal = rowsA == rowsB;
    for (int32_t r = 0; equal && r < rowsA; ++r) {
        const ArrayRow& ra = a->rows[r];
        const ArrayRow& rb = b->rows[r];
        // Lengths go first, because the loop below indexes both rows up to ra.length.
        if (ra.length != rb.length) {
            equal = false;
            break;
        }
        for (int32_t i = 0; i < ra.length; ++i) {
            // The tolerance is the current MathEpsilon, so the answer for the same two arrays can
            // change after F_MathSetEpsilon.
            if (CompareValues(&rb.items[i], &ra.items[i], MathEpsilon) != 0) {
                equal = false;
                // This leaves only the item loop; the equal test in the outer loop's condition
                // stops the rows.
                break;
            }
        }
    }
    // result is cleared only after the comparison has finished with both arrays. Its kind is
    // KIND_BOOL with the truth held as a double in val, unlike the type tests, which give a plain
    // number.
    RValue_Free(&result);
    result.val = equal ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}

// values must hold n numbers; with n at 0 or below it isn't read and the array stays empty. The
// loop counter serves as the packed index, so values[32000] lands in row 1, column 0.
void CreateArray(RValue* result, int n, const double* values) {
    RValue_Free(result);
    result->arr = RefArray_Create(result);
    result->flags = 0;
    result->kind = KIND_ARRAY;
    if (result->arr == nullptr) return;
    for (int i = n - 1; i >= 0; --i) {
        RValue v;
        RValue_SetNumber(&v, values[i]);
        RefArray_SetValue(result, &v, i);
    }
}

// ---------------------------------------------------------------------------
// Choice
// ---------------------------------------------------------------------------

namespace {

// The argument whose number is smallest (or largest); the earliest on ties, and
// a NaN never replaces the pick.
template <bool Largest>
void PickExtreme(RValue* result, int count, const RValue* const* values) {
    // values[0] is read below without a test, so an empty list has to leave here, with 0 as its
    // result.
    if (count <= 0) {
        SetNumber(*result, 0.0);
        return;
    }
    int pick = 0;
    double best = TKGetReal(values[0], 0);
    for (int i = 1; i < count; ++i) {
        const double v = TKGetReal(values[i], 0);
        // The strict comparison keeps the earliest of equal values: for 3, 1, 1 the smallest is
        // pick 1. It is also false when either side is NaN, so a NaN in first place stays the pick
        // to the end.
        if (Largest ? v > best : v < best) {
            best = v;
            pick = i;
        }
    }
    // The chosen argument itself is handed over, not best, so it isn't turned into a double on the
    // way.
    RValue_Assign(result, values[pick]);
}

// Argument pointers of a built-in call (small calls on the stack).
struct ArgPointers {
    // PickExtreme and Choose take a list of pointers, as the typed forms receive one, while a
    // built-in call has one array of values; this type bridges the two. The pointers refer to the
    // caller's args, so they are valid only during the call.
    const RValue* local[16];
    const RValue** list;

    ArgPointers(int argc, const RValue* args) : list(local) {
        if (argc > 16) list = static_cast<const RValue**>(MEM_ALLOC(static_cast<uint32_t>(argc) * sizeof(RValue*)));
        for (int i = 0; i < argc; ++i) list[i] = &args[i];
    }
    ~ArgPointers() {
        // list still points at local unless the constructor allocated, and only an allocated list
        // may be freed.
        if (list != local) MEM_FREE(list);
    }
    // A copied list would point into the other object's local array, or at a heap block that both
    // destructors would free.
    ArgPointers(const ArgPointers&) = delete;
    ArgPointers& operator=(const ArgPointers&) = delete;
};

void Choose(RValue* result, int count, const RValue* const* values) {
    if (count <= 0) {
        SetNumber(*result, 0.0);
        return;
    }
    uint32_t k = static_cast<uint32_t>(std::floor(static_cast<float>(Random_Int(count))));
    // A float holds whole numbers exactly only up to 2^24, so a large index can round up: 16777219
    // becomes 16777220, one past the end when count is 16777220. The clamp brings it back to the
    // last value.
    if (k > static_cast<uint32_t>(count - 1)) k = static_cast<uint32_t>(count - 1);
    RValue_Assign(result, values[k]);
}

// Merge sort by Median_Compare: the comparator is not a strict order when NaNs
// take part, so the sort must not rely on one.
void SortByMedianCompare(double* v, double* scratch, int n) {
    // Each pass merges neighbouring sorted runs of width elements: 3, 1, 2 becomes 1, 3, 2 after
    // width 1 and 1, 2, 3 after width 2. With n at 1 or below no pass runs.
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            // mid and hi are cut to n, so a last run that is short or has no partner is copied
            // through unchanged.
            const int mid = lo + width < n ? lo + width : n;
            const int hi = lo + 2 * width < n ? lo + 2 * width : n;
            // i and j walk the left and right run, k the output. The right item is taken only if
            // it compares below the left one, so equal items keep their order, and so does a pair
            // with a NaN, for which Median_Compare gives 1.
            int i = lo, j = mid, k = lo;
            while (i < mid && j < hi) scratch[k++] = Median_Compare(&v[j], &v[i]) < 0 ? v[j++] : v[i++];
            while (i < mid) scratch[k++] = v[i++];
            while (j < hi) scratch[k++] = v[j++];
        }
        // The next pass reads from v again, so the merged runs go back after each pass, and the
        // sorted result ends in v.
        std::memcpy(v, scratch, static_cast<size_t>(n) * sizeof(double));
    }
}

}  // namespace

int Median_Compare(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    // With a NaN the difference is NaN and this test fails, as does x < y, so the answer is 1
    // whichever side the NaN is on. Two equal infinities also give 1, because their difference is
    // NaN.
    if (x - y == 0.0) return 0;
    return x < y ? -1 : 1;
}

// The typed forms already get a list of pointers, so they share the template with F_Min and F_Max
// without building an ArgPointers.
void min_typed(RValue* result, int count, RValue** values) { PickExtreme<false>(result, count, values); }

void max_typed(RValue* result, int count, RValue** values) { PickExtreme<true>(result, count, values); }

void choose_typed(RValue* result, int count, RValue** values) { Choose(result, count, values); }

void F_Min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ArgPointers p(argc, args);
    PickExtreme<false>(&result, argc, p.list);
}

void F_Max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ArgPointers p(argc, args);
    PickExtreme<true>(&result, argc, p.list);
}

void F_Choose(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ArgPointers p(argc, args);
    Choose(&result, argc, p.list);
}

void F_Mean(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0) {
        SetNumber(result, 0.0);
        return;
    }
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += TKGetReal(args, i);
    SetNumber(result, sum / argc);
}

void F_Median(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0) {
        SetNumber(result, 0.0);
        return;
    }
    // One block serves as two arrays: the first argc doubles are the values, the second argc the
    // scratch space of the sort. Hence the factor 2 and the single MEM_FREE.
    auto* values = static_cast<double*>(MEM_ALLOC(static_cast<uint32_t>(argc) * 2 * sizeof(double)));
    if (values == nullptr) {
        Error_Runtime("Out of memory allocating %d values", argc);
        return;
    }
    for (int i = 0; i < argc; ++i) values[i] = TKGetReal(args, i);
    SortByMedianCompare(values, values + argc, argc);
    // For an even count this is the upper of the two middle values, not their average: 1, 2, 3, 4
    // gives values[2] = 3. It is copied out before the block is freed.
    const double m = values[argc / 2];
    MEM_FREE(values);
    SetNumber(result, m);
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

void Math_RegisterFunctions() {
    struct Entry {
        const char* name;
        BuiltinFunction fn;
        int args;
    };
    // The last column is the argument count; -1 marks the functions that work from argc, such as
    // F_ArrayCreate and F_Median. Several names may share one function: min3 is F_Min with a fixed
    // count, and randomise and randomize are the same.
    static const Entry kEntries[] = {
        {"is_bool", F_IsBool, 1},
        {"is_real", F_IsReal, 1},
        {"is_string", F_IsString, 1},
        {"is_array", F_IsArray, 1},
        {"is_undefined", F_IsUndefined, 1},
        {"is_int32", F_IsInt32, 1},
        {"is_int64", F_IsInt64, 1},
        {"is_ptr", F_IsPtr, 1},
        {"is_vec3", F_IsVec3, 1},
        {"is_vec4", F_IsVec4, 1},
        {"is_matrix", F_IsMatrix, 1},
        {"typeof", F_Typeof, 1},
        {"array_length_1d", F_ArrayLength1D, 1},
        {"array_length_2d", F_ArrayLength2D, 2},
        {"array_height_2d", F_ArrayHeight2D, 1},
        {"array_get", F_ArrayGet, 2},
        {"array_set", F_ArraySet, 3},
        {"array_set_pre", F_ArraySetPre, 3},
        {"array_set_post", F_ArraySetPost, 3},
        {"array_get_2D", F_ArrayGet2D, 3},
        {"array_set_2D", F_ArraySet2D, 4},
        {"array_set_2D_pre", F_ArraySet2DPre, 4},
        {"array_set_2D_post", F_ArraySet2DPost, 4},
        {"array_equals", F_ArrayEquals, 2},
        {"array_create", F_ArrayCreate, -1},
        {"array_copy", F_ArrayCopy, 5},
        {"random", F_Random, 1},
        {"random_range", F_RandomRange, 2},
        {"irandom", F_IRandom, 1},
        {"irandom_range", F_IRandomRange, 2},
        {"random_use_old_version", F_RandomUseOldVersion, 1},
        {"random_set_seed", F_RandomSetSeed, 1},
        {"random_get_seed", F_RandomGetSeed, 0},
        {"randomize", F_Randomize, 0},
        {"randomise", F_Randomize, 0},
        {"abs", F_Abs, 1},
        {"round", F_Round, 1},
        {"floor", F_Floor, 1},
        {"ceil", F_Ceil, 1},
        {"sign", F_Sign, 1},
        {"frac", F_Frac, 1},
        {"sqrt", F_Sqrt, 1},
        {"sqr", F_Sqr, 1},
        {"exp", F_Exp, 1},
        {"ln", F_Ln, 1},
        {"log2", F_Log2, 1},
        {"log10", F_Log10, 1},
        {"sin", F_Sin, 1},
        {"cos", F_Cos, 1},
        {"tan", F_Tan, 1},
        {"arcsin", F_ArcSin, 1},
        {"arccos", F_ArcCos, 1},
        {"arctan", F_ArcTan, 1},
        {"arctan2", F_ArcTan2, 2},
        {"dsin", F_DSin, 1},
        {"dcos", F_DCos, 1},
        {"dtan", F_DTan, 1},
        {"darcsin", F_DArcSin, 1},
        {"darccos", F_DArcCos, 1},
        {"darctan", F_DArcTan, 1},
        {"darctan2", F_DArcTan2, 2},
        {"degtorad", F_DegToRad, 1},
        {"radtodeg", F_RadToDeg, 1},
        {"power", F_Power, 2},
        {"logn", F_Logn, 2},
        {"min", F_Min, -1},
        {"max", F_Max, -1},
        {"min3", F_Min, 3},
        {"max3", F_Max, 3},
        {"mean", F_Mean, -1},
        {"median", F_Median, -1},
        {"choose", F_Choose, -1},
        {"clamp", F_Clamp, 3},
        {"lerp", F_Lerp, 3},
        {"real", F_Real, 1},
        {"string", F_String, 1},
        {"int64", F_Int64, 1},
        {"ptr", F_Ptr, 1},
        {"string_format", F_StringFormat, 3},
        {"chr", F_Chr, 1},
        {"ansi_char", F_AnsiChar, 1},
        {"ord", F_Ord, 1},
        {"string_length", F_StringLength, 1},
        {"string_pos", F_StringPos, 2},
        {"string_copy", F_StringCopy, 3},
        {"string_char_at", F_StringCharAt, 2},
        {"string_ord_at", F_StringOrdAt, 2},
        {"string_byte_length", F_StringByteLength, 1},
        {"string_byte_at", F_StringByteAt, 2},
        {"string_set_byte_at", F_StringSetByteAt, 3},
        {"string_delete", F_StringDelete, 3},
        {"string_insert", F_StringInsert, 3},
        {"string_lower", F_StringLower, 1},
        {"string_upper", F_StringUpper, 1},
        {"string_repeat", F_StringRepeat, 2},
        {"string_letters", F_StringLetters, 1},
        {"string_digits", F_StringDigits, 1},
        {"string_lettersdigits", F_StringLettersDigits, 1},
        {"string_replace", F_StringReplace, 3},
        {"string_replace_all", F_StringReplaceAll, 3},
        {"string_count", F_StringCount, 2},
        {"string_hash_to_newline", F_StringHashToNewline, 1},
        {"point_distance", F_PointDistance, 4},
        {"point_direction", F_PointDirection, 4},
        {"lengthdir_x", F_LengthdirX, 2},
        {"lengthdir_y", F_LengthdirY, 2},
        {"point_distance_3d", F_PointDistance3D, 6},
        {"dot_product", F_DotProduct, 4},
        {"dot_product_normalised", F_DotProductNormalised, 4},
        {"dot_product_normalized", F_DotProductNormalised, 4},
        {"dot_product_3d", F_DotProduct3D, 6},
        {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6},
        {"dot_product_3d_normalized", F_DotProduct3DNormalised, 6},
        {"math_set_epsilon", F_MathSetEpsilon, 1},
        {"math_get_epsilon", F_MathGetEpsilon, 0},
        {"angle_difference", F_AngleDifference, 2},
    };
    // Adding or removing a name fails to compile until this count is changed with it.
    static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 116, "the maths family has 116 names");
    for (const Entry& e : kEntries) Function_Add(e.name, e.fn, e.args);
}
