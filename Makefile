# make             build the release program build/zunta
# make run         install what is missing, build, start the program
# make test-build  build the test program build/test/zunta (test switches and --automation on)
# make test        install what is missing, build both programs, run every test layer
# make bench       run the benchmarks in bench/
# make install     the release program, its desktop entry and icons under $(DESTDIR)$(PREFIX)
# make uninstall   removes what the last `make install` put there
BUILD ?= build
TEST_BUILD ?= $(BUILD)/test
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

# The e2e tests drive the test program; ZUNTA_BINARY still overrides.
export ZUNTA_BINARY ?= $(abspath $(TEST_BUILD))/zunta
export ZUNTA_RELEASE_BINARY ?= $(abspath $(BUILD))/zunta

.PHONY: all build test-build page-deps setup run test test-cpp test-ui test-e2e bench install uninstall clean

all: build

# Configured again whenever this file changes, so a tree made before keeps no
# switch that this file turns off.
$(BUILD)/CMakeCache.txt: Makefile
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DZUNTA_TEST_HOOKS=OFF -DZUNTA_AUTOMATION=OFF
	@touch $@

# The test tree embeds the page that the release tree built and packed.
$(TEST_BUILD)/CMakeCache.txt: Makefile
	cmake -S . -B $(TEST_BUILD) $(CMAKE_FLAGS) -DZUNTA_TEST_HOOKS=ON -DZUNTA_AUTOMATION=ON \
	  -DZUNTA_PAGE_BLOB=$(abspath $(BUILD))/config/assets.bin
	@touch $@

# The page's npm packages, when they are missing (no Debian step: see `make setup`).
page-deps:
	@bash scripts/page-deps.sh

build: page-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test-build: page-deps $(BUILD)/CMakeCache.txt $(TEST_BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target zunta_page -j $(JOBS)
	cmake --build $(TEST_BUILD) -j $(JOBS)

setup:
	bash scripts/setup.sh

run: setup
	$(MAKE) build
	./$(BUILD)/zunta

test: setup
	$(MAKE) build
	$(MAKE) test-build
	$(MAKE) test-cpp test-ui test-e2e

test-cpp:
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

test-ui:
	cd ui && npm run --silent typecheck && npm run --silent lint && npm run --silent test

test-e2e:
	node --test --test-concurrency=1 e2e/

# Benchmarks that need a test switch or WebDriver take the test program.
bench: build test-build
	BUILD=$(BUILD) TEST_BUILD=$(TEST_BUILD) bash bench/run.sh

# CMake records every file it installs below PREFIX in the manifest; give
# uninstall the same DESTDIR as install.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "uninstall: $(BUILD)/install_manifest.txt is missing: nothing was installed from $(BUILD)" >&2; exit 1; }
	while IFS= read -r f || [ -n "$$f" ]; do rm -f -- "$(DESTDIR)$$f"; done < $(BUILD)/install_manifest.txt
	rm -f $(BUILD)/install_manifest.txt

clean:
	rm -rf $(BUILD) ui/dist
