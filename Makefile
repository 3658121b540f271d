# Two commands matter: `make run` and `make test`. The build itself is CMake with Ninja.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
PACKAGE_DIR ?= build-deb
WINDOWS_DIR ?= build-windows
FUZZ_SECONDS ?= 20
CMAKE_FLAGS ?=

# Where `make install` puts the program and its manual page; Debian keeps games in /usr/games.
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man
DESTDIR ?=
STAGE_DIR = $(BUILD_DIR)/stage
# Folders under PREFIX stay relative in the build, so that `cmake --install --prefix` moves them.
INSTALL_DIRS = -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
  -DCMAKE_INSTALL_BINDIR=$(patsubst $(PREFIX)/%,%,$(BINDIR)) \
  -DCMAKE_INSTALL_MANDIR=$(patsubst $(PREFIX)/%,%,$(MANDIR))

# The Debian package is built with Debian's own compiler flags and all of its hardening.
PACKAGE_BUILD_OPTIONS = hardening=+all

FORMAT_FILES = $(shell find src tests fuzz bench -name '*.cpp' -o -name '*.h')

# The CMake configure of the build in folder $(1), with Ninja and CMAKE_FLAGS; each target adds its
# own options.
configure = cmake -S . -B $(1) -G Ninja $(CMAKE_FLAGS)
# The tests of the build in folder $(1), with the output of any that fails.
run_tests = ctest --test-dir $(1) --output-on-failure -j 4

.PHONY: all build run test fuzz bench deps build-deps package-deps install uninstall stage deb \
        package-check format format-check clean windows windows-test

all: build

build-deps:
	./scripts/install-deps.sh build

package-deps:
	./scripts/install-deps.sh package

deps:
	./scripts/install-deps.sh all

build: build-deps
	$(call configure,$(BUILD_DIR))
	cmake --build $(BUILD_DIR)

# Builds the program alone (no test libraries needed) and starts it.
run: build-deps
	$(call configure,$(BUILD_DIR)) >/dev/null
	cmake --build $(BUILD_DIR) --target reaction-test
	./$(BUILD_DIR)/reaction-test

# Every test, in the normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Debian package through lintian, then the fuzz targets for FUZZ_SECONDS each.
test: deps format-check
	$(call configure,$(BUILD_DIR)) -DREACTION_TESTS=ON
	cmake --build $(BUILD_DIR)
	$(call run_tests,$(BUILD_DIR))
	$(call configure,$(SANITIZE_DIR)) -DREACTION_TESTS=ON -DREACTION_SANITIZE=ON
	cmake --build $(SANITIZE_DIR)
	$(call run_tests,$(SANITIZE_DIR))
	$(MAKE) --no-print-directory package-check
	$(MAKE) --no-print-directory windows-test
	$(MAKE) --no-print-directory fuzz

# The two Windows builds configure alike, with the tests or without them.
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_DIR) -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

# The Windows program, cross-built with mingw-w64: $(WINDOWS_DIR)/reaction-test.exe, one
# self-contained executable.
windows: deps
	$(WINDOWS_CONFIGURE) -DREACTION_TESTS=OFF
	cmake --build $(WINDOWS_DIR) --target reaction-test

# The tests on Windows, under Wine: the unit tests cross-built, the console host and the real
# program on Wine's console inside a pseudo-terminal.
windows-test: deps
	$(WINDOWS_CONFIGURE) -DREACTION_TESTS=ON
	cmake --build $(WINDOWS_DIR)
	$(call run_tests,$(WINDOWS_DIR))

# The libFuzzer targets, built with clang in a configuration of their own.
fuzz: deps
	$(call configure,$(FUZZ_DIR)) -DCMAKE_CXX_COMPILER=clang++ \
	  -DREACTION_TESTS=OFF -DREACTION_FUZZ=ON -DREACTION_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure -j 2

bench: deps
	$(call configure,$(BUILD_DIR)) -DREACTION_BENCHMARKS=ON
	cmake --build $(BUILD_DIR)
	./$(BUILD_DIR)/bench/reaction_benchmarks
	./$(BUILD_DIR)/bench/reaction_harness --binary $(BUILD_DIR)/reaction-test --runs 50
	./$(BUILD_DIR)/bench/reaction_harness --binary $(BUILD_DIR)/reaction-test --runs 50 \
	  --without-guardian
	rm -f $(BUILD_DIR)/bench/level1-log.csv
	./$(BUILD_DIR)/bench/reaction_harness --binary $(BUILD_DIR)/reaction-test --runs 50 \
	  --levels 1 --log $(BUILD_DIR)/bench/level1-log.csv

# The build and the staged install run as the owner of the tree, so that `sudo make install`
# leaves no file of root's in it; only the copy into place (or the removal) runs as the caller.
install uninstall: build-deps
	./scripts/as-tree-owner.sh $(MAKE) --no-print-directory stage
	./scripts/install-staged.sh $@ $(STAGE_DIR) "$(DESTDIR)"

# The program, stripped, and its manual page, installed under STAGE_DIR as they go in place.
stage:
	$(call configure,$(BUILD_DIR)) $(INSTALL_DIRS) >/dev/null
	cmake --build $(BUILD_DIR) --target reaction-test
	rm -rf $(STAGE_DIR)
	DESTDIR=$(abspath $(STAGE_DIR)) cmake --install $(BUILD_DIR) --strip >/dev/null

deb: package-deps
	rm -f $(PACKAGE_DIR)/*.deb
	export DEB_BUILD_MAINT_OPTIONS=$(PACKAGE_BUILD_OPTIONS) && \
	$(call configure,$(PACKAGE_DIR)) -DREACTION_DEBIAN_PACKAGE=ON \
	  -DREACTION_TESTS=OFF -DCMAKE_BUILD_TYPE=None \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(PACKAGE_DIR)
	cd $(PACKAGE_DIR) && cpack -G DEB

# The package as Debian's checker sees it: no error, no warning.
package-check: deb
	lintian --fail-on error,warning $(PACKAGE_DIR)/*.deb

format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	@echo "clang-format --dry-run -Werror: the C++ files of src tests fuzz bench"
	@clang-format --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(PACKAGE_DIR) $(WINDOWS_DIR)
