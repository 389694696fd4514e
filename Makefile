# Tarsk: `make run` builds and starts the program, `make test` builds and runs
# every test, `make tsan` runs the threaded tests under ThreadSanitizer, `make bench`
# builds and runs the benchmarks. Each first installs whatever Debian packages are
# missing; the compiler is chosen only after that (scripts/configure.sh), so a fresh
# machine builds with the clang that set-up has just installed.

JOBS ?= $(shell nproc)

BUILD_RUN   := build/run
BUILD_TEST  := build/test
BUILD_TSAN  := build/tsan
BUILD_BENCH := build/bench

CTEST_RUN := ctest --output-on-failure -j $(JOBS) --timeout 600

.PHONY: all setup run test tsan bench build clean

all: build

setup:
	@./scripts/setup.sh

build: setup
	@./scripts/configure.sh $(BUILD_RUN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSK_TESTS=OFF
	cmake --build $(BUILD_RUN) -j $(JOBS) --target Tarsk

# Without an X display the program runs on a private Xvfb display (scripts/run.sh).
run: build
	./scripts/run.sh ./$(BUILD_RUN)/Tarsk

# The sanitized test build also builds the benchmarks: CTest runs each once, briefly,
# so a benchmark that no longer builds, crashes or leaks fails here.
test: setup
	@./scripts/configure.sh $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DTARSK_SANITIZE=ON -DTARSK_TESTS=ON -DTARSK_BENCH=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0" $(CTEST_RUN)

# Only the tests labelled "threads" are built and run in this build.
tsan: setup
	@./scripts/configure.sh $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=Debug -DTARSK_TSAN=ON -DTARSK_TESTS=ON
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	cd $(BUILD_TSAN) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  $(CTEST_RUN) -L threads

bench: setup
	@./scripts/configure.sh $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DTARSK_TESTS=OFF -DTARSK_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target tarsk_bench
	./$(BUILD_BENCH)/bench/tarsk_bench

clean:
	rm -rf build
