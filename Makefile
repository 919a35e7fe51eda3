# Entry points: `make run` plays, `make test` runs every test under the sanitizers.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all deps run test bench fuzz fuzz-run fuzz-seeds release clean

all: release

deps:
	@bash scripts/install-deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: release
	./build/release/app/kavi7 $(ARGS)

test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@for b in build/bench/bench/*Bench; do echo "== $$b"; $$b; done

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# Runs every fuzz target for MINUTES minutes over its seeds; new inputs go to build/fuzz-work, crashes
# to build/fuzz-work/<Target>-crash-*. Copy a crash into fuzz/regressions/<Target>/ once it is fixed.
MINUTES ?= 2
fuzz-run: fuzz
	@bash scripts/fuzz-run.sh $(MINUTES)

# Rewrites the seed corpora under fuzz/corpus from our own writers.
fuzz-seeds: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target FuzzSeedWriter
	@ASAN_OPTIONS=detect_leaks=0 ./build/asan/tools/FuzzSeedWriter fuzz/corpus

clean:
	rm -rf build
