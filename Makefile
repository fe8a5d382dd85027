# Two commands for a fresh Debian 12 machine: `make play` and `make test`. Everything else is a helper.
.PHONY: play test setup dev release asan clang test-asan test-clang bench web serve-web clean

JOBS ?= $(shell nproc)

play: setup release
	./build/release/colorpour

test: setup dev
	ctest --preset dev
	./build/dev/colorpour --check-content

setup:
	@scripts/setup

dev release asan clang:
	cmake --preset $@ >/dev/null
	cmake --build --preset $@ -j $(JOBS)

test-asan: setup asan
	ctest --preset asan

test-clang: setup clang
	ctest --preset clang

bench: setup release
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLORPOUR_TESTS=OFF >/dev/null
	cmake --build build/bench -j $(JOBS) --target colorpour_bench
	./build/bench/bench/colorpour_bench

# The browser build: build/web/index.html with colorpour.js, .wasm and .data beside it.
web:
	@scripts/setup web
	env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLORPOUR_TESTS=OFF -DCOLORPOUR_BENCH=OFF >/dev/null
	env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS) --target colorpour

serve-web: web
	@echo "open http://localhost:8000/"
	cd build/web && python3 -m http.server 8000

clean:
	rm -rf build
