# Tarsk: `make run` builds and starts the program, `make test` builds and runs
# every test, `make bench` builds and runs the benchmarks. Each first installs
# whatever Debian packages are missing.

JOBS      ?= $(shell nproc)
CC        := $(shell command -v clang >/dev/null 2>&1 && echo clang || echo gcc)
CXX       := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
CMAKE_GEN := -G Ninja -DCMAKE_C_COMPILER=$(CC) -DCMAKE_CXX_COMPILER=$(CXX)

BUILD_RUN   := build/run
BUILD_TEST  := build/test
BUILD_BENCH := build/bench

.PHONY: all setup run test bench build clean

all: build

setup:
	@./scripts/setup.sh

$(BUILD_RUN)/build.ninja: | setup
	cmake -S . -B $(BUILD_RUN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSK_TESTS=OFF

build: setup $(BUILD_RUN)/build.ninja
	cmake --build $(BUILD_RUN) -j $(JOBS) --target Tarsk

run: build
	./$(BUILD_RUN)/Tarsk

$(BUILD_TEST)/build.ninja: | setup
	cmake -S . -B $(BUILD_TEST) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTARSK_SANITIZE=ON -DTARSK_TESTS=ON

test: setup $(BUILD_TEST)/build.ninja
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

$(BUILD_BENCH)/build.ninja: | setup
	cmake -S . -B $(BUILD_BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTARSK_TESTS=OFF -DTARSK_BENCH=ON

bench: setup $(BUILD_BENCH)/build.ninja
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target tarsk_bench
	./$(BUILD_BENCH)/bench/tarsk_bench

clean:
	rm -rf build
