# Two commands matter: `make run` and `make test`. The build itself is CMake with Ninja.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
WINDOWS_DIR ?= build-windows
FUZZ_SECONDS ?= 20
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all build run test fuzz bench deps install clean windows windows-test

all: build

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR)

# Builds the program alone (no test libraries needed) and starts it.
run:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) --target reaction-test
	./$(BUILD_DIR)/reaction-test

deps:
	./scripts/install-deps.sh

# Every test, in the normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets for FUZZ_SECONDS each.
test: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) -DREACTION_TESTS=ON
	cmake --build $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j 4
	cmake -S . -B $(SANITIZE_DIR) -G Ninja $(CMAKE_FLAGS) -DREACTION_TESTS=ON -DREACTION_SANITIZE=ON
	cmake --build $(SANITIZE_DIR)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j 4
	$(MAKE) --no-print-directory windows-test
	$(MAKE) --no-print-directory fuzz

# The Windows program, cross-built with mingw-w64: $(WINDOWS_DIR)/reaction-test.exe, one
# self-contained executable.
windows: deps
	cmake -S . -B $(WINDOWS_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DREACTION_TESTS=OFF
	cmake --build $(WINDOWS_DIR) --target reaction-test

# The tests on Windows, under Wine: the unit tests cross-built, the console host and the real
# program on Wine's console inside a pseudo-terminal.
windows-test: deps
	cmake -S . -B $(WINDOWS_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DREACTION_TESTS=ON
	cmake --build $(WINDOWS_DIR)
	ctest --test-dir $(WINDOWS_DIR) --output-on-failure -j 4

# The libFuzzer targets, built with clang in a configuration of their own.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ \
	  -DREACTION_TESTS=OFF -DREACTION_FUZZ=ON -DREACTION_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure -j 2

bench: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) -DREACTION_BENCHMARKS=ON
	cmake --build $(BUILD_DIR)
	./$(BUILD_DIR)/bench/reaction_benchmarks
	./$(BUILD_DIR)/bench/reaction_harness --binary $(BUILD_DIR)/reaction-test --runs 50

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR)
