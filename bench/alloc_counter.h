#pragma once
#include <cstddef>
// Heap allocations made by the whole program so far (this benchmark program counts every operator new).
long benchAllocations();
// While a watch is set (non-zero: which stage of a benchmark runs), every allocation also calls
// benchAllocationWatched: a debugger's breakpoint there shows who allocates, and where
// (`gdb -ex 'break benchAllocationWatched' ...`, then `bt`).
void benchWatchAllocations(int watch);
void benchAllocationWatched(std::size_t bytes, int watch);
