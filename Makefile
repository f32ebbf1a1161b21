# Set-up, build, test and benchmark entry points. Every target installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
WEB_BUILD  ?= build-web
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10
SOAK_SECONDS ?= 3600
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=
RUN_ARGS   ?=
PREFIX     ?= /usr/local

.PHONY: all deps build build-program run install test test-normal test-asan test-tsan bench clean format fuzz fuzz-build fuzz-smoke soak deps-web web test-web bench-web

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

test: deps test-normal test-asan test-tsan fuzz-smoke

test-normal:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMI_WERROR=ON -DLUMI_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure

test-tsan:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_WERROR=ON -DLUMI_TSAN=ON $(CMAKE_FLAGS)
	@if ls tests/tsan/*.cpp >/dev/null 2>&1; then \
	  cmake --build $(TSAN_BUILD) -j$(JOBS) --target lumitests_tsan && \
	  cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ./lumitests_tsan; fi

# libFuzzer targets, built with clang into their own folder; each runs FUZZ_SECONDS.
fuzz: deps fuzz-build
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DLUMI_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz-targets

# A short run of every fuzz target, for CI.
fuzz-smoke: fuzz-build
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

# A long headless demo run with particles and 3D, watching memory and the particles.
soak: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target soak
	$(BUILD)/soak --seconds $(SOAK_SECONDS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DLUMI_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j$(JOBS) --target lumibench
	$(BENCH_BUILD)/lumibench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true $(BENCH_ARGS)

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
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
