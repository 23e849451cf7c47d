# A thin wrapper over CMake presets; all build logic lives in CMakeLists.txt.
BUILD_PACKAGES := cmake ninja-build g++ qt6-base-dev fonts-liberation libgtest-dev libgmock-dev locales
BENCH_PACKAGES := cmake ninja-build g++ libbenchmark-dev dos2unix hyperfine

.PHONY: all build run test bench

all: build

build:
	@scripts/install-deps.sh $(BUILD_PACKAGES)
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	@scripts/run-window.sh build/bin $(ARGS)

test: build
	@ctest --preset default

bench:
	@scripts/install-deps.sh $(BENCH_PACKAGES)
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@bench/run.sh build-release/bin
