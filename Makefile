# Velto: the two commands that matter on a fresh Debian 12 machine.
#   make run    installs what is missing, builds, and starts the application
#   make test   installs what is missing, builds, and runs the whole test suite
# Others: make build, make bench, make test-asan (address + undefined sanitizers),
#         make test-tsan (thread sanitizer), make test LABEL=store (one subsystem),
#         make fuzz FUZZ_SECONDS=600 (the fuzz targets of tests/fuzz, each for that long).

BUILD ?= build
# Compiler cache: paths are taken relative to the checkout, so clones in other folders share hits.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
JOBS ?= $(shell nproc)
LABEL ?=
CTEST_ARGS ?=
# The test command also runs every fuzz target this long (seconds), unless one LABEL is asked for.
FUZZ_SECONDS ?= 10

.PHONY: setup configure build run test bench test-asan test-tsan fuzz clean

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-app $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(if $(LABEL),-L '^$(LABEL)$$') $(CTEST_ARGS)
	@$(if $(filter-out fuzz,$(LABEL))$(filter 0,$(FUZZ_SECONDS)),true,BUILD_JOBS=$(JOBS) FUZZ_JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS))

fuzz: setup
	@BUILD_JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS)

bench: build
	@scripts/run-benchmarks $(BUILD)

test-asan:
	@$(MAKE) test BUILD=build-asan FUZZ_SECONDS=0 CMAKE_ARGS="-DVELTO_SANITIZE=address -DVELTO_BUILD_BENCH=OFF"

test-tsan:
	@$(MAKE) test BUILD=build-tsan FUZZ_SECONDS=0 CMAKE_ARGS="-DVELTO_SANITIZE=thread -DVELTO_BUILD_BENCH=OFF"

clean:
	rm -rf build build-asan build-tsan build-fuzz
