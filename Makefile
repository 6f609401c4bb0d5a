# Velto: the two commands that matter on a fresh Debian 12 machine.
#   make run    installs what is missing, builds, and starts the application
#   make test   installs what is missing, builds, and runs the whole test suite
# Others: make build, make bench, make test-asan (address + undefined sanitizers),
#         make test-tsan (thread sanitizer), make test LABEL=store (one subsystem).

BUILD ?= build
# Compiler cache: paths are taken relative to the checkout, so clones in other folders share hits.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
JOBS ?= $(shell nproc)
LABEL ?=
CTEST_ARGS ?=

.PHONY: setup configure build run test bench test-asan test-tsan clean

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

bench: build
	@scripts/run-benchmarks $(BUILD)

test-asan:
	@$(MAKE) test BUILD=build-asan CMAKE_ARGS="-DVELTO_SANITIZE=address -DVELTO_BUILD_BENCH=OFF"

test-tsan:
	@$(MAKE) test BUILD=build-tsan CMAKE_ARGS="-DVELTO_SANITIZE=thread -DVELTO_BUILD_BENCH=OFF"

clean:
	rm -rf build build-asan build-tsan
