// Value serialisation: the byte form, round trips, and reading damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/serialise.h"
#include "common/grow_buffer.h"

namespace test_serialise {

namespace {

using Bytes = std::vector<uint8_t>;

// Pieces of an expected byte form.
void Put32(Bytes& b, uint32_t v) {
    // Shifting by 0, 8, 16 and 24 emits the lowest byte first whatever the host's byte order, so 7
    // becomes 07 00 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(Bytes& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The bits are copied, not converted, so the sign of zero and the exact fraction survive. 1.0 is
// 0x3FF0000000000000 and therefore ends in F0 3F once written low byte first.
void PutDouble(Bytes& b, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Put64(b, bits);
}
// The terminating NUL is part of the form, so an empty text still adds one byte.
void PutText(Bytes& b, const char* s) {
    b.insert(b.end(), s, s + std::strlen(s));
    b.push_back(0);
}

RValue Num(double d) { RValue v; RValue_SetNumber(&v, d); return v; }
// A bool keeps its truth value as a double in the payload; only the kind word differs from a
// number. Its byte form therefore carries eight payload bytes, not one.
RValue Bool(double d) { RValue v = Num(d); v.kind = KIND_BOOL; return v; }
// v64 is cleared before v32 is set, so the part of the payload that v32 does not cover is zero
// rather than indeterminate.
RValue I32(int32_t i) { RValue v; v.v64 = 0; v.v32 = i; v.flags = 0; v.kind = KIND_INT32; return v; }
RValue I64(int64_t i) { RValue v; v.v64 = i; v.flags = 0; v.kind = KIND_INT64; return v; }
// Nothing is allocated here: the payload is stored as given. With the default payload of 0, a
// string or array kind becomes a value that has no record behind it.
RValue Raw(uint32_t kind, uint64_t payload = 0) {
    RValue v;
    v.v64 = static_cast<int64_t>(payload);
    v.flags = 0;
    v.kind = kind;
    return v;
}
RValue Str(const char* s) { RValue v; RValue_SetUndefined(&v); RValue_SetNewString(&v, s); v.flags = 0; return v; }

// An array value built directly: the rows take over the given element values.
RValue Arr(std::initializer_list<std::initializer_list<RValue>> rows) {
    RValue v;
    RValue_SetUndefined(&v);
    v.kind = KIND_ARRAY;
    RefArray* a = RefArray_Create(&v);
    v.arr = a;
    // An empty outer list skips the allocation, so Arr({}) has no rows. An empty inner list
    // likewise keeps the zero length and null items that the cleared allocation gave its row.
    if (rows.size() != 0) {
        a->rows = static_cast<ArrayRow*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(rows.size() * sizeof(ArrayRow))));
        a->rowCount = static_cast<int32_t>(rows.size());
    }
    int r = 0;
    for (const auto& row : rows) {
        if (row.size() != 0) {
            a->rows[r].items = static_cast<RValue*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(row.size() * sizeof(RValue))));
            a->rows[r].length = static_cast<int32_t>(row.size());
            int i = 0;
            for (const RValue& item : row) {
                // Tests pass temporaries as elements and later free only the outer value. A nested
                // array arrives with a null owner, because the inner Arr call cleared it on
                // return, and gets its real owner once it sits in this slot.
                a->rows[r].items[i] = item;
                // An element array is now owned by its slot.
                if (item.Kind() == KIND_ARRAY && item.arr != nullptr) item.arr->owner = &a->rows[r].items[i];
                ++i;
            }
        }
        ++r;
    }
    // v is returned by copy: the caller's variable becomes the owner.
    a->owner = nullptr;
    return v;
}

Bytes Serialise(const RValue& v) {
    GrowBuffer buffer;
    RValue_Serialise(&v, &buffer);
    // Values pass through the buffer's scratch value while being written. It must be undefined
    // again afterwards, or the buffer would still refer to something belonging to the serialised
    // value.
    EXPECT_EQ(buffer.scratch.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    return buffer.Bytes();
}

// Structural equality: same kind word, same payload, arrays row by row.
void ExpectSameValue(const RValue& a, const RValue& b, const std::string& where) {
    // The kinds must match before the switch, because a.kind decides which payload member is read
    // from both values.
    ASSERT_EQ(a.kind, b.kind) << where;
    switch (a.kind) {
        case KIND_NUMBER:
        case KIND_BOOL:
        case KIND_INT64:
        case KIND_PTR:
            EXPECT_EQ(a.v64, b.v64) << where;  // bit-exact, NaN included
            break;
        case KIND_INT32:
            EXPECT_EQ(a.v32, b.v32) << where;
            break;
        case KIND_STRING: {
            const char* ta = RValue_GetCString(&a);
            const char* tb = RValue_GetCString(&b);
            // A string without a record and one with empty text count as equal, since both are
            // written as a lone NUL and cannot be told apart on reading.
            EXPECT_STREQ(ta != nullptr ? ta : "", tb != nullptr ? tb : "") << where;
            break;
        }
        case KIND_ARRAY: {
            // A missing array record counts as zero rows, matching the row count of 0 written for
            // it.
            int32_t rowsA = a.arr != nullptr ? a.arr->rowCount : 0;
            int32_t rowsB = b.arr != nullptr ? b.arr->rowCount : 0;
            ASSERT_EQ(rowsA, rowsB) << where;
            for (int32_t r = 0; r < rowsA; ++r) {
                const ArrayRow& ra = a.arr->rows[r];
                const ArrayRow& rb = b.arr->rows[r];
                ASSERT_EQ(ra.length, rb.length) << where << "[" << r << "]";
                for (int32_t i = 0; i < ra.length; ++i)
                    ExpectSameValue(ra.items[i], rb.items[i], where + "[" + std::to_string(r) + "," + std::to_string(i) + "]");
            }
            break;
        }
        default:
            // These kinds are written as a bare kind word, so whatever payload a had is lost on
            // purpose and b must come back with zero.
            EXPECT_EQ(b.v64, 0) << where;
            break;
    }
}

// Every array read back is a fresh record owned by the value read into.
void ExpectOwnedArrays(RValue* v) {
    if (v->Kind() != KIND_ARRAY) return;
    ASSERT_NE(v->arr, nullptr);
    EXPECT_EQ(v->arr->refCount, 1);
    EXPECT_EQ(v->arr->owner, v);
    for (int32_t r = 0; r < v->arr->rowCount; ++r)
        for (int32_t i = 0; i < v->arr->rows[r].length; ++i) ExpectOwnedArrays(&v->arr->rows[r].items[i]);
}

TEST(Serialise, ByteFormOfEachKind) {
    struct Case {
        const char* name;
        RValue value;
        Bytes expected;
    };
    // Kind word 0, then 2.5, which is 0x4004000000000000 as a double and so ends in 04 40.
    Bytes number = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x40};
    Bytes abc = {1, 0, 0, 0, 0x61, 0x62, 0x63, 0};
    // Read in groups of four: kind 2, two rows, row 0 of length 1, kind 0, the eight bytes of 1.0,
    // then row 1 of length 0. Each row's length stands directly before its own elements.
    Bytes nested = {2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0};
    Bytes boolean = {13, 0, 0, 0};
    PutDouble(boolean, 1.0);
    Bytes int32 = {7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    Bytes int64 = {10, 0, 0, 0};
    // INT64_MIN + 1 has only its top and bottom bits set. A double holds 53 significant bits, so a
    // detour through one would lose the low bit and show up here.
    Put64(int64, 0x8000000000000001ull);
    Bytes ptr = {3, 0, 0, 0};
    Put64(ptr, 0xFFFFFFFFFFFFFFF0ull);  // the pointer's full 64 bits
    // Object, vec3, iterator and the unknown kind 40 yield four bytes even when they carry a
    // payload: 0x1234 and 77 do not appear in the expected data.
    Case cases[] = {
        {"number 2.5", Num(2.5), number},
        {"string abc", Str("abc"), abc},
        {"array [[1], []]", Arr({{Num(1.0)}, {}}), nested},
        {"undefined", Raw(KIND_UNDEFINED), {5, 0, 0, 0}},
        {"object", Raw(KIND_OBJECT, 0x1234), {6, 0, 0, 0}},
        {"bool", Bool(1.0), boolean},
        {"int32 -2", I32(-2), int32},
        {"int64", I64(INT64_MIN + 1), int64},
        {"ptr", Raw(KIND_PTR, 0xFFFFFFFFFFFFFFF0ull), ptr},
        {"string without record", Raw(KIND_STRING), {1, 0, 0, 0, 0}},
        {"array without record", Raw(KIND_ARRAY), {2, 0, 0, 0, 0, 0, 0, 0}},
        {"unset", Raw(KIND_UNSET), {0xFF, 0xFF, 0xFF, 0}},
        {"vec3", Raw(KIND_VEC3), {4, 0, 0, 0}},
        {"iterator", Raw(KIND_ITERATOR, 77), {14, 0, 0, 0}},
        {"kind 40", Raw(40), {40, 0, 0, 0}},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Serialise(c.value), c.expected) << c.name;
        RValue_Free(&c.value);
    }
}

TEST(Serialise, NestedArraysAreWrittenRowByRowRecursively) {
    // [[ "x", [[2], [true, 7]] ], [], [int64 5, undefined]]
    RValue v = Arr({{Str("x"), Arr({{Num(2.0)}, {Bool(1.0), I32(7)}})}, {}, {I64(5), Raw(KIND_UNDEFINED)}});
    Bytes expected;
    Put32(expected, 2);
    Put32(expected, 3);  // rows
    Put32(expected, 2);  // row 0
    Put32(expected, 1);
    PutText(expected, "x");
    Put32(expected, 2);
    Put32(expected, 2);  // inner rows
    Put32(expected, 1);
    Put32(expected, 0);
    PutDouble(expected, 2.0);
    Put32(expected, 2);
    Put32(expected, 13);
    PutDouble(expected, 1.0);
    Put32(expected, 7);
    Put32(expected, 7);
    Put32(expected, 0);  // row 1: empty
    Put32(expected, 2);  // row 2
    Put32(expected, 10);
    Put64(expected, 5);
    Put32(expected, 5);
    EXPECT_EQ(Serialise(v), expected);

    // The reader is given the hand-built bytes rather than the writer's output, so matching
    // mistakes in writer and reader cannot cancel out.
    GrowBuffer buffer(expected);
    RValue back;
    RValue_SetUndefined(&back);
    ASSERT_TRUE(RValue_Deserialise(&back, &buffer));
    EXPECT_EQ(static_cast<size_t>(buffer.position), expected.size());
    ExpectSameValue(v, back, "nested");
    ExpectOwnedArrays(&back);
    RValue_Free(&back);
    RValue_Free(&v);
}

TEST(Serialise, RoundTripKeepsEveryKindAndPayload) {
    RValue values[] = {
        Num(2.5), Num(-0.0), Num(1e-310), Num(-1.7976931348623157e308), Bool(0.0), Bool(1.0), Str(""), Str("h\xC3\xA9llo w\xE2\x82\xACrld"), I32(INT32_MIN), I32(123),
        I64(INT64_MAX), I64(-1), Raw(KIND_PTR, 0x00007FFF12345678ull), Raw(KIND_UNDEFINED), Raw(KIND_NULL),
        Raw(KIND_UNSET), Raw(200), Arr({}), Arr({{}, {}, {Str("deep"), Arr({{Arr({{Num(3.0)}})}})}}),
    };
    // All values share one buffer, back to back. A read that takes one byte too many or too few
    // shifts the start of the next value and makes it fail as well.
    GrowBuffer buffer;
    for (const RValue& v : values) RValue_Serialise(&v, &buffer);
    // Writing leaves the position behind the last byte, so it must return to the start before the
    // first read.
    buffer.Seek(buffer_seek_start, 0);
    int index = 0;
    for (RValue& v : values) {
        RValue back;
        RValue_SetUndefined(&back);
        ASSERT_TRUE(RValue_Deserialise(&back, &buffer)) << index;
        ExpectSameValue(v, back, "value " + std::to_string(index));
        ExpectOwnedArrays(&back);
        RValue_Free(&back);
        RValue_Free(&v);
        ++index;
    }
    // Exactly the written bytes were consumed.
    EXPECT_EQ(buffer.position, buffer.usedSize);
}

// Numbers go through the buffer's typed f64 write, which takes them with the
// real getter: non-finite numbers are stored as 0.
TEST(Serialise, NonFiniteNumbersAreStoredAsZero) {
    // The expected form is kind 0 followed by eight zero bytes. These inputs do not survive a
    // round trip, which is why the round-trip list holds only finite numbers.
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        Bytes expected = {0, 0, 0, 0};
        PutDouble(expected, 0.0);
        EXPECT_EQ(Serialise(Num(d)), expected) << d;
    }
}

TEST(Serialise, ObjectAndStringWithoutTextReadBackAsNullObjectAndEmptyText) {
    // Two values back to back: the bare kind word of an object, then a string whose text is a lone
    // NUL.
    GrowBuffer buffer({6, 0, 0, 0, 1, 0, 0, 0, 0});
    RValue object;
    RValue_SetNumber(&object, 99.0);  // overwritten without release
    ASSERT_TRUE(RValue_Deserialise(&object, &buffer));
    EXPECT_EQ(object.kind, static_cast<uint32_t>(KIND_OBJECT));
    // No reference can be restored from a bare kind word, so the old payload of 99.0 must be
    // replaced by a null object.
    EXPECT_EQ(object.obj, nullptr);
    EXPECT_EQ(object.flags, 0u);

    RValue text;
    RValue_SetUndefined(&text);
    ASSERT_TRUE(RValue_Deserialise(&text, &buffer));
    EXPECT_EQ(text.Kind(), static_cast<uint32_t>(KIND_STRING));
    EXPECT_STREQ(RValue_GetCString(&text), "");
    RValue_Free(&text);
}

TEST(Serialise, SelfContainingArrayIsWrittenWithoutRecursingForever) {
    RValue v = Arr({{Num(1.0), Raw(KIND_UNDEFINED)}});
    // Element [0,1] refers to the array itself.
    RValue& slot = v.arr->rows[0].items[1];
    slot.kind = KIND_ARRAY;
    slot.arr = v.arr;
    v.arr->refCount++;

    Bytes expected;
    Put32(expected, 2);
    Put32(expected, 1);
    Put32(expected, 2);
    Put32(expected, 0);
    PutDouble(expected, 1.0);
    Put32(expected, 2);
    Put32(expected, 0);  // met again inside itself: no rows
    EXPECT_EQ(Serialise(v), expected);

    // The cycle is undone by hand before the release: the slot no longer points back and the count
    // returns to its former value, so RValue_Free meets an ordinary array with one reference.
    slot.kind = KIND_UNDEFINED;
    slot.arr = nullptr;
    v.arr->refCount--;
    RValue_Free(&v);
}

TEST(Serialise, WriteU64StoresTheHalvesAsOneLittleEndianItem) {
    GrowBuffer buffer;
    // The low half comes first in the argument list and in the bytes.
    EXPECT_EQ(buffer.WriteU64(0x44332211u, 0x88776655u), BUFFER_OK);
    EXPECT_EQ(buffer.Bytes(), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(buffer.scratch.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
}

// Reads what the buffer holds from its start and expects a clean failure:
// false, the value undefined, and the position inside the data.
void ExpectRejected(const Bytes& data, const std::string& what) {
    GrowBuffer buffer(data);
    RValue v;
    RValue_SetUndefined(&v);
    EXPECT_FALSE(RValue_Deserialise(&v, &buffer)) << what;
    EXPECT_EQ(v.kind, static_cast<uint32_t>(KIND_UNDEFINED)) << what;
    EXPECT_EQ(v.v64, 0) << what;
    EXPECT_LE(static_cast<size_t>(buffer.position), data.size() + 1) << what;  // a text read may step one past its missing NUL
}

TEST(Serialise, TruncatedDataFailsAtEveryCutPoint) {
    // The last item is a bool with a fixed eight-byte payload, so even a cut one byte before the
    // end leaves it incomplete. With a string last, losing only the final NUL could still read as
    // a whole text.
    RValue v = Arr({{Str("name"), Arr({{Num(2.0), I64(3)}, {}})}, {I32(4), Bool(1.0)}});
    Bytes full = Serialise(v);
    RValue_Free(&v);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        // A cut inside the string's text still reads a (shorter) text, but the
        // items after it are then missing, so every cut fails.
        ExpectRejected(part, "cut at " + std::to_string(cut));
    }
}

TEST(Serialise, HostileCountsAreRefusedBeforeAllocating) {
    // Usage is compared once after all cases, so an array that was partly built before a failure
    // must have been released again.
    uint32_t before = MemoryManager::TotalUsed();
    struct Case {
        const char* what;
        Bytes data;
    };
    // The counts are signed 32-bit values: FF FF FF 7F is 2147483647, FF FF FF FF is -1 and FE FF
    // FF FF is -2.
    Bytes hugeRows = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    Bytes negativeRows = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes hugeLength = {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    Bytes negativeLength = {2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    // Rows claim 3 elements, the data has room for only 2 kind words.
    Bytes tooFewElements = {2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0};
    // Row count fits the bytes left but later rows are missing.
    Bytes missingRows = {2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Case cases[] = {
        {"row count 0x7FFFFFFF", hugeRows},
        {"negative row count", negativeRows},
        {"row length 0x7FFFFFFF", hugeLength},
        {"negative row length", negativeLength},
        {"too few elements", tooFewElements},
        {"missing rows", missingRows},
        {"empty", {}},
        {"kind cut short", {2, 0}},
    };
    for (const Case& c : cases) ExpectRejected(c.data, c.what);
    EXPECT_EQ(MemoryManager::TotalUsed(), before);
}

TEST(Serialise, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 100,000 levels of [[ [[ ... ]] ]]: 12 bytes per level.
    Bytes data;
    // The data is complete and every count is honest (1,200,004 bytes in all), so only a limit on
    // depth can make this read fail.
    for (int i = 0; i < 100000; ++i) {
        Put32(data, 2);
        Put32(data, 1);
        Put32(data, 1);
    }
    Put32(data, 5);
    ExpectRejected(data, "deep nesting");

    // A modest depth reads back.
    Bytes shallow;
    for (int i = 0; i < 100; ++i) {
        Put32(shallow, 2);
        Put32(shallow, 1);
        Put32(shallow, 1);
    }
    Put32(shallow, 5);
    GrowBuffer buffer(shallow);
    RValue v;
    RValue_SetUndefined(&v);
    ASSERT_TRUE(RValue_Deserialise(&v, &buffer));
    // Writing the value again must give the same bytes, so the writer has to accept this depth of
    // 100 as well as the reader.
    EXPECT_EQ(Serialise(v), shallow);
    RValue_Free(&v);
}

}  // namespace

}  // namespace test_serialise
