# Prints a backtrace of every allocation the benchmarks watch (see alloc_counter.h), with the number
# of the stage being watched:
#   gdb -batch -x bench/who-allocates.gdb --args build/benchdbg/bench/colorpour_bench --benchmark_filter=...
# on a build with debug information.
set pagination off
set print frame-arguments none
break benchAllocationWatched
commands
silent
printf "WATCH %d\n", watch
bt 30
continue
end
run
quit
