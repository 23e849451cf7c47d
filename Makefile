# A thin wrapper over CMake presets; all build logic lives in CMakeLists.txt.
# shared-mime-info: its glob list gives the file types of the mask's extensions their MIME types.
# qt6-svg-dev: the window draws its pictures from SVGs, so that they are sharp at any screen scale.
# libeditorconfig-dev: eolvert-cli --editorconfig reads .editorconfig files through it.
BUILD_PACKAGES := cmake ninja-build g++ qt6-base-dev qt6-svg-dev fonts-liberation libgtest-dev \
	libgmock-dev shared-mime-info libeditorconfig-dev
# desktop-file-utils: desktop-file-validate checks the written desktop entries.
# libglib2.0-bin: gio launches a written entry to check the program gets its exact path, and
# `gio mime` shows that no entry makes the program the default application of a type.
# locales: the folder scanner's tests build a locale whose collation is not code point order.
# git: a real repository must come through folder runs over everything in it unharmed.
# lintian: the package must pass Debian's policy checks. groff-base, man-db: the manual pages
# render without warnings. bash-completion: eolvert-cli's completion is loaded as bash loads it.
TEST_PACKAGES := desktop-file-utils libglib2.0-bin locales git lintian groff-base man-db \
	bash-completion
# git: the bench tree's --git run lists its files with git. dos2unix and tofrodos: the peers.
BENCH_PACKAGES := cmake ninja-build g++ libbenchmark-dev dos2unix tofrodos libeditorconfig-dev git
# dpkg-dev: dpkg-shlibdeps finds the packages of the libraries the programs link.
PACKAGE_PACKAGES := dpkg-dev
# clang's libFuzzer and sanitizer runtimes come with libclang-rt-14-dev.
FUZZ_PACKAGES := cmake ninja-build clang libclang-rt-14-dev libeditorconfig-dev

.PHONY: all build run test bench package fuzz stress

all: build

build:
	@scripts/install-deps.sh $(BUILD_PACKAGES)
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	@scripts/run-window.sh build/bin $(ARGS)

# Root's run hides whatever only holds for root: as root, the tests run once more as nobody.
# Then the core, the command line and their tests are built and run with ASan and UBSan.
test: build
	@scripts/install-deps.sh $(TEST_PACKAGES) $(PACKAGE_PACKAGES)
	@ctest --preset default
	@if [ "$$(id -u)" = 0 ]; then scripts/test-unprivileged.sh build; fi
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize

package: build
	@scripts/install-deps.sh $(PACKAGE_PACKAGES)
	@cmake --build --preset default --target package

bench:
	@scripts/install-deps.sh $(BENCH_PACKAGES)
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@bench/run.sh build-release/bin

fuzz:
	@scripts/install-deps.sh $(FUZZ_PACKAGES)
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@scripts/run-fuzzers.sh build-fuzz/bin

stress: build
	@build/bin/interruption_stress build/bin/eolvert-cli build/stress-run \
		--files $(or $(STRESS_FILES),3000) --kills $(or $(STRESS_KILLS),500) --huge
