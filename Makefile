# Set-up, build, test and benchmark entry points. Every target installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
WIN_BUILD  ?= build-windows
WEB_BUILD  ?= build-web
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10
SOAK_SECONDS ?= 3600
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=
RUN_ARGS   ?=
PREFIX     ?= /usr/local

.PHONY: all deps build build-program run install test test-normal test-asan test-tsan bench clean format fuzz fuzz-build fuzz-smoke soak stress package test-package
.PHONY: deps-windows build-windows windows test-windows deps-web web test-web bench-web

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# Only the program: the tests are built by `make test`.
build-program: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target lumivex98

run: build-program
	$(BUILD)/lumivex98 --data-dir data $(RUN_ARGS)

# The program, its data and documents under PREFIX (bin/, share/lumivex98/, share/doc/).
install: build-program
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every stage, timed; a stage whose programs and tests did not change since it last passed is
# not run again (LUMI_RETEST=1 runs it anyway).
test: deps
	@scripts/test-stages test-normal test-asan test-tsan fuzz-smoke test-package

test-normal:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	scripts/run-stage-tests $(BUILD) normal ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMI_WERROR=ON -DLUMI_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 scripts/run-stage-tests $(ASAN_BUILD) asan \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

test-tsan:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_WERROR=ON -DLUMI_TSAN=ON $(CMAKE_FLAGS)
	@if ls tests/tsan/*.cpp >/dev/null 2>&1; then \
	  cmake --build $(TSAN_BUILD) -j$(JOBS) --target lumitests_tsan && \
	  TSAN_OPTIONS=halt_on_error=1 scripts/run-stage-tests $(TSAN_BUILD) tsan $(TSAN_BUILD)/lumitests_tsan; fi

# The Debian package $(PACKAGE_BUILD)/lumivex98_VERSION_amd64.deb: the program alone (no tests),
# a Release build with Debian's hardening flags; dpkg-shlibdeps works out its Depends.
PACKAGE_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DLUMI_PACKAGE=ON \
	  -DCMAKE_C_FLAGS="$$($(PACKAGE_FLAGS) CFLAGS) $$($(PACKAGE_FLAGS) CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$($(PACKAGE_FLAGS) CXXFLAGS) $$($(PACKAGE_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j$(JOBS) --target lumivex98
	cd $(PACKAGE_BUILD) && cpack -G DEB

# lintian, the menu entry and metainfo, and (as root) installing, running and removing the package.
test-package: package
	scripts/test-package $(PACKAGE_BUILD)

# libFuzzer targets, built with clang into their own folder; each runs FUZZ_SECONDS.
fuzz: deps fuzz-build
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DLUMI_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz-targets

# A short run of every fuzz target, for CI.
fuzz-smoke: fuzz-build
	scripts/run-stage-tests $(FUZZ_BUILD) fuzz-smoke scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

# The long stress forms of tests whose short forms run in `make test` (GoogleTest cases named
# DISABLED_Stress...).
stress: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target lumitests
	$(BUILD)/lumitests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Stress*'

# A long headless demo run with particles and 3D, watching memory and the particles.
soak: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target soak
	$(BUILD)/soak --seconds $(SOAK_SECONDS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DLUMI_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j$(JOBS) --target lumibench
	$(BENCH_BUILD)/lumibench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true $(BENCH_ARGS)

# Windows, cross-built with mingw-w64 (the libraries from Debian's sources, cached; see
# scripts/build-windows-deps). `make windows`: the installer and the portable zip in
# $(WIN_BUILD)/dist. `make test-windows`: the tests under Wine, the frame hashes against the
# Linux build's, the window test and the installer test.
deps-windows:
	@scripts/install-deps windows

build-windows: deps-windows
	scripts/build-windows-deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DLUMI_WINDOWS_DEPS="$$(scripts/build-windows-deps --prefix)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLUMI_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(WIN_BUILD) -j$(JOBS) --target lumivex98 lumitests screen_check

windows: build-windows
	scripts/package-windows $(WIN_BUILD)

test-windows: deps build-program windows
	scripts/test-windows $(BUILD) $(WIN_BUILD)

# The browser build: the page, the program and its data in WEB_BUILD/, served as static files.
deps-web:
	@scripts/install-deps web

web: deps-web
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD)/tree -DCMAKE_BUILD_TYPE=Release \
	  -DLUMI_WERROR=ON -DLUMI_WEB_SITE_DIR=$(CURDIR)/$(WEB_BUILD) $(CMAKE_FLAGS)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)/tree -j$(JOBS)

# The page in headless chromium, checked against the desktop program's frame hashes.
test-web: web build-program
	cd tests/web && npm ci --no-audit --no-fund
	tests/web/run-tests $(WEB_BUILD) $(BUILD)/lumivex98

# The page's speed in headless chromium at 640x480, 8-bit and 3D: frames a second and CPU.
bench-web: web build-program
	cd tests/web && npm ci --no-audit --no-fund
	tests/web/run-tests $(WEB_BUILD) $(BUILD)/lumivex98 --bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WIN_BUILD)
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)
