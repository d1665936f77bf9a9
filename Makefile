# Quick start: `make run` starts Tunaria, `make test` runs every test.
# Each target that builds installs what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
CMAKE_ARGS ?=

PREFIX     ?= /usr/local

.PHONY: deps configure build run test test-sanitize bench fuzz format clean install package

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNARIA_WERROR=$(WERROR) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts Tunaria; it needs a graphical display.
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ "$$QT_QPA_PLATFORM" != offscreen ]; then \
	  echo "Tunaria needs a graphical display, and none was found (DISPLAY is not set)."; \
	  echo "On a machine without one, run it under a virtual X server:  xvfb-run -a make run"; \
	  exit 1; fi
	$(BUILD)/bin/tunaria

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Installs under PREFIX (DESTDIR, when set, is put before it).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in $(BUILD)/package.
package: build
	cd $(BUILD) && cpack -G DEB -B package

# The Qt-free libraries and their tests under AddressSanitizer and UBSan; then the threaded loader's
# and the music library's own tests under ThreadSanitizer, which cannot share a build with ASan.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTUNARIA_WITH_QT=OFF \
	      -DTUNARIA_SANITIZE=ON -DTUNARIA_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNARIA_WITH_QT=OFF \
	      -DTUNARIA_TSAN=ON -DTUNARIA_WERROR=$(WERROR)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target loader_tests library_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/bin/loader_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/bin/library_tests

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTUNARIA_TESTS=OFF -DTUNARIA_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

# libFuzzer targets; FUZZ_SECONDS bounds each run, and each fuzzer's executions are printed.
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DTUNARIA_WITH_QT=OFF -DTUNARIA_TESTS=OFF -DTUNARIA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
