# make        build everything into build/
# make run    install what is missing, build, start the program
# make test   install what is missing, build, run every test layer
# make bench  run the benchmarks in bench/
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all build setup run test test-cpp test-ui test-e2e bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

setup:
	bash scripts/setup.sh

run: setup
	$(MAKE) build
	./$(BUILD)/zunta

test: setup
	$(MAKE) build
	$(MAKE) test-cpp test-ui test-e2e

test-cpp:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-ui:
	cd ui && npm run --silent typecheck && npm run --silent lint && npm run --silent test

test-e2e:
	node --test --test-concurrency=1 e2e/

bench: build
	bash bench/run.sh

clean:
	rm -rf $(BUILD) ui/dist
