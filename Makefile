# Velto: the two commands that matter on a fresh Debian 12 machine.
#   make run    installs what is missing, builds, and starts the application
#   make test   installs what is missing, builds, and runs the whole test suite
#               (then the address + undefined sanitizer run of the labels with concurrent code and
#               the fuzz targets, from one instrumented build; it prints how long each stage took)
# Others: make build, make bench, make test-asan (the whole suite with the address + undefined
#         sanitizers), make test-tsan (thread sanitizer), make test LABEL=store (one subsystem,
#         no sanitizer run), make fuzz FUZZ_SECONDS=600 (the fuzz targets, each for that long).

BUILD ?= build
# Compiler cache: paths are taken relative to the checkout, so clones in other folders share hits.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Lets the cache serve compilations that use the precompiled headers.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
JOBS ?= $(shell nproc)
LABEL ?=
CTEST_ARGS ?=
# The test command also runs every fuzz target this long (seconds), unless one LABEL is asked for.
FUZZ_SECONDS ?= 5
# The test command's sanitizer run (1/0; by default only without a LABEL) and its labels.
SANITIZE ?=
SANITIZE_LABELS ?= store|recorder|uploads|transcription|transcript|api|app|ui|ask|folders|export|notes|integrations|detection|permissions

.PHONY: setup configure build run test bench test-asan test-tsan fuzz clean

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@scripts/with-hugepages cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-app $(BUILD)

test:
	@BUILD='$(BUILD)' JOBS='$(JOBS)' LABEL='$(LABEL)' CTEST_ARGS='$(CTEST_ARGS)' CMAKE_ARGS='$(CMAKE_ARGS)' \
	  FUZZ_SECONDS='$(FUZZ_SECONDS)' SANITIZE='$(SANITIZE)' SANITIZE_LABELS='$(SANITIZE_LABELS)' scripts/test

fuzz: setup
	@BUILD_JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS)

bench: build
	@scripts/with-hugepages cmake --build $(BUILD) -j $(JOBS) --target velto_bench_all
	@scripts/run-benchmarks $(BUILD)

test-asan:
	@$(MAKE) test BUILD=build-asan FUZZ_SECONDS=0 SANITIZE=0 CMAKE_ARGS="-DVELTO_SANITIZE=address -DVELTO_BUILD_BENCH=OFF"

test-tsan:
	@$(MAKE) test BUILD=build-tsan FUZZ_SECONDS=0 SANITIZE=0 CMAKE_ARGS="-DVELTO_SANITIZE=thread -DVELTO_BUILD_BENCH=OFF"

clean:
	rm -rf build build-asan build-tsan build-sanitize build-fuzz
