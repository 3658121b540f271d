# Two commands matter: `make run` and `make test`. The build itself is CMake with Ninja.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
PACKAGE_DIR ?= build-deb
WINDOWS_DIR ?= build-windows
WEB_DIR ?= build-web
FUZZ_SECONDS ?= 20
CMAKE_FLAGS ?=

# Where `make install` puts the program and its manual page; Debian keeps games in /usr/games.
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man
DESTDIR ?=
STAGE_DIR = $(BUILD_DIR)/stage
# Folders under PREFIX stay relative in the build, so that `cmake --install --prefix` moves them.
INSTALL_DIRS = "-DCMAKE_INSTALL_PREFIX=$(PREFIX)" \
  "-DCMAKE_INSTALL_BINDIR=$(patsubst $(PREFIX)/%,%,$(BINDIR))" \
  "-DCMAKE_INSTALL_MANDIR=$(patsubst $(PREFIX)/%,%,$(MANDIR))"

# The Debian package is built with Debian's own compiler flags and all of its hardening.
PACKAGE_BUILD_OPTIONS = hardening=+all

FORMAT_FILES = $(shell find src tests fuzz bench -name '*.cpp' -o -name '*.h')

# The CMake configure of the build in folder $(1), with CMAKE_FLAGS; each target adds its own
# options. A folder it makes gets Ninja and warnings as errors; a folder configured before keeps
# its generator and the setting it has (one made by a plain `cmake -B` with another generator).
# The folders are quoted, and looked into by the shell: a path may hold a space.
configure = cmake -S . -B "$(1)" $$(test -f "$(1)/CMakeCache.txt" || echo -G Ninja) \
  $$(grep -qs '^REACTION_WERROR:' "$(1)/CMakeCache.txt" || echo -DREACTION_WERROR=ON) \
  $(CMAKE_FLAGS)
# The tests of the build in folder $(1), with the output of any that fails.
run_tests = ctest --test-dir "$(1)" --output-on-failure -j 4

.PHONY: all build run test fuzz bench deps build-deps package-deps install uninstall stage deb \
        package-check format format-check clean windows windows-zip windows-test web web-test \
        test-busy

all: build

build-deps:
	./scripts/install-deps.sh build

package-deps:
	./scripts/install-deps.sh package

deps:
	./scripts/install-deps.sh all

build: build-deps
	$(call configure,$(BUILD_DIR))
	cmake --build "$(BUILD_DIR)"

# Builds the program alone (no test libraries needed) and starts it.
run: build-deps
	$(call configure,$(BUILD_DIR)) >/dev/null
	cmake --build "$(BUILD_DIR)" --target reaction-test
	"$(BUILD_DIR)/reaction-test"

# Every test, in the normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Debian package through lintian, then the fuzz targets for FUZZ_SECONDS each.
test: deps format-check
	$(call configure,$(BUILD_DIR)) -DREACTION_TESTS=ON
	cmake --build "$(BUILD_DIR)"
	$(call run_tests,$(BUILD_DIR))
	$(call configure,$(SANITIZE_DIR)) -DREACTION_TESTS=ON -DREACTION_SANITIZE=ON
	cmake --build "$(SANITIZE_DIR)"
	$(call run_tests,$(SANITIZE_DIR))
	$(MAKE) --no-print-directory package-check
	$(MAKE) --no-print-directory windows-test
	$(MAKE) --no-print-directory web-test
	$(MAKE) --no-print-directory fuzz

# The end-to-end tests of the normal, the sanitizer and the Windows build, and the page's, once
# more with every core kept busy by other work (run after `make test`, which builds them): none
# may need a quiet machine.
test-busy:
	./scripts/with-busy-cores.sh ctest --test-dir "$(BUILD_DIR)" -L end-to-end --output-on-failure -j 4
	./scripts/with-busy-cores.sh ctest --test-dir "$(SANITIZE_DIR)" -L end-to-end --output-on-failure -j 4
	./scripts/with-busy-cores.sh ctest --test-dir "$(WINDOWS_DIR)" -L end-to-end --output-on-failure -j 4
	./scripts/with-busy-cores.sh $(MAKE) --no-print-directory web-test

# The Windows builds configure alike, with the tests or without them.
WINDOWS_CONFIGURE = $(call configure,$(WINDOWS_DIR)) \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

# The Windows program, cross-built with mingw-w64: $(WINDOWS_DIR)/reaction-test.exe, one
# self-contained executable, stripped (its debugging information in reaction-test.exe.debug).
windows:
	./scripts/install-deps.sh windows
	$(WINDOWS_CONFIGURE) -DREACTION_TESTS=OFF
	cmake --build "$(WINDOWS_DIR)" --target reaction-test

# The archive a Windows user downloads: the exe, the README and the licence in
# $(WINDOWS_DIR)/reaction-test-<version>-windows-x86_64.zip.
windows-zip: windows
	cmake --build "$(WINDOWS_DIR)" --target reaction_windows_zip

# The tests on Windows, under Wine: the unit tests cross-built, the console host and the real
# program on Wine's console inside a pseudo-terminal.
windows-test:
	./scripts/install-deps.sh windows-test
	$(WINDOWS_CONFIGURE) -DREACTION_TESTS=ON
	cmake --build "$(WINDOWS_DIR)"
	$(call run_tests,$(WINDOWS_DIR))

# The program as one web page, $(WEB_DIR)/reaction-test.html, compiled with emscripten (whose
# optimiser needs Debian's acorn on node's path).
web:
	./scripts/install-deps.sh web
	NODE_PATH=/usr/share/nodejs emcmake $(call configure,$(WEB_DIR)) -DREACTION_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR)

# The page end to end in a headless browser, which it installs along with npm (`make web` needs
# neither); skipped, in one line saying what is missing, where the toolchain, the browser, npm or
# npm's registry cannot be had.
web-test:
	./tests/browser/run.sh test $(WEB_DIR)

# The libFuzzer targets, built with clang in a configuration of their own.
fuzz: deps
	$(call configure,$(FUZZ_DIR)) -DCMAKE_CXX_COMPILER=clang++ \
	  -DREACTION_TESTS=OFF -DREACTION_FUZZ=ON -DREACTION_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build "$(FUZZ_DIR)"
	ctest --test-dir "$(FUZZ_DIR)" --output-on-failure -j 2

bench: deps
	$(call configure,$(BUILD_DIR)) -DREACTION_BENCHMARKS=ON
	cmake --build "$(BUILD_DIR)"
	"$(BUILD_DIR)/bench/reaction_benchmarks"
	"$(BUILD_DIR)/bench/reaction_harness" --binary "$(BUILD_DIR)/reaction-test" --runs 50 \
	  --echo-reference "$(BUILD_DIR)/bench/echo_reference" \
	  --hello-reference "$(BUILD_DIR)/bench/hello_reference"
	"$(BUILD_DIR)/bench/reaction_console_bench" --binary "$(BUILD_DIR)/reaction-test" \
	  --reference "$(BUILD_DIR)/bench/console_echo_reference" --trials 150
	rm -f "$(BUILD_DIR)/bench/levels-log.csv"
	"$(BUILD_DIR)/bench/reaction_harness" --binary "$(BUILD_DIR)/reaction-test" --runs 50 \
	  --log "$(BUILD_DIR)/bench/levels-log.csv"
	"$(BUILD_DIR)/bench/reaction_harness" --binary "$(BUILD_DIR)/reaction-test" --runs 25 --guardian
	"$(BUILD_DIR)/bench/reaction_summary_bench" --binary "$(BUILD_DIR)/reaction-test" \
	  --reference "$(BUILD_DIR)/bench/summary_reference" \
	  --fixture "$(BUILD_DIR)/bench/summary-log.csv"
	./tests/browser/run.sh bench $(WEB_DIR)

# The build and the staged install run as the owner of the tree, so that `sudo make install`
# leaves no file of root's in it; only the copy into place (or the removal) runs as the caller.
install uninstall: build-deps
	./scripts/as-tree-owner.sh $(MAKE) --no-print-directory stage
	./scripts/install-staged.sh $@ "$(STAGE_DIR)" "$(DESTDIR)" "$(BUILD_DIR)/install-made-folders"

# The program, stripped, its manual page, its desktop entry and icon, installed under STAGE_DIR as
# they go in place.
stage:
	$(call configure,$(BUILD_DIR)) $(INSTALL_DIRS) >/dev/null
	cmake --build "$(BUILD_DIR)" --target reaction-test
	rm -rf "$(STAGE_DIR)"
	DESTDIR="$$(realpath -m -- "$(STAGE_DIR)")" cmake --install "$(BUILD_DIR)" --strip >/dev/null

# Reproducible: every time stamp in the package is the date of the changelog's newest entry, so
# two builds of one source give the same bytes. DEB_BUILD_OPTIONS=nostrip keeps the symbols.
# CPack gives the archive's members the modes its files get, so the umask is Debian's own.
deb: package-deps
	rm -f "$(PACKAGE_DIR)"/*.deb "$(PACKAGE_DIR)"/*.ddeb
	umask 022 && export DEB_BUILD_MAINT_OPTIONS=$(PACKAGE_BUILD_OPTIONS) && \
	export SOURCE_DATE_EPOCH=$$(dpkg-parsechangelog -l packaging/changelog -S Timestamp) && \
	$(call configure,$(PACKAGE_DIR)) -DREACTION_DEBIAN_PACKAGE=ON \
	  -DREACTION_TESTS=OFF -DCMAKE_BUILD_TYPE=None \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" && \
	cmake --build "$(PACKAGE_DIR)" && \
	cd "$(PACKAGE_DIR)" && cpack -G DEB

# The package as Debian's checker sees it: no error, no warning.
package-check: deb
	lintian --fail-on error,warning "$(PACKAGE_DIR)"/*.deb "$(PACKAGE_DIR)"/*.ddeb

format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	@echo "clang-format --dry-run -Werror: the C++ files of src tests fuzz bench"
	@clang-format --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf "$(BUILD_DIR)" "$(SANITIZE_DIR)" "$(FUZZ_DIR)" "$(PACKAGE_DIR)" "$(WINDOWS_DIR)" \
	  "$(WEB_DIR)"
