// Maths-family built-ins: text search and replacement over 1 KB of mixed
// UTF-8 text, and the array comparison and median sort.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/core/function_math.h"
#include "runtime/core/rvalue.h"

namespace {

// The value comes back holding a string, so the caller hands it to RValue_Free after its loop, as
// both text benchmarks here do.
RValue Text(const std::string& s) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, s.c_str());
    v.flags = 0;
    return v;
}

RValue Number(double d) {
    RValue v;
    RValue_SetNumber(&v, d);
    return v;
}

// About 1 KB of text with two-byte characters, the needle at the very end.
std::string KilobyteText() {
    // One piece is 22 bytes and 18 characters, so the loop stops after 46 pieces at 1,012 bytes
    // and the result has 1,018. The needle starts after 828 characters, so its character position
    // is not its byte offset.
    std::string s;
    while (s.size() < 1000) s += "caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 ";
    return s + "needle";
}

void BM_StringPos(benchmark::State& state) {
    RValue args[2] = {Text("needle"), Text(KilobyteText())};
    RValue result;
    RValue_SetUndefined(&result);
    for (auto _ : state) {
        F_StringPos(result, nullptr, nullptr, 2, args);
        benchmark::DoNotOptimize(result.val);
    }
    for (RValue& a : args) RValue_Free(&a);
}
BENCHMARK(BM_StringPos);

void BM_StringReplaceAll(benchmark::State& state) {
    // The text holds 138 matches, three in each of its 46 pieces. The remaining two-byte character
    // of a piece shares its first byte with the match but not its second.
    RValue args[3] = {Text(KilobyteText()), Text("\xC3\xA9"), Text("e")};
    RValue result;
    RValue_SetUndefined(&result);
    for (auto _ : state) {
        F_StringReplaceAll(result, nullptr, nullptr, 3, args);
        benchmark::DoNotOptimize(result.str);
    }
    RValue_Free(&result);
    for (RValue& a : args) RValue_Free(&a);
}
BENCHMARK(BM_StringReplaceAll);

// array_equals walks both arrays through CompareValues.
void BM_ArrayEquals(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RValue a, b;
    RValue_SetUndefined(&a);
    RValue_SetUndefined(&b);
    for (int i = 0; i < n; ++i) {
        // Both arrays get equal values, so the comparison meets no difference that could end it
        // before the last item.
        RValue x = Number(i * 0.5);
        RValue_SetElement(&a, &x, i);
        RValue_SetElement(&b, &x, i);
    }
    RValue args[2] = {a, b};
    RValue result;
    RValue_SetUndefined(&result);
    for (auto _ : state) {
        F_ArrayEquals(result, nullptr, nullptr, 2, args);
        benchmark::DoNotOptimize(result.val);
    }
    state.SetItemsProcessed(state.iterations() * n);
    RValue_Free(&a);
    RValue_Free(&b);
}
BENCHMARK(BM_ArrayEquals)->Arg(1000);

void BM_Median(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<RValue> args;
    // 7919 is odd and n is a power of two in both runs, so the remainders are the numbers 0 to n -
    // 1, each once and out of order. With n = 16 they run 0, 15, 14 and on down to 1.
    for (int i = 0; i < n; ++i) args.push_back(Number((i * 7919) % n));
    RValue result;
    RValue_SetUndefined(&result);
    for (auto _ : state) {
        F_Median(result, nullptr, nullptr, n, args.data());
        benchmark::DoNotOptimize(result.val);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Median)->Arg(16)->Arg(256);

}  // namespace
