#!/usr/bin/env python3
"""Sums up the backtraces bench/who-allocates.gdb prints: for each watched stage, the places in the
game's own code that allocate, most first.

    gdb -batch -x bench/who-allocates.gdb --args build/benchdbg/bench/colorpour_bench \
        --benchmark_filter=BM_PlayAllocations > who.txt
    bench/who-allocates.py who.txt [--stage N] [--depth D] [--top K]

A place is the first frame in engine/, game/, scenes/, services/, app/ or tools/ (with --depth D, the
first D such frames, innermost first); allocations with none of those in their backtrace count as "?"."""
import argparse
import collections
import re

OWN = ("engine/", "game/", "scenes/", "services/", "app/", "tools/")
FRAME = re.compile(r"^#\d+\s+(?:0x[0-9a-f]+ in )?(.*?) \(.*\) at (\S+):(\d+)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("trace")
    ap.add_argument("--stage", help="only this stage (the number after WATCH)")
    ap.add_argument("--depth", type=int, default=1)
    ap.add_argument("--top", type=int, default=40)
    a = ap.parse_args()
    stages = collections.defaultdict(collections.Counter)
    stage, frames = None, []

    def flush():
        if stage is not None and (a.stage is None or stage == a.stage):
            stages[stage][" <- ".join(frames[: a.depth]) or "?"] += 1

    with open(a.trace, errors="replace") as f:
        for line in f:
            if line.startswith("WATCH"):
                flush()
                stage, frames = line.split()[1], []
                continue
            m = FRAME.match(line)
            if stage is None or not m:
                continue
            fn, path, ln = m.groups()
            for own in OWN:
                at = path.find("/" + own)
                if at >= 0 or path.startswith(own):
                    rel = path[at + 1:] if at >= 0 else path
                    frames.append(f"{fn} {rel}:{ln}")
                    break
    flush()
    for s in sorted(stages, key=int):
        print(f"== stage {s}: {sum(stages[s].values())} allocations")
        for place, n in stages[s].most_common(a.top):
            print(f"{n:7d}  {place}")


if __name__ == "__main__":
    main()
