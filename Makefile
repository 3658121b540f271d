# Two commands matter: `make run` and `make test`. The build itself is CMake with Ninja.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 20
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all build run test fuzz bench deps install clean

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
	$(MAKE) --no-print-directory fuzz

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
	rm -f $(BUILD_DIR)/bench/level1-log.csv
	./$(BUILD_DIR)/bench/reaction_harness --binary $(BUILD_DIR)/reaction-test --runs 50 \
	  --levels 1 --log $(BUILD_DIR)/bench/level1-log.csv

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
