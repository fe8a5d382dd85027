# Two commands for a fresh Debian 12 machine: `make play` and `make test`. Everything else is a helper.
.PHONY: play test test-web setup dev release asan clang test-asan test-clang bench fuzz web web-dist serve-web install deb clean

JOBS ?= $(shell nproc)

play: setup release
	./build/release/colorpour

test: setup dev
	ctest --preset dev
	./build/dev/colorpour --check-content
	$(MAKE) test-web

# The folder for hosting (tests/web/dist_test.mjs) and the browser build played from it as a phone in
# Chromium (tests/web/phone_test.mjs), the offline worker through a counting proxy (tests/web/offline_test.mjs),
# and the page's Lighthouse accessibility, best-practices and SEO
# scores, 90 or more (tests/web/lighthouse/lighthouse_test.mjs; scripts/measure-lighthouse prints all four).
test-web: web-dist
	@scripts/setup web browser lighthouse
	node --test tests/web/dist_test.mjs tests/web/phone_test.mjs tests/web/offline_test.mjs tests/web/lighthouse/lighthouse_test.mjs

setup:
	@scripts/setup

# The release game installed under PREFIX by the Linux conventions (bin/colorpour, share/colorpour/content,
# the desktop entry, icons, AppStream metadata, the manual page); the installed tree can be moved.
PREFIX ?= /usr/local
install: setup release
	cmake --install build/release --strip --prefix "$(PREFIX)"

# A Debian package of the release game: build/deb/colorpour_<version>_<arch>.deb.
deb: setup release
	cpack -G DEB --config build/release/CPackConfig.cmake -B build/deb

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

# libFuzzer targets (tests/fuzz) for the preference file, the player record, the level reader and the
# remote-configuration document, seeded from the shipped content; each runs FUZZ_SECONDS. Corpora grow
# in build/fuzz/corpus/.
FUZZ_SECONDS ?= 20
fuzz:
	@scripts/setup fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOLORPOUR_FUZZ=ON -DCOLORPOUR_TESTS=OFF -DCOLORPOUR_BENCH=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_preferences fuzz_player_record fuzz_level_reader fuzz_remote_config make_seeds
	rm -rf build/fuzz/seeds && build/fuzz/make_seeds build/fuzz/seeds
	for t in preferences:prefs player_record:record level_reader:level remote_config:remote; do \
	  name=$${t%%:*}; seeds=$${t##*:}; mkdir -p build/fuzz/corpus/$$name; \
	  build/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -max_len=262144 -print_final_stats=1 \
	    build/fuzz/corpus/$$name build/fuzz/seeds/$$seeds || exit 1; \
	done

# The browser build: build/web/index.html with colorpour.js, .wasm and .data beside it.
web:
	@scripts/setup web
	env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLORPOUR_TESTS=OFF -DCOLORPOUR_BENCH=OFF >/dev/null
	env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS) --target colorpour

# A folder for any static host: build/web-dist (content-hashed names, brotli and gzip copies, the hosts'
# settings; README, "Hosting the web build").
web-dist: web
	node scripts/web-dist.mjs build/web build/web-dist

serve-web: web-dist
	@scripts/setup browser
	node scripts/serve-web.mjs build/web-dist --port 8000

clean:
	rm -rf build
