# Two commands matter: `make run` and `make test`. The build itself is CMake with Ninja.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 20
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

FORMAT_FILES = $(shell find src tests fuzz bench -name '*.cpp' -o -name '*.h')

.PHONY: all build run test fuzz bench deps build-deps install format format-check clean

all: build

build-deps:
	./scripts/install-deps.sh build

deps:
	./scripts/install-deps.sh all

build: build-deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

# Builds the program alone (no test libraries needed) and starts it.
run: build-deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) --target reaction-test
	./$(BUILD_DIR)/reaction-test

# Every test, in the normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets for FUZZ_SECONDS each.
test: deps format-check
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

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	@echo "clang-format --dry-run -Werror: the C++ files of src tests fuzz bench"
	@clang-format --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
