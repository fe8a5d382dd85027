#pragma once
// Heap allocations made by the whole program so far (this benchmark program counts every operator new).
long benchAllocations();
