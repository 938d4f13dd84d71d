// Values: copy/assign/release by kind, string joining and comparison.
#include <benchmark/benchmark.h>

#include "runtime/core/operators.h"
#include "runtime/core/rvalue.h"

namespace {

// The caller owns the string and releases it with RValue_Free once its loop is done.
RValue MakeString(const char* text) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, text);
    return v;
}

// The target may be uninitialised, as it is in the callers here, so a value it already held would
// be overwritten without being released. The first RValue_SetElement turns the undefined value
// into an array; with n = 0 it stays undefined.
void MakeArray(RValue* a, int n) {
    RValue_SetUndefined(a);
    for (int i = 0; i < n; ++i) {
        RValue x;
        RValue_SetNumber(&x, i);
        RValue_SetElement(a, &x, i);
    }
}

// Assigns the source into a slot and clears the slot again.
void AssignRelease(benchmark::State& state, RValue* src) {
    RValue dst;
    RValue_SetUndefined(&dst);
    for (auto _ : state) {
        RValue_Assign(&dst, src);
        benchmark::DoNotOptimize(dst);
        // Clearing the slot here makes a pass one assignment into an empty slot plus one release.
        // The source keeps its own hold on the data until the caller frees it, so this release is
        // not the last one.
        RValue_Free(&dst);
    }
}

void BM_AssignNumber(benchmark::State& state) {
    RValue n;
    RValue_SetNumber(&n, 3.5);
    // A plain number holds nothing to release, so this is the base cost to compare the string and
    // array cases with.
    AssignRelease(state, &n);
}
BENCHMARK(BM_AssignNumber);

void BM_AssignString(benchmark::State& state) {
    RValue s = MakeString("a shared string");
    AssignRelease(state, &s);
    RValue_Free(&s);
}
BENCHMARK(BM_AssignString);

void BM_AssignArray(benchmark::State& state) {
    RValue a;
    MakeArray(&a, 16);
    AssignRelease(state, &a);
    RValue_Free(&a);
}
BENCHMARK(BM_AssignArray);

// A new string made and released each time.
void BM_NewStringRelease(benchmark::State& state) {
    RValue v;
    RValue_SetUndefined(&v);
    for (auto _ : state) {
        // From the second pass on, this call also replaces the string of the pass before; the last
        // string is left for the RValue_Free after the loop.
        RValue_AssignString(&v, "a new string");
        benchmark::DoNotOptimize(v);
    }
    RValue_Free(&v);
}
BENCHMARK(BM_NewStringRelease);

// A shared array written by a non-owner: deep copy of n items, then released.
void BM_ArrayCopyOnWrite(benchmark::State& state) {
    RValue a;
    MakeArray(&a, static_cast<int>(state.range(0)));
    RValue b;
    RValue_SetUndefined(&b);
    RValue one;
    RValue_SetNumber(&one, 1);
    for (auto _ : state) {
        // The order matters: the assignment makes b share the array of a, the write to element 0
        // then forces the copy, and the release drops that copy. Without a new assignment, later
        // writes would go to an array b already owns and copy nothing.
        RValue_Assign(&b, &a);
        RValue_SetElement(&b, &one, 0);
        RValue_Free(&b);
    }
    RValue_Free(&a);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArrayCopyOnWrite)->Arg(16)->Arg(1024);

// Building an array element by element from empty.
void BM_ArrayFill(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RValue a;
        MakeArray(&a, n);
        RValue_Free(&a);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayFill)->Arg(16)->Arg(1024);

void BM_AddStrings(benchmark::State& state) {
    RValue l = MakeString("left part of the text ");
    RValue r = MakeString("and the right part");
    RValue out;
    RValue_SetUndefined(&out);
    for (auto _ : state) {
        RValue_Add(&out, &l, &r);
        benchmark::DoNotOptimize(out);
    }
    RValue_Free(&out);
    RValue_Free(&l);
    RValue_Free(&r);
}
BENCHMARK(BM_AddStrings);

void BM_CompareNumbers(benchmark::State& state) {
    RValue a, b;
    RValue_SetNumber(&a, 1.25);
    RValue_SetNumber(&b, 1.5);
    for (auto _ : state) benchmark::DoNotOptimize(CompareValues(&a, &b, MathEpsilon));
}
BENCHMARK(BM_CompareNumbers);

void BM_CompareStrings(benchmark::State& state) {
    // The names agree in their first 15 characters and differ at the next one, e against t, so a
    // comparison from the front has to pass a long common prefix first.
    RValue a = MakeString("obj_fighter_parent");
    RValue b = MakeString("obj_fighter_partner");
    for (auto _ : state) benchmark::DoNotOptimize(CompareValues(&a, &b, MathEpsilon));
    RValue_Free(&a);
    RValue_Free(&b);
}
BENCHMARK(BM_CompareStrings);

}  // namespace
