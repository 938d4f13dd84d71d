// The call of a built-in by index, as compiled code makes it, and the lookup
// by name that resolves it.
#include <benchmark/benchmark.h>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"

namespace {

void F_Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += args[i].val;
    RValue_SetNumber(&result, sum);
}

void BM_CallBuiltinByIndex(benchmark::State& state) {
    const int argc = static_cast<int>(state.range(0));
    if (FunctionTableCount == 0) Function_Add("bench_sum", F_Sum, -1);
    int index = -1;
    Function_Find("bench_sum", &index);

    RValue values[8];
    RValue* args[8];
    for (int i = 0; i < 8; ++i) {
        RValue_SetNumber(&values[i], i + 1.0);
        args[i] = &values[i];
    }
    RValue result;
    RValue_SetUndefined(&result);
    for (auto _ : state) {
        CallBuiltinByIndex(nullptr, nullptr, &result, argc, index, args);
        benchmark::DoNotOptimize(result.val);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallBuiltinByIndex)->Arg(0)->Arg(2)->Arg(8);

// A name found in the first row of the built-ins: the script and extension
// lookups come first, then the row's comparison.
void BM_FunctionFindBuiltin(benchmark::State& state) {
    if (FunctionTableCount == 0) Function_Add("bench_sum", F_Sum, -1);
    int index = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Function_Find("bench_sum", &index));
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FunctionFindBuiltin);

}  // namespace
